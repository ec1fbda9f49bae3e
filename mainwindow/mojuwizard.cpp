/*
 * Sets up the main window around its MouldCycle and handles access levels, the backlight, shared
 * keyboards, zoom and pan. The constructor registers the window with the cycle as host, cameras,
 * pictures and evaluator, and installs the process-wide hooks, which the destructor takes back.
 * Presses reach screenPressed(), which restarts the logout and backlight timers; their timeouts
 * clear m_accessLevel and darken the screen. Zoom and pan change m_editSession first and then
 * repaint, while reference work is only requested here.
 */
#include "mainwindow/mojuwizard.h"
#include "records/temperaturechartwidget.h"

#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/operatorrecordhook.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "camera/camerainterface.h"
#include "camera/cameraregistry.h"
#include "inspection/cammerdetector.h"
#include "inspection/referencebuilds.h"
#include "inspection/regionediting.h"
#include "inspection/sidebyside.h"
#include "machineio/controlport.h"
#include "machineio/modbusserver.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mainwindowstate.h"
#include "mainwindow/windowinspectionsink.h"
#include "records/statisticsdata.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"
#include "uikit/sliders.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QMouseEvent>
#include <QScreen>
#include <QSqlError>
#include <QThread>

MoJuWizard *g_mainWindow = nullptr;

int g_ngImageKeepCount = 0;
int g_okImageKeepCount = 0;
int g_ioPortIndex = 0;
int g_grayChannel = 0;
int g_lensOptimization = 1;

MoJuWizard::MoJuWizard(QWidget *parent, StartMode mode)
    : QWidget(parent)
{
    // 1. Globals first: the kit's widgets read them from their first event.
    g_mainWindow = this;
    m_cycle->setHost(this);
    m_cycle->setCameras(this);
    m_cycle->setPictures(this);
    m_cycle->setEvaluator(this);
    m_cycle->setAsideRunner(runSideBySide);
    // Eight 5 MP cameras take seconds: the passes keep the board going
    // meanwhile and the verdict follows when they are in.
    m_cycle->setEvaluationWait(MouldCycle::kEvaluationWaitMs);
    qApp->installEventFilter(new InputAfterVerdict(m_cycle, this));
    connect(m_cycle, &MouldCycle::runStateChanged, this, &MoJuWizard::refreshTitles);
    connect(m_cycle, &MouldCycle::detectStateChanged, this, &MoJuWizard::refreshTitles);
    connect(m_cycle, &MouldCycle::reviewOpened, this, &MoJuWizard::showReviewOpened);
    connect(m_cycle, &MouldCycle::reviewClosed, this, &MoJuWizard::showReviewClosed);
    connect(m_cycle, &MouldCycle::cycleCounted, this, &MoJuWizard::showCycleCounted);
    g_screenWidth = 1753;
    g_screenHeight = 1017;
    m_cycle->setSideSelector(g_startSideSelector);
    // Without a primary screen the size stays at the member defaults, 1920 x 1080.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_screenWidth = screen->geometry().width();
        m_screenHeight = screen->geometry().height();
    }
    setFixedSize(m_screenWidth, m_screenHeight);
    setObjectName(QStringLiteral("MoJuWizard"));
    setStyleSheet(QStringLiteral("MoJuWizard{background-color:#1E1E1E;}"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_screenState = new MainWindowState(this);
    setMainScreenState(m_screenState);
    setOperatorRecordHook([this](const QString &text) { InsertRecord(text); });
    installWindowInspectionSink();
    setTouchKitHost(this);
    // Direct: whoever opened the box reads the level as soon as it closes.
    connect(TouchKitEvents::instance(), &TouchKitEvents::accessLevelEntered, this,
            [this](int level) { m_accessLevel = level; }, Qt::DirectConnection);

    // The view is looked up at each call, since none exists yet at this point; a camera without a
    // view yields null.
    m_references = std::make_unique<ReferenceBuilds>([this](int camera) -> CammerDetector * {
        CammerWidget *view = cameraView(camera);
        return view ? view->detector : nullptr;
    });
    // A nested event loop inside an evaluation (a driver call) must not put
    // references in force that a worker of the evaluation reads.
    m_references->setInstallHeld([this] { return !m_outerAside.empty(); });

    m_statisticsDir = QDir(QStringLiteral("./ResStatistics"));
    StatisticsData::setFolder(m_statisticsDir.path());
    m_recordDir = QDir(QStringLiteral("./RECORD"));

    // Monitor mode leaves the constructor here, so everything below runs for WindowOnly alone.
    if (mode == StartMode::Monitor) {
        startMonitor();
        return;
    }

    m_logoutTimer = new QTimer(this);
    connect(m_logoutTimer, &QTimer::timeout, this, &MoJuWizard::TimerLogout);
    m_backlightTimer = new QTimer(this);
    connect(m_backlightTimer, &QTimer::timeout, this, &MoJuWizard::TimerLCD);
    // The start-up notice; not kept on top, so the full-screen window comes
    // over it once it is shown.
    g_msgBox = new Warnbox(nullptr);
    g_msgBox->setText(QStringLiteral("系统正在初始化，请稍后......"));
    setFramelessFlags(g_msgBox, false);
    g_msgBox->show();
    createSharedBoxesAndKeyboards();
    // Reparenting turns the keyboards and the password box into children drawn inside this window
    // and deleted with it.
    gpNumberInput->setParent(this);
    gpNumCharInput->setParent(this);
    g_passwordBox->setParent(this);
    // Qt asks the filter installed last first, so this one sees a press before InputAfterVerdict
    // does.
    qApp->installEventFilter(this);
}

void MoJuWizard::createSharedBoxesAndKeyboards()
{
    // The leading :: selects the free function; the bare name would find this method. The result
    // is kept so that the destructor can stop the renewal.
    m_keyboardRenewal = ::createSharedBoxesAndKeyboards(this);
}

MoJuWizard::~MoJuWizard()
{
    // Cameras still out read the views and this window's records.
    m_cycle->abandonEvaluation();
    if (qApp)
        qApp->removeEventFilter(this);
    // The keyboards go down with the window; nothing to bring back then.
    m_keyboardRenewal.stop();
    // Withdrawn before the delete, so that no widget is left asking a destroyed object.
    setMainScreenState(nullptr);
    delete m_screenState;
    delete m_temperatureChart;
    if (m_dbRecord.isValid()) {
        m_dbRecord.close();
        // The member must let go of the connection first: removeDatabase() expects no QSqlDatabase
        // object to refer to it any more.
        m_dbRecord = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("dbRecord"));
    }
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    setOperatorRecordHook(nullptr);
    if (touchKitHost() == this)
        setTouchKitHost(nullptr);
}

void MoJuWizard::FLushAll()
{
    ParameterManager::instance()->closeParamDb();
    // Closing keeps the handle valid, so the destructor can still remove the connection.
    if (m_dbRecord.isValid())
        m_dbRecord.close();
    QThread::msleep(500);
}

// Returns 2 without asking when there is no live record or passwords are switched off, otherwise
// the level already held. Failing that, it opens the modal box; a level entered there reaches
// m_accessLevel through the direct connection before exec() returns. If none is entered, the
// result is 0.
int MoJuWizard::CheckOperator()
{
    if (!g_liveParams || !g_liveParams->passwordEnabled)
        return 2;
    if (m_accessLevel > 0)
        return m_accessLevel;
    inputbox box(1, nullptr);
    box.exec();
    return m_accessLevel;
}

// Level 1 does not suffice here, so a user at that level is asked again. Unlike CheckOperator(),
// this does not look at passwordEnabled.
bool MoJuWizard::CheckAdvancedUser()
{
    if (m_accessLevel == 2)
        return true;
    inputbox box(1, nullptr);
    box.exec();
    return m_accessLevel == 2;
}

bool MoJuWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses delivered to widgets: the press on the window itself comes
    // first and would hide a keyboard before its key gets the press.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const auto outside = [widget](QWidget *keyboard) {
            // isAncestorOf() covers the keys but not the keyboard itself, hence the separate
            // comparison.
            return keyboard && keyboard->isVisible() && widget != keyboard && !keyboard->isAncestorOf(widget);
        };
        if (outside(gpNumberInput))
            gpNumberInput->hide();
        if (outside(gpNumCharInput))
            gpNumCharInput->hide();
    }
    // The base class returns false, so the press that hid a keyboard still reaches its widget.
    return QWidget::eventFilter(watched, event);
}

void MoJuWizard::TimerLogout()
{
    // A QTimer repeats by default; stopping it gives one logout per start, until the next press
    // starts it again.
    m_logoutTimer->stop();
    m_accessLevel = 0;
}

void MoJuWizard::TimerLCD()
{
    m_backlightTimer->stop();
    setBacklight(0);
    m_backlightOff = 1;
}

// Lights the screen without a press, so unlike screenPressed() it leaves the logout timer alone
// and does nothing while the screen is lit.
void MoJuWizard::wakeScreen()
{
    if (!m_backlightOff)
        return;
    setBacklight(1);
    m_backlightOff = 0;
    if (g_liveParams && g_liveParams->screenOffSeconds > 0 && m_backlightTimer)
        m_backlightTimer->start(g_liveParams->screenOffSeconds * 1000);
}

bool MoJuWizard::screenPressed()
{
    // start() on a running timer begins the wait anew: with 60 seconds set, logout comes 60000 ms
    // after the last press. A setting of 0 starts nothing.
    if (g_liveParams && g_liveParams->autoLogoutSeconds > 0 && m_logoutTimer)
        m_logoutTimer->start(g_liveParams->autoLogoutSeconds * 1000);
    if (g_liveParams && g_liveParams->screenOffSeconds > 0 && m_backlightTimer)
        m_backlightTimer->start(g_liveParams->screenOffSeconds * 1000);
    if (!m_backlightOff)
        return false;
    setBacklight(1);
    m_backlightOff = 0;
    // MApplication::notify() drops the press on true, so the touch that lights the screen cannot
    // also trigger a button.
    return true;
}

void MoJuWizard::clearDrawHintLater()
{
    // A second preview within the wait restarts it: previews at 0 s and 2 s give one repaint at 5
    // s.
    if (m_drawHintTimer)
        m_drawHintTimer->start(3000);
}

bool MoJuWizard::cameraEnabled(int camera) const
{
    if (m_cameraBox)
        return m_cameraBox->isCameraEnabled(camera);
    // Used until the camera box exists; without a live record, or for an index outside 0 to 7, the
    // camera counts as off.
    return g_liveParams && camera >= 0 && camera < 8 && g_liveParams->cameraEnabled[camera] != 0;
}

QDir MoJuWizard::pictureFolder(int camera, int group, bool ng) const
{
    // Indexes are clamped, not refused: camera 9 gets the folder of camera 7, and -1 that of
    // camera 0.
    return m_alarmDirs[qBound(0, camera, 7)][qBound(0, group, 7)][ng ? 0 : 1];
}

void MoJuWizard::mouseReleaseEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    QWidget::mouseReleaseEvent(event);
}

void MoJuWizard::SlotDrawHint()
{
    if (m_drawHintTimer)
        m_drawHintTimer->stop();
    update();
}

void MoJuWizard::SlotFPS()
{
    // The run lamp blinks while detecting and is steady while stopped.
    if (m_cycle->runState() != 3) {
        m_fpsBlink = m_fpsBlink ? 0 : 1;
        writeLed(2, m_fpsBlink);
    } else {
        writeLed(2, 1);
    }
}

void MoJuWizard::MScale(double value)
{
    // The centre is an image point; the zoom keeps it where it lies on the
    // view, which maps the image 1:1 only by chance.
    QPointF at = m_editSession.zoomCentre();
    const int selected = m_editSession.selectedCamera();
    // At 1.0, or when the selected camera has no view, the centre is passed on unmapped.
    if (value != 1.0 && selected >= 0 && selected < g_cameraCount && selected < 8 && m_cameraViews[selected]) {
        const CammerWidget *view = m_cameraViews[selected];
        const QPointF offset = m_editSession.zoomOffset();
        // Uses the offset and factor still in force, so it has to run before zoomAbout() changes
        // them.
        at = RegionEditing::viewPoint(at, offset.x(), offset.y(), m_editSession.zoomFactor(), view->scaleX,
                                      view->scaleY);
    }
    m_editSession.zoomAbout(value, at);
    update();
}

void MoJuWizard::panBy(int x, int y)
{
    // Repaints and restarts the slider's timer only when the session reports that the picture
    // moved.
    if (m_editSession.panTo(QPoint(x, y)))
        showPanned();
}

void MoJuWizard::showPanned()
{
    update();
    // The slider must not fall back to 1.0 while the operator pans.
    if (m_zoomSlider)
        m_zoomSlider->restartResetTimer();
}

CameraFrames *MoJuWizard::editedCamera(int camera)
{
    // Both upper limits matter: views exist only below g_cameraCount, and the array ends at 8.
    return camera >= 0 && camera < g_cameraCount && camera < 8 ? m_cameraViews[camera] : nullptr;
}

void MoJuWizard::rebuildRegionReferences(int camera, int group)
{
    // The steps are bits joined into one request. The references come into force later, so a
    // caller must not count on them at return.
    requestReferences(camera, group, AlignStep | LocatorStep);
}

void MoJuWizard::trainGroup(int camera, int group)
{
    requestReferences(camera, group, TrainStep);
}

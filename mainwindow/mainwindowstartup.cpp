// The main window's start-up as the monitor: every process-wide object of
// the user interface, the devices, the cameras and the timers of the cycle,
// in the order the rest of the program relies on.

#include "mainwindow/mojuwizard.h"

#include "app/commandrunner.h"
#include "app/filesafety.h"
#include "app/logmanager.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "camera/camerainterface.h"
#include "camera/cameraregistry.h"
#include "machineio/controlport.h"
#include "machineio/customionamewidget.h"
#include "machineio/modbusserver.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/menubtnwidget.h"
#include "mainwindow/panelresources.h"
#include "mainwindow/hardwareconfigurationwidget.h"
#include "mainwindow/widgetchangecamera.h"
#include "records/statisticsdata.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {

// time.txt steers the archive name of the record, so only a real day counts.
QString readRecordDay()
{
    QFile file(QStringLiteral("time.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromLatin1(file.readAll()).trimmed();
    static const QRegularExpression dayPattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!dayPattern.match(text).hasMatch()
        || !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid()) {
        qWarning().noquote() << "time.txt does not hold a day:" << text.left(40);
        return QString();
    }
    return text;
}

SettingsHost::PagedScreenFactory &pagedScreenFactory()
{
    static SettingsHost::PagedScreenFactory factory;
    return factory;
}

} // namespace

void SettingsHost::setPagedScreenFactory(PagedScreenFactory factory)
{
    pagedScreenFactory() = std::move(factory);
}

void MoJuWizard::createPagedScreen()
{
    if (m_wizardScreen || !pagedScreenFactory())
        return;
    const PagedScreen made = pagedScreenFactory()(this);
    m_wizardScreen = made.screen;
    if (m_wizardScreen)
        m_wizardScreen->hide();
    if (made.ioPage) {
        m_ioNamePage = new CustomIONameWidget(made.ioPage, m_wizardScreen, this);
        m_ioNamePage->loadParams();
        m_ioNamePage->hide();
    }
}

// A warning of the start-up that must not hold the start-up up: shown
// window-modal, `confirmed` runs when the operator closes it.
void MoJuWizard::showStartupWarning(const QString &text, std::function<void()> confirmed)
{
    auto *box = new Warnbox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    setFramelessFlags(box, true);
    if (confirmed)
        connect(box, &QDialog::finished, this, [confirmed](int) { confirmed(); });
    box->open();
}

void MoJuWizard::startMonitor()
{
    // 2. The statistics file must exist before the first cycle.
    StatisticsData startupStatistics;

    // 3. The start-up notice, in English once the captions follow the
    // language.
    initPanelResources();
    g_msgBox = new Warnbox(nullptr);
    g_msgBox->setText(tr("系统正在初始化，请稍后......"));
    setFramelessFlags(g_msgBox, false);
    g_msgBox->show();
    QCoreApplication::processEvents();

    // 4. Every driver type.
    g_cameraDriverMask = 0x31C;

    // 5. Touch timers.
    m_logoutTimer = new QTimer(this);
    connect(m_logoutTimer, &QTimer::timeout, this, &MoJuWizard::TimerLogout);
    m_backlightTimer = new QTimer(this);
    connect(m_backlightTimer, &QTimer::timeout, this, &MoJuWizard::TimerLCD);

    // 6. Operator record. A damaged file is kept aside and a fresh one
    // started, so that today's entries are stored again.
    QStringList fileRecords = ParameterManager::instance()->startupRecords;
    ParameterManager::instance()->startupRecords.clear();
    const QString recordMoved = setAsideBrokenDatabase(QStringLiteral("RECORD.db"), QString());
    if (!recordMoved.isEmpty())
        fileRecords << recordMoved;
    if (!QFile::exists(QStringLiteral("RECORD.db")))
        createRecordDatabase();
    m_dbRecord = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbRecord"));
    m_dbRecord.setDatabaseName(QStringLiteral("RECORD.db"));
    m_dbRecord.open();
    m_recordStore = std::make_unique<OperatorRecordStore>(QStringLiteral("RECORD.db"), m_recordDir.absolutePath());

    // 7. Group in work and the settings read once per run.
    m_cycle->setCurrentDetect(g_liveParams->productDetectEnabled == 1 ? 0 : 1);
    g_statisticsEnabled = g_liveParams->statisticsEnabled;
    g_maxTemplateCount = g_liveParams->maxTemplateCount;
    g_ngImageKeepCount = g_liveParams->ngImageKeepCount;
    g_okImageKeepCount = g_liveParams->okImageKeepCount;
    g_ioPortIndex = g_liveParams->ioComPort;
    g_grayChannel = g_liveParams->grayChannel;
    g_lensOptimization = 1 - g_liveParams->disableLensOptimization;

    // 8. The devices of every enabled driver type.
    enumerateCameras();

    // 9. Shared boxes and keyboards.
    createSharedBoxesAndKeyboards();

    // 10. The I/O board; the mould may not close until the monitor says so,
    // and the board hears nothing until the first pass has seen its inputs.
    g_controlPort = new ControlPort;
    m_cycle->setPort(g_controlPort);
    m_cycle->awaitStartupInputs();

    // 12, 13. The cameras, or the simulated ones when none opens.
    bool simulated = false;
    const QList<CameraInterface *> drivers = openCameras(g_liveParams, &simulated);
    g_simulateMode = simulated ? 1 : 0;
    g_cameraCount = qMin(8, drivers.size());

    // 14. Layout: the camera grid and the side menu over the bottom dock.
    // The references of the views' groups are built on workers from here
    // on; the cycle runs meanwhile and an opening waits for them with the
    // clamp withheld.
    buildLayout(drivers);
    requestAllReferences();

    // 15. Camera checks.
    if (g_simulateMode) {
        tipbox ask(2, this, m_screenWidth, m_screenHeight);
        ask.setText(messageText(MSG_NO_CAMERA_CLEAR_SERIALS));
        if (ask.exec() == 1)
            saveCameraSerials(true);
    } else if (g_cameraDevices.size() != g_liveParams->cameraSerialCount
               && g_liveParams->cameraSerialCount > 0) {
        tipbox ask(2, this, 600, 420);
        ask.setText(messageText(MSG_CAMERA_COUNT_CHANGED_CLEAR_SERIALS));
        if (ask.exec() == 1) {
            saveCameraSerials(true);
            ParameterManager::instance()->closeParamDb();
            m_dbRecord.close();
            QThread::msleep(500);
            runSystemCommand(QStringLiteral("reboot"), {});
        }
    }

    // 16. Modbus.
    m_modbusServer = new ModbusServer;
    connect(m_modbusServer, &ModbusServer::sigWriteChange, this, &MoJuWizard::SlotModbusDataChange);
    // Register 0 reads running only while the board's inputs are known.
    m_modbusServer->setBoardWatched(g_controlPort->boardWatched());
    connect(g_controlPort, &ControlPort::boardWatchChanged, m_modbusServer, &ModbusServer::setBoardWatched);

    // 17. Hidden child screens and the zoom slider; the password box.
    createPagedScreen();
    m_cameraOrderDialog = new WidgetChangeCamera(this);
    m_cameraOrderDialog->hide();
    createZoomSlider();
    m_hardwareSummary = new HardwareConfigurationWidget(this);
    m_hardwareSummary->hide();
    g_passwordBox->hide();

    RefreshCameraPanels();

    // 19. Picture, template and raw-frame folders of every camera and group.
    for (int c = 1; c <= g_cameraCount; ++c) {
        for (int g = 1; g <= 8; ++g) {
            m_alarmDirs[c - 1][g - 1][0] = QDir(QStringLiteral("%1//camera%2//detect%3//NG").arg(QStringLiteral("./alarmimage")).arg(c).arg(g));
            m_alarmDirs[c - 1][g - 1][1] = QDir(QStringLiteral("%1//camera%2//detect%3//OK").arg(QStringLiteral("./alarmimage")).arg(c).arg(g));
            for (const QDir &d : {m_alarmDirs[c - 1][g - 1][0], m_alarmDirs[c - 1][g - 1][1],
                                  QDir(QStringLiteral("./cammer%1%2").arg(c).arg(g)),
                                  QDir(QStringLiteral("%1//cammer%2%3").arg(QStringLiteral("./originalimage")).arg(c).arg(g))})
                if (!d.exists())
                    QDir().mkpath(d.path());
        }
    }

    // 20. The hint timer and the picture writer (the cycle has its timers).
    m_drawHintTimer = new QTimer(this);
    connect(m_drawHintTimer, &QTimer::timeout, this, &MoJuWizard::SlotDrawHint);
    startPictureWriter();

    for (const char *dir : {"./RECORD", "./ResStatistics"})
        if (!QDir(QLatin1String(dir)).exists())
            QDir().mkpath(QLatin1String(dir));
    m_checkDateTimer = new QTimer(this);
    connect(m_checkDateTimer, &QTimer::timeout, this, &MoJuWizard::SlotCheckDate);

    // 22. The day of the record.
    m_recordDay = readRecordDay();
    if (m_recordDay.isEmpty()) {
        m_recordDay = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        writeStateFile(QStringLiteral("time.txt"), m_recordDay.toLatin1());
    }
    SlotCheckDate();

    g_statisticsData = new StatisticsData;
    g_statisticsData->checkDayRollover();

    // 24. Status lamps on.
    writeLed(3, 1);
    writeLed(2, 1);
    writeLed(1, 1);
    writeLed(0, 1);

    // 25. Detection runs from the first moment, unless the parameters are
    // only the built-in defaults or the factory copy that took the place of
    // a damaged file: then it waits for the operator.
    const bool paramFileError = ParameterManager::instance()->paramFileError;
    const QString paramKeptAs = ParameterManager::instance()->paramKeptAs;
    const bool holdDetection = paramFileError || !paramKeptAs.isEmpty();
    if (holdDetection) {
        m_cycle->stopDetect();
        writeLed(3, 0);
        writeLed(2, 1);
        if (m_sideMenu && m_sideMenu->mainButtons)
            m_sideMenu->mainButtons->updateStartStopCaption();
    } else {
        // As the operator's start: with the clamp cut after a cavity OK,
        // the clamp withheld until the first verdict.
        m_cycle->restartDetect();
    }

    qApp->installEventFilter(this);
    g_msgBox->hide();
    m_cycle->startPasses();

    // 27. A change of the output word runs a pass at once.
    connect(g_controlPort, &ControlPort::sigIOChange, m_cycle, &MouldCycle::inputChanged, Qt::QueuedConnection);
    m_checkDateTimer->start(60000);

    InsertRecord(messageText(MSG_REC_SYSTEM_READY_CAMERAS).arg(g_cameraCount));
    for (const QString &text : qAsConst(fileRecords))
        InsertRecord(text);
    if (!logFolderWritable()) {
        InsertRecord(messageText(MSG_LOG_FOLDER_NOT_WRITABLE));
        showStartupWarning(messageText(MSG_LOG_FOLDER_NOT_WRITABLE), {});
    }
    if (holdDetection) {
        QString note = messageText(MSG_PARAM_FACTORY_COPY_IN_USE).arg(paramKeptAs);
        if (paramFileError) {
            note = messageText(MSG_SYSTEM_PARAM_FILE_ERROR);
            InsertRecord(note);
        }
        showStartupWarning(note, [this] {
            if (m_cycle->runState() != 3)
                return;
            // Closing the warning is the operator's start.
            m_cycle->restartDetect();
            if (m_modbusServer)
                m_modbusServer->setReadRegister(0, 1);
            writeLed(3, 1);
            writeLed(2, 0);
            if (m_sideMenu && m_sideMenu->mainButtons)
                m_sideMenu->mainButtons->updateStartStopCaption();
            update();
        });
    }

    // 29. Run lamp.
    m_fpsTimer = new QTimer(this);
    connect(m_fpsTimer, &QTimer::timeout, this, &MoJuWizard::SlotFPS);
    m_fpsTimer->start(1000);

    CountRead();

    // 31. Grabbing starts.
    for (int c = 0; c < g_cameraCount; ++c)
        if (m_cameraViews[c])
            m_cameraViews[c]->RestartGrab();

    if (g_liveParams->screenOffSeconds > 0)
        m_backlightTimer->start(g_liveParams->screenOffSeconds * 1000);

    g_confirmBox->setWindowFlags(g_confirmBox->windowFlags() | Qt::WindowStaysOnTopHint);
    gpNumberInput->setParent(this);
    gpNumCharInput->setParent(this);
    g_passwordBox->setParent(this);

    // 34. Modbus: running, the group in force, the counters.
    m_modbusServer->setReadRegister(0, holdDetection ? 0 : 1);
    m_modbusServer->setReadRegister(2, quint16(g_liveParams->paramGroupIndex & 0xFFFF));
    PublishCounters();

    // 35. The state the publishing manager hands on.
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        SharedStatus status;
        status.status = m_cycle->runState() != 3 ? 1 : (m_cycle->showMode() == ShowNgReview ? 2 : 0);
        status.total = m_cycle->counters().total;
        status.ng = m_cycle->counters().ng;
        CommunicateManager::instance()->setShared(status);
    });
    m_statusTimer.start(500);
}

#include "mainwindow/mojuwizard.h"

#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QScreen>

MoJuWizard *g_mainWindow = nullptr;
int g_screenWidth = 0;
int g_screenHeight = 0;
int g_cameraCount = 0;

MoJuWizard::MoJuWizard(QWidget *parent)
    : QWidget(parent)
{
    g_mainWindow = this;
    sideSelector = g_startSideSelector;

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 1920, 1080);
    resize(screen.size());
    // Dialogs centre themselves on this fixed design size.
    g_screenWidth = 1753;
    g_screenHeight = 1017;

    // The start-up notice; not kept on top, so the full-screen window comes
    // over it once it is shown.
    g_msgBox = new Warnbox(nullptr);
    g_msgBox->setText(QStringLiteral("系统正在初始化，请稍后......"));
    setFramelessFlags(g_msgBox, false);
    g_msgBox->show();

    setObjectName(QStringLiteral("MoJuWizard"));
    setStyleSheet(QStringLiteral("MoJuWizard{background-color:#1E1E1E;}"));
    setAttribute(Qt::WA_StyledBackground, true);

    statisticsDir = QDir(QStringLiteral("./ResStatistics"));
    if (!statisticsDir.exists())
        QDir().mkpath(QStringLiteral("./ResStatistics"));

    logoutTimer = new QTimer(this);
    logoutTimer->setSingleShot(true);
    connect(logoutTimer, &QTimer::timeout, this, &MoJuWizard::TimerLogout);
    backlightTimer = new QTimer(this);
    backlightTimer->setSingleShot(true);
    connect(backlightTimer, &QTimer::timeout, this, &MoJuWizard::TimerLCD);

    g_confirmBox = new tipbox(2, nullptr, 600, 420);
    g_confirmBox->hide();
    g_confirmBox->setWindowFlags(g_confirmBox->windowFlags() | Qt::CustomizeWindowHint
                                 | Qt::WindowStaysOnTopHint);

    // The shared keyboards; the first instances come back at once if a
    // dialog they were shown in takes them down with it.
    gpNumberInput = new NumberInput(nullptr);
    m_numberInputRenewal = connect(gpNumberInput, &QObject::destroyed, this,
                                   [] { gpNumberInput = new NumberInput(nullptr); });
    gpNumCharInput = new NumCharInput(nullptr);
    m_numCharInputRenewal = connect(gpNumCharInput, &QObject::destroyed, this,
                                    [] { gpNumCharInput = new NumCharInput(nullptr); });

    g_passwordBox = new inputbox(0, nullptr);
    g_passwordBox->hide();
    g_passwordBox->setParent(this);

    gpNumberInput->setParent(this);
    gpNumCharInput->setParent(this);
    qApp->installEventFilter(this);
}

MoJuWizard::~MoJuWizard()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The keyboards go down with the window; nothing to bring back then.
    disconnect(m_numberInputRenewal);
    disconnect(m_numCharInputRenewal);
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

void MoJuWizard::InsertRecord(const QString &text)
{
    // The operator record database comes with the record page; until then
    // the entry is kept in the log.
    qInfo().noquote() << "operator record:" << text;
}

void MoJuWizard::AddTemperatureValue(int value)
{
    cycleTemperatures.append(value);
}

int MoJuWizard::CheckOperator()
{
    if (!g_liveParams || !g_liveParams->passwordEnabled)
        return 2;
    if (accessLevel > 0)
        return accessLevel;
    inputbox box(1, nullptr);
    box.exec();
    return accessLevel;
}

bool MoJuWizard::CheckAdvancedUser()
{
    if (accessLevel == 2)
        return true;
    inputbox box(1, nullptr);
    box.exec();
    return accessLevel == 2;
}

bool MoJuWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses delivered to widgets: the press on the window itself comes
    // first and would hide a keyboard before its key gets the press.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const auto outside = [widget](QWidget *keyboard) {
            return keyboard && keyboard->isVisible() && widget != keyboard && !keyboard->isAncestorOf(widget);
        };
        if (outside(gpNumberInput))
            gpNumberInput->hide();
        if (outside(gpNumCharInput))
            gpNumCharInput->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void MoJuWizard::TimerLogout()
{
    logoutTimer->stop();
    accessLevel = 0;
}

void MoJuWizard::TimerLCD()
{
    backlightTimer->stop();
    setBacklight(0);
}

void MoJuWizard::mouseReleaseEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    QWidget::mouseReleaseEvent(event);
}

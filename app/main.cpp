// Entry point of the monitor. The order of the steps matters: parameters
// before anything reads them, the message table before the first text, the
// main window before the I/O thread is connected to it.

#include "app/appglobals.h"
#include "app/displayhold.h"
#include "app/logmanager.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/servicestop.h"
#include "app/sysutils.h"
#include "cycle/mouldcycle.h"
#include "camera/camerafotric.h"
#include "camera/cameraregistry.h"
#include "machineio/controlport.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/mapplication.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/taskmanager.h"
#include "records/temperaturechartdata.h"
#include "settings/systemparamdialog.h"
#include "settings/wizardparawidget.h"

#include <QDebug>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>
#include <QTextCodec>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace {
const int kDisplayWaitMs = 10000;
}

int main(int argc, char *argv[])
{
    QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, true);
    QLoggingCategory::defaultCategory()->setEnabled(QtInfoMsg, true);
    qSetMessagePattern(QStringLiteral("(%{time hh:mm:ss.zzz}): %{message}"));
    qDebug() << "程序启动";
    qDebug() << "这是调试输出";

    // Restarted at once after a kill, the monitor may find its display
    // resetting (it was the display's last client): wait for it, and hold
    // it until the application object has its own connection.
    DisplayHold display;
    if (DisplayHold::needed() && !display.acquire(kDisplayWaitMs))
        qWarning().noquote() << "the X display" << qgetenv("DISPLAY") << "took no connection in"
                             << display.waitedMs() << "ms";
    if (!g_application)
        g_application = new MApplication(argc, argv);
    display.release();

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    qRegisterMetaType<QList<int>>("QList<int>");

    if (!g_logManager)
        g_logManager = new LogManager(nullptr);
    TaskManager::instance(nullptr);
    qInfo() << "application" << kProgramVersion << " release";
    if (display.attempts() > 1)
        qInfo().noquote() << "the X display" << qgetenv("DISPLAY") << "took the connection at attempt"
                          << display.attempts() << "after" << display.waitedMs() << "ms";

    // SIGTERM and SIGINT stop the monitor the orderly way, from the event
    // loop. During the start-up (a start-up question waiting) nothing runs
    // yet that needs stopping. Inside a modal box quitting the loops would
    // let the code around the box go on, so the process ends once the stop
    // is done.
    static bool mainLoopRunning = false;
    static MoJuWizard *window = nullptr;
    ServiceStop serviceStop;
    QObject::connect(&serviceStop, &ServiceStop::stopRequested, [](int signo) {
        const QString name = ServiceStop::signalName(signo);
        if (!mainLoopRunning || !window) {
            qInfo().noquote() << "service stop:" << name << "during the start-up - exit 0";
            std::exit(0);
        }
        const QString done = window->shutDown();
        qInfo().noquote() << "service stop:" << name << "-" << done << "- exit 0";
        if (QThread::currentThread()->loopLevel() == 1)
            QCoreApplication::exit(0);
        else
            std::exit(0);
    });

    QLibrary gpioLibrary;
    bindGpioLibrary(gpioLibrary);

    g_ioMutex = new QMutex;
    g_alarmImageMutex = new QMutex;

    loadMessageTable();

    ParameterManager::instance()->loadParams();
    g_liveParams = ParameterManager::instance()->liveParams;
    g_workingParams = ParameterManager::instance()->workingParams;

    installEnglishTranslation(g_languageIndex);
    loadSharedPixmaps();

    TemperatureChartData::instance()->start();

    // The Fotric driver speaks the cameras' network protocols itself, so it
    // is always available; the other families need their vendor SDKs.
    setCameraDriverFactory(DRIVER_FOTRIC, &createFotricCameraPrototype);

    // The window builds the paged settings screen hidden during its start-up.
    installPagedSettingsScreen();
    window = new MoJuWizard(nullptr, MoJuWizard::StartMode::Monitor);
    // The side menu's settings button opens the settings dialog.
    installSettingsDialog();

    TemperatureChartData::instance()->setRegularInterval(g_liveParams->temperatureRecordMinutes);

    // Every input change the board reports runs the cycle's pass at once.
    g_controlPort->StartIOThread(window->cycle(), &MouldCycle::inputChanged);

    window->showFullScreen();
    TaskManager::instance(nullptr)->start();

    CommunicateManager::instance()->init(CommunicateManagerConfig());

    QTimer::singleShot(0, [] { mainLoopRunning = true; });
    return g_application->exec();
}

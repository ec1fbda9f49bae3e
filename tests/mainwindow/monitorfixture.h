#pragma once
// The monitor started as main() starts it, inside the test process: a fresh
// program folder with the factory databases and the sample pictures, no
// camera (so the two simulated ones), a board simulator on a
// pseudo-terminal as the serial device and the Modbus server on a free
// loopback port. One monitor per test executable: the process-wide objects
// of the start-up (I/O board, picture writer) live for the whole run.
// useSimulatedCameras(n) gives it more than the two simulated cameras.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "camera/cameraregistry.h"
#include "camera/simulatecamera.h"
#include "machineio/controlport.h"
#include "machineio/modbusserver.h"
#include "mainwindow/menubtnwidget.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/savefialimagethread.h"
#include "tests/common/testsupport.h"
#include "tests/machineio/boardsimulator.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/uikit/modalhelper.h"
#include "uikit/messagebox.h"
#include "uikit/uikitresources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <memory>

// The simulated camera offering `count` devices, handed to the registry as
// if a maker's SDK had found them; device k replays "cammer<10k+15>/".
class SimulatedCameraSet : public SimulateCamera
{
public:
    static inline int count = 2;
    QList<DeviceInfo *> enumerateDevices() override
    {
        QList<DeviceInfo *> devices;
        for (int i = 0; i < count; ++i) {
            auto *d = new DeviceInfo;
            d->index = i;
            d->iid = iid();
            d->setSerial("SIM-" + QByteArray::number(i + 1));
            devices.append(d);
        }
        return devices;
    }
    int maxDeviceCount() override { return count; }
    static CameraInterface *make() { return new SimulatedCameraSet; }
};

class MonitorFixture
{
public:
    BoardSimulator board{BoardSimulator::Answering::OnItsOwnThread};
    ScopedRecordingRunner recorder;
    int modbusPort = 0;
    MoJuWizard *window = nullptr;

    // The monitor's threads (picture writer, I/O board, Modbus) end before
    // the test process does.
    ~MonitorFixture() { stop(); }
    void stop()
    {
        if (g_saveImageThread) {
            g_saveImageThread->requestInterruption();
            g_saveImageThread->wait(10000);
            delete g_saveImageThread;
            g_saveImageThread = nullptr;
        }
        if (window) {
            window->CloseCameras();
            delete MainWindowAccess::modbusServer(window);
            MainWindowAccess::modbusServer(window) = nullptr;
            delete window;
            window = nullptr;
        }
        delete g_controlPort;
        g_controlPort = nullptr;
    }

    static int freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    static void copySamplePictures()
    {
        const QString samples = qEnvironmentVariable("RUVO_BUILD_DIR") + QStringLiteral("/samplepictures");
        for (const char *folder : {"cammer15", "cammer25"}) {
            QDir().mkpath(QLatin1String(folder));
            for (const char *name : {"template0.bmp", "template1.bmp"})
                QFile::copy(samples + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name),
                            QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name));
        }
    }

    // After prepareFolder(), before start(): `n` simulated cameras (up to
    // eight). The two picture folders are reused in turn, so camera 3
    // shows what camera 1 shows.
    static void useSimulatedCameras(int n)
    {
        SimulatedCameraSet::count = n;
        setCameraDriverFactory(DRIVER_HIK, &SimulatedCameraSet::make);
        for (int k = 2; k < n; ++k) {
            const QString from = QStringLiteral("cammer%1").arg(10 * (k % 2) + 15);
            const QString to = QStringLiteral("cammer%1").arg(10 * k + 15);
            QDir().mkpath(to);
            for (const char *name : {"template0.bmp", "template1.bmp"})
                QFile::copy(from + QLatin1Char('/') + QLatin1String(name), to + QLatin1Char('/') + QLatin1String(name));
        }
    }

    // Before start(): the program folder as a first run finds it, with the
    // site settings pointing at the simulator and the free port.
    void prepareFolder()
    {
        TestSupport::clearWorkDir();
        TestSupport::installFactoryFiles();
        copySamplePictures();
        modbusPort = freePort();
        TestSupport::writeSiteSettings(
            QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, \"modbusWriteClients\": [\"127.0.0.1\"]}")
                .arg(board.slaveName)
                .arg(modbusPort)
                .toUtf8());
    }

    // After prepareFolder(): the good sample picture of each simulated
    // camera as the cavity group's first template.
    static bool useGoodPicturesAsCavityTemplates()
    {
        for (const QString &camera : {QStringLiteral("1"), QStringLiteral("2")}) {
            const QString folder = QStringLiteral("cammer") + camera + QStringLiteral("2");
            QDir().mkpath(folder);
            if (!QFile::copy(QStringLiteral("cammer") + camera + QStringLiteral("5/template0.bmp"),
                             folder + QStringLiteral("/template0.bmp")))
                return false;
        }
        return true;
    }

    // After loadParameters(), as a load of a stored language would: the I/O
    // captions follow it, and the kit's captions are in that language
    // already, so that an answer to the start-up box names the button as
    // the box will show it.
    static void useLanguage(int language)
    {
        g_languageIndex = language;
        fillIoCaptions(g_liveParams);
        installEnglishTranslation(g_languageIndex);
        initUikitResources();
    }

    // One region of a PARAM.db camera table: check, limits, function and
    // output of a rectangle.
    static QString regionRow(int paramA, int lower, int upper, int func, int output, QRect r)
    {
        return QStringLiteral("%1 %2 %3 %4 1 %5 0 %6 %7 %8 %9")
            .arg(paramA)
            .arg(lower)
            .arg(upper)
            .arg(func)
            .arg(output)
            .arg(r.left())
            .arg(r.top())
            .arg(r.right())
            .arg(r.bottom());
    }

    // A row of camera `camera`'s table in PARAM.db, written before the views
    // load it.
    static void putCameraRow(int camera, const QString &name, const QString &value)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cammer%1 (name TEXT, value TEXT)").arg(camera)));
        q.prepare(QStringLiteral("INSERT INTO cammer%1 (name, value) VALUES (?, ?)").arg(camera));
        q.addBindValue(name);
        q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    // Parameters as main() loads them; `adjust` may change the live record
    // before the window reads it (saved, so that later loads agree).
    void loadParameters(const std::function<void(SysParams &)> &adjust = {})
    {
        if (!g_ioMutex)
            g_ioMutex = new QMutex;
        if (!g_alarmImageMutex)
            g_alarmImageMutex = new QMutex;
        loadMessageTable();
        ParameterManager::instance()->loadParams();
        g_liveParams = ParameterManager::instance()->liveParams;
        g_workingParams = ParameterManager::instance()->workingParams;
        if (adjust) {
            adjust(*g_liveParams);
            *g_workingParams = *g_liveParams;
        }
        loadSharedPixmaps();
    }

    // Parameters for a plain monitor cycle: the inputs as they come (no
    // debounce, timeout or recheck), no password, the frames as they come
    // (no alignment, shift or brightness match). `adjust` sets what the test
    // differs in; the detect groups are derived from the result.
    void loadPlainCycleParameters(const std::function<void(SysParams &)> &adjust)
    {
        loadParameters([&adjust](SysParams &p) {
            p.machineType = p.machineTypeSelected = 0;
            p.productDetectEnabled = 1;
            p.semiAuto = 0;
            p.passwordEnabled = 0;
            p.passwordForStopDetect = 0;
            p.motionCorrection = -1;
            p.angleCorrection = 0;
            p.matchTemplateBrightness = 0;
            p.templateAutoUpdate = 0;
            p.cavityRecheckCount = 0;
            p.recheckCount = 0;
            p.debounceTime = 0;
            p.inputTimeout = 0;
            p.safetyDoorTriggersDetect = 0;
            p.screenOffSeconds = 0;
            adjust(p);
            deriveDetectGroups(&p, &g_startSideSelector);
        });
    }

    // The main window as the monitor, the start-up question about the
    // camera serials answered with `answer` (empty: none is expected), then
    // the I/O thread.
    void start(const QString &answer = QStringLiteral("取消"))
    {
        if (!answer.isEmpty())
            ModalHelper::whenModal([answer](QWidget *modal) {
                if (QAbstractButton *b = ModalHelper::button(modal, answer))
                    ModalHelper::click(b);
            });
        window = new MoJuWizard(nullptr, MoJuWizard::StartMode::Monitor);
        // The cases read a group's verdict as soon as its evaluation
        // returns; the cycle's tests cover the cameras that stay out.
        window->cycle()->setEvaluationWait(-1);
        QVERIFY(g_controlPort->StartIOThread(window->cycle(), &MouldCycle::inputChanged));
        window->show();
        // The start-up's references are built aside; the cases that evaluate
        // directly need them in force (the cycle's own evaluations wait).
        QVERIFY(MainWindowAccess::references(window)->waitReady(60000));
    }

    // Waits until the board has taken an output word for which `pred` holds.
    bool waitForOutputs(const std::function<bool(int)> &pred, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return board.outputs() >= 0 && pred(board.outputs()); }, ms);
    }

    // Rows of a table of RECORD.db, as "col1|col2|...".
    // A start-up that holds detection: the warning comes up with detection
    // still stopped, and closing it starts detection. `text` gets the
    // warning's text.
    void closeHoldingWarning(QString *text)
    {
        Warnbox *box = nullptr;
        QVERIFY(QTest::qWaitFor([&box] {
            box = qobject_cast<Warnbox *>(QApplication::activeModalWidget());
            return box && box->isVisible();
        }, 5000));
        *text = box->text();
        // Still held while the warning is up.
        QTest::qWait(300);
        QCOMPARE(window->cycle()->runState(), 3);
        QPushButton *close = box->findChild<QPushButton *>();
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_COMPARE(window->cycle()->runState(), 1);
        QCOMPARE(MainWindowAccess::sideMenu(window)->mainButtons->findChild<QPushButton *>(QStringLiteral("pBtnStartStop"))->text(),
                 QStringLiteral("停止检测"));
    }

    static QStringList recordRows(const QString &sql)
    {
        QStringList rows;
        // The rows queued for the file are made first.
        if (g_mainWindow && MainWindowAccess::recordStore(g_mainWindow) && !MainWindowAccess::recordStore(g_mainWindow)->queue().waitUntilDone(30000))
            return rows;
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbRecord")));
        if (!q.exec(sql))
            return rows;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            rows << cols.join(QLatin1Char('|'));
        }
        return rows;
    }
};

// A service stop (SIGTERM) ends the monitor the orderly way: in the test's
// own monitor during an NG review (the review ends as NG: counted in
// count.txt, its NG pictures written, the clamp withheld on the board), and
// the installed program, which ends with status 0 and one log line.

#include "app/servicestop.h"
#include "camera/simulatecamera.h"
#include "inspection/cammersingleton.h"
#include "mainwindow/cammerwidget.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"

#include <QProcess>
#include <QTcpSocket>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int kDark = 60;
constexpr int kDarkArea = 500;
// Parts of the sample moulds: present in both pictures, or missing in the
// defect picture (template1).
const QRect kCamera1KeptPart(QPoint(460, 290), QPoint(680, 450));
const QRect kCamera1MissingPart(QPoint(850, 620), QPoint(1070, 780));
const QRect kCamera2KeptPart(QPoint(1305, 280), QPoint(1345, 400));
const QRect kCamera2MissingPart(QPoint(1305, 680), QPoint(1345, 800));

QStringList countFields()
{
    QFile f(QStringLiteral("count.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int jpegCount(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size();
}

} // namespace

class ServiceStopTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    // The program as installed, with one fake MVS camera (no start-up
    // question) and the board simulator: SIGTERM once it runs.
    void installedProgramExitsZero()
    {
        const QString program = qEnvironmentVariable("RUVO_BUILD_DIR") + QStringLiteral("/program");
        QVERIFY2(QFile::exists(program + QStringLiteral("/application")), "install the program first (scripts/build)");
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("installed"));
        QVERIFY(TestSupport::copyTree(program, folder));
        BoardSimulator board;
        QVERIFY(board.isOpen());
        const int port = MonitorFixture::freePort();
        TestSupport::writeFile(folder + QStringLiteral("/ruvonet/site.json"),
                               QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, \"hikCameraLibrary\": \"%3\"}")
                                   .arg(board.slaveName)
                                   .arg(port)
                                   .arg(QStringLiteral(FAKE_MVS))
                                   .toUtf8());
        QProcess monitorProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FAKE_MVS_DEVICES"), QStringLiteral("STOPTEST1:640x480"));
        monitorProcess.setProcessEnvironment(env);
        monitorProcess.setWorkingDirectory(folder);
        monitorProcess.setProcessChannelMode(QProcess::MergedChannels);
        monitorProcess.start(folder + QStringLiteral("/application"), QStringList());
        QVERIFY(monitorProcess.waitForStarted(10000));
        // Running: the Modbus server answers and the board is polled.
        QVERIFY(QTest::qWaitFor([&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            return probe.waitForConnected(200) || monitorProcess.state() != QProcess::Running;
        }, 120000));
        QVERIFY(QTest::qWaitFor([&board] { return board.polls().size() > 20; }, 30000));
        QCOMPARE(monitorProcess.state(), QProcess::Running);
        QTest::qWait(1000);
        const int frames = board.frameCount();

        ::kill(pid_t(monitorProcess.processId()), SIGTERM);
        // The board keeps reading while the program stops.
        QVERIFY(QTest::qWaitFor([&] { return monitorProcess.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(monitorProcess.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitorProcess.exitCode(), 0);

        const QString logs = folder + QStringLiteral("/ruvonet/workspace/LOG");
        const QByteArray log = TestSupport::folderText(logs, QStringLiteral("log*.log"));
        QCOMPARE(log.count("service stop: SIGTERM"), 1);
        QVERIFY2(log.contains("detection stopped") && log.contains("databases closed"), log.right(2000).constData());
        // No crash report: the failure handler did not take the signal.
        QVERIFY(!TestSupport::folderText(logs, QStringLiteral("ERROR_*")).contains("SIGTERM"));
        // The stopped state's word reached the board after the signal.
        bool sentAfter = false;
        const QList<QByteArray> received = board.frames();
        for (int i = frames; i < received.size(); ++i)
            sentAfter = sentAfter || quint8(received[i][1]) == 1;
        QVERIFY(sentAfter);
        QVERIFY(QFile::exists(folder + QStringLiteral("/count.txt")));
        QDir(folder).removeRecursively();
    }

    // Past a file-size limit (as a full disk sets one) a write fails and
    // the program goes on; the limit's signal would have ended it.
    void fileSizeLimitFailsTheWriteOnly()
    {
        ServiceStop stop;
        QVERIFY(stop.isValid());
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        const rlimit limit{4096, old.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        qint64 written = 0;
        {
            QFile file(QStringLiteral("big.bin"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            written = file.write(QByteArray(16384, 'x'));
            file.close();
        }
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(QFileInfo(QStringLiteral("big.bin")).size() <= 4096);
        QVERIFY(written < 16384);
    }

    // SIGTERM in the NG review of a cavity NG: the review ends as NG.
    void reviewEndsAsNgOnSigterm()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        monitor.loadPlainCycleParameters([](SysParams &p) {
            p.minSpotSize = 3;
            p.ngImageKeepCount = 20;
            p.okImageKeepCount = 20;
            p.triggerDelay[0] = 0;
            p.triggerDelay[1] = 0;
            p.clampPulse = 3;
            p.okNgOutputPulses = 0;
            p.preCutClamp = 0;
            p.cutClampOnCavityAlarm = 0;
            p.cutClampAfterCavityOk = 0;
            p.ejectorPulseOnProductNg = 0;
            p.separateDetectSignals = 0;
            p.stopClampOnStop = 0;
            for (int i = 0; i < 10; ++i)
                p.outputInitialState[i] = 1;
            p.cameraEnabled[0] = p.cameraEnabled[1] = 1;
        });
        const auto put = &MonitorFixture::putCameraRow;
        const auto row = &MonitorFixture::regionRow;
        put(0, QStringLiteral("detect0"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(0, QStringLiteral("ROI0-0"), row(3, kDark, kDarkArea, FUNC_BLACK_AREA, 0, kCamera1KeptPart));
        put(0, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(0, QStringLiteral("ROI1-0"), row(3, kDark, kDarkArea, FUNC_BLACK_AREA, 2, kCamera1MissingPart));
        put(1, QStringLiteral("detect0"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(1, QStringLiteral("ROI0-0"), row(3, kDark, kDarkArea, FUNC_BLACK_AREA, 0, kCamera2KeptPart));
        put(1, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(1, QStringLiteral("ROI1-0"), row(3, kDark, kDarkArea, FUNC_BLACK_AREA, 4, kCamera2MissingPart));
        monitor.start();
        QVERIFY(w());
        QCOMPARE(g_cameraCount, 2);
        QVERIFY(monitor.waitForOutputs([](int) { return true; }));

        ServiceStop stop;
        QVERIFY(stop.isValid());
        QString done;
        int stops = 0;
        connect(&stop, &ServiceStop::stopRequested, this, [&](int signo) {
            ++stops;
            QCOMPARE(signo, SIGTERM);
            done = w()->shutDown();
        });

        // The defect picture on both cameras, a cycle: the cavity verdict
        // stops into NG review.
        for (int c = 0; c < 2; ++c) {
            auto *sim = qobject_cast<SimulateCamera *>(w()->cameraView(c)->driver);
            QVERIFY(sim);
            if (sim->imageCounter() != 1)
                sim->loadNextImage();
            sim->loadNextImage();
            w()->cameraView(c)->GrabFrame();
        }
        testAccess(w()->cycle()).setForcedInput(0);
        w()->cycle()->pass();
        for (int tick = 0; tick < 200 && w()->cycle()->showMode() != ShowNgReview; ++tick)
            for (int k = 0; k < 2; ++k)
                if (w()->cycle()->timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                    w()->cycle()->groupTimerUp(k);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->pictureState(0, 1), PictureNgHeld);
        const QString ngFolder1 = QStringLiteral("alarmimage/camera1/detect2/NG");
        const QString ngFolder2 = QStringLiteral("alarmimage/camera2/detect2/NG");
        const int ngBefore1 = jpegCount(ngFolder1), ngBefore2 = jpegCount(ngFolder2);
        const QStringList countBefore = countFields();

        ::raise(SIGTERM);
        QVERIFY(QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000));
        QVERIFY2(done.contains(QLatin1String("NG review ended as NG")), qPrintable(done));
        // A second signal during or after the stop is only logged.
        ::raise(SIGTERM);
        QTest::qWait(200);
        QCOMPARE(stops, 1);

        // count.txt holds the NG cycle (total and NG are its last two
        // numbers), which the review would have written at its end.
        const QStringList counts = countFields();
        QCOMPARE(counts.size(), 18);
        QCOMPARE(counts[16].toInt(), countBefore.value(16).toInt() + 1);
        QCOMPARE(counts[17].toInt(), countBefore.value(17).toInt() + 1);
        // Both cameras' held NG pictures are on disk.
        QCOMPARE(jpegCount(ngFolder1), ngBefore1 + 1);
        QCOMPARE(jpegCount(ngFolder2), ngBefore2 + 1);
        // The board's last word withholds the clamp (output 0 away from its
        // idle level 1) and keeps the alarm.
        QVERIFY(monitor.board.outputs() >= 0);
        QCOMPARE(monitor.board.outputs() & 0x1, 0);
        QCOMPARE(monitor.board.outputs() & 0x4, 0);
        QCOMPARE(w()->cycle()->runState(), 3);
        QVERIFY(!MainWindowAccess::dbRecord(w()).isOpen());
    }

    void cleanupTestCase() { monitor.stop(); }
};

RUVO_TEST_MAIN(ServiceStopTest)
#include "test_servicestop.moc"

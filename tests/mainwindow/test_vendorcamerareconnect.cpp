// A camera of each visible-light make, on its fake SDK library: the camera
// view notices the loss the SDK reports, closes the driver, keeps trying,
// and takes the camera back with its settings once it is plugged in again.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "mainwindow/cammerwidget.h"
#include "tests/camera/vendorfixture.h"

#include <memory>

// Runs the same story for three SDKs. Text commands to the fake library plug the camera in,
// deliver frames or take it away, and TimerFPS() is called by hand in place of the view's
// one-second tick, so each step of loss and recovery happens at a known point.
class VendorCameraReconnectTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    SysParams m_live{};
    SysParams m_working{};

private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 1;
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        initSysParamDefaults(&m_live);
        initSysParamDefaults(&m_working);
        g_liveParams = &m_live;
        g_workingParams = &m_working;
        g_detectGroupCount = 2;
        g_maxTemplateCount = 3;
    }

    void cleanupTestCase()
    {
        // qDeleteAll() frees the devices but leaves their pointers in the list, so the list is
        // emptied as well.
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }

    void lossThenReplug_data()
    {
        // Each row names the fake library and its control function, the site setting that holds
        // the library's path, the driver to register, the command that plugs the camera in, and
        // the log line its SDK's close call must leave.
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("driverBit");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("closeCall");
        QTest::newRow("Hikvision MVS") << FAKE_MVS << QByteArray("fakeMvsControl") << "hikCameraLibrary" << int(DRIVER_HIK)
                                       << "add CAM000001 Hikrobot MV-CA013-20GM 8 4" << "MV_CC_CloseDevice CAM000001";
        QTest::newRow("MindVision") << FAKE_MIND << QByteArray("fakeMindControl") << "mindCameraLibrary" << int(DRIVER_MIND)
                                    << "add CAM000001 mono 8 4" << "CameraUnInit CAM000001";
        QTest::newRow("Do3think") << FAKE_DVP << QByteArray("fakeDvpControl") << "do3thinkCameraLibrary"
                                  << int(DRIVER_DO3THINK) << "add CAM000001 8 4" << "dvpClose CAM000001";
    }

    void lossThenReplug()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, control);
        QFETCH(QString, setting);
        QFETCH(int, driverBit);
        QFETCH(QString, add);
        QFETCH(QString, closeCall);
        // Declared first and so destroyed last: driver and view still call into this library while
        // they are taken down.
        FakeVendorSdk fake(library, control.constData());
        QVERIFY(fake.isLoaded());
        fake(QStringLiteral("reset"));
        fake(add);
        // The setting must point to the fake library before registerOnly() looks for cameras.
        // Exactly one serial number has to come back, which makes g_cameraDevices[0] the camera
        // that was added.
        pointSiteSetting(setting, library);
        QCOMPARE(registerOnly(driverBit), QStringList{"CAM000001"});
        CameraInterface *driver = createCamera(*g_cameraDevices[0], false);
        QVERIFY(driver);
        // Declared before the view, so the driver outlives it even when a failed check leaves the
        // function early.
        std::unique_ptr<CameraInterface> owned(driver);  // the view leaves its driver to process exit
        auto view = std::make_unique<CammerWidget>(nullptr, 0, driver);
        QVERIFY(view->grabbing);

        QCOMPARE(fake(QStringLiteral("frames CAM000001 2")), QStringLiteral("ok"));
        // One tick counts the frames that came since the last one: two delivered, so 2 frames per
        // second.
        view->TimerFPS();
        QCOMPARE(view->framesPerSecond, 2);
        QVERIFY(view->connected);

        // Unplugged: the SDK thread reports it; the next quiet second closes.
        QCOMPARE(fake(QStringLiteral("lose CAM000001")), QStringLiteral("ok"));
        // The log is emptied after the loss, so the close call found below was made by the next
        // tick and not earlier.
        fake(QStringLiteral("clearlog"));
        view->TimerFPS();
        QVERIFY(!view->connected);
        QVERIFY(fake.log().contains(closeCall));
        // A further tick with the camera still away: the attempt to reconnect must fail and leave
        // the view disconnected.
        view->TimerFPS();
        QVERIFY(!view->connected);

        // Plugged in again: reconnected, settings applied, frames flow.
        fake(add);
        fake(QStringLiteral("clearlog"));
        // One tick is enough to come back. The frame that follows shows that grabbing was started
        // again as well, not just the connection opened.
        view->TimerFPS();
        QVERIFY(view->connected);
        QVERIFY(driver->isConnected());
        QCOMPARE(fake(QStringLiteral("frames CAM000001 1")), QStringLiteral("ok"));
        QVERIFY(view->GrabFrame());
        view->TimerFPS();
        QCOMPARE(view->framesPerSecond, 1);
        // The view goes first, while its driver and the fake library are still there.
        view.reset();
    }
};

RUVO_TEST_MAIN(VendorCameraReconnectTest)
#include "test_vendorcamerareconnect.moc"

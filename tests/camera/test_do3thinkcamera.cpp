// The Do3think driver on the fake SDK library, through the registry and
// createCamera: enumeration and its failures, open by friendly name, the
// frame decimation, frames, defaults and the loss event.

#include "app/params/sysparams.h"
#include "camera/do3thinkcamera.h"
#include "tests/camera/vendorfixture.h"

#include <memory>

namespace {
const QString kKey = QStringLiteral("do3thinkCameraLibrary");
}

class Do3thinkCameraTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_fake{QStringLiteral(FAKE_DVP), "fakeDvpControl"};

    std::unique_ptr<CameraInterface> openCamera(const QString &serial, bool colour = false)
    {
        m_fake(QStringLiteral("add %1 8 4").arg(serial));
        g_do3thinkDevices.clear();
        registerOnly(DRIVER_DO3THINK);
        const DeviceInfo *d = deviceWithSerial(serial);
        if (!d)
            return nullptr;
        std::unique_ptr<CameraInterface> camera(createCamera(*d, colour));
        if (camera)
            camera->startGrab();
        return camera;
    }

    // The first pixel of the newest frame, or -1 when none came.
    int newestFrame(CameraInterface *camera)
    {
        const QByteArray px = grabbed(camera, 1);
        return px.isEmpty() ? -1 : quint8(px[0]);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fake.isLoaded());
        CapturedLog::install();
    }

    void init()
    {
        m_fake(QStringLiteral("reset"));
        g_do3thinkDevices.clear();
        pointSiteSetting(kKey, QStringLiteral(FAKE_DVP));
        CapturedLog::clear();
    }

    void cleanupTestCase()
    {
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }

    void enumerationReadsSerials()
    {
        m_fake(QStringLiteral("add DV0000001"));
        m_fake(QStringLiteral("add DV0000002"));
        QCOMPARE(registerOnly(DRIVER_DO3THINK), (QStringList{"DV0000001", "DV0000002"}));
        QCOMPARE(g_cameraDevices[1]->index, 1);
        QCOMPARE(g_cameraDevices[1]->iid, QStringLiteral("do3thinkcamera_IID"));
        QCOMPARE(int(g_do3thinkDevices.size()), 2);
    }

    void enumerationFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refresh fails") << "failrefresh 1" << QStringList() << "Do3thinkCamera find camera fail";
        QTest::newRow("one record fails") << "failenum 0" << QStringList{"DV0000002"} << "Do3thinkCamera Enumerate fail!";
    }

    void enumerationFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, serials);
        QFETCH(QString, logged);
        m_fake(QStringLiteral("add DV0000001"));
        m_fake(QStringLiteral("add DV0000002"));
        m_fake(failure);
        QCOMPARE(registerOnly(DRIVER_DO3THINK), serials);
        QVERIFY(CapturedLog::contains(logged));
        // The record that was described stands at position 0 for index 0.
        for (int i = 0; i < g_cameraDevices.size(); ++i)
            QCOMPARE(g_cameraDevices[i]->index, i);
    }

    void onlySixteenDescribed()
    {
        for (int i = 0; i < 17; ++i)
            m_fake(QStringLiteral("add DV%1").arg(i, 7, 10, QLatin1Char('0')));
        QCOMPARE(registerOnly(DRIVER_DO3THINK).size(), 16);
        QCOMPARE(g_cameraPrototypes.value(QStringLiteral("do3thinkcamera_IID"))->maxDeviceCount(), 17);
    }

    void missingLibraryAddsNoDevice()
    {
        m_fake(QStringLiteral("add DV0000001"));
        pointSiteSetting(kKey, QStringLiteral("/nonexistent/libnone.so"));
        QVERIFY(registerOnly(DRIVER_DO3THINK).isEmpty());
        QVERIFY(CapturedLog::contains(QStringLiteral("DVPCamera64.dll 加载失败")));
    }

    void openByFriendlyName_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("format");
        QTest::newRow("colour") << true << "dvpSetTargetFormat DV0000001 10";
        QTest::newRow("grey") << false << "dvpSetTargetFormat DV0000001 30";
    }

    void openByFriendlyName()
    {
        QFETCH(bool, colour);
        QFETCH(QString, format);
        auto camera = openCamera(QStringLiteral("DV0000001"), colour);
        QVERIFY(camera);
        const QStringList log = m_fake.log();
        for (const QString &line : {QStringLiteral("dvpOpenByName DVP-DV0000001 1"), format,
                                    QStringLiteral("dvpSetConfigString DV0000001 HdrEnable false"),
                                    QStringLiteral("dvpSetLinkTimeout DV0000001 500"),
                                    QStringLiteral("dvpRegisterEventCallback DV0000001 7"),
                                    QStringLiteral("dvpRegisterStreamCallback DV0000001 2"),
                                    QStringLiteral("dvpStart DV0000001")})
            QVERIFY2(log.contains(line), qPrintable(line));
        int w = 0, h = 0;
        camera->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(8, 4));
    }

    void failedOpenGivesNoCamera()
    {
        m_fake(QStringLiteral("add DV0000001"));
        m_fake(QStringLiteral("failopen DV0000001 -7"));
        registerOnly(DRIVER_DO3THINK);
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
    }

    // Sizes no camera has, as the device's own record states them: the
    // camera is not opened (nothing is sized from them) and says why.
    void unusableSizeGivesNoCamera_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("100000 x 100000") << 100000 << 100000;
        QTest::newRow("65536 x 32768") << 65536 << 32768;
        QTest::newRow("no width") << 0 << 480;
    }
    void unusableSizeGivesNoCamera()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        m_fake(QStringLiteral("add DV0000001 %1 %2").arg(width).arg(height));
        g_do3thinkDevices.clear();
        registerOnly(DRIVER_DO3THINK);
        QVERIFY(!createCamera(*deviceWithSerial(QStringLiteral("DV0000001")), false));
        QVERIFY(CapturedLog::contains(QStringLiteral("%1 x %2 is no camera picture size").arg(width).arg(height)));
    }

    void levelTwoKeepsEveryThirdFrame()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        camera->setFrameRateLevel(2);
        QList<int> delivered;
        for (int n = 1; n <= 9; ++n) {
            m_fake(QStringLiteral("frames DV0000001 1"));
            if (newestFrame(camera.get()) == n)
                delivered << n;
        }
        QCOMPARE(delivered, (QList<int>{3, 6, 9}));
    }

    void levelChangeDeliversTheNextFrame()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        camera->setFrameRateLevel(5);
        m_fake(QStringLiteral("frames DV0000001 3"));  // the skip counter stands at 3
        QCOMPARE(newestFrame(camera.get()), -1);
        camera->setFrameRateLevel(0);
        m_fake(QStringLiteral("frames DV0000001 1"));
        QCOMPARE(newestFrame(camera.get()), 4);
    }

    void frames_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("frame");  // count [format] [bytes]
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("grey") << false << "1" << QByteArray("\x01\x01\x01\x01", 4);
        QTest::newRow("RGB with colour output") << true << "1 10" << QByteArray("\x01\x01\x01\x00", 4);
        QTest::newRow("grey with colour output") << true << "2 30" << QByteArray("\x02\x02\x02\x00", 4);
        QTest::newRow("short grey frame is dropped") << false << "1 30 31" << QByteArray();
        QTest::newRow("short RGB frame is dropped") << true << "1 10 95" << QByteArray();
    }

    void frames()
    {
        QFETCH(bool, colour);
        QFETCH(QString, frame);
        QFETCH(QByteArray, expected);
        auto camera = openCamera(QStringLiteral("DV0000001"), colour);
        QCOMPARE(m_fake(QStringLiteral("frames DV0000001 ") + frame), QStringLiteral("ok"));
        QCOMPARE(grabbed(camera.get()), expected);
    }

    void settings()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        m_fake(QStringLiteral("clearlog"));
        camera->setExposure(12);
        camera->setGain(7);
        camera->setContrast(40);
        camera->setWideDynamicRange(true);
        camera->setTriggerMode(true);
        QCOMPARE(m_fake.log(), (QStringList{"dvpSetExposure DV0000001 12000", "dvpSetAnalogGain DV0000001 7",
                                            "dvpSetContrast DV0000001 40",
                                            "dvpSetConfigString DV0000001 HdrEnable true",
                                            "dvpSetTriggerState DV0000001 1", "dvpSetTriggerSource DV0000001 1"}));
    }

    void readDefaults()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        SysParams p{};
        p.autoShading = 1;
        m_fake(QStringLiteral("clearlog"));
        camera->readDefaults(&p, 4);
        QCOMPARE(p.exposureTime[4], 10);
        QCOMPARE(p.gain[4], 1);
        QCOMPARE(p.contrast[4], 10);
        QCOMPARE(p.gamma[4], 20);
        QCOMPARE(p.sharpness[4], 30);
        const QStringList log = m_fake.log();
        QCOMPARE(log.first(), QStringLiteral("dvpStop DV0000001"));
        QVERIFY(log.contains(QStringLiteral("dvpLoadDefault DV0000001 0")));
        QVERIFY(log.contains(QStringLiteral("dvpSetRoi DV0000001 0,0 8x4")));
        QVERIFY(log.contains(QStringLiteral("dvpSetConfigString DV0000001 HdrEnable true")));
        QCOMPARE(log.last(), QStringLiteral("dvpStart DV0000001"));
    }

    void lossEventFindsItsDriver()
    {
        auto a = openCamera(QStringLiteral("DV0000001"));
        auto b = openCamera(QStringLiteral("DV0000002"));
        QVERIFY(a && b);
        QCOMPARE(m_fake(QStringLiteral("lose DV0000001")), QStringLiteral("ok"));
        QVERIFY(!a->isConnected());
        QVERIFY(b->isConnected());
        a->stopAndClose();
        QVERIFY(!a->reconnect());
        m_fake(QStringLiteral("add DV0000001"));
        QVERIFY(a->reconnect());
        QVERIFY(a->isConnected());
    }
};

RUVO_TEST_MAIN(Do3thinkCameraTest)
#include "test_do3thinkcamera.moc"

// The Hikvision MVS driver on the fake SDK library, through the registry
// and createCamera: enumeration, open, the setting scales, frames,
// defaults and the loss event.

#include "app/params/sysparams.h"
#include "camera/hikcamera.h"
#include "tests/camera/vendorfixture.h"

#include <memory>

namespace {
const QString kKey = QStringLiteral("hikCameraLibrary");
}

class HikCameraTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_fake{QStringLiteral(FAKE_MVS), "fakeMvsControl"};

    // One opened, grabbing camera of a fresh device.
    std::unique_ptr<CameraInterface> openCamera(const QString &serial, bool colour = false,
                                                const QString &model = QStringLiteral("MV-CA013-20GM"))
    {
        m_fake(QStringLiteral("add %1 Hikrobot %2 8 4").arg(serial, model));
        registerOnly(DRIVER_HIK);
        const DeviceInfo *d = deviceWithSerial(serial);
        if (!d)
            return nullptr;
        std::unique_ptr<CameraInterface> camera(createCamera(*d, colour));
        if (camera)
            camera->startGrab();
        return camera;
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
        pointSiteSetting(kKey, QStringLiteral(FAKE_MVS));
        CapturedLog::clear();
    }

    void cleanupTestCase()
    {
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }

    void enumerationFiltersByMakerAndReadsSerials()
    {
        m_fake(QStringLiteral("add HK0000001 Hikrobot"));
        m_fake(QStringLiteral("add BA0000002 Basler"));
        m_fake(QStringLiteral("add GV0000003 GEV"));
        m_fake(QStringLiteral("add ABCDEFGHIJKLMNOP Hikvision"));  // 16 bytes, no NUL
        m_fake(QStringLiteral("add HK0000005 hikrobot"));           // the test is case-sensitive
        QCOMPARE(registerOnly(DRIVER_HIK), (QStringList{"HK0000001", "GV0000003", "ABCDEFGHIJKLMNOP"}));
        QCOMPARE(m_fake.calls("MV_CC_EnumDevices"), QStringList{"MV_CC_EnumDevices 5"});
        for (int i = 0; i < g_cameraDevices.size(); ++i) {
            QCOMPARE(g_cameraDevices[i]->index, i);
            QCOMPARE(g_cameraDevices[i]->iid, QStringLiteral("hikcamera_IID"));
        }
        QVERIFY(g_cameraPrototypes.contains(QStringLiteral("hikcamera_IID")));
    }

    void missingLibraryAddsNoDevice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no library") << QStringLiteral("/nonexistent/libnone.so")
                                    << QStringLiteral("MVCameraControl.dll 加载失败");
        QTest::newRow("function missing") << QStringLiteral(FAKE_MVS_NOCONVERT)
                                          << QStringLiteral("MV_CC_ConvertPixelType 函数解析失败");
    }

    void missingLibraryAddsNoDevice()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        FakeVendorSdk partial(QStringLiteral(FAKE_MVS_NOCONVERT), "fakeMvsControl");
        m_fake(QStringLiteral("add HK0000001"));
        partial(QStringLiteral("add HK0000001"));
        pointSiteSetting(kKey, path);
        QVERIFY(registerOnly(DRIVER_HIK).isEmpty());
        QVERIFY2(CapturedLog::contains(logged), qPrintable(logged));
        QVERIFY(!g_cameraPrototypes.contains(QStringLiteral("hikcamera_IID")));
    }

    // A short serial never binds; open takes the first listed device that opens.
    void shortSerialOpensFirstThatOpens()
    {
        m_fake(QStringLiteral("add HKA000001"));
        m_fake(QStringLiteral("add HKB000002"));
        m_fake(QStringLiteral("failopen HKA000001 0x80000203"));
        registerOnly(DRIVER_HIK);
        DeviceInfo shortOne = *g_cameraDevices[0];
        shortOne.setSerial("HKA0001");
        std::unique_ptr<CameraInterface> camera(createCamera(shortOne, false));
        QVERIFY(camera);
        QCOMPARE(camera->serialNumber(), QStringLiteral("HKB000002"));
        QVERIFY(CapturedLog::contains(QStringLiteral("camera open error : 80000203")));
        QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_DestroyHandle HKA000001")));
    }

    void failedOpenGivesNoCamera()
    {
        m_fake(QStringLiteral("add HKA000001"));
        m_fake(QStringLiteral("failopen HKA000001 0x80000003"));
        registerOnly(DRIVER_HIK);
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
        QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_DestroyHandle HKA000001")));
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
        m_fake(QStringLiteral("add HKA000001 Hikrobot MV-CA013-20GM %1 %2").arg(width).arg(height));
        registerOnly(DRIVER_HIK);
        QVERIFY(!createCamera(*deviceWithSerial(QStringLiteral("HKA000001")), false));
        QVERIFY(CapturedLog::contains(QStringLiteral("%1 x %2 is no camera picture size").arg(width).arg(height)));
        QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_DestroyHandle HKA000001")));
    }

    void openReadsModelAndSize()
    {
        auto camera = openCamera(QStringLiteral("HKA000001"));
        QVERIFY(camera);
        int w = 0, h = 0;
        camera->imageSize(&w, &h);
        QCOMPARE(w, 8);
        QCOMPARE(h, 4);
        const QStringList log = m_fake.log();
        for (const char *line : {"MV_CC_OpenDevice HKA000001 1", "MV_CC_SetEnumValue HKA000001 UserSetSelector 0",
                                 "MV_CC_SetCommandValue HKA000001 UserSetLoad",
                                 "MV_CC_SetBoolValue HKA000001 SharpnessEnable 1",
                                 "MV_CC_SetBoolValue HKA000001 GammaEnable 1",
                                 "MV_CC_SetIntValue HKA000001 GevHeartbeatTimeout 1000"})
            QVERIFY2(log.contains(QLatin1String(line)), line);
    }

    void settingScales_data()
    {
        QTest::addColumn<QString>("feature");  // feature cur min max
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("written");  // feature name
        QTest::addColumn<double>("expected");
        QTest::newRow("gain 0 is the minimum") << "Gain 5 2 18" << "gain" << 0 << "Gain" << 2.0;
        QTest::newRow("gain 64 is the maximum") << "Gain 5 2 18" << "gain" << 64 << "Gain" << 18.0;
        QTest::newRow("gain 32 halfway") << "Gain 5 2 18" << "gain" << 32 << "Gain" << 10.0;
        QTest::newRow("gamma 250 is the maximum") << "Gamma 1 0 4" << "gamma" << 250 << "Gamma" << 4.0;
        QTest::newRow("sharpness truncated") << "Sharpness 0 0 7" << "sharpness" << 50 << "Sharpness" << 3.0;
        QTest::newRow("exposure in microseconds") << "ExposureTime 1 1 1e6" << "exposure" << 12 << "ExposureTime"
                                                  << 12000.0;
        QTest::newRow("frame-rate level 7 factor 0.125") << "AcquisitionFrameRate 30 1 80" << "rate" << 7
                                                         << "AcquisitionFrameRate" << 10.0;
        QTest::newRow("frame-rate level -1 factor 1.0") << "AcquisitionFrameRate 30 1 80" << "rate" << -1
                                                        << "AcquisitionFrameRate" << 80.0;
        QTest::newRow("frame-rate level 2 factor 0.5") << "AcquisitionFrameRate 30 1 80" << "rate" << 2
                                                       << "AcquisitionFrameRate" << 40.0;
    }

    void settingScales()
    {
        QFETCH(QString, feature);
        QFETCH(QString, call);
        QFETCH(int, value);
        QFETCH(QString, written);
        QFETCH(double, expected);
        auto camera = openCamera(QStringLiteral("HKA000001"));
        QVERIFY(camera);
        QCOMPARE(m_fake(QStringLiteral("feature HKA000001 ") + feature), QStringLiteral("ok"));
        if (call == "gain")
            camera->setGain(value);
        else if (call == "gamma")
            camera->setGamma(value);
        else if (call == "sharpness")
            camera->setSharpness(value);
        else if (call == "exposure")
            camera->setExposure(value);
        else
            camera->setFrameRateLevel(value);
        QCOMPARE(m_fake(QStringLiteral("get HKA000001 ") + written).toDouble(), expected);
        if (call == "gain")
            QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_SetEnumValue HKA000001 GainAuto 0")));
    }

    void triggerMode()
    {
        auto camera = openCamera(QStringLiteral("HKA000001"));
        m_fake(QStringLiteral("clearlog"));
        camera->setTriggerMode(true);
        camera->setTriggerMode(false);
        QCOMPARE(m_fake.calls("MV_CC_SetEnumValue"),
                 (QStringList{"MV_CC_SetEnumValue HKA000001 TriggerMode 1",
                              "MV_CC_SetEnumValue HKA000001 TriggerSource 0",
                              "MV_CC_SetEnumValue HKA000001 TriggerMode 0"}));
    }

    void frames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("frame");  // count [length] [pixel type]
        QTest::addColumn<QByteArray>("expected");
        // Eight by four pixels; each pixel of frame n holds n.
        QTest::newRow("grey") << "MV-CA013-20GM" << false << "1" << QByteArray("\x01\x01\x01\x01", 4);
        QTest::newRow("longer than the image copies the image") << "MV-CA013-20GM" << false << "1 40"
                                                                << QByteArray("\x01\x01\x01\x01", 4);
        QTest::newRow("shorter than the image is dropped") << "MV-CA013-20GM" << false << "1 31" << QByteArray();
        QTest::newRow("mono sensor, colour output") << "MV-CA013-20GM" << true << "1"
                                                    << QByteArray("\x01\x01\x01\x00", 4);
        QTest::newRow("colour sensor, colour output") << "MV-CA013-20GC" << true << "1"
                                                      << QByteArray("\x01\x01\x01\x00", 4);
        QTest::newRow("colour RGB frame is converted") << "MV-CA013-20GC" << true << "1 96 0x02180014"
                                                       << QByteArray("\x01\x01\x01\x00", 4);
        QTest::newRow("short RGB frame is dropped") << "MV-CA013-20GC" << true << "1 95 0x02180014" << QByteArray();
    }

    void frames()
    {
        QFETCH(QString, model);
        QFETCH(bool, colour);
        QFETCH(QString, frame);
        QFETCH(QByteArray, expected);
        auto camera = openCamera(QStringLiteral("HKA000001"), colour, model);
        QVERIFY(camera);
        QCOMPARE(m_fake(QStringLiteral("frames HKA000001 ") + frame), QStringLiteral("ok"));
        QCOMPARE(grabbed(camera.get()), expected);
        int count = -1;
        camera->framesSince(&count);
        QCOMPARE(count, expected.isEmpty() ? 0 : 1);
        QCOMPARE(m_fake.calls("MV_CC_ConvertPixelType").size(), colour && model.endsWith('C') && !expected.isEmpty() ? 1 : 0);
    }

    void readDefaults_data()
    {
        QTest::addColumn<QString>("gain");
        QTest::addColumn<int>("expectedGain");
        QTest::newRow("ranges") << "Gain 9 0 18" << 32;
        QTest::newRow("zero gain range keeps the value") << "Gain 3 3 3" << 77;
    }

    void readDefaults()
    {
        QFETCH(QString, gain);
        QFETCH(int, expectedGain);
        auto camera = openCamera(QStringLiteral("HKA000001"));
        m_fake(QStringLiteral("feature HKA000001 ExposureTime 23999 20 100000"));
        m_fake(QStringLiteral("feature HKA000001 ") + gain);
        m_fake(QStringLiteral("feature HKA000001 Sharpness 50 0 100"));
        m_fake(QStringLiteral("feature HKA000001 Gamma 2 0 4"));
        SysParams p{};
        p.gain[3] = 77;
        p.contrast[3] = 55;
        camera->readDefaults(&p, 3);
        QCOMPARE(p.exposureTime[3], 23);
        QCOMPARE(p.gain[3], expectedGain);
        QCOMPARE(p.sharpness[3], 50);
        QCOMPARE(p.gamma[3], 125);
        QCOMPARE(p.contrast[3], 55);
        QCOMPARE(m_fake("get HKA000001 PixelFormat").toUInt(), 0x01080001u);
    }

    // The loss event reaches the driver it was registered for, and none once
    // that driver is gone.
    void lossEventFindsItsDriver()
    {
        auto a = openCamera(QStringLiteral("HKA000001"));
        auto b = openCamera(QStringLiteral("HKB000002"));
        QVERIFY(a && b);
        QVERIFY(a->isConnected() && b->isConnected());
        QCOMPARE(m_fake(QStringLiteral("exception HKA000001 0x8002")), QStringLiteral("ok"));
        QVERIFY(a->isConnected());
        QCOMPARE(m_fake(QStringLiteral("lose HKA000001")), QStringLiteral("ok"));
        QVERIFY(!a->isConnected());
        QVERIFY(b->isConnected());
        QVERIFY(CapturedLog::contains(QStringLiteral("camera HKA000001 disconnect")));
        // B's registration, after B is destroyed: nothing happens.
        b.reset();
        CapturedLog::clear();
        QCOMPARE(m_fake(QStringLiteral("exception HKB000002 0x8001")), QStringLiteral("ok"));
        QVERIFY(!CapturedLog::contains(QStringLiteral("disconnect")));
    }

    void reconnectNeedsTheDeviceBack()
    {
        auto camera = openCamera(QStringLiteral("HKA000001"));
        m_fake(QStringLiteral("lose HKA000001"));
        camera->stopAndClose();
        QVERIFY(!camera->reconnect());
        QVERIFY(!camera->isConnected());
        m_fake(QStringLiteral("add HKA000001"));
        QVERIFY(camera->reconnect());
        QVERIFY(camera->isConnected());
        m_fake(QStringLiteral("frames HKA000001 1"));
        QVERIFY(!grabbed(camera.get()).isEmpty());
    }
};

RUVO_TEST_MAIN(HikCameraTest)
#include "test_hikcamera.moc"

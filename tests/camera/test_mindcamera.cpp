// The MindVision driver on the fake SDK library, through the registry and
// createCamera: enumeration, output formats, the setting scales, frames,
// automatic exposure, defaults, close and the connection events.

#include "app/params/sysparams.h"
#include "camera/mindcamera.h"
#include "tests/camera/vendorfixture.h"

#include <memory>

namespace {
// Site setting that names the SDK library to load. init() points it at the fake, and the tests for
// a missing or an older library point it elsewhere for their own run.
const QString kKey = QStringLiteral("mindCameraLibrary");
}

// Each test scripts the fake SDK with text commands through m_fake, drives the driver through the
// registry and CameraInterface, and then compares the SDK calls the fake logged or the frames that
// came out. A device has to be added to the fake before registerOnly() lists it, and commands such
// as "ranges" or "frames" address it by serial. The fake library, the device list and the captured
// log are shared by all tests, so init() puts the fake, the setting and the log back before each
// one.
class MindCameraTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_fake{QStringLiteral(FAKE_MIND), "fakeMindControl"};

    // Adds an 8 x 4 device to the fake, registers again so that the list holds it, looks it up by
    // serial, then creates the camera and starts grabbing. The result is null if the serial is not
    // listed or the driver refuses the device. Tests that script a device's ranges beforehand add
    // it themselves first, and the add here then names the same serial, sensor and size.
    std::unique_ptr<CameraInterface> openCamera(const QString &serial, bool colour = false,
                                                const QString &sensor = QStringLiteral("mono"))
    {
        m_fake(QStringLiteral("add %1 %2 8 4").arg(serial, sensor));
        registerOnly(DRIVER_MIND);
        const DeviceInfo *d = deviceWithSerial(serial);
        if (!d)
            return nullptr;
        // createCamera hands over a raw pointer that the caller owns.
        std::unique_ptr<CameraInterface> camera(createCamera(*d, colour));
        if (camera)
            camera->startGrab();
        return camera;
    }

private slots:
    // A failed check here makes Qt Test skip the test functions, so none of them runs against a
    // library that did not load.
    void initTestCase()
    {
        QVERIFY(m_fake.isLoaded());
        CapturedLog::install();
    }

    // Qt Test runs this before every test function and again before every data row. The setting is
    // written each time because some tests leave it pointing at another library, and the log is
    // cleared so that messages from an earlier row cannot satisfy contains() or count().
    void init()
    {
        m_fake(QStringLiteral("reset"));
        pointSiteSetting(kKey, QStringLiteral(FAKE_MIND));
        CapturedLog::clear();
    }

    // The list holds plain pointers. Deleting the records leaves those pointers in place, so the
    // list is emptied as well.
    void cleanupTestCase()
    {
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }

    void enumerationReadsSerials()
    {
        m_fake(QStringLiteral("add MD0000001"));
        // A serial this long leaves no room for a terminating zero, so the driver has to stop at
        // the field's length; reading on to the next zero could append bytes that follow it in the
        // record.
        m_fake(QStringLiteral("add ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));  // all 32 bytes
        QCOMPARE(registerOnly(DRIVER_MIND), (QStringList{"MD0000001", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}));
        // Only the first two calls are compared: the IpCheck option has to be set before the
        // library enumerates. What follows is left open.
        QCOMPARE(m_fake.log().mid(0, 2),
                 (QStringList{"CameraSetSysOption IpCheck repair", "CameraEnumerateDevice 12"}));
        QCOMPARE(g_cameraDevices[1]->index, 1);
        QCOMPARE(g_cameraDevices[1]->iid, QStringLiteral("mindcamera_IID"));
        QCOMPARE(g_cameraPrototypes.value(QStringLiteral("mindcamera_IID"))->maxDeviceCount(), 2);
    }

    void missingLibraryAddsNoDevice()
    {
        // The fake does have a device, so the empty list below can only come from the library that
        // cannot be loaded.
        m_fake(QStringLiteral("add MD0000001"));
        pointSiteSetting(kKey, QStringLiteral("/nonexistent/libnone.so"));
        QVERIFY(registerOnly(DRIVER_MIND).isEmpty());
        QVERIFY(CapturedLog::contains(QStringLiteral("MVCAMSDK_X64.dll 加载失败")));
    }

    // The device still enumerates, since only its opening is scripted to fail. The driver's error
    // must reach the caller as a null camera, not as an object that is not open.
    void failedInitGivesNoCamera()
    {
        m_fake(QStringLiteral("add MD0000001"));
        m_fake(QStringLiteral("failopen MD0000001 -5"));
        registerOnly(DRIVER_MIND);
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
    }

    // Sizes no camera has, as the device's own record states them: the
    // camera is not opened (nothing is sized from them) and says why.
    void unusableSizeGivesNoCamera_data()
    {
        // The rows come from the shared vendor fixture, which supplies the width and height
        // columns fetched below.
        unusableSizeRows();
    }
    void unusableSizeGivesNoCamera()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        m_fake(QStringLiteral("add MD0000001 mono %1 %2").arg(width).arg(height));
        registerOnly(DRIVER_MIND);
        QVERIFY(!createCamera(*deviceWithSerial(QStringLiteral("MD0000001")), false));
        QVERIFY(CapturedLog::contains(QStringLiteral("%1 x %2 is no camera picture size").arg(width).arg(height)));
    }

    // The first row expects media type 0 and the second media type 1, because the grey output
    // picks a different entry of the sensor's table. A mono sensor gets the Mono8 output format
    // 0x01080001 even when colour is asked for, has no media type set, and has the SDK's
    // monochrome switch turned off.
    void outputFormat_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("colour sensor, colour output")
            << "colour" << true << QStringList{"CameraSetMediaType MD0000001 0", "CameraSetIspOutFormat MD0000001 0x02180014"};
        QTest::newRow("colour sensor, grey output")
            << "colour" << false << QStringList{"CameraSetMediaType MD0000001 1", "CameraSetIspOutFormat MD0000001 0x01080001"};
        QTest::newRow("mono sensor")
            << "mono" << true << QStringList{"CameraSetIspOutFormat MD0000001 0x01080001", "CameraSetMonochrome MD0000001 0"};
    }

    void outputFormat()
    {
        QFETCH(QString, sensor);
        QFETCH(bool, colour);
        QFETCH(QStringList, calls);
        auto camera = openCamera(QStringLiteral("MD0000001"), colour, sensor);
        QVERIFY(camera);
        const QStringList log = m_fake.log();
        // The pattern is anchored at the start and ends in a space, so it matches these three
        // function names whole. filter() keeps the log's order, so the comparison checks the
        // sequence of the calls too.
        QStringList formats = log.filter(QRegularExpression("^CameraSet(MediaType|IspOutFormat|Monochrome) "));
        QCOMPARE(formats, calls);
        // The image resolution is set to the sensor's full 8 x 4 at offset 0,0, and imageSize()
        // below must report the same size.
        QVERIFY(log.contains(QStringLiteral("CameraSetImageResolution MD0000001 255 0,0 8x4 8x4")));
        QVERIFY(log.contains(QStringLiteral("CameraCommonCall MD0000001 set_online_detect_interval(500)")));
        int w = 0, h = 0;
        camera->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(8, 4));
    }

    // Each frame carries one raw value, its number in the sequence, and the expected bytes are the
    // start of the picture. The grey row sends two frames and expects 2, so a grab gives the
    // latest frame and not the oldest. An empty expectation means that no frame may arrive.
    void frames_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("frame");  // count [W H BYTES]
        QTest::addColumn<QByteArray>("expected");
        // The fake's RGB processing makes (v, v + 1, v + 2) of raw value v.
        QTest::newRow("grey") << "mono" << false << "2" << QByteArray("\x02\x02\x02\x02", 4);
        // Raw value 1 becomes R, G, B = 1, 2, 3 in the SDK, and the frame holds it as B, G, R, 0:
        // 03 02 01 00.
        QTest::newRow("colour sensor, colour output") << "colour" << true << "1" << QByteArray("\x03\x02\x01\x00", 4);
        // The mono sensor delivers one byte per pixel, so the value 1 is repeated in the three
        // colour bytes and the fourth stays 0.
        QTest::newRow("mono sensor, colour output") << "mono" << true << "1" << QByteArray("\x01\x01\x01\x00", 4);
        // 8 x 3 with 24 bytes is consistent in itself but one row short of the 8 x 4 image. The
        // next row has the right size but 31 bytes where 32 are needed. Using either would read
        // past the delivered data.
        QTest::newRow("smaller than the image is dropped") << "mono" << false << "1 8 3 24" << QByteArray();
        QTest::newRow("fewer bytes than the image is dropped") << "mono" << false << "1 8 4 31" << QByteArray();
        // The camera was opened at 8 x 4, so a 16 x 8 frame would not fit buffers sized from that.
        QTest::newRow("larger than the image is dropped") << "colour" << true << "1 16 8 128" << QByteArray();
    }

    void frames()
    {
        QFETCH(QString, sensor);
        QFETCH(bool, colour);
        QFETCH(QString, frame);
        QFETCH(QByteArray, expected);
        auto camera = openCamera(QStringLiteral("MD0000001"), colour, sensor);
        QVERIFY(camera);
        QCOMPARE(m_fake(QStringLiteral("frames MD0000001 ") + frame), QStringLiteral("ok"));
        QCOMPARE(grabbed(camera.get()), expected);
    }

    // With colour output the SDK speed is the level plus one, so 0 becomes 1 and 2 becomes 3; with
    // grey output level 0 is sent as 0.
    void frameSpeed_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("call");
        QTest::newRow("level 0, colour") << true << 0 << "CameraSetFrameSpeed MD0000001 1";
        QTest::newRow("level 0, grey") << false << 0 << "CameraSetFrameSpeed MD0000001 0";
        QTest::newRow("level 2, colour") << true << 2 << "CameraSetFrameSpeed MD0000001 3";
    }

    void frameSpeed()
    {
        QFETCH(bool, colour);
        QFETCH(int, level);
        QFETCH(QString, call);
        auto camera = openCamera(QStringLiteral("MD0000001"), colour, QStringLiteral("colour"));
        // Opening the camera logs many calls. Clearing them lets the test compare the whole log,
        // so an extra call by the setter fails as well.
        m_fake(QStringLiteral("clearlog"));
        camera->setFrameRateLevel(level);
        QCOMPARE(m_fake.log(), QStringList{call});
    }

    // The "ranges" command takes minimum and maximum of contrast, then gamma, then sharpness;
    // "gain" takes minimum, maximum and current value. Gain maps 0 to 64 onto the device's range,
    // while the other three multiply by a whole-number step, the range divided by 200, 250 or 100,
    // and add the minimum.
    void settingScales_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("gain 0 is the minimum") << "gain MD0000001 10 74 0" << "gain" << 0 << "CameraSetAnalogGain MD0000001 10";
        QTest::newRow("gain 64 is the maximum") << "gain MD0000001 10 74 0" << "gain" << 64 << "CameraSetAnalogGain MD0000001 74";
        // The step is 400 / 200 = 2, so contrast 100 is sent as 200.
        QTest::newRow("contrast step") << "ranges MD0000001 0 400 0 250 0 100" << "contrast" << 100
                                       << "CameraSetContrast MD0000001 200";
        // The range 5 to 104 spans 99, and 99 / 200 is 0 in whole numbers, so any contrast is sent
        // as the minimum, 5.
        QTest::newRow("contrast range narrower than 200") << "ranges MD0000001 5 104 0 250 0 100" << "contrast" << 150
                                                          << "CameraSetContrast MD0000001 5";
        // The step is 500 / 250 = 2, so gamma 250 reaches the maximum of 500.
        QTest::newRow("gamma") << "ranges MD0000001 0 200 0 500 0 100" << "gamma" << 250 << "CameraSetGamma MD0000001 500";
        QTest::newRow("sharpness") << "ranges MD0000001 0 200 0 250 0 100" << "sharpness" << 37
                                   << "CameraSetSharpness MD0000001 37";
        // The setter takes milliseconds and the SDK microseconds, so 12 is sent as 12000. This
        // needs no ranges, hence the empty setup.
        QTest::newRow("exposure in microseconds") << "" << "exposure" << 12 << "CameraSetExposureTime MD0000001 12000";
    }

    void settingScales()
    {
        QFETCH(QString, setup);
        QFETCH(QString, call);
        QFETCH(int, value);
        QFETCH(QString, sent);
        // The device has to exist before the setup command can name it, and the ranges must be in
        // place before the camera is opened.
        m_fake(QStringLiteral("add MD0000001 colour 8 4"));
        if (!setup.isEmpty())
            QCOMPARE(m_fake(setup), QStringLiteral("ok"));
        auto camera = openCamera(QStringLiteral("MD0000001"), false, QStringLiteral("colour"));
        m_fake(QStringLiteral("clearlog"));
        if (call == "gain")
            camera->setGain(value);
        else if (call == "contrast")
            camera->setContrast(value);
        else if (call == "gamma")
            camera->setGamma(value);
        else if (call == "sharpness")
            camera->setSharpness(value);
        else
            camera->setExposure(value);
        QCOMPARE(m_fake.log(), QStringList{sent});
    }

    // One setMirror() call sends both axes, so an axis that is off is written explicitly instead
    // of keeping its old state. Switching the trigger on selects SDK mode 2.
    void mirrorAndWideDynamicRange()
    {
        auto camera = openCamera(QStringLiteral("MD0000001"));
        m_fake(QStringLiteral("clearlog"));
        camera->setMirror(true, false);
        camera->setWideDynamicRange(true);
        camera->whiteBalanceOnce();
        camera->setTriggerMode(true);
        QCOMPARE(m_fake.log(), (QStringList{"CameraSetMirror MD0000001 0 1", "CameraSetMirror MD0000001 1 0",
                                            "CameraCommonCall MD0000001 set_awdr_enable(true)",
                                            "CameraSetOnceWB MD0000001 0", "CameraSetTriggerMode MD0000001 2"}));
    }

    // Switching automatic exposure on returns an empty object and sends state, target, exposure
    // range and anti-flicker in this order. Switching it off returns what the camera settled on:
    // the exposure stays in microseconds with its fraction, unlike the whole milliseconds of
    // readDefaults().
    void autoExposureReportsMicroseconds()
    {
        auto camera = openCamera(QStringLiteral("MD0000001"));
        m_fake(QStringLiteral("clearlog"));
        QCOMPARE(camera->autoExpose(true), QJsonObject());
        QCOMPARE(m_fake.log(), (QStringList{"CameraSetAeState MD0000001 1", "CameraSetAeTarget MD0000001 120",
                                            "CameraSetAeExposureRange MD0000001 0 100000",
                                            "CameraSetAntiFlick MD0000001 1"}));
        m_fake(QStringLiteral("values MD0000001 23456.5 0 0 0"));
        m_fake(QStringLiteral("gain MD0000001 0 64 7"));
        QCOMPARE(camera->autoExpose(false), (QJsonObject{{"ExposureTime", 23456.5}, {"Gain", 7}}));
    }

    // The fake holds contrast 100, gamma 120 and sharpness 50. In the first row each step is 2
    // (400 / 200, 500 / 250, 200 / 100), which gives 50, 60 and 25. In the second row each step is
    // 0, and dividing by it has to be avoided.
    void readDefaults_data()
    {
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<int>("sharpness");
        QTest::addColumn<int>("contrast");
        QTest::addColumn<int>("gamma");
        QTest::newRow("ranges") << "ranges MD0000001 0 400 0 500 0 200" << 25 << 50 << 60;
        // Narrower than its divisor: the stored value stays.
        QTest::newRow("zero steps keep the values") << "ranges MD0000001 0 100 0 200 0 50" << 3 << 4 << 5;
    }

    void readDefaults()
    {
        QFETCH(QString, ranges);
        QFETCH(int, sharpness);
        QFETCH(int, contrast);
        QFETCH(int, gamma);
        m_fake(QStringLiteral("add MD0000001 colour 8 4"));
        m_fake(ranges);
        m_fake(QStringLiteral("gain MD0000001 0 128 64"));
        // Exposure comes first, then contrast, gamma and sharpness. 23999 microseconds become 23
        // because the fraction of a millisecond is cut off, not rounded. The raw gain 64 of 0 to
        // 128 set above becomes 32 on the 0 to 64 scale.
        m_fake(QStringLiteral("values MD0000001 23999 100 120 50"));
        auto camera = openCamera(QStringLiteral("MD0000001"), true, QStringLiteral("colour"));
        SysParams p{};
        // Recognisable values in slot 2, the slot read below. They differ from the zeros of the
        // rest of p, so a value that was kept can be told from one that was cleared.
        p.sharpness[2] = 3;
        p.contrast[2] = 4;
        p.gamma[2] = 5;
        p.acquisitionSpeed = 2;
        p.autoExposure = 1;
        m_fake(QStringLiteral("clearlog"));
        camera->readDefaults(&p, 2);
        QCOMPARE(p.exposureTime[2], 23);
        QCOMPARE(p.gain[2], 32);
        QCOMPARE(p.sharpness[2], sharpness);
        QCOMPARE(p.contrast[2], contrast);
        QCOMPARE(p.gamma[2], gamma);
        const QStringList log = m_fake.log();
        // The stream is stopped before anything else and started again as the last call, so the
        // parameter load and the settings happen while the camera is not playing.
        QCOMPARE(log.first(), QStringLiteral("CameraStop MD0000001"));
        QVERIFY(log.contains(QStringLiteral("CameraLoadParameter MD0000001 255")));
        QVERIFY(log.contains(QStringLiteral("CameraSetWbMode MD0000001 0")));
        QVERIFY(log.contains(QStringLiteral("CameraSetAeState MD0000001 1")));
        // Speed 0 is sent first, then the stored level 2, which is 3 with colour output.
        QCOMPARE(log.filter("CameraSetFrameSpeed"),
                 (QStringList{"CameraSetFrameSpeed MD0000001 0", "CameraSetFrameSpeed MD0000001 3"}));
        QCOMPARE(log.last(), QStringLiteral("CameraPlay MD0000001"));
    }

    // Both callbacks must be withdrawn while the handle is still valid. If the camera were
    // released first, a late frame or connection event could still reach a driver that is shutting
    // down. Once closed, the camera refuses to start grabbing.
    void closeUnregistersCallbacksFirst()
    {
        auto camera = openCamera(QStringLiteral("MD0000001"));
        m_fake(QStringLiteral("clearlog"));
        camera->close();
        QCOMPARE(m_fake.log(), (QStringList{"CameraSetCallbackFunction MD0000001 null",
                                            "CameraSetConnectionStatusCallback MD0000001 null",
                                            "CameraUnInit MD0000001"}));
        QVERIFY(!camera->startGrab());
    }

    // With two cameras open, an event for one must change only that one's state. Event 1 marks the
    // camera connected again, and a value the driver does not know, here 7, leaves the state as it
    // was.
    void connectionEventsFindTheirDriver()
    {
        auto a = openCamera(QStringLiteral("MD0000001"));
        auto b = openCamera(QStringLiteral("MD0000002"));
        QVERIFY(a && b);
        QCOMPARE(m_fake(QStringLiteral("lose MD0000001")), QStringLiteral("ok"));
        QVERIFY(!a->isConnected());
        QVERIFY(b->isConnected());
        QCOMPARE(m_fake(QStringLiteral("connection MD0000001 1")), QStringLiteral("ok"));
        QVERIFY(a->isConnected());
        QCOMPARE(m_fake(QStringLiteral("connection MD0000001 7")), QStringLiteral("ok"));
        QVERIFY(a->isConnected());
    }

    void twoDevicesBothOpen()
    {
        // The two devices differ in sensor and size, so mixing up their records would show in
        // imageSize() and in the 16 * 8 = 128 bytes of the grey frame. Only the second one is sent
        // frames, and the first must stay empty.
        m_fake(QStringLiteral("add MDA000001 mono 8 4"));
        m_fake(QStringLiteral("add MDB000002 colour 16 8"));
        QCOMPARE(registerOnly(DRIVER_MIND), (QStringList{"MDA000001", "MDB000002"}));
        std::unique_ptr<CameraInterface> a(createCamera(*g_cameraDevices[0], false));
        std::unique_ptr<CameraInterface> b(createCamera(*g_cameraDevices[1], false));
        QVERIFY(a && b && a->startGrab() && b->startGrab());
        int w = 0, h = 0;
        b->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(16, 8));
        QCOMPARE(m_fake(QStringLiteral("frames MDB000002 2")), QStringLiteral("ok"));
        QCOMPARE(grabbedFrame(b.get()).size(), 16 * 8);
        QCOMPARE(grabbed(a.get()), QByteArray());
    }

    // Eight cameras of the make at once: every driver gets the frames of its
    // own device.
    void eightDevicesEachGetTheirOwnFrames()
    {
        // The list keeps the order in which the devices were added, which lets it be compared
        // directly with what registerOnly() returns.
        QStringList serials;
        for (int k = 1; k <= 8; ++k) {
            serials << QStringLiteral("MDEIGHT0%1").arg(k);
            m_fake(QStringLiteral("add %1 mono 8 4").arg(serials.last()));
        }
        QCOMPARE(registerOnly(DRIVER_MIND), serials);
        checkEachDriverGetsItsOwnFrames(m_fake, serials);
    }

    // The camera runs at its full size (it starts smaller) and the test
    // picture's red square stays red through the SDK's processing.
    void colourPictureKeepsItsColours()
    {
        // Large enough for separate areas of the test picture: pixel 14,12 lies in the red square
        // and 56,40 in a grey part. If red and blue were swapped on the way, the first check would
        // fail.
        m_fake(QStringLiteral("add MDC000001 colour 64 48"));
        registerOnly(DRIVER_MIND);
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], true));
        QVERIFY(camera && camera->startGrab());
        int w = 0, h = 0;
        camera->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(64, 48));
        QCOMPARE(m_fake(QStringLiteral("picture MDC000001")), QStringLiteral("ok"));
        const QByteArray frame = grabbedFrame(camera.get());
        QCOMPARE(frame.size(), 64 * 48 * 4);
        QVERIFY2(isRed(pixelOf(frame, w, 14, 12)), qPrintable(pixelOf(frame, w, 14, 12).name()));
        QVERIFY2(isGrey(pixelOf(frame, w, 56, 40)), qPrintable(pixelOf(frame, w, 56, 40).name()));
    }

    // The media type is the table entry of the wanted kind, wherever the
    // camera lists it.
    void mediaTypeChosenFromTheCamerasTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("delivered");
        // The number sent is the entry's position in the camera's own table: 0x01080009 is the
        // third entry, so index 2. A fixed index would pick the wrong format here.
        QTest::newRow("colour, Bayer listed last")
            << "0x01080001 0x0110000D 0x01080009" << true << "CameraSetMediaType MDT000001 2" << "0x01080009";
        QTest::newRow("grey, Mono8 listed first")
            << "0x01080001 0x0110000D 0x01080009" << false << "CameraSetMediaType MDT000001 0" << "0x01080001";
        // With no Mono8 entry no call is made, the camera stays on its first entry, and the driver
        // logs a message. The expected text is in lower case because that is how the fake prints
        // the type.
        QTest::newRow("grey, no Mono8: left as it is")
            << "0x0110000D 0x01080008" << false << "" << "0x0110000d";
    }

    void mediaTypeChosenFromTheCamerasTable()
    {
        QFETCH(QString, table);
        QFETCH(bool, colour);
        QFETCH(QString, call);
        QFETCH(QString, delivered);
        m_fake(QStringLiteral("add MDT000001 colour 8 4"));
        QCOMPARE(m_fake(QStringLiteral("mediatypes MDT000001 ") + table), QStringLiteral("ok"));
        registerOnly(DRIVER_MIND);
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], colour));
        QVERIFY(camera);
        // An empty expectation means that the function must not be called at all, not that it is
        // called with some default.
        QCOMPARE(m_fake.calls("CameraSetMediaType"), call.isEmpty() ? QStringList() : QStringList{call});
        QCOMPARE(m_fake(QStringLiteral("mediatype MDT000001")), delivered);
        if (call.isEmpty())
            QVERIFY(CapturedLog::contains(QStringLiteral("offers no Mono8 media type")));
    }

    // What the setters write, readDefaults reads back on the same scale.
    void settingReadsBack_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("value");
        QTest::newRow("exposure") << "exposure" << 17;
        QTest::newRow("gain") << "gain" << 40;
        QTest::newRow("contrast") << "contrast" << 150;
        QTest::newRow("gamma") << "gamma" << 125;
        QTest::newRow("sharpness") << "sharpness" << 60;
    }

    // The ranges divide evenly, so rounding cannot hide an error. Contrast 150 is written as 300
    // and read back as 150, gamma 125 goes through 250, sharpness 60 through 120, and gain 40 of
    // 64 through 80 of 128.
    void settingReadsBack()
    {
        QFETCH(QString, setting);
        QFETCH(int, value);
        m_fake(QStringLiteral("add MDR000001 colour 8 4"));
        QCOMPARE(m_fake(QStringLiteral("ranges MDR000001 0 400 0 500 0 200")), QStringLiteral("ok"));
        QCOMPARE(m_fake(QStringLiteral("gain MDR000001 0 128 0")), QStringLiteral("ok"));
        auto camera = openCamera(QStringLiteral("MDR000001"), false, QStringLiteral("colour"));
        QVERIFY(camera);
        if (setting == "exposure")
            camera->setExposure(value);
        else if (setting == "gain")
            camera->setGain(value);
        else if (setting == "contrast")
            camera->setContrast(value);
        else if (setting == "gamma")
            camera->setGamma(value);
        else
            camera->setSharpness(value);
        // What readDefaults reloads is the camera's current state here: the
        // fake's parameter team leaves the values as they are.
        SysParams p{};
        camera->readDefaults(&p, 1);
        const int read = setting == "exposure"   ? p.exposureTime[1]
                         : setting == "gain"     ? p.gain[1]
                         : setting == "contrast" ? p.contrast[1]
                         : setting == "gamma"    ? p.gamma[1]
                                                 : p.sharpness[1];
        QCOMPARE(read, value);
    }

    // An older library without the optional functions: one line names each,
    // and the camera enumerates, opens and streams without them.
    void olderLibraryWithoutOptionalFunctions()
    {
        FakeVendorSdk old(QStringLiteral(FAKE_MIND_OLD), "fakeMindControl");
        QVERIFY(old.isLoaded());
        old(QStringLiteral("reset"));
        old(QStringLiteral("add MDO000001 mono 8 4"));
        pointSiteSetting(kKey, QStringLiteral(FAKE_MIND_OLD));
        QCOMPARE(registerOnly(DRIVER_MIND), QStringList{"MDO000001"});
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], false));
        QVERIFY(camera && camera->startGrab());
        QCOMPARE(old(QStringLiteral("frames MDO000001 1")), QStringLiteral("ok"));
        QCOMPARE(grabbed(camera.get(), 1), QByteArray(1, '\x01'));
        // Exactly one message for each function, although enumeration and opening both go through
        // the library. The general message for functions that failed to resolve must not appear,
        // since that would treat an optional function as a required one.
        QCOMPARE(CapturedLog::count(QStringLiteral("optional function CameraSetSysOption missing")), 1);
        QCOMPARE(CapturedLog::count(QStringLiteral("optional function CameraSetConnectionStatusCallback missing")), 1);
        QVERIFY(!CapturedLog::contains(QStringLiteral("函数解析失败")));
        QVERIFY(old.calls("CameraSetSysOption").isEmpty());
        // Closing also has to manage without the missing connection callback function and still
        // release the camera.
        camera->close();
        QCOMPARE(old.calls("CameraUnInit"), QStringList{"CameraUnInit MDO000001"});
    }

    // The records passed to the library have the maker's Linux layout.
    void recordLayout_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("expected");
// The cast is needed because sizeof and offsetof give size_t, while Qt Test wants each value to
// have exactly the type of its column, here int.
#define ROW(name, actual, expected) QTest::newRow(name) << int(actual) << (expected)
        // The library reads and writes these records by byte offset, so a field moved, added or
        // resized in the header would shift data without any compile error. Checking the sizes too
        // catches a change behind the last listed offset.
        ROW("device record size", sizeof(MindDeviceRecord), 260);
        ROW("device serial", offsetof(MindDeviceRecord, serial), 224);
        ROW("capability size", sizeof(MindCapability), 344);
        ROW("media types", offsetof(MindCapability, mediaTypes), 48);
        ROW("media type count", offsetof(MindCapability, mediaTypeCount), 56);
        // In the capability record the height comes before the width. The resolution and frame
        // head records have the width first.
        ROW("maximum height", offsetof(MindCapability, heightMax), 216);
        ROW("maximum width", offsetof(MindCapability, widthMax), 224);
        // The record's order is gamma, contrast, sharpness, which is not the order of the fake's
        // "ranges" command.
        ROW("gamma range", offsetof(MindCapability, gammaMin), 280);
        ROW("contrast range", offsetof(MindCapability, contrastMin), 288);
        ROW("sharpness range", offsetof(MindCapability, sharpnessMin), 296);
        ROW("monochrome sensor", offsetof(MindCapability, monochromeSensor), 304);
        ROW("media entry size", sizeof(MindMediaType), 40);
        ROW("media entry type", offsetof(MindMediaType, mediaType), 36);
        ROW("resolution size", sizeof(MindResolution), 92);
        ROW("resolution offsets", offsetof(MindResolution, offsetH), 52);
        ROW("field of view", offsetof(MindResolution, fovWidth), 60);
        ROW("output width", offsetof(MindResolution, width), 68);
        ROW("output height", offsetof(MindResolution, height), 72);
        ROW("frame head size", sizeof(MindFrameHead), 64);
        ROW("frame bytes", offsetof(MindFrameHead, bytes), 4);
        ROW("frame width", offsetof(MindFrameHead, width), 8);
        ROW("frame height", offsetof(MindFrameHead, height), 12);
#undef ROW
    }

    void recordLayout()
    {
        QFETCH(int, actual);
        QFETCH(int, expected);
        QCOMPARE(actual, expected);
    }

    // Losing the device removes it from the fake, so reconnect() fails until it is added again.
    // Afterwards frames must arrive without another startGrab() from the caller, so reconnect()
    // has to restart the stream itself.
    void reconnectNeedsTheDeviceBack()
    {
        auto camera = openCamera(QStringLiteral("MD0000001"));
        m_fake(QStringLiteral("lose MD0000001"));
        camera->stopAndClose();
        QVERIFY(!camera->reconnect());
        m_fake(QStringLiteral("add MD0000001"));
        QVERIFY(camera->reconnect());
        QVERIFY(camera->isConnected());
        m_fake(QStringLiteral("frames MD0000001 1"));
        QVERIFY(!grabbed(camera.get()).isEmpty());
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the moc output has to be included below,
// after the class definition.
RUVO_TEST_MAIN(MindCameraTest)
#include "test_mindcamera.moc"

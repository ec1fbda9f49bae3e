// The Do3think driver on the fake SDK library, through the registry and
// createCamera: enumeration and its failures, open by friendly name, the
// frame decimation, frames and their colours, the maker's record layouts,
// settings, defaults, the loss event, an SDK without the optional trigger
// source, eight cameras at once, and the library found by its Linux file
// name on the search path.

#include "app/params/sysparams.h"
#include "camera/do3thinkcamera.h"
#include "tests/camera/searchpathrun.h"
#include "tests/camera/vendorfixture.h"

#include <memory>

namespace {
// Site setting that holds the path of the SDK library. The tests change it to choose which library
// the next registration loads: the fake, a path that does not exist, or the fake without
// dvpSetTriggerSource.
const QString kKey = QStringLiteral("do3thinkCameraLibrary");
}

// Each test scripts the fake library with text commands through m_fake, registers the driver so
// that it enumerates the fake's devices, opens cameras through createCamera, and then checks
// frames, the fake's call log or the captured program log. The device lists, the site setting and
// the fake's state outlive a single test, so init() puts them back before each test function and
// each data row.
class Do3thinkCameraTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_fake{SearchPathRun::controlPath(FAKE_DVP), "fakeDvpControl"};

    // Adds the device to the fake itself, always 8 x 4, so a test that needs another size or a
    // prepared failure adds the device by hand instead. The result is null when the serial is not
    // listed after registration or when createCamera refuses it, so callers check it before use.
    std::unique_ptr<CameraInterface> openCamera(const QString &serial, bool colour = false)
    {
        m_fake(QStringLiteral("add %1 8 4").arg(serial));
        // A test may call this twice, as lossEventFindsItsDriver does. The second registration
        // would otherwise start from the entries the first one left. Cameras opened earlier stay
        // open meanwhile.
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

    // Every device of the list opened through the registry (all must open).
    std::vector<std::unique_ptr<CameraInterface>> openAll(const QStringList &serials, bool colour = false)
    {
        // Unlike openCamera, this adds nothing to the fake: the caller has added its devices
        // before, or the child process got them through its environment. One registration serves
        // all the cameras.
        g_do3thinkDevices.clear();
        registerOnly(DRIVER_DO3THINK);
        std::vector<std::unique_ptr<CameraInterface>> cameras;
        for (const QString &serial : serials) {
            const DeviceInfo *d = deviceWithSerial(serial);
            // A device that is not listed or does not open leaves a null at its place, so position
            // i of the result still belongs to serial i and the caller's check shows which one
            // failed.
            cameras.emplace_back(d ? createCamera(*d, colour) : nullptr);
            if (cameras.back())
                cameras.back()->startGrab();
        }
        return cameras;
    }

    // The whole newest frame, or empty when none came.
    QByteArray wholeFrame(CameraInterface *camera) { return grabbed(camera, 1 << 30); }

    // The first pixel of the newest frame, or -1 when none came.
    int newestFrame(CameraInterface *camera)
    {
        // The fake fills the background of a picture with the frame number, so the first byte
        // tells which frame this is. The cast to quint8 keeps bytes above 127 positive and so
        // distinct from the -1 for no frame.
        const QByteArray px = grabbed(camera, 1);
        return px.isEmpty() ? -1 : quint8(px[0]);
    }

private slots:
    void initTestCase()
    {
        // The child process started by defaultNameOnTheSearchPath may run without a control
        // connection to the fake, so only the parent insists on one.
        QVERIFY(m_fake.isLoaded() || SearchPathRun::inChild());
        CapturedLog::install();
    }

    void init()
    {
        // Drops the devices, prepared failures and call log of the test before, so that frame
        // numbers and log comparisons start afresh.
        m_fake(QStringLiteral("reset"));
        g_do3thinkDevices.clear();
        // Set again each time because several tests point the setting elsewhere and do not put it
        // back.
        pointSiteSetting(kKey, QStringLiteral(FAKE_DVP));
        CapturedLog::clear();
    }

    void cleanupTestCase()
    {
        // The list holds plain pointers from the last registration. qDeleteAll frees the objects
        // but leaves the pointers in the list, hence the clear that follows.
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }

    void enumerationReadsSerials()
    {
        m_fake(QStringLiteral("add DV0000001"));
        m_fake(QStringLiteral("add DV0000002"));
        // The serials must come in the order in which the devices were added, and the second one
        // carries index 1 below.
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
        // A failed refresh loses the whole list, while a failed record costs only its own device:
        // with record 0 refused, DV0000002 is still registered.
        QTest::newRow("refresh fails") << "failrefresh 1" << QStringList() << "Do3thinkCamera find camera fail";
        QTest::newRow("one record fails") << "failenum 0" << QStringList{"DV0000002"} << "Do3thinkCamera Enumerate fail!";
    }

    // Both devices are added before the failure is set. In the row "one record fails" DV0000002 is
    // second in the fake but the only one described, so it must get index 0 and not 1. After a
    // failed refresh the list is empty and the index loop has nothing to check.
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
        // Seventeen devices, DV0000000 to DV0000016, one more than the driver describes.
        for (int i = 0; i < 17; ++i)
            m_fake(QStringLiteral("add DV%1").arg(i, 7, 10, QLatin1Char('0')));
        QCOMPARE(registerOnly(DRIVER_DO3THINK).size(), 16);
        // The count still tells how many devices the library reported, 17, although only 16 were
        // registered.
        QCOMPARE(g_cameraPrototypes.value(QStringLiteral("do3thinkcamera_IID"))->maxDeviceCount(), 17);
    }

    void missingLibraryAddsNoDevice()
    {
        // With a device waiting in the fake, an empty list can only come from the library path set
        // next.
        m_fake(QStringLiteral("add DV0000001"));
        pointSiteSetting(kKey, QStringLiteral("/nonexistent/libnone.so"));
        QVERIFY(registerOnly(DRIVER_DO3THINK).isEmpty());
        // The message has to say that loading failed and, checked next, name the path that was
        // tried.
        QVERIFY(CapturedLog::contains(QStringLiteral("加载失败")));
        QVERIFY(CapturedLog::contains(QStringLiteral("/nonexistent/libnone.so")));
    }

    void openByFriendlyName_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("format");
        // The last number is the target format, the same number the "frames" command takes: 10 for
        // colour, 30 for grey.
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
        // Each line must occur somewhere in the log, exactly as written; their order is not
        // checked. The name handed to dvpOpenByName is the friendly one, DVP- before the serial,
        // not the serial itself.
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
        // The refusal is set before registration but strikes only at the open: the device must
        // still be listed, since the test takes g_cameraDevices[0].
        m_fake(QStringLiteral("failopen DV0000001 -7"));
        registerOnly(DRIVER_DO3THINK);
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
    }

    // Sizes no camera has, as the device's own record states them: the
    // camera is not opened (nothing is sized from them) and says why.
    void unusableSizeGivesNoCamera_data()
    {
        // The rows come from the shared fixture and must supply the int columns width and height
        // that the test fetches.
        unusableSizeRows();
    }
    void unusableSizeGivesNoCamera()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        m_fake(QStringLiteral("add DV0000001 %1 %2").arg(width).arg(height));
        g_do3thinkDevices.clear();
        registerOnly(DRIVER_DO3THINK);
        // The device has to be listed in spite of its size, because the pointer is dereferenced
        // here; the size is refused only when the camera is created.
        QVERIFY(!createCamera(*deviceWithSerial(QStringLiteral("DV0000001")), false));
        QVERIFY(CapturedLog::contains(QStringLiteral("%1 x %2 is no camera picture size").arg(width).arg(height)));
    }

    // Level 2 skips two frames and delivers the third. Frames are sent one at a time, and the fake
    // numbers them on across commands, so frame n is counted as delivered only if its own number
    // shows up. For a skipped frame the value read is not n, which gives 3, 6 and 9 out of nine.
    void levelTwoKeepsEveryThirdFrame()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        QVERIFY(camera);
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
        QVERIFY(camera);
        // By the same rule level 5 would deliver the sixth frame first, so after three frames
        // nothing has arrived yet.
        camera->setFrameRateLevel(5);
        m_fake(QStringLiteral("frames DV0000001 3"));  // the skip counter stands at 3
        QCOMPARE(newestFrame(camera.get()), -1);
        // The counter now stands above the new level. A driver that waited for the two to be equal
        // would count on past it; here the very next frame, number 4, must arrive.
        camera->setFrameRateLevel(0);
        m_fake(QStringLiteral("frames DV0000001 1"));
        QCOMPARE(newestFrame(camera.get()), 4);
    }

    // A camera is 8 x 4, so a full grey frame has 32 bytes and a full RGB frame 96; the short rows
    // are one byte below that. The 16x4 row is complete for its own size, and the 8x2 row carries
    // more bytes than it needs, so these two can only be dropped for not matching the camera's
    // size. An empty expected value means that no frame arrives.
    void frames_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("frame");  // count [format] [bytes]
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("grey") << false << "1" << QByteArray("\x01\x01\x01\x01", 4);
        QTest::newRow("RGB with colour output") << true << "1 10" << QByteArray("\x01\x01\x01\x00", 4);
        // Two frames are sent and the newest one counts, hence the value 2. Grey input is spread
        // over three equal colour bytes, and the fourth byte stays 0.
        QTest::newRow("grey with colour output") << true << "2 30" << QByteArray("\x02\x02\x02\x00", 4);
        QTest::newRow("short grey frame is dropped") << false << "1 30 31" << QByteArray();
        QTest::newRow("short RGB frame is dropped") << true << "1 10 95" << QByteArray();
        QTest::newRow("wider frame is dropped") << false << "1 30 64 16x4" << QByteArray();
        QTest::newRow("lower frame is dropped") << true << "1 10 96 8x2" << QByteArray();
    }

    void frames()
    {
        QFETCH(bool, colour);
        QFETCH(QString, frame);
        QFETCH(QByteArray, expected);
        auto camera = openCamera(QStringLiteral("DV0000001"), colour);
        QVERIFY(camera);
        // The fake answers "ok" for frames the driver drops as well; whether one was kept shows
        // only in the next line.
        QCOMPARE(m_fake(QStringLiteral("frames DV0000001 ") + frame), QStringLiteral("ok"));
        QCOMPARE(grabbed(camera.get()), expected);
    }

    void settings()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        QVERIFY(camera);
        // Opening the camera writes settings too. Clearing the log leaves just the calls made
        // below, so the whole list can be compared, order included.
        m_fake(QStringLiteral("clearlog"));
        camera->setExposure(12);
        camera->setGain(7);
        camera->setContrast(40);
        camera->setWideDynamicRange(true);
        camera->setTriggerMode(true);
        // Exposure goes in as milliseconds and reaches the library as microseconds, 12 to 12000.
        // Switching the trigger on takes two calls, first the state and then the source.
        QCOMPARE(m_fake.log(), (QStringList{"dvpSetExposure DV0000001 12000", "dvpSetAnalogGain DV0000001 7",
                                            "dvpSetContrast DV0000001 40",
                                            "dvpSetConfigString DV0000001 HdrEnable true",
                                            "dvpSetTriggerState DV0000001 1", "dvpSetTriggerSource DV0000001 1"}));
    }

    void readDefaults()
    {
        auto camera = openCamera(QStringLiteral("DV0000001"));
        QVERIFY(camera);
        // All fields start at zero and only autoShading is set, so the nonzero values checked
        // below were filled in by readDefaults. The 4 passed to it is the slot of the arrays it
        // fills.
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
        // The stream has to be stopped before anything else and started again after everything
        // else. The calls in between are only checked for presence.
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
        // With two cameras open the event must reach the driver of the lost device and leave the
        // other one connected.
        QCOMPARE(m_fake(QStringLiteral("lose DV0000001")), QStringLiteral("ok"));
        QVERIFY(!a->isConnected());
        QVERIFY(b->isConnected());
        a->stopAndClose();
        // The lost device is gone from the fake, so reconnecting fails until it is added again
        // below.
        QVERIFY(!a->reconnect());
        m_fake(QStringLiteral("add DV0000001"));
        QVERIFY(a->reconnect());
        QVERIFY(a->isConnected());
    }

    void twoDevicesBothOpen()
    {
        m_fake(QStringLiteral("add DV0000001 8 4"));
        m_fake(QStringLiteral("add DV0000002 16 8"));
        // The two sizes differ, so the 16 x 8 read from the second camera shows that its size is
        // not taken from the first.
        auto cameras = openAll({"DV0000001", "DV0000002"});
        QVERIFY(cameras[0] && cameras[1]);
        QCOMPARE(cameras[0]->serialNumber(), QStringLiteral("DV0000001"));
        QCOMPARE(cameras[1]->serialNumber(), QStringLiteral("DV0000002"));
        int w = 0, h = 0;
        cameras[1]->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(16, 8));
    }

    // The fake's picture: every byte the frame number, and a square over
    // the bottom-right quarter, pure red in colour frames, 200 in grey ones.
    void pictureKeepsSizeAndColours_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QByteArray>("background");
        QTest::addColumn<QByteArray>("square");
        // Colour pixels lie in memory as blue, green, red and a zero byte, so pure red has its 255
        // in the third byte. Swapped channels would put it in the first.
        QTest::newRow("colour: the red square stays red") << true << QByteArray("\x01\x01\x01\x00", 4)
                                                          << QByteArray("\x00\x00\xff\x00", 4);
        QTest::newRow("grey") << false << QByteArray("\x01") << QByteArray("\xc8");
    }

    void pictureKeepsSizeAndColours()
    {
        QFETCH(bool, colour);
        QFETCH(QByteArray, background);
        QFETCH(QByteArray, square);
        auto camera = openCamera(QStringLiteral("DV0000001"), colour);
        QVERIFY(camera);
        QCOMPARE(m_fake(QStringLiteral("frames DV0000001 1")), QStringLiteral("ok"));
        const QByteArray frame = wholeFrame(camera.get());
        const int bytesPerPixel = colour ? 4 : 1;
        QCOMPARE(frame.size(), 8 * 4 * bytesPerPixel);
        // Rows follow each other without padding, 8 pixels each. In colour, pixel (4, 2) starts at
        // byte (2 * 8 + 4) * 4 = 80.
        const auto pixel = [&](int x, int y) { return frame.mid((y * 8 + x) * bytesPerPixel, bytesPerPixel); };
        QCOMPARE(pixel(0, 0), background);
        // (3, 1) is the last background pixel diagonally before the square and (4, 2) the square's
        // first, so a picture shifted by a single row or column is noticed.
        QCOMPARE(pixel(3, 1), background);
        QCOMPARE(pixel(4, 2), square);
        QCOMPARE(pixel(7, 3), square);
    }

    // Each field the driver reads from or hands to the library, against
    // what the fake wrote or read at the maker's byte offsets.
    void layoutTable_data()
    {
        // The observation is a key that layoutTable() turns into something to look at; a key it
        // does not name falls through to the pixel check of "red".
        QTest::addColumn<QString>("observation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dvpCameraInfo.SerialNumber at 768 (not the original serial at 1088)") << "serial" << "DV0000001";
        QTest::newRow("dvpCameraInfo.FriendlyName at 640") << "open" << "dvpOpenByName DVP-DV0000001 1";
        QTest::newRow("dvpRegion W, H at 8, 12 of 144 bytes") << "size" << "8x4";
        QTest::newRow("dvpRegion handed back whole, by value") << "setRoi" << "dvpSetRoi DV0000001 0,0 8x4";
        QTest::newRow("dvpFrame uBytes, iWidth, iHeight at 8, 12, 16") << "frame" << "32 bytes";
        QTest::newRow("dvpFrame format at 0: BGR24") << "red" << "0,0,255,0";
    }

    void layoutTable()
    {
        QFETCH(QString, observation);
        QFETCH(QString, expected);
        // Only the "red" row needs colour output; the "frame" row relies on grey, where 8 x 4
        // pixels make 32 bytes.
        auto camera = openCamera(QStringLiteral("DV0000001"), observation == QLatin1String("red"));
        QVERIFY(camera);
        m_fake(QStringLiteral("frames DV0000001 1"));
        const QByteArray frame = wholeFrame(camera.get());
        QString seen;
        if (observation == QLatin1String("serial")) {
            seen = camera->serialNumber();
        } else if (observation == QLatin1String("open")) {
            // value(0) gives an empty string when the call was never made, so the comparison fails
            // with a message instead of reading past the end of the list.
            seen = m_fake.calls(QStringLiteral("dvpOpenByName")).value(0);
        } else if (observation == QLatin1String("size")) {
            int w = 0, h = 0;
            camera->imageSize(&w, &h);
            seen = QStringLiteral("%1x%2").arg(w).arg(h);
        } else if (observation == QLatin1String("setRoi")) {
            // The region is handed back to the library while the defaults are read, so
            // readDefaults is called here only for that call.
            SysParams p{};
            camera->readDefaults(&p, 0);
            seen = m_fake.calls(QStringLiteral("dvpSetRoi")).value(0);
        } else if (observation == QLatin1String("frame")) {
            seen = QStringLiteral("%1 bytes").arg(frame.size());
        } else {
            // The last pixel, (7, 3), at byte 31 * 4 = 124, lies inside the red square.
            const QByteArray px = frame.mid((3 * 8 + 7) * 4, 4);
            // The bytes are joined with commas. Without the cast to uchar, 0xff would print as -1
            // where char is signed.
            for (char c : px)
                seen += (seen.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(uchar(c));
        }
        QCOMPARE(seen, expected);
    }

    // Each value reaches the library in its unit and type (gain as float,
    // exposure as double microseconds) and reads back from it.
    void parameterSetAndReadBack_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("exposure in ms") << "exposure" << 12 << "12000";
        QTest::newRow("gain") << "gain" << 7 << "7";
        QTest::newRow("contrast") << "contrast" << 40 << "40";
        QTest::newRow("gamma") << "gamma" << 55 << "55";
        QTest::newRow("sharpness") << "sharpness" << 66 << "66";
    }

    // The value goes in through the driver and is read back from the fake directly, so an error in
    // the driver's own reading cannot hide one in its writing. Gamma and sharpness, which
    // settings() leaves out, are covered here.
    void parameterSetAndReadBack()
    {
        QFETCH(QString, parameter);
        QFETCH(int, value);
        QFETCH(QString, readBack);
        auto camera = openCamera(QStringLiteral("DV0000001"));
        QVERIFY(camera);
        if (parameter == QLatin1String("exposure"))
            camera->setExposure(value);
        else if (parameter == QLatin1String("gain"))
            camera->setGain(value);
        else if (parameter == QLatin1String("contrast"))
            camera->setContrast(value);
        else if (parameter == QLatin1String("gamma"))
            camera->setGamma(value);
        else
            camera->setSharpness(value);
        QCOMPARE(m_fake(QStringLiteral("value DV0000001 ") + parameter), readBack);
    }

    // An SDK before 2.17 has no dvpSetTriggerSource: one line names it and
    // the camera works without it.
    void missingTriggerSourceIsOptional()
    {
        // A second library with its own devices and log, so from here on commands go through old
        // and not m_fake. It is declared before the camera and therefore destroyed after it.
        FakeVendorSdk old(QStringLiteral(FAKE_DVP_BEFORE_2_17), "fakeDvpControl");
        QVERIFY(old.isLoaded());
        // init() has reset only the other fake.
        old(QStringLiteral("reset"));
        old(QStringLiteral("add DV0000001 8 4"));
        pointSiteSetting(kKey, QStringLiteral(FAKE_DVP_BEFORE_2_17));
        g_do3thinkDevices.clear();
        QCOMPARE(registerOnly(DRIVER_DO3THINK), QStringList{"DV0000001"});
        QVERIFY(CapturedLog::contains(QStringLiteral("optional function dvpSetTriggerSource missing")));
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], false));
        QVERIFY(camera);
        QVERIFY(camera->startGrab());
        // The state call must still be made when the source call cannot be, and a frame must still
        // come through afterwards.
        camera->setTriggerMode(true);
        QVERIFY(old.log().contains(QStringLiteral("dvpSetTriggerState DV0000001 1")));
        QCOMPARE(old(QStringLiteral("frames DV0000001 1")), QStringLiteral("ok"));
        QCOMPARE(wholeFrame(camera.get()).size(), 32);
    }

    // Eight cameras stream at once, each on its own SDK thread; camera n
    // gets n frames and each driver counts and shows its own.
    void eightCamerasEachGetTheirOwnFrames()
    {
        QStringList serials;
        for (int n = 1; n <= 8; ++n) {
            // The serials run from E8000001 to E8000008, so the digit at the end is also the
            // number of frames that camera gets.
            serials << QStringLiteral("E800000%1").arg(n);
            m_fake(QStringLiteral("add %1 8 4").arg(serials.last()));
        }
        auto cameras = openAll(serials);
        for (const auto &c : cameras)
            QVERIFY(c);
        // The answer matches the number of cameras, not that of the frames, which would be 1 + 2 +
        // ... + 8 = 36.
        QCOMPARE(m_fake(QStringLiteral("burst")), QStringLiteral("8"));
        for (int n = 1; n <= 8; ++n) {
            int count = 0;
            // The count shows that no frame was lost or credited to another camera; the number of
            // the newest frame, checked next, shows that the picture is the camera's own last one.
            cameras[size_t(n - 1)]->framesSince(&count);
            QCOMPARE(count, n);
            QCOMPARE(newestFrame(cameras[size_t(n - 1)].get()), n);
        }
    }

    // With the default settings the driver finds the maker's file name,
    // libdvp.so, through the library search path alone.
    void defaultNameOnTheSearchPath()
    {
        // The parent only starts this same test again in a child process with the fake's directory
        // on the library search path. The devices travel in an environment variable, so the child
        // needs no "add" commands.
        if (!SearchPathRun::inChild()) {
            QProcessEnvironment extra;
            extra.insert(QStringLiteral("FAKE_DVP_DEVICES"), QStringLiteral("SP0000001:8x4,SP0000002:16x8"));
            // The name must match this slot, as it selects what the child runs. An empty result
            // means that the child passed.
            const QString failure = SearchPathRun::runChild("defaultNameOnTheSearchPath", QStringLiteral(FAKE_DVP_DIR), extra);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            // Without this return the parent would go on into the part meant for the child.
            return;
        }
        // Empty settings replace the path that init() wrote, so the driver has nothing but its
        // default file name to go by.
        TestSupport::writeSiteSettings("{}");
        auto cameras = openAll({"SP0000001", "SP0000002"});
        QVERIFY(cameras[0] && cameras[1]);
        int w = 0, h = 0;
        cameras[1]->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(16, 8));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it; without that the meta-object code would be missing at link time.
RUVO_TEST_MAIN(Do3thinkCameraTest)
#include "test_do3thinkcamera.moc"

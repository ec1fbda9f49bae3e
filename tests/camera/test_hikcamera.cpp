// The Hikvision MVS driver on the fake SDK library, through the registry
// and createCamera: enumeration, open, the setting scales, frames,
// defaults and the loss event.

#include "app/params/sysparams.h"
#include "camera/hikcamera.h"
#include "tests/camera/vendorfixture.h"

#include <memory>

namespace {
// The site setting that holds the path of the SDK library. Pointing it at a fake library is what
// puts these tests on the fake.
const QString kKey = QStringLiteral("hikCameraLibrary");
}

// The tests talk to the fake from two sides. The driver calls the SDK functions, while m_fake
// sends text commands such as "add" or "frames" and reads back the log of SDK calls. Devices are
// added before registerOnly(), because that is where they are enumerated.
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
        // Null stands for a device that was not listed as well as for one that did not open, so
        // the tests check the pointer before they rely on it.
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
        // Installed once for the whole run; init() empties the captured text before each test.
        CapturedLog::install();
    }

    void init()
    {
        // Runs before each test and each data row. The library path is written again every time
        // because some tests point it at another library.
        m_fake(QStringLiteral("reset"));
        pointSiteSetting(kKey, QStringLiteral(FAKE_MVS));
        CapturedLog::clear();
    }

    void cleanupTestCase()
    {
        // The global list holds raw pointers to devices it owns. Clearing it right after the
        // delete keeps it from holding dead pointers.
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }

    void enumerationFiltersByMakerAndReadsSerials()
    {
        m_fake(QStringLiteral("add HK0000001 Hikrobot"));
        m_fake(QStringLiteral("add BA0000002 Basler"));
        m_fake(QStringLiteral("add GV0000003 GEV"));
        // The serial fills its 16-byte field to the end, so it must be read with the field's
        // length as a limit; a search for the NUL would run on into the next field.
        m_fake(QStringLiteral("add ABCDEFGHIJKLMNOP Hikvision"));  // 16 bytes, no NUL
        m_fake(QStringLiteral("add HK0000005 hikrobot"));           // the test is case-sensitive
        // Hikrobot, GEV and Hikvision pass the maker test; Basler and the lower-case spelling do
        // not. The order of the SDK's list is kept.
        QCOMPARE(registerOnly(DRIVER_HIK), (QStringList{"HK0000001", "GV0000003", "ABCDEFGHIJKLMNOP"}));
        QCOMPARE(m_fake.calls("MV_CC_EnumDevices"), QStringList{"MV_CC_EnumDevices 5"});
        for (int i = 0; i < g_cameraDevices.size(); ++i) {
            // The index counts the accepted devices. GV0000003 was added third but gets index 1,
            // since the Basler device before it is left out.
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
        // This library loads but lacks one function the driver cannot do without. The outcome is
        // the same as with no library, and the log names the function.
        QTest::newRow("function missing") << QStringLiteral(FAKE_MVS_NOCONVERT)
                                          << QStringLiteral("MV_CC_ConvertPixelType 函数解析失败");
    }

    void missingLibraryAddsNoDevice()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        // The library with the missing function is a separate fake with a device list of its own.
        // Both get a device, so the empty result cannot come from an empty list.
        FakeVendorSdk partial(QStringLiteral(FAKE_MVS_NOCONVERT), "fakeMvsControl");
        m_fake(QStringLiteral("add HK0000001"));
        partial(QStringLiteral("add HK0000001"));
        pointSiteSetting(kKey, path);
        QVERIFY(registerOnly(DRIVER_HIK).isEmpty());
        QVERIFY2(CapturedLog::contains(logged), qPrintable(logged));
        // The prototype is left out as well, so no camera of this make can be created from a
        // library that is not usable.
        QVERIFY(!g_cameraPrototypes.contains(QStringLiteral("hikcamera_IID")));
    }

    // A short serial never binds; open takes the first listed device that opens.
    void shortSerialOpensFirstThatOpens()
    {
        m_fake(QStringLiteral("add HKA000001"));
        m_fake(QStringLiteral("add HKB000002"));
        m_fake(QStringLiteral("failopen HKA000001 0x80000203"));
        registerOnly(DRIVER_HIK);
        // A copy, so that the changed serial does not alter the entry in the registry.
        DeviceInfo shortOne = *g_cameraDevices[0];
        shortOne.setSerial("HKA0001");
        // The first listed device refuses to open, so the driver goes on to the second and the
        // camera exists all the same.
        std::unique_ptr<CameraInterface> camera(createCamera(shortOne, false));
        QVERIFY(camera);
        // Reports the serial of the device that was really opened and not the one asked for.
        QCOMPARE(camera->serialNumber(), QStringLiteral("HKB000002"));
        QVERIFY(CapturedLog::contains(QStringLiteral("camera open error : 80000203")));
        // A handle is made before the device is opened, so a failed open has to give it back.
        QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_DestroyHandle HKA000001")));
    }

    void failedOpenGivesNoCamera()
    {
        m_fake(QStringLiteral("add HKA000001"));
        m_fake(QStringLiteral("failopen HKA000001 0x80000003"));
        registerOnly(DRIVER_HIK);
        // createCamera() returns null when no listed device opens, and the caller gets no
        // half-open driver.
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
        QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_DestroyHandle HKA000001")));
    }

    // Sizes no camera has, as the device's own record states them: the
    // camera is not opened (nothing is sized from them) and says why.
    void unusableSizeGivesNoCamera_data()
    {
        // The rows, with the columns width and height, come from the shared vendor fixture.
        unusableSizeRows();
    }
    void unusableSizeGivesNoCamera()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        m_fake(QStringLiteral("add HKA000001 Hikrobot MV-CA013-20GM %1 %2").arg(width).arg(height));
        registerOnly(DRIVER_HIK);
        QVERIFY(!createCamera(*deviceWithSerial(QStringLiteral("HKA000001")), false));
        QVERIFY(CapturedLog::contains(QStringLiteral("%1 x %2 is no camera picture size").arg(width).arg(height)));
        // The refusal for the size takes the same way out as a failed open and releases the
        // handle.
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
        // These writes belong to open: the user set is selected and loaded, then sharpness, gamma
        // and the heartbeat timeout are set. The test asks that each call was made and does not
        // check their order. Loading a user set replaces the camera's settings, so writes placed
        // before it could be lost.
        for (const char *line : {"MV_CC_OpenDevice HKA000001 1", "MV_CC_SetEnumValue HKA000001 UserSetSelector 0",
                                 "MV_CC_SetCommandValue HKA000001 UserSetLoad",
                                 "MV_CC_SetBoolValue HKA000001 SharpnessEnable 1",
                                 "MV_CC_SetBoolValue HKA000001 GammaEnable 1",
                                 "MV_CC_SetIntValue HKA000001 GevHeartbeatTimeout 1000"})
            QVERIFY2(log.contains(QLatin1String(line)), line);
    }

    // The first column gives the fake a feature as name, current value, minimum and maximum; the
    // last two name the feature to read back and the value it should have.
    void settingScales_data()
    {
        QTest::addColumn<QString>("feature");  // feature cur min max
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("written");  // feature name
        QTest::addColumn<double>("expected");
        QTest::newRow("gain 0 is the minimum") << "Gain 5 2 18" << "gain" << 0 << "Gain" << 2.0;
        QTest::newRow("gain 64 is the maximum") << "Gain 5 2 18" << "gain" << 64 << "Gain" << 18.0;
        // The gain scale runs from 0 to 64 across the camera's own range: 2 + 32 / 64 * (18 - 2) =
        // 10.
        QTest::newRow("gain 32 halfway") << "Gain 5 2 18" << "gain" << 32 << "Gain" << 10.0;
        QTest::newRow("gamma 250 is the maximum") << "Gamma 1 0 4" << "gamma" << 250 << "Gamma" << 4.0;
        // Sharpness is a percentage of an integer feature: 50 % of 0 to 7 is 3.5, cut down to 3.
        QTest::newRow("sharpness truncated") << "Sharpness 0 0 7" << "sharpness" << 50 << "Sharpness" << 3.0;
        // The setting is in milliseconds and the feature in microseconds, so 12 becomes 12000.
        QTest::newRow("exposure in microseconds") << "ExposureTime 1 1 1e6" << "exposure" << 12 << "ExposureTime"
                                                  << 12000.0;
        // A level picks a factor for the highest rate the camera allows: 80 * 0.125 = 10. Level -1
        // stands for the full rate.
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
        // The range is given to the fake after the camera was opened, so the setter has to work
        // with the range as it is at the time of the call.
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
        // Reads the value from the fake device itself, not from the driver, so a setter that just
        // remembered its argument would fail.
        QCOMPARE(m_fake(QStringLiteral("get HKA000001 ") + written).toDouble(), expected);
        if (call == "gain")
            QVERIFY(m_fake.log().contains(QStringLiteral("MV_CC_SetEnumValue HKA000001 GainAuto 0")));
    }

    void triggerMode()
    {
        auto camera = openCamera(QStringLiteral("HKA000001"));
        // Opening writes enum values too; clearing the log leaves those of the two trigger calls.
        m_fake(QStringLiteral("clearlog"));
        camera->setTriggerMode(true);
        camera->setTriggerMode(false);
        // Switching on writes the mode and then the source. Switching off writes the mode alone
        // and leaves the source as it was.
        QCOMPARE(m_fake.calls("MV_CC_SetEnumValue"),
                 (QStringList{"MV_CC_SetEnumValue HKA000001 TriggerMode 1",
                              "MV_CC_SetEnumValue HKA000001 TriggerSource 0",
                              "MV_CC_SetEnumValue HKA000001 TriggerMode 0"}));
    }

    void frames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("colour");
        // A length or pixel type left out is filled in by the fake. At 8 by 4 pixels a grey frame
        // needs 32 bytes and an RGB frame 8 * 4 * 3 = 96, so 31 and 95 are one byte short.
        QTest::addColumn<QString>("frame");  // count [length] [pixel type]
        QTest::addColumn<QByteArray>("expected");
        // Eight by four pixels; each pixel of frame n holds n.
        QTest::newRow("grey") << "MV-CA013-20GM" << false << "1" << QByteArray("\x01\x01\x01\x01", 4);
        // Of the 40 bytes just the 32 of the picture are copied, so a longer frame cannot run past
        // the caller's buffer.
        QTest::newRow("longer than the image copies the image") << "MV-CA013-20GM" << false << "1 40"
                                                                << QByteArray("\x01\x01\x01\x01", 4);
        QTest::newRow("shorter than the image is dropped") << "MV-CA013-20GM" << false << "1 31" << QByteArray();
        // The expected bytes are one 32-bit pixel, three colour bytes and a zero. The explicit
        // length of 4 is needed because the text contains a NUL.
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
        // Compares the first four bytes: four pixels in grey, a single pixel in colour. An empty
        // result means that no frame was handed out.
        QCOMPARE(grabbed(camera.get()), expected);
        // Starts at -1 to show that framesSince() writes the count also when it is 0. A dropped
        // frame is not counted.
        int count = -1;
        camera->framesSince(&count);
        QCOMPARE(count, expected.isEmpty() ? 0 : 1);
        // The SDK converts only for a colour sensor with colour output. A mono frame is widened to
        // 32 bits without it, and a frame that is too short is dropped before the conversion is
        // called.
        QCOMPARE(m_fake.calls("MV_CC_ConvertPixelType").size(), colour && model.endsWith('C') && !expected.isEmpty() ? 1 : 0);
    }

    void readDefaults_data()
    {
        QTest::addColumn<QString>("gain");
        QTest::addColumn<int>("expectedGain");
        // The way back from the feature to the setting: (9 - 0) / (18 - 0) * 64 = 32.
        QTest::newRow("ranges") << "Gain 9 0 18" << 32;
        // Minimum and maximum are equal, so the scale would divide by zero. The parameter keeps
        // the 77 it had before.
        QTest::newRow("zero gain range keeps the value") << "Gain 3 3 3" << 77;
    }

    void readDefaults()
    {
        QFETCH(QString, gain);
        QFETCH(int, expectedGain);
        auto camera = openCamera(QStringLiteral("HKA000001"));
        // 23999 microseconds are 23.999 milliseconds, which is cut down to 23 and not rounded to
        // 24.
        m_fake(QStringLiteral("feature HKA000001 ExposureTime 23999 20 100000"));
        m_fake(QStringLiteral("feature HKA000001 ") + gain);
        m_fake(QStringLiteral("feature HKA000001 Sharpness 50 0 100"));
        // The gamma scale ends at 250, so 2 in a range of 0 to 4 reads as 125.
        m_fake(QStringLiteral("feature HKA000001 Gamma 2 0 4"));
        SysParams p{};
        p.gain[3] = 77;
        // Contrast is not among the values this driver reads, so 55 has to survive the call.
        p.contrast[3] = 55;
        // The second argument is the camera's slot in the parameter arrays; the values are stored
        // at index 3.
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
        // Two drivers are open at once here, so an event delivered to the wrong one would show in
        // the checks below.
        auto b = openCamera(QStringLiteral("HKB000002"));
        QVERIFY(a && b);
        QVERIFY(a->isConnected() && b->isConnected());
        // 0x8002 is an event other than the loss of the device. The driver must look at the code
        // and not take each event as a loss.
        QCOMPARE(m_fake(QStringLiteral("exception HKA000001 0x8002")), QStringLiteral("ok"));
        QVERIFY(a->isConnected());
        QCOMPARE(m_fake(QStringLiteral("lose HKA000001")), QStringLiteral("ok"));
        QVERIFY(!a->isConnected());
        QVERIFY(b->isConnected());
        QVERIFY(CapturedLog::contains(QStringLiteral("camera HKA000001 disconnect")));
        // B's registration, after B is destroyed: nothing happens.
        b.reset();
        // The line about HKA000001 is still in the captured text and would make the last check
        // fail.
        CapturedLog::clear();
        // The same kind of event as a loss, sent for a driver that is already destroyed. The
        // callback must find out that its driver is gone and not follow an old pointer.
        QCOMPARE(m_fake(QStringLiteral("exception HKB000002 0x8001")), QStringLiteral("ok"));
        QVERIFY(!CapturedLog::contains(QStringLiteral("disconnect")));
    }

    // Both kinds of device are listed, each with the serial of its own
    // branch of the device record, and both open.
    void gigeAndUsb3DevicesBothOpen()
    {
        m_fake(QStringLiteral("add HKG000001 Hikrobot MV-CA013-20GM 8 4 gige"));
        m_fake(QStringLiteral("add HKU000002 Hikrobot MV-CA013-21UM 8 4 usb"));
        // A USB device of another maker. It is left out, which shows that the maker is read from
        // the USB branch of the record too.
        m_fake(QStringLiteral("add HKU000003 Basler acA1300-30um 8 4 usb"));
        QCOMPARE(registerOnly(DRIVER_HIK), (QStringList{"HKG000001", "HKU000002"}));
        std::unique_ptr<CameraInterface> gige(createCamera(*g_cameraDevices[0], false));
        std::unique_ptr<CameraInterface> usb(createCamera(*g_cameraDevices[1], false));
        QVERIFY(gige && usb);
        QCOMPARE(gige->serialNumber(), QStringLiteral("HKG000001"));
        QCOMPARE(usb->serialNumber(), QStringLiteral("HKU000002"));
        QVERIFY(gige->startGrab() && usb->startGrab());
        QCOMPARE(m_fake(QStringLiteral("frames HKU000002 3")), QStringLiteral("ok"));
        // Three frames were sent and the pixels of frame n hold n, so the picture handed out is
        // the newest one.
        QCOMPARE(grabbed(usb.get()), QByteArray("\x03\x03\x03\x03", 4));
        // The frames went to the USB device alone, so the other camera must have none.
        QCOMPARE(grabbed(gige.get()), QByteArray());
    }

    // Eight cameras of the make at once: every driver gets the frames of its
    // own device, also when short serials leave each open to take the first
    // listed device that is still free.
    void eightDevicesEachGetTheirOwnFrames_data()
    {
        QTest::addColumn<QString>("prefix");
        // The prefix gives serials of nine characters such as HKEIGHT01, which bind to their
        // device; HK gives HK1 to HK8, which are too short for that.
        QTest::newRow("bound by serial") << "HKEIGHT0";
        QTest::newRow("short serials") << "HK";
    }

    void eightDevicesEachGetTheirOwnFrames()
    {
        QFETCH(QString, prefix);
        QStringList serials;
        for (int k = 1; k <= 8; ++k) {
            serials << prefix + QString::number(k);
            m_fake(QStringLiteral("add %1 Hikrobot MV-CA013-20GM 8 4").arg(serials.last()));
        }
        // The order has to match, because the check below pairs drivers and devices by this list.
        QCOMPARE(registerOnly(DRIVER_HIK), serials);
        checkEachDriverGetsItsOwnFrames(m_fake, serials);
    }

    // The test picture's red square stays red through the SDK conversion
    // and the 32-bit frame; the rest stays grey.
    void colourPictureKeepsItsColours_data()
    {
        QTest::addColumn<QString>("pixelType");
        QTest::newRow("Bayer RG8") << "0x01080009";
        QTest::newRow("RGB8 packed") << "0x02180014";
    }

    void colourPictureKeepsItsColours()
    {
        QFETCH(QString, pixelType);
        m_fake(QStringLiteral("add HKC000001 Hikrobot MV-CA013-20GC 64 48"));
        registerOnly(DRIVER_HIK);
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], true));
        QVERIFY(camera && camera->startGrab());
        int w = 0, h = 0;
        camera->imageSize(&w, &h);
        // Read before the pixels are looked at, since the width is needed to find a pixel in the
        // flat frame.
        QCOMPARE(QSize(w, h), QSize(64, 48));
        QCOMPARE(m_fake(QStringLiteral("picture HKC000001 ") + pixelType), QStringLiteral("ok"));
        const QByteArray frame = grabbedFrame(camera.get());
        // Four bytes a pixel: 64 * 48 * 4 = 12288.
        QCOMPARE(frame.size(), 64 * 48 * 4);
        // One pixel inside the red square and one outside it. With the byte order reversed the
        // square would come out blue, so this also checks the order of the channels.
        QVERIFY2(isRed(pixelOf(frame, w, 14, 12)), qPrintable(pixelOf(frame, w, 14, 12).name()));
        QVERIFY2(isGrey(pixelOf(frame, w, 56, 40)), qPrintable(pixelOf(frame, w, 56, 40).name()));
    }

    // What the setters write, readDefaults reads back on the same scale.
    void settingReadsBack_data()
    {
        // The values go through two conversions, from setting to feature and back. Exposure 17 is
        // written as 17000 microseconds and must return as 17; a cut-off fraction on either way
        // would show as a difference.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("value");
        QTest::newRow("exposure") << "exposure" << 17;
        QTest::newRow("gain") << "gain" << 40;
        QTest::newRow("gamma") << "gamma" << 125;
        QTest::newRow("sharpness") << "sharpness" << 60;
    }

    void settingReadsBack()
    {
        QFETCH(QString, setting);
        QFETCH(int, value);
        // A device of its own: the fake keeps the features other tests set.
        auto camera = openCamera(QStringLiteral("HKS000001"));
        QVERIFY(camera);
        // Starts with zeros, so a value that readDefaults() does not fill in differs from the one
        // that was set.
        SysParams p{};
        if (setting == "exposure")
            camera->setExposure(value);
        else if (setting == "gain")
            camera->setGain(value);
        else if (setting == "gamma")
            camera->setGamma(value);
        else
            camera->setSharpness(value);
        camera->readDefaults(&p, 0);
        const int read = setting == "exposure" ? p.exposureTime[0]
                         : setting == "gain"   ? p.gain[0]
                         : setting == "gamma"  ? p.gamma[0]
                                               : p.sharpness[0];
        QCOMPARE(read, value);
    }

    // A library without a function the driver can do without still serves
    // its cameras; one line names the function.
    void missingOptionalFunctionIsNamedOnce()
    {
        FakeVendorSdk old(QStringLiteral(FAKE_MVS_OLD), "fakeMvsControl");
        QVERIFY(old.isLoaded());
        // init() resets just m_fake; this library keeps its own state and needs a reset of its
        // own.
        old(QStringLiteral("reset"));
        old(QStringLiteral("add HKO000001"));
        pointSiteSetting(kKey, QStringLiteral(FAKE_MVS_OLD));
        QCOMPARE(registerOnly(DRIVER_HIK), QStringList{"HKO000001"});
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], false));
        QVERIFY(camera && camera->startGrab());
        QCOMPARE(old(QStringLiteral("frames HKO000001 1")), QStringLiteral("ok"));
        // Asks for a single byte, which is enough to show that frames arrive without the optional
        // function.
        QCOMPARE(grabbed(camera.get(), 1), QByteArray(1, '\x01'));
        QVERIFY(CapturedLog::contains(QStringLiteral("optional function MV_CC_GetPixelFormat missing")));
        // This is the text logged for a missing function the driver needs; an optional one must
        // not be reported that way.
        QVERIFY(!CapturedLog::contains(QStringLiteral("函数解析失败")));
        registerOnly(DRIVER_HIK);  // the binding is made once per library
        // The library was registered twice, yet the line about the function appears once.
        QCOMPARE(CapturedLog::count(QStringLiteral("MV_CC_GetPixelFormat")), 1);
    }

    // The records passed to the library have the maker's Linux layout.
    void recordLayout_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("expected");
// sizeof and offsetof give size_t, while the columns hold int, hence the cast. The macro is
// removed again after the rows.
#define ROW(name, actual, expected) QTest::newRow(name) << int(actual) << (expected)
        ROW("device record size", sizeof(HikDeviceRecord), 572);
        ROW("transport layer", offsetof(HikDeviceRecord, transportLayer), 12);
        ROW("GigE manufacturer", offsetof(HikDeviceRecord, special.gige.manufacturer), 52);
        ROW("GigE serial", offsetof(HikDeviceRecord, special.gige.serial), 196);
        // The two branches of the record overlap in the same memory with different offsets: the
        // manufacturer is at 52 for GigE and at 364 for USB3. The driver must look at
        // transportLayer before it reads either.
        ROW("USB3 manufacturer", offsetof(HikDeviceRecord, special.usb3.manufacturer), 364);
        ROW("USB3 serial", offsetof(HikDeviceRecord, special.usb3.serial), 428);
        // The pointers start at 8, so the list has (2056 - 8) / 8 = 256 places for 8-byte
        // pointers. These numbers hold for a 64-bit build.
        ROW("device list size", sizeof(HikDeviceList), 2056);
        ROW("device list pointers", offsetof(HikDeviceList, devices), 8);
        ROW("frame info size", sizeof(HikFrameInfo), 56);
        ROW("frame pixel type", offsetof(HikFrameInfo, pixelType), 8);
        // The field takes 8 bytes here. With 4 the fields behind it could move, and the frame
        // length would be read from the wrong place.
        ROW("frame pixel type size", sizeof(HikFrameInfo::pixelType), 8);
        ROW("frame length", offsetof(HikFrameInfo, frameLength), 40);
        ROW("integer value size", sizeof(HikIntValue), 32);
        ROW("float value size", sizeof(HikFloatValue), 28);
        ROW("string value size", sizeof(HikStringValue), 272);
        ROW("conversion size", sizeof(HikConvertParam), 72);
        ROW("conversion height", offsetof(HikConvertParam, height), 2);
        ROW("conversion source type", offsetof(HikConvertParam, sourceType), 8);
        ROW("conversion source", offsetof(HikConvertParam, sourceData), 16);
        ROW("conversion source length", offsetof(HikConvertParam, sourceLength), 24);
        ROW("conversion destination type", offsetof(HikConvertParam, destinationType), 32);
        ROW("conversion destination", offsetof(HikConvertParam, destination), 40);
        ROW("conversion destination size", offsetof(HikConvertParam, destinationSize), 52);
#undef ROW
    }

    void recordLayout()
    {
        QFETCH(int, actual);
        QFETCH(int, expected);
        QCOMPARE(actual, expected);
    }

    void reconnectNeedsTheDeviceBack()
    {
        auto camera = openCamera(QStringLiteral("HKA000001"));
        // The lost device also disappears from the fake's list, so it has to be added again before
        // it can be opened.
        m_fake(QStringLiteral("lose HKA000001"));
        camera->stopAndClose();
        // With the device gone reconnect() returns false and leaves the driver not connected; it
        // can be called again later.
        QVERIFY(!camera->reconnect());
        QVERIFY(!camera->isConnected());
        m_fake(QStringLiteral("add HKA000001"));
        // The same driver object is used again. Frames arrive afterwards without another
        // startGrab(), so reconnect() has to resume grabbing as well as open the device.
        QVERIFY(camera->reconnect());
        QVERIFY(camera->isConnected());
        m_fake(QStringLiteral("frames HKA000001 1"));
        QVERIFY(!grabbed(camera.get()).isEmpty());
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file.
RUVO_TEST_MAIN(HikCameraTest)
#include "test_hikcamera.moc"

// The Hikvision thermal driver through the real registry and createCamera,
// on the fake network SDK and decoder written from the makers' Linux
// records: two cameras, the decoded picture's size and colours, the
// records' layouts as the fakes read and write them, a setting read back,
// a loss and the SDK's reconnection, eight cameras at once, and both
// libraries found by their Linux file names on the search path.

#include "app/params/sysparams.h"
#include "camera/hikircamera.h"
#include "tests/camera/searchpathrun.h"
#include "tests/camera/hikirfixture.h"

#include <memory>
#include <vector>

namespace {

typedef std::vector<std::unique_ptr<CameraInterface>> Cameras;

QString address(int n)
{
    return QStringLiteral("127.0.%1.1").arg(n);
}

QString serial(int n)
{
    return QStringLiteral("IRCAM-%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

class HikIRFamilyTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_net{SearchPathRun::controlPath(FAKE_HCNET), "fakeHcNetControl"};
    FakeVendorSdk m_play{SearchPathRun::controlPath(FAKE_PLAYCTRL), "fakePlayCtrlControl"};
    SysParams m_params{};

    // Cameras 1..count, one on each subnet 127.0.n of the computer.
    void addCameras(int count, int channels = 1, int code = 16, int width = 640, int height = 480)
    {
        QStringList local;
        for (int n = 1; n <= count; ++n) {
            local << QStringLiteral("127.0.%1.9").arg(n);
            m_net(QStringLiteral("add %1 %2 %3 %4 %5 %6").arg(address(n), serial(n)).arg(channels).arg(code).arg(width).arg(height));
        }
        m_net(QStringLiteral("localip ") + local.join(QLatin1Char(' ')));
    }

    // Every device found, opened through the registry and started.
    Cameras openAll(bool colour = false)
    {
        registerOnly(DRIVER_HIKIR);
        Cameras cameras;
        for (const DeviceInfo *d : g_cameraDevices) {
            cameras.emplace_back(createCamera(*d, colour));
            if (cameras.back())
                cameras.back()->startGrab();
        }
        return cameras;
    }

    // The whole newest frame once the driver's thread has converted one.
    static QByteArray awaitFrame(CameraInterface *camera)
    {
        QByteArray frame;
        QTest::qWaitFor([&] { return !(frame = grabbed(camera, 1 << 30)).isEmpty(); }, 5000);
        return frame;
    }

private slots:
    void initTestCase()
    {
        QVERIFY((m_net.isLoaded() && m_play.isLoaded()) || SearchPathRun::inChild());
        CapturedLog::install();
        initSysParamDefaults(&m_params);
        g_liveParams = &m_params;
    }

    void init()
    {
        HikIRFixture::reset(m_net, m_play);
    }

    void cleanupTestCase()
    {
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
        g_liveParams = nullptr;
    }

    void twoCamerasBothOpen()
    {
        addCameras(2);
        QCOMPARE(registerOnly(DRIVER_HIKIR), (QStringList{serial(1), serial(2)}));
        Cameras cameras = openAll();
        QCOMPARE(int(cameras.size()), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(cameras[size_t(i)]);
            QCOMPARE(cameras[size_t(i)]->serialNumber(), serial(i + 1));
            QVERIFY(cameras[size_t(i)]->isConnected());
        }
        QCOMPARE(m_net(QStringLiteral("count logins")), QStringLiteral("2"));
    }

    // The fake's picture: grey (Y 100) with a red square (Y 76, U 84,
    // V 255) over the bottom-right quarter, 640 x 480 as the stream's
    // resolution code 16 says.
    void pictureKeepsSizeAndColours_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QByteArray>("background");
        QTest::addColumn<QByteArray>("square");
        QTest::newRow("colour: the red square stays red") << true << QByteArray("\x64\x64\x64\x00", 4)
                                                          << QByteArray("\x00\x11\xfa\x00", 4);
        QTest::newRow("grey") << false << QByteArray("\x64") << QByteArray("\x54");
    }

    void pictureKeepsSizeAndColours()
    {
        QFETCH(bool, colour);
        QFETCH(QByteArray, background);
        QFETCH(QByteArray, square);
        addCameras(1);
        Cameras cameras = openAll(colour);
        QVERIFY(cameras.size() == 1 && cameras[0]);
        int w = 0, h = 0;
        cameras[0]->imageSize(&w, &h);
        QCOMPARE(QSize(w, h), QSize(640, 480));
        QCOMPARE(m_net(QStringLiteral("picture %1 1").arg(address(1))), QStringLiteral("1"));
        const QByteArray frame = awaitFrame(cameras[0].get());
        const int bpp = colour ? 4 : 1;
        QCOMPARE(frame.size(), 640 * 480 * bpp);
        const auto pixel = [&](int x, int y) { return frame.mid((y * 640 + x) * bpp, bpp); };
        QCOMPARE(pixel(0, 0), background);
        QCOMPARE(pixel(319, 479), background);
        QCOMPARE(pixel(320, 240), square);
        QCOMPARE(pixel(639, 479), square);
    }

    // Each record the driver hands to the libraries or reads from them,
    // against what the fakes read or wrote at the makers' byte offsets.
    void layoutTable_data()
    {
        QTest::addColumn<QString>("observation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("login record: address 0, port 130, user 132, async flag 280 (416 bytes)")
            << "login" << "NET_DVR_Login_V40 127.0.1.1 8000 operator async 0 ok";
        QTest::newRow("device information: serial at 0") << "serial" << serial(1);
        QTest::newRow("device configuration: channels at 124") << "channels" << "IRCamera RGBCamera";
        QTest::newRow("compression query: 112 bytes, channel at 40")
            << "query" << "NET_DVR_GetDeviceConfig 3216 1 size 112 112 channel 2";
        QTest::newRow("compression query: stream information of 72 bytes at 4")
            << "streaminfo" << "compression query stream info size 72";
        QTest::newRow("compression result: resolution code at 9") << "size" << "384x288";
        QTest::newRow("preview record: channel 0, stream 4, link 8, blocked 16")
            << "preview" << "NET_DVR_RealPlay_V40 1 channel 2 stream 0 link 0 blocked 0";
        QTest::newRow("preview record: 280 bytes, the rest 0")
            << "previewrest" << "preview window 0 mode 0 protocol 0 display buffers 0 npq 0";
        QTest::newRow("standard configuration: sizes at 8, 24, 40, 56")
            << "std" << "NET_DVR_SetSTDConfig 6766 channel 2 in 68 out 0 status 8192";
        QTest::newRow("focus record: only the focus mode at 4 changes") << "focus" << "2 1 150";
        QTest::newRow("real-time condition: 72 bytes, channel at 4, all rules")
            << "realtime" << "NET_DVR_StartRemoteConfig 3629 size 72 channel 2 rule 0";
    }

    void layoutTable()
    {
        QFETCH(QString, observation);
        QFETCH(QString, expected);
        addCameras(1, 2, 12, 384, 288);
        // The camera's own focus record: auto-focus mode 1, shortest focus
        // distance 150 (16 bits at 6).
        m_net(QStringLiteral("setfield %1 3305 2 76 5 1").arg(address(1)));
        m_net(QStringLiteral("setfield %1 3305 2 76 6 150").arg(address(1)));
        registerOnly(DRIVER_HIKIR);
        QStringList names;
        const DeviceInfo *thermal = nullptr;
        for (const DeviceInfo *d : g_cameraDevices) {
            names << d->name;
            if (d->name == QLatin1String("IRCamera"))
                thermal = d;
        }
        QVERIFY(thermal);
        std::unique_ptr<CameraInterface> camera(createCamera(*thermal, false));
        QVERIFY(camera);
        QVERIFY(camera->startGrab());
        const QStringList log = m_net.log();
        const auto first = [&log](const QString &prefix) {
            for (const QString &l : log)
                if (l.startsWith(prefix))
                    return l;
            return QString();
        };
        QString seen;
        if (observation == QLatin1String("login")) {
            seen = first(QStringLiteral("NET_DVR_Login_V40"));
        } else if (observation == QLatin1String("serial")) {
            seen = camera->serialNumber();
        } else if (observation == QLatin1String("channels")) {
            seen = names.join(QLatin1Char(' '));
        } else if (observation == QLatin1String("query")) {
            seen = first(QStringLiteral("NET_DVR_GetDeviceConfig 3216"));
        } else if (observation == QLatin1String("streaminfo")) {
            seen = first(QStringLiteral("compression query"));
        } else if (observation == QLatin1String("size")) {
            int w = 0, h = 0;
            camera->imageSize(&w, &h);
            seen = QStringLiteral("%1x%2").arg(w).arg(h);
        } else if (observation == QLatin1String("preview")) {
            seen = first(QStringLiteral("NET_DVR_RealPlay_V40"));
        } else if (observation == QLatin1String("previewrest")) {
            seen = first(QStringLiteral("preview window"));
        } else if (observation == QLatin1String("std")) {
            seen = first(QStringLiteral("NET_DVR_SetSTDConfig 6766"));
        } else if (observation == QLatin1String("focus")) {
            const auto f = [&](int offset, const char *type) {
                return m_net(QStringLiteral("field %1 3305 2 %2 %3").arg(address(1)).arg(offset).arg(QLatin1String(type)));
            };
            seen = QStringList{f(4, "b"), f(5, "b"), f(6, "u16")}.join(QLatin1Char(' '));
        } else {
            seen = first(QStringLiteral("NET_DVR_StartRemoteConfig"));
        }
        QCOMPARE(seen, expected);
    }

    // The temperature range (byte 7 of the basic parameters) follows the
    // contrast setting, at most 2, and reads back from the camera.
    void rangeSetAndReadBack_data()
    {
        QTest::addColumn<int>("contrast");
        QTest::addColumn<QString>("range");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("2") << 2 << "2";
        QTest::newRow("above 2") << 9 << "2";
    }

    void rangeSetAndReadBack()
    {
        QFETCH(int, contrast);
        QFETCH(QString, range);
        addCameras(1);
        Cameras cameras = openAll();
        QVERIFY(cameras.size() == 1 && cameras[0]);
        cameras[0]->setContrast(1);
        cameras[0]->setContrast(contrast);
        QCOMPARE(m_net(QStringLiteral("field %1 3621 1 7 b").arg(address(1))), range);
    }

    // The SDK reports the loss of one camera's preview and its return; the
    // other camera stays connected, and frames flow again afterwards.
    void lossThenReconnect()
    {
        addCameras(2);
        Cameras cameras = openAll();
        QVERIFY(cameras.size() == 2 && cameras[0] && cameras[1]);
        QCOMPARE(m_net(QStringLiteral("exception %1 0x8005").arg(address(1))), QStringLiteral("1"));
        QVERIFY(!cameras[0]->isConnected());
        cameras[0]->stopAndClose();
        QVERIFY(!cameras[0]->reconnect());
        QVERIFY(cameras[1]->isConnected());
        QVERIFY(CapturedLog::contains(QStringLiteral("camera %1 disconnect").arg(serial(1))));
        m_net(QStringLiteral("exception %1 0x8015").arg(address(1)));
        QVERIFY(cameras[0]->reconnect());
        QVERIFY(CapturedLog::contains(QStringLiteral("camera %1 reconnect").arg(serial(1))));
        m_net(QStringLiteral("frames %1 1 1 90 128 128").arg(address(1)));
        QCOMPARE(awaitFrame(cameras[0].get()).left(1), QByteArray("\x5a"));
    }

    // Eight cameras at once: each driver shows its own camera's frames.
    void eightCamerasEachGetTheirOwnFrames()
    {
        addCameras(8, 1, 1, 352, 288);
        Cameras cameras = openAll();
        QCOMPARE(int(cameras.size()), 8);
        for (int n = 1; n <= 8; ++n) {
            QVERIFY(cameras[size_t(n - 1)]);
            QCOMPARE(m_net(QStringLiteral("frames %1 1 1 %2 128 128").arg(address(n)).arg(20 + 10 * n)),
                     QStringLiteral("1"));
        }
        for (int n = 1; n <= 8; ++n) {
            const QByteArray frame = awaitFrame(cameras[size_t(n - 1)].get());
            QCOMPARE(frame.size(), 352 * 288);
            QCOMPARE(int(uchar(frame[0])), 20 + 10 * n);
            int count = 0;
            cameras[size_t(n - 1)]->framesSince(&count);
            QCOMPARE(count, 1);
        }
    }

    // With the default settings both libraries are found by the makers'
    // file names, libhcnetsdk.so and libPlayCtrl.so, on the search path,
    // and the camera at the default address of the local subnet opens.
    void defaultNamesOnTheSearchPath()
    {
        if (!SearchPathRun::inChild()) {
            QProcessEnvironment extra;
            extra.insert(QStringLiteral("FAKE_HCNET_LOCALIP"), QStringLiteral("192.168.3.17"));
            extra.insert(QStringLiteral("FAKE_HCNET_DEVICES"), QStringLiteral("192.168.3.64=IRCAM-SEARCH"));
            const QString failure =
                SearchPathRun::runChild("defaultNamesOnTheSearchPath", QStringLiteral(FAKE_HCNET_DIR), extra);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        TestSupport::writeSiteSettings("{}");
        QCOMPARE(registerOnly(DRIVER_HIKIR), QStringList{"IRCAM-SEARCH"});
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], false));
        QVERIFY(camera);
        QVERIFY(camera->startGrab());
    }
};

RUVO_TEST_MAIN(HikIRFamilyTest)
#include "test_hikirfamily.moc"

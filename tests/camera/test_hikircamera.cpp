// The Hikvision thermal driver on fake network SDK and decoder libraries:
// the 4:2:0 conversions, finding cameras on the local subnets, the login
// settings, channels and resolutions, the stream through the decoder into
// frames, the connection messages, and the measurement rules and answers.
// Also built with AddressSanitizer (test_hikircamera_asan).

#include "app/params/sysparams.h"
#include "camera/hikircamera.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "tests/camera/hikirfixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <memory>

namespace {

using namespace HikIRFixture;

// A YV12 frame of one colour.
QByteArray yv12(int width, int height, uchar y, uchar u, uchar v)
{
    // One luma byte per pixel, then a quarter as many V bytes, then as many U bytes: 4 x 2 gives 8
    // + 2 + 2 = 12 bytes. The division is exact for the even sizes used here.
    const int pixels = width * height;
    QByteArray f(pixels * 3 / 2, char(y));
    std::memset(f.data() + pixels, v, size_t(pixels / 4));
    std::memset(f.data() + pixels + pixels / 4, u, size_t(pixels / 4));
    return f;
}

// The QRect's width and height go through unchanged, so an inclusive QRect from x 128 to 256
// arrives as a width of 129. The caller gets a raw pointer and hands it to a region list.
ROIInterface *rectangle(const QRect &r)
{
    // Type 1 has to agree with the shapeType value that the tests enter for the same region.
    ROIInterface *s = createROIShape(1);
    s->setRect(r.x(), r.y(), r.width(), r.height());
    s->updateGeometry();
    return s;
}

} // namespace

// Each test scripts the two fakes with text commands through m_net and m_play, drives the driver
// through CameraInterface, and then reads back the fakes' call logs, the record bytes the driver
// wrote, and the captured log.
class HikIRCameraTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_net{QStringLiteral(FAKE_HCNET), "fakeHcNetControl"};
    // Members are destroyed in reverse order, so m_prototype goes before the two library handles
    // declared above it.
    FakeVendorSdk m_play{QStringLiteral(FAKE_PLAYCTRL), "fakePlayCtrlControl"};
    // Held as a member because tests call createInstance() on it after enumerate() has returned.
    std::unique_ptr<CameraInterface> m_prototype;
    // g_liveParams points here for the whole run. init() does not reset it, so a test that changes
    // a field puts the value back itself.
    SysParams m_params{};

    // The caller owns the returned records and frees them with qDeleteAll. A null prototype, as
    // when a library fails to load, gives an empty list.
    QList<DeviceInfo *> enumerate()
    {
        // Each call replaces the prototype, so drivers are created from the one that made the
        // latest search.
        m_prototype.reset(createHikIRPrototype());
        return m_prototype ? m_prototype->enumerateDevices() : QList<DeviceInfo *>();
    }

    // One camera at 127.0.0.1 and one opened driver of the channel named.
    std::unique_ptr<CameraInterface> openChannel(int channels = 1, int code = 16, const QString &name = "IRCamera",
                                                 bool colour = false, int w = 640, int h = 480)
    {
        m_net(QStringLiteral("localip 127.0.0.9"));
        m_net(QStringLiteral("add 127.0.0.1 DS-2TD2636B-15/Q0000001 %1 %2 %3 %4").arg(channels).arg(code).arg(w).arg(h));
        const QList<DeviceInfo *> found = enumerate();
        std::unique_ptr<CameraInterface> camera;
        for (DeviceInfo *d : found)
            if (d->name == name && !camera) {
                // The first record of the wanted name becomes the driver. The colour choice is
                // made before open(), and a failed open() leaves the result null, which callers
                // check with QVERIFY.
                camera.reset(m_prototype->createInstance(*d));
                camera->setColorOutput(colour);
                if (!camera->open())
                    camera.reset();
            }
        // The records are freed while the driver lives on, so a driver that kept a pointer to its
        // record would be left dangling here.
        qDeleteAll(found);
        return camera;
    }

    // The cast is unchecked. It holds because the cameras passed in come from the prototype made
    // by createHikIRPrototype().
    static HikIRCamera *ir(const std::unique_ptr<CameraInterface> &c) { return static_cast<HikIRCamera *>(c.get()); }

    // Wraps group and region in the QVariant form that queryMeasurement() takes.
    QVariant request(int group, int region) { return QVariant(measurementRequest(group, region)); }

private slots:
    // Runs once before the tests. If a fake library is not loaded the run ends here, since each
    // later step talks to one of them.
    void initTestCase()
    {
        QVERIFY(m_net.isLoaded());
        QVERIFY(m_play.isLoaded());
        CapturedLog::install();
        // Needed before the tests pass a CammerSingleton pointer through a QVariant.
        registerCammerSingletonMetaType();
        // The defaults are filled in before the pointer is published, so the driver does not read
        // half-prepared parameters.
        initSysParamDefaults(&m_params);
        g_liveParams = &m_params;
    }

    // Qt calls this before each test function and again before each data row. Tests count on the
    // fresh state: the search gets login 0, the opened driver login 1, and the first decoder port
    // is 0.
    void init()
    {
        HikIRFixture::reset(m_net, m_play);
    }

    // Runs after a failed test as well. A camera held in a test's local variable is already gone
    // by then, so the prototype outlives the drivers made from it.
    void cleanup()
    {
        m_prototype.reset();
    }

    // m_params dies with the test object, so the global pointer must not outlast it.
    void cleanupTestCase() { g_liveParams = nullptr; }

    // ---- conversions ----

    void conversionOfOnePixel_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<QByteArray>("bgr");
        QTest::addColumn<int>("grey");
        // Expected bytes are in the order blue, green, red. U is 10 above neutral, which lifts
        // blue from 100 to 117 and lowers green to 93, while neutral V leaves red at 100. Grey is
        // computed from the colours and is not the Y value: 0.299 * 100 + 0.587 * 93 + 0.114 * 117
        // = 97.8, cut to 97.
        QTest::newRow("Y100 U138 V128") << 100 << 138 << 128 << QByteArray("\x75\x5d\x64", 3) << 97;
        QTest::newRow("neutral chroma is grey") << 80 << 128 << 128 << QByteArray("\x50\x50\x50", 3) << 80;
        // V at its maximum would push red beyond 255, and a missing clamp would wrap it to a small
        // value. Grey uses the clamped red: 0.299 * 255 + 0.587 * 160 + 0.114 * 250 = 198.7, cut
        // to 198.
        QTest::newRow("red clamps at 255") << 250 << 128 << 255 << QByteArray("\xfa\xa0\xff", 3) << 198;
        // U at 0 would take blue below zero. Green rises to 99 instead, which gives the grey 0.587
        // * 99 + 0.299 * 10 = 61.1, cut to 61.
        QTest::newRow("blue clamps at 0") << 10 << 0 << 128 << QByteArray("\x00\x63\x0a", 3) << 61;
    }

    void conversionOfOnePixel()
    {
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(QByteArray, bgr);
        QFETCH(int, grey);
        const QByteArray src = yv12(4, 2, uchar(y), uchar(u), uchar(v));
        // Both outputs start as 0x7f, so a pixel or a fourth byte that the conversion skips shows
        // up in the comparison.
        QByteArray rgb(4 * 8, '\x7f');
        QByteArray g(8, '\x7f');
        QVERIFY(yv12ToRgb32(reinterpret_cast<const uchar *>(src.constData()), reinterpret_cast<uchar *>(rgb.data()), 4, 2));
        QVERIFY(yv12ToGray(reinterpret_cast<const uchar *>(src.constData()), reinterpret_cast<uchar *>(g.data()), 4, 2));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(rgb.mid(4 * i, 3), bgr);
            // The fourth byte of each 32-bit pixel has to be written as 0, not left as it was.
            QCOMPARE(int(uchar(rgb[4 * i + 3])), 0);
            QCOMPARE(int(uchar(g[i])), grey);
        }
    }

    // The V plane comes before the U plane, and one chroma sample covers
    // two columns of two rows.
    void chromaPlanesAndSampling()
    {
        const int w = 4, h = 4;
        // 16 luma bytes, then V at offsets 16 to 19 and U at 20 to 23. A frame larger than one
        // block in both directions is needed to tell rows and columns of chroma apart.
        QByteArray src(w * h * 3 / 2, char(100));
        uchar *v = reinterpret_cast<uchar *>(src.data()) + w * h;
        uchar *u = v + w * h / 4;
        std::memset(v, 128, 4);
        std::memset(u, 128, 4);
        u[1] = 138;  // top right block: columns 2-3 of rows 0-1
        QByteArray rgb(w * h * 4, '\0');
        QVERIFY(yv12ToRgb32(reinterpret_cast<const uchar *>(src.constData()), reinterpret_cast<uchar *>(rgb.data()), w, h));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const bool shifted = r < 2 && c >= 2;
                // Checks the blue byte, which U moves. With the planes swapped the raised sample
                // would count as V and change red, so blue would stay at 100 everywhere.
                QCOMPARE(int(uchar(rgb[4 * (r * w + c)])), shifted ? 117 : 100);
            }
    }

    void conversionRefusesUnusableInput_data()
    {
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The two pointer rows use the usable size 4 x 2, so the null pointer alone must cause the
        // refusal.
        QTest::newRow("no source") << false << true << 4 << 2;
        QTest::newRow("no destination") << true << false << 4 << 2;
        // One chroma sample spans two columns, so a single column has no complete sample.
        QTest::newRow("width 1") << true << true << 1 << 2;
        QTest::newRow("height 0") << true << true << 4 << 0;
        QTest::newRow("negative") << true << true << 4 << -2;
    }

    void conversionRefusesUnusableInput()
    {
        QFETCH(bool, source);
        QFETCH(bool, destination);
        QFETCH(int, width);
        QFETCH(int, height);
        // The buffers are ample for 4 x 2, which takes 12 source bytes and at most 32 output
        // bytes. The 0x33 filling reveals a write made before the refusal.
        QByteArray src(64, '\0'), dst(256, '\x33');
        const uchar *s = source ? reinterpret_cast<const uchar *>(src.constData()) : nullptr;
        uchar *d = destination ? reinterpret_cast<uchar *>(dst.data()) : nullptr;
        QVERIFY(!yv12ToGray(s, d, width, height));
        QVERIFY(!yv12ToRgb32(s, d, width, height));
        QCOMPARE(dst, QByteArray(256, '\x33'));
    }

    void centroid_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QPointF>("centre");
        // Coordinates are fractions of the image. The centre is the middle of the sides: (0.2 +
        // 0.4) / 2 and (0.2 + 0.6) / 2.
        QTest::newRow("rectangle") << QList<QPointF>{{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.6}, {0.2, 0.6}} << QPointF(0.3, 0.4);
        // Tells the centre of area from the middle of the bounding box: the corners average to
        // (0.6 / 3, 0.3 / 3) = (0.2, 0.1), while the box has its middle at (0.3, 0.15).
        QTest::newRow("triangle") << QList<QPointF>{{0, 0}, {0.6, 0}, {0, 0.3}} << QPointF(0.2, 0.1);
        QTest::newRow("two points") << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}} << QPointF(0, 0);
        // Three points on one line enclose no area, and a centroid formula that divides by the
        // area would have nothing to divide by. The answer is (0, 0), the same as for fewer than
        // three points.
        QTest::newRow("no area") << QList<QPointF>{{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}} << QPointF(0, 0);
    }

    void centroid()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(QPointF, centre);
        const QPointF c = hikIRCentroid(points);
        // Compared with a tolerance because fractions such as 0.1 have no exact binary form.
        QVERIFY2(std::fabs(c.x() - centre.x()) < 1e-9 && std::fabs(c.y() - centre.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2").arg(c.x()).arg(c.y())));
    }

    // ---- finding cameras ----

    void addressOnTheSubnet_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("address");
        // %1 takes the third number of the local address, here 3. The rest of the result comes
        // from the pattern, so the 17 is not used.
        QTest::newRow("factory pattern") << "192.168.%1.64" << "192.168.3.17" << "192.168.3.64";
        QTest::newRow("loopback") << "127.0.%1.1" << "127.0.0.9" << "127.0.0.1";
        // An address that cannot supply a numeric third part gives an empty string instead of a
        // malformed address.
        QTest::newRow("not IPv4") << "192.168.%1.64" << "fe80::1" << "";
        QTest::newRow("no number") << "192.168.%1.64" << "10.1.x.2" << "";
    }

    void addressOnTheSubnet()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, local);
        QFETCH(QString, address);
        QCOMPARE(hikIRCameraAddress(pattern, local), address);
    }

    // Two local addresses: a two-channel camera answers on one subnet, none
    // on the other. Two records with one serial, running numbers, and the
    // settings' login on port 8000; the password is in no log line.
    void twoChannelsGiveTwoRecordsWithOneSerial()
    {
        m_net(QStringLiteral("localip 127.0.5.9 127.0.0.9"));
        m_net(QStringLiteral("add 127.0.0.1 DS-2TD2636B-15/Q0000001 2 16"));
        const QList<DeviceInfo *> found = enumerate();
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0]->name, QStringLiteral("IRCamera"));
        QCOMPARE(found[1]->name, QStringLiteral("RGBCamera"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(found[i]->serialText(), QStringLiteral("DS-2TD2636B-15/Q0000001"));
            QCOMPARE(QString::fromLatin1(found[i]->address), QStringLiteral("127.0.0.1"));
            QCOMPARE(found[i]->iid, QStringLiteral("hikircamera_IID"));
            // Both channels belong to one device at one address. Name and globalIndex tell the
            // records apart, since serial, address and index are equal.
            QCOMPARE(found[i]->index, -1);
            QCOMPARE(found[i]->globalIndex, i);
        }
        qDeleteAll(found);
        // The exact list also proves that each address is tried once, in the order of the local
        // addresses, and that two channels need just one login.
        const QStringList logins = m_net.calls(QStringLiteral("NET_DVR_Login_V40"));
        QCOMPARE(logins, (QStringList{"NET_DVR_Login_V40 127.0.5.1 8000 operator async 0 failed",
                                      "NET_DVR_Login_V40 127.0.0.1 8000 operator async 0 ok"}));
        // Code 7 comes from the address without a camera. The password line is still logged, but
        // with asterisks in place of the text.
        QVERIFY(CapturedLog::contains(QStringLiteral("Login DVR failed ..., error code: 7")));
        QVERIFY(!CapturedLog::contains(kSecret));
        QVERIFY(CapturedLog::contains(QStringLiteral("密码 ********")));
        const QStringList log = m_net.log();
        // One call for each local address, by its index.
        QVERIFY(log.contains(QStringLiteral("NET_DVR_SetValidIP 0 0")));
        QVERIFY(log.contains(QStringLiteral("NET_DVR_SetValidIP 1 0")));
        QVERIFY(log.contains(QStringLiteral("NET_DVR_Logout 0")));
        QVERIFY(log.contains(QStringLiteral("NET_DVR_SetLogToFile 0 ./sdkLog1 0")));
        // The SDK stays initialised after a search that found something. When nothing is found it
        // is cleaned up, as the wrong password test shows.
        QVERIFY(!log.contains(QStringLiteral("NET_DVR_Cleanup")));
        // The search leaves no login open, so a driver makes a login of its own in open().
        QCOMPARE(m_net(QStringLiteral("count logins")), QStringLiteral("0"));
    }

    void wrongPasswordFindsNothingAndLogsNoSecret()
    {
        // Only the settings change here, so the fake camera goes on expecting its usual password
        // and refuses with code 1.
        writeSettings(QStringLiteral("Wrong-secret-42"));
        m_net(QStringLiteral("localip 127.0.0.9"));
        m_net(QStringLiteral("add 127.0.0.1 SERIAL00001 1 16"));
        QVERIFY(enumerate().isEmpty());
        QVERIFY(CapturedLog::contains(QStringLiteral("Login DVR failed ..., error code: 1")));
        QVERIFY(!CapturedLog::contains(QStringLiteral("Wrong-secret-42")));
        // The fake's own log is searched too, because it records what the driver passed to the
        // SDK.
        QVERIFY(!m_net(QStringLiteral("log")).contains(QStringLiteral("Wrong-secret-42")));
        QVERIFY(m_net.log().contains(QStringLiteral("NET_DVR_Cleanup")));
    }

    void noLocalAddressFindsNothing()
    {
        // No address follows the command, so the list of local addresses is empty. The camera is
        // added all the same: it must stay unfound because there is no subnet to derive its
        // address from.
        m_net(QStringLiteral("localip"));
        m_net(QStringLiteral("add 127.0.0.1 SERIAL00001 1 16"));
        QVERIFY(enumerate().isEmpty());
        QVERIFY(CapturedLog::contains(QStringLiteral("NET_DVR_GET_THERMOMETRY_BASICPARAM failed, error code: 29")));
        QVERIFY(m_net.calls(QStringLiteral("NET_DVR_Login_V40")).isEmpty());
    }

    void missingLibraryGivesNoPrototype()
    {
        // The network library is a valid one, so the missing decoder library alone has to stop the
        // prototype from being made.
        TestSupport::writeSiteSettings(
            QJsonDocument(QJsonObject{{"hikIRNetLibrary", QStringLiteral(FAKE_HCNET)},
                                      {"hikIRPlayLibrary", QStringLiteral("/nonexistent/libPlayCtrl.so")}})
                .toJson());
        QVERIFY(!createHikIRPrototype());
        QVERIFY(CapturedLog::contains(QStringLiteral("加载失败")));
        // The log must name the path that failed, so that a wrong site setting can be found.
        QVERIFY(CapturedLog::contains(QStringLiteral("/nonexistent/libPlayCtrl.so")));
    }

    // ---- open ----

    void resolutionFromTheStream_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The code is what the camera reports for its stream. The fake's frame size stays at
        // openChannel()'s 640 x 480, which no row expects, so a pass shows that the size came from
        // the code.
        QTest::newRow("12") << 12 << 384 << 288;
        QTest::newRow("76") << 76 << 640 << 512;
        QTest::newRow("98") << 98 << 2688 << 1520;
        QTest::newRow("unknown keeps 1920 x 1080") << 55 << 1920 << 1080;
        // 300 does not fit in one byte, so it also covers a code wider than eight bits.
        QTest::newRow("unknown word") << 300 << 1920 << 1080;
    }

    void resolutionFromTheStream()
    {
        QFETCH(int, code);
        QFETCH(int, width);
        QFETCH(int, height);
        auto camera = openChannel(1, code);
        QVERIFY(camera);
        int w = 0, h = 0;
        // Read without startGrab(): the size is known as soon as open() succeeds.
        camera->imageSize(&w, &h);
        QCOMPARE(w, width);
        QCOMPARE(h, height);
        QVERIFY(m_net.log().contains(QStringLiteral("NET_DVR_GetDeviceConfig 3216 1 size 112 112 channel 1")));
    }

    void channelAndKind_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("kind");
        // A lone channel is thermal and has number 1. With two channels the visible one is number
        // 1 and the thermal one moves to 2, so the number alone does not tell the kind.
        QTest::newRow("single channel") << 1 << "IRCamera" << 1 << int(CAMERA_THERMAL);
        QTest::newRow("thermal of two") << 2 << "IRCamera" << 2 << int(CAMERA_THERMAL);
        QTest::newRow("visible of two") << 2 << "RGBCamera" << 1 << int(CAMERA_VISIBLE);
    }

    void channelAndKind()
    {
        QFETCH(int, channels);
        QFETCH(QString, name);
        QFETCH(int, channel);
        QFETCH(int, kind);
        auto camera = openChannel(channels, 16, name);
        QVERIFY(camera);
        QCOMPARE(ir(camera)->channel(), channel);
        QCOMPARE(camera->cameraType(), kind);
        QVERIFY(camera->isConnected());
        const QString ch = QString::number(channel);
        const QStringList log = m_net.log();
        // The calls from here to the camera parameters are expected of both kinds, with the
        // channel number filled in where a call carries one.
        QVERIFY(log.contains(QStringLiteral("NET_DVR_SetConnectTime 3000 3")));
        QVERIFY(log.contains(QStringLiteral("NET_DVR_SetReconnect 10000 1")));
        QVERIFY(log.contains(QStringLiteral("NET_DVR_SetDVRConfig 3369 %1 492").arg(ch)));
        QVERIFY(log.contains(QStringLiteral("NET_DVR_StartRemoteConfig 3629 size 72 channel %1 rule 0").arg(ch)));
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 3368 %1 28").arg(ch)), QStringLiteral("0"));
        // Only the thermal channel is set up for measuring.
        const bool thermal = kind == CAMERA_THERMAL;
        // Comparing with the flag tests both ways: the call must be present for the thermal
        // channel and absent for the visible one.
        QCOMPARE(log.contains(QStringLiteral("NET_DVR_SetSTDConfig 6766 channel %1 in 68 out 0 status 8192").arg(ch)), thermal);
        QCOMPARE(log.contains(QStringLiteral("NET_DVR_SetDVRConfig 3306 %1 76").arg(ch)), thermal);
        QCOMPARE(log.contains(QStringLiteral("NET_DVR_SetDVRConfig 1003 %1 7752").arg(ch)), thermal);
    }

    // The camera parameters go back with byte 28 cleared and no more bytes
    // than the record holds, whatever its size field says.
    void cameraParametersWrittenBackWithinTheRecord()
    {
        // Set before open(), which reads the record and writes it back. Byte 28 starts at 9 so
        // that the 0 found afterwards must come from the driver.
        m_net(QStringLiteral("setfield 127.0.0.1 3368 1 492 28 9"));
        // Byte 1 of a little-endian size counts 256s, so 40 there means 40 * 256 = 10240. A driver
        // that trusted this as the length to write would run far past the 492 bytes.
        m_net(QStringLiteral("setfield 127.0.0.1 3368 1 492 1 40"));  // size field 10240
        auto camera = openChannel();
        QVERIFY(camera);
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 3368 1 28")), QStringLiteral("0"));
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 3368 1 0 size")), QStringLiteral("492"));
    }

    void thermalSetUpAtOpen()
    {
        // Set before open(), because the range is sent to the camera while opening.
        m_params.contrast[0] = 7;  // above 2: range 2
        auto camera = openChannel();
        QVERIFY(camera);
        // Reads one field, by offset and type, from the record the driver last wrote for channel
        // 1.
        const auto f = [this](int offset, const char *type) {
            return m_net(QStringLiteral("field 127.0.0.1 3621 1 %1 %2").arg(offset).arg(QLatin1String(type)));
        };
        QCOMPARE(f(7, "b"), QStringLiteral("2"));
        QCOMPARE(f(4, "b"), QStringLiteral("1"));
        QCOMPARE(f(12, "f"), QStringLiteral("0.2"));
        QCOMPARE(f(16, "b"), QStringLiteral("2"));
        QCOMPARE(f(40, "u32"), QStringLiteral("28"));
        QCOMPARE(f(50, "u16"), QStringLiteral("1"));
        QCOMPARE(f(52, "f"), QStringLiteral("26"));
        QCOMPARE(f(75, "b"), QStringLiteral("1"));
        QCOMPARE(f(84, "b"), QStringLiteral("255"));
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 6766 1 4 b")), QStringLiteral("1"));
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 3305 1 4 u32")), QStringLiteral("2"));
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 1002 1 7676 u32")), QStringLiteral("0"));
        QVERIFY(CapturedLog::contains(QStringLiteral("测温基本参数配置 set is successful!")));

        // The range follows the contrast setting later, at most 2.
        camera->setContrast(1);
        // The parameter still holds 7 here, so the range follows the argument of setContrast() and
        // not the stored value.
        QCOMPARE(f(7, "b"), QStringLiteral("1"));
        camera->setContrast(5);
        QCOMPARE(f(7, "b"), QStringLiteral("2"));
        // Gain does not alter the range. The check is that sending the settings again keeps the 2
        // from the call before.
        camera->setGain(40);  // sent again unchanged
        QCOMPARE(f(7, "b"), QStringLiteral("2"));
        // Put back because m_params is shared by the tests that follow.
        m_params.contrast[0] = 0;
    }

    void failedLoginFailsOpen()
    {
        m_net(QStringLiteral("localip 127.0.0.9"));
        m_net(QStringLiteral("add 127.0.0.1 SERIAL00001 1 16"));
        const QList<DeviceInfo *> found = enumerate();
        QCOMPARE(found.size(), 1);
        // Changed after the search has succeeded, so it is the separate login made by open() that
        // fails.
        m_net(QStringLiteral("credentials operator changed-on-the-camera"));
        std::unique_ptr<CameraInterface> camera(m_prototype->createInstance(*found[0]));
        qDeleteAll(found);
        QVERIFY(!camera->open());
        QVERIFY(CapturedLog::contains(QStringLiteral("Login DVR failed ... LastError[1]")));
        QVERIFY(!CapturedLog::contains(kSecret));
        QVERIFY(!camera->isConnected());
    }

    // ---- stream ----

    void framesFlowAfterTheStartDelay_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QByteArray>("pixel");
        // 0x61 is 97, the grey of Y 100, U 138, V 128 in the conversion test, and the colour row
        // holds that pixel's blue, green, red and zero bytes. The stream must deliver what the
        // conversion gives.
        QTest::newRow("grey") << false << QByteArray("\x61", 1);
        QTest::newRow("colour") << true << QByteArray("\x75\x5d\x64\x00", 4);
    }

    void framesFlowAfterTheStartDelay()
    {
        QFETCH(bool, colour);
        QFETCH(QByteArray, pixel);
        // Code 12 stands for 384 x 288 and the fake sends frames of that size, so what is decoded
        // matches what open() learned.
        auto camera = openChannel(1, 12, QStringLiteral("IRCamera"), colour, 384, 288);
        QVERIFY(camera);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(camera->startGrab());
        QVERIFY(m_play.log().contains(QStringLiteral("PlayM4_OpenStream 0 40 46086480")));
        QVERIFY(m_play.log().contains(QStringLiteral("PlayM4_SetDisplayCallBackEx 0 -1")));
        QVERIFY(m_play.log().contains(QStringLiteral("PlayM4_Play 0 null")));
        // One frame on channel 1 with the given Y, U and V. The decoder has it at once, as the
        // next line checks, so the wait that follows is the driver's own.
        QCOMPARE(m_net(QStringLiteral("frames 127.0.0.1 1 1 100 138 128")), QStringLiteral("1"));
        QCOMPARE(m_play(QStringLiteral("decoded")), QStringLiteral("1"));
        // The decoded frame waits for the thread's first pass.
        QByteArray first;
        // Polling ends 50 ms short of the 300 ms limit, so a slow pass of this loop does not take
        // an on-time frame for an early one.
        while (clock.elapsed() < 250) {
            QVERIFY2(grabbed(camera.get()).isEmpty(), "a frame before 300 ms");
            QTest::qWait(20);
        }
        QVERIFY(QTest::qWaitFor([&] { return !(first = grabbed(camera.get(), pixel.size())).isEmpty(); }, 3000));
        // The clock was started before startGrab(), so the time measured is no shorter than the
        // delay itself.
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(first, pixel);
        int count = 0;
        // Many polls, one frame: the count follows the frames delivered, not the attempts to fetch
        // one.
        QVERIFY(camera->framesSince(&count));
        QCOMPARE(count, 1);
        // Taken once; the next needs a new decoded frame.
        QTest::qWait(80);
        QVERIFY(grabbed(camera.get()).isEmpty());
        m_net(QStringLiteral("frames 127.0.0.1 1 1 80 128 128"));
        QVERIFY(QTest::qWaitFor([&] { return !(first = grabbed(camera.get(), 1)).isEmpty(); }, 3000));
        // Neutral chroma makes grey and blue both equal to Y, so reading a single byte serves the
        // grey row and the colour row alike.
        QCOMPARE(int(uchar(first[0])), 80);
    }

    void realPlayFailureFailsStart()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        // Set after open() so that the login works and error 10 can only stem from starting the
        // stream.
        m_net(QStringLiteral("failrealplay 127.0.0.1"));
        QVERIFY(!camera->startGrab());
        QVERIFY(CapturedLog::contains(QStringLiteral("Login DVR failed ... LastError[10]")));
    }

    // A full decoder drops the data after a short wait; the next frame goes in.
    void fullDecoderDropsData()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        QVERIFY(camera->startGrab());
        // Two frames are sent to a decoder that reports itself full, and a count of 1 shows that
        // one was lost while the other still got through.
        m_play(QStringLiteral("full 1"));
        m_net(QStringLiteral("frames 127.0.0.1 1 2 90 128 128"));
        QCOMPARE(m_play(QStringLiteral("decoded")), QStringLiteral("1"));
        QVERIFY(m_play.log().contains(QStringLiteral("PlayM4_InputData 0 full")));
    }

    // Stop releases the decoder port; close logs out, stops the upload, and
    // a frame the decoder still shows on the old port reaches nobody.
    void stopAndCloseReleaseEverything()
    {
        auto camera = openChannel(1, 16, QStringLiteral("IRCamera"), false, 640, 480);
        QVERIFY(camera);
        QVERIFY(camera->startGrab());
        QCOMPARE(m_play(QStringLiteral("ports")), QStringLiteral("1"));
        {
            // The port map is shared state, so it is read under its mutex. The inner block
            // releases the lock before stopGrab(), which has to take the entry out of the map.
            QMutexLocker lock(&g_hikIRPortMutex);
            QCOMPARE(g_hikIRPortMap.value(0), ir(camera));
        }
        camera->stopGrab();
        // Stopping gives back both halves of the stream: the decoder port and the SDK's play
        // handle.
        QCOMPARE(m_play(QStringLiteral("ports")), QStringLiteral("0"));
        QCOMPARE(m_net(QStringLiteral("count plays")), QStringLiteral("0"));
        {
            QMutexLocker lock(&g_hikIRPortMutex);
            QVERIFY(g_hikIRPortMap.isEmpty());
        }
        // Started again: a new port from the new system header.
        QVERIFY(camera->startGrab());
        QCOMPARE(m_play(QStringLiteral("ports")), QStringLiteral("1"));
        QVERIFY(m_play.log().contains(QStringLiteral("PlayM4_GetPort 1")));
        // Called while still grabbing, so close() has to stop the stream itself before the counts
        // below can be zero.
        camera->close();
        QCOMPARE(m_play(QStringLiteral("ports")), QStringLiteral("0"));
        QCOMPARE(m_net(QStringLiteral("count logins")), QStringLiteral("0"));
        QCOMPARE(m_net(QStringLiteral("count remotes")), QStringLiteral("0"));
        QVERIFY(!camera->isConnected());
        {
            QMutexLocker lock(&g_hikIRPortMutex);
            QVERIFY(g_hikIRPortMap.isEmpty());
        }
        // 460800 is 640 * 480 * 3 / 2, a complete frame. Its size is right, so it must be refused
        // because port 1 no longer belongs to a driver.
        m_play(QStringLiteral("show 1 460800"));
        QVERIFY(!ir(camera)->convertDecoded());
        camera->close();  // twice is harmless
    }

    // Close without a start: the thread never ran and is not waited for.
    void closeWithoutStart()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        QElapsedTimer clock;
        clock.start();
        camera->close();
        // The limit lies below the 300 ms start delay, so waiting for a thread that never started
        // would show.
        QVERIFY(clock.elapsed() < 250);
        // Login 0 was the search, already logged out, and login 1 is the driver's.
        QVERIFY(m_net.log().contains(QStringLiteral("NET_DVR_Logout 1")));
    }

    // ---- connection messages ----

    void reconnectMessagesFollowTheirLogin()
    {
        // The third numbers 0 and 1 lead to the two camera addresses, and the search order makes
        // found[0] camera A.
        m_net(QStringLiteral("localip 127.0.0.9 127.0.1.9"));
        m_net(QStringLiteral("add 127.0.0.1 CAMERA-A-0001 1 16"));
        m_net(QStringLiteral("add 127.0.1.1 CAMERA-B-0002 1 16"));
        const QList<DeviceInfo *> found = enumerate();
        QCOMPARE(found.size(), 2);
        std::unique_ptr<CameraInterface> a(m_prototype->createInstance(*found[0]));
        std::unique_ptr<CameraInterface> b(m_prototype->createInstance(*found[1]));
        qDeleteAll(found);
        QVERIFY(a->open());
        QVERIFY(b->open());  // opened last: the SDK's callback carries b
        // Sent for the login at A's address although b was passed to the SDK last. Routing by the
        // callback's user pointer would mark b as disconnected.
        QCOMPARE(m_net(QStringLiteral("exception 127.0.0.1 0x8005")), QStringLiteral("1"));
        QVERIFY(!a->isConnected());
        // reconnect() answers false while the connection is down and true once 0x8015 has brought
        // it back.
        QVERIFY(!a->reconnect());
        QVERIFY(b->isConnected());
        QVERIFY(CapturedLog::contains(QStringLiteral("预览时重连")));
        QVERIFY(CapturedLog::contains(QStringLiteral("camera CAMERA-A-0001 disconnect")));
        QVERIFY(!CapturedLog::contains(QStringLiteral("camera CAMERA-B-0002 disconnect")));
        m_net(QStringLiteral("exception 127.0.0.1 0x8015"));
        QVERIFY(a->isConnected());
        QVERIFY(a->reconnect());
        QVERIFY(CapturedLog::contains(QStringLiteral("camera CAMERA-A-0001 reconnect")));
        // An unknown message is logged with its number in decimal: 0x9999 is 39321.
        m_net(QStringLiteral("exception 127.0.0.1 0x9999"));
        QVERIFY(CapturedLog::contains(QStringLiteral("事件：39321")));
        // The SDK's callback still carries the driver opened last after it
        // is gone; the message finds its driver by the login.
        b.reset();
        m_net(QStringLiteral("exception 127.0.0.1 0x8005"));
        QVERIFY(!a->isConnected());
    }

    // ---- measurement ----

    // Regions of groups 0 and 1 on a 640 x 480 camera: point rules at the
    // centroid for group 0, area rules over the outline for group 1.
    void rulesFromTheRegions()
    {
        // Expected as distance 3 in the rules below, and set back to 0 at the end of the test.
        m_params.targetDistance[2] = 3;
        auto camera = openChannel();
        QVERIFY(camera);
        m_net(QStringLiteral("preset 127.0.0.1 1 30 1 31"));  // a rule of the camera's own, slot 30
        CammerSingleton regions(2);
        // Each group needs its list before shapes[0] and shapes[1] can be indexed.
        for (int g = 0; g < 8; ++g)
            regions.shapes.append(QList<ROIInterface *>());
        // Built from two corner points because QRect counts both edges: the right edge is exactly
        // 256 although the width is 129. On 640 x 480 that gives 128 / 640 = 0.2, 256 / 640 = 0.4,
        // 96 / 480 = 0.2 and 288 / 480 = 0.6.
        const QRect box(QPoint(128, 96), QPoint(256, 288));  // (0.2, 0.2) - (0.4, 0.6)
        // Group 0: a rectangle, a circle, then regions 2..10 (10 has no slot).
        regions.regionCount[0] = 11;
        // Eleven regions, one more than the ten slots of a group.
        for (int j = 0; j < 11; ++j) {
            regions.funcType[j] = FUNC_TEMPERATURE;
            regions.shapeType[j] = 1;
            regions.shapes[0].append(rectangle(box));
        }
        // Two values share one integer: the offset in the upper 16 bits and the emissivity in
        // percent in the lower 16, so 95 becomes 0.95.
        regions.paramA[0] = (5 << 16) | 95;  // offset 5, emissivity 0.95
        regions.lowerLimit[0] = (2 << 16) | 20;
        regions.upperLimit[0] = (30 << 16) | 80;  // reflected 30
        // The list holds raw pointers, so the rectangle is deleted before its place is taken. The
        // shape and shapeType[1] change together to keep the region consistent.
        delete regions.shapes[0][1];
        regions.shapes[0][1] = createROIShape(4);
        regions.shapes[0][1]->setRect(100, 100, 40, 40);
        regions.shapeType[1] = 4;
        // Group 1: one area.
        regions.regionCount[1] = 1;
        // The per-region arrays are flat with 50 entries for each group, so group 1 starts at
        // index 50.
        regions.funcType[50] = FUNC_TEMPERATURE;
        regions.shapeType[50] = 1;
        regions.shapes[1].append(rectangle(box));
        regions.paramA[50] = 90;

        // The variant carries a pointer, so the regions must stay alive during the call.
        camera->setMeasureObjects(QVariant::fromValue(&regions), 0);
        const auto rule = [this](int slot) { return m_net(QStringLiteral("rule 127.0.0.1 1 %1").arg(slot)); };
        // Slot 0 combines the inputs above: the centre of the box, the emissivity from paramA, the
        // distance from the parameters and 30 from the upper half of upperLimit.
        QCOMPARE(rule(0), QStringLiteral("enabled 1 id 1 type 0 point 0.3 0.4 count 10 emissivity 0.95 distance 3 "
                                         "unit 2 reflective 1 30 mode 255 name ID:1"));
        // The circle gets no rule. Its slot is still written, switched off and with default
        // values, so that an older rule there cannot go on measuring.
        QCOMPARE(rule(1), QStringLiteral("enabled 0 id 2 type 0 point 0.5 0.5 count 10 emissivity 0.9 distance 0 "
                                         "unit 2 reflective 0 20 mode 255 name ID:2"));
        QVERIFY(rule(9).startsWith(QStringLiteral("enabled 1 id 10 type 0 point 0.3 0.4")));
        // A slot is group * 10 + region and its id is one more, so group 1 region 0 has slot 10
        // and id 11. Region 10 of group 0 would land on the same slot and must not overwrite it.
        QCOMPARE(rule(10), QStringLiteral("enabled 1 id 11 type 1 point 0.5 0.5 count 4 0.2,0.2 0.4,0.2 0.4,0.6 0.2,0.6 "
                                          "emissivity 0.9 distance 3 unit 2 reflective 1 0 mode 255 name ID:11"));
        QVERIFY(rule(20).startsWith(QStringLiteral("enabled 0 id 21 ")));
        // The camera's own rule in slot 30 is left enabled, while slot 20, which no region uses,
        // is switched off.
        QVERIFY(rule(30).startsWith(QStringLiteral("enabled 1 id 31 ")));
        QCOMPARE(m_net(QStringLiteral("field 127.0.0.1 3624 1 4 u16")), QStringLiteral("1"));
        QVERIFY(CapturedLog::contains(QStringLiteral("预置点设置 is successful!")));

        // Another flag or another type changes nothing.
        regions.paramA[0] = 99;
        camera->setMeasureObjects(QVariant::fromValue(&regions), 1);
        camera->setMeasureObjects(QVariant(42), 0);
        QVERIFY(rule(0).contains(QStringLiteral("emissivity 0.95")));
        m_params.targetDistance[2] = 0;
    }

    void answersFromTheUploads_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("answer");
        // The offset is added to the value chosen by the mode: 91.5 + 3 = 94.5, with the position
        // of the maximum.
        QTest::newRow("mode 2: maximum and hottest point") << 2 << 3 << R"({"point_x":0.25,"point_y":0.75,"value":94.5})";
        // An average belongs to no single spot, so the answer has no point.
        QTest::newRow("mode 1: average only") << 1 << 0 << R"({"value":60.25})";
        // A negative offset: 20 - 2 = 18, with the position of the minimum.
        QTest::newRow("mode 0: minimum and coldest point") << 0 << -2 << R"({"point_x":0.5,"point_y":0.125,"value":18})";
    }

    void answersFromTheUploads()
    {
        QFETCH(int, mode);
        QFETCH(int, offset);
        QFETCH(QString, answer);
        auto camera = openChannel();
        QVERIFY(camera);
        CammerSingleton regions(0);
        for (int g = 0; g < 8; ++g)
            regions.shapes.append(QList<ROIInterface *>());
        regions.regionCount[1] = 3;
        for (int j = 0; j < 3; ++j) {
            regions.funcType[50 + j] = FUNC_TEMPERATURE;
            regions.shapeType[50 + j] = 1;
            regions.shapes[1].append(rectangle(QRect(10, 10, 20, 20)));
        }
        // Index 52 is group 1, region 2. The mode sits in the upper half of lowerLimit.
        regions.lowerLimit[52] = mode << 16;
        // The unsigned steps keep the shift well defined for negative offsets: -2 becomes 0xFFFE,
        // and with 100 percent emissivity the word is 0xFFFE0064. The driver has to read the upper
        // half as signed to get -2 back.
        regions.paramA[52] = int(uint32_t(uint16_t(int16_t(offset))) << 16) | 100;
        camera->setMeasureObjects(QVariant::fromValue(&regions), 0);
        // Rule 13 = group 1, region 2.
        QCOMPARE(m_net(QStringLiteral("upload 127.0.0.1 1 13 1 20 60.25 91.5 0.25 0.75 0.5 0.125")), QStringLiteral("1"));
        QVariant reply;
        camera->queryMeasurement(request(1, 2), &reply, 0);
        // QJsonObject keeps its keys sorted, so comparing the compact text is reliable.
        QCOMPARE(QString::fromUtf8(QJsonDocument(measurementReplyObject(reply)).toJson(QJsonDocument::Compact)), answer);
        QVERIFY(CapturedLog::contains(QStringLiteral("框/线测温信息:fMaxTemperature[91.500000]")));
        QVERIFY(CapturedLog::contains(QStringLiteral("dwAbsTime[20260314090507]")));
        // Another flag, or no reply to fill, answers nothing.
        QVariant untouched;
        camera->queryMeasurement(request(1, 2), &untouched, 1);
        QVERIFY(!untouched.isValid());
    }

    // A point rule's upload sets all three values, and the points stay.
    void pointUploadSetsAllValues()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        // An area upload first, so that there are points to keep. Rule id 4 is stored as result 3.
        m_net(QStringLiteral("upload 127.0.0.1 1 4 1 1 2 3 0.1 0.2 0.3 0.4"));
        // Type 0 carries a single temperature, 77.5. The zeros in the position fields must not
        // replace the stored points.
        m_net(QStringLiteral("upload 127.0.0.1 1 4 0 0 77.5 0 0 0 0 0"));
        const HikIRCamera::RuleResult r = ir(camera)->result(3);
        QCOMPARE(r.minimum, 77.5f);
        QCOMPARE(r.average, 77.5f);
        QCOMPARE(r.maximum, 77.5f);
        // Cast to float so that both sides have the same type and the same rounding of 0.1.
        QCOMPARE(float(r.hotX), 0.1f);
        QCOMPARE(float(r.coldY), 0.4f);
        QVERIFY(CapturedLog::contains(QStringLiteral("点测温信息:fTemperature[77.500000]")));
    }

    void uploadsIgnored_data()
    {
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("logged");
        // Results are stored at id - 1, so id 0 would fall before the first entry.
        QTest::newRow("rule id 0") << "upload 127.0.0.1 1 0 1 5 6 7 0 0 0 0" << QString();
        QTest::newRow("rule id 51") << "upload 127.0.0.1 1 51 1 5 6 7 0 0 0 0" << QString();
        QTest::newRow("line rule id 51") << "upload 127.0.0.1 1 51 2 5 6 7 0 0 0 0" << QString();
        QTest::newRow("calibration type 3") << "upload 127.0.0.1 1 1 3 5 6 7 0 0 0 0" << QString();
        // The last number shortens the record to 200 bytes. Unlike the other rows, this one has to
        // leave a message in the log.
        QTest::newRow("short record") << "upload 127.0.0.1 1 1 1 5 6 7 0 0 0 0 200"
                                      << "upload of 200 bytes ignored";
    }

    void uploadsIgnored()
    {
        QFETCH(QString, upload);
        QFETCH(QString, logged);
        auto camera = openChannel();
        QVERIFY(camera);
        // The reply 1 shows that the upload did reach a driver, so the empty results below mean it
        // was ignored, not lost.
        QCOMPARE(m_net(upload), QStringLiteral("1"));
        for (int n = 0; n < HikIRCamera::kResultCount; ++n) {
            const HikIRCamera::RuleResult r = ir(camera)->result(n);
            // The uploads carry 5, 6 and 7, so a stored one would give a sum of 18 instead of 0.
            QCOMPARE(r.minimum + r.average + r.maximum, 0.0f);
        }
        if (!logged.isEmpty())
            QVERIFY(CapturedLog::contains(logged));
    }

    void statusMessages()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        m_net(QStringLiteral("status 127.0.0.1 1 1000"));
        // Status 1002 reports a failure, and the error code 23 that comes with it must appear in
        // the log.
        m_net(QStringLiteral("status 127.0.0.1 1 1002 23"));
        QVERIFY(CapturedLog::contains(QStringLiteral("dwStatus:NET_SDK_CALLBACK_STATUS_SUCCESS")));
        QVERIFY(CapturedLog::contains(QStringLiteral("NET_DVR_GET_MANUALTHERM_INFO failed, Error code 23")));
    }

    // Regions 10 and above, and groups 2 to 7, have no rule slot: no answer.
    void regionWithoutSlotGetsNoAnswer_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("region");
        // Without a range check, 0 * 10 + 10 would be slot 10, which belongs to group 1 region 0.
        QTest::newRow("group 0 region 10") << 0 << 10;
        QTest::newRow("group 1 region 49") << 1 << 49;
        QTest::newRow("group 2 region 0") << 2 << 0;
        QTest::newRow("negative region") << 0 << -1;
    }

    void regionWithoutSlotGetsNoAnswer()
    {
        QFETCH(int, group);
        QFETCH(int, region);
        auto camera = openChannel();
        QVERIFY(camera);
        // Fills the result of rule id 11, slot 10, so that a query wrongly mapped to that slot
        // would answer with another region's temperature.
        m_net(QStringLiteral("upload 127.0.0.1 1 11 1 40 50 60 0.5 0.5 0.5 0.5"));
        QVariant reply;
        camera->queryMeasurement(request(group, region), &reply, 0);
        QVERIFY(!reply.isValid());
        // An unanswered reply turns into an empty object, so a caller finds no value in it and not
        // a temperature of 0.
        QVERIFY(measurementReplyObject(reply).isEmpty());
    }

    void queryBeforeAnyUploadAnswersTheOffset()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        QVariant reply;
        camera->queryMeasurement(request(0, 0), &reply, 0);
        // Region 0 of group 0 has a slot, so unlike the regions above it is answered. Nothing was
        // measured and no offset was set, which gives 0 + 0 = 0.
        QCOMPARE(measurementReplyObject(reply).value(QStringLiteral("value")).toDouble(), 0.0);
    }

    void autoExposeFocusesOnce()
    {
        auto camera = openChannel();
        QVERIFY(camera);
        QVERIFY(camera->autoExpose(true).isEmpty());
        QVERIFY(camera->autoExpose(false).isEmpty());
        // The pair is login 1 and channel 1. One entry for two calls shows that only switching on
        // triggers the focusing.
        QCOMPARE(m_net.calls(QStringLiteral("NET_DVR_FocusOnePush")), QStringList{"NET_DVR_FocusOnePush 1 1"});
    }
};

RUVO_TEST_MAIN(HikIRCameraTest)
#include "test_hikircamera.moc"

// The Fotric camera against a stand-in on 127.0.0.1: the HTTP client and
// its limits, the factory table, the false colour, the camera objects of
// the temperature regions, the answers to temperature queries, the raw
// stream into pictures and the connection rule under the view's supervision.

#include "app/sitesettings.h"
#include "camera/camerafotric.h"
#include "camera/camerasupervision.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "tests/camera/fotricstandin.h"
#include "tests/common/testsupport.h"

#include <QJsonObject>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace {

// The text is passed as a start and end pointer, so it needs no terminating NUL. Neither the
// parser's success nor its error text reaches the caller, who sees just the value.
Json::Value parseJson(const QByteArray &text)
{
    Json::Value v;
    // newCharReader() hands over a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string errors;
    reader->parse(text.constData(), text.constData() + text.size(), &v, &errors);
    return v;
}

// Points the driver's site settings at the stand-in.
void useStandIn(const FotricStandIn &camera, const QByteArray &extra = QByteArray())
{
    QByteArray json = "{\"fotricAddresses\": [\"127.0.0.1\"], \"fotricRestPort\": "
                      + QByteArray::number(camera.restPortNumber)
                      + ", \"fotricStreamPort\": " + QByteArray::number(camera.streamPortNumber);
    // The extra text is pasted in as further members of the JSON object, so it is written as
    // "key": value without a leading comma.
    if (!extra.isEmpty())
        json += ", " + extra;
    json += "}";
    TestSupport::writeSiteSettings(json);
}

// Builds the driver by way of a prototype's createInstance() with a filled DeviceInfo. The result
// of open() goes out through the pointer and the driver is returned in either case, so openFails
// can look at a driver whose open failed. The caller owns the driver.
std::unique_ptr<CameraFotric> openDriver(bool colour, bool *opened)
{
    CameraFotric prototype;
    DeviceInfo d;
    d.iid = prototype.iid();
    d.setSerial("127.0.0.1");
    d.setAddress("127.0.0.1");
    // createInstance() returns a pointer to a more general type. The cast holds because the
    // prototype is a CameraFotric itself.
    std::unique_ptr<CameraFotric> driver(static_cast<CameraFotric *>(prototype.createInstance(d)));
    driver->setColorOutput(colour);
    *opened = driver->open();
    return driver;
}

// Waits until the driver has taken at least one frame of its stream.
bool waitForFrames(CameraFotric &driver, int timeoutMs = 15000)
{
    // Polls framesSince() about every 20 ms and stops at the first true. On a timeout it returns
    // false, which the calling tests turn into a failure with QVERIFY.
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < timeoutMs) {
        if (driver.framesSince(&n))
            return true;
        // qWait() keeps the event loop running between polls; a plain sleep would hold up signals
        // and timers of this thread.
        QTest::qWait(20);
    }
    return false;
}

// Adds one rectangle to a group and keeps the parallel stores of the region set in step: the
// nested shape list, the flat arrays with 50 slots per group, and the region count. Group 1, shape
// 2 has flat index 1 * 50 + 2 = 52. More than 50 shapes in a group would run into the slots of the
// next one.
void addRectangle(CammerSingleton &regions, int group, const QRect &rect, int funcType)
{
    // Groups before the wanted one are filled up with empty lists, so a test may add to group 1
    // without having touched group 0, as temperatureQuery does.
    while (regions.shapes.size() <= group)
        regions.shapes.append(QList<ROIInterface *>());
    ROIInterface *shape = createROIShape(1);
    shape->setRect(rect.x(), rect.y(), rect.width(), rect.height());
    // The size before the append is the index of the new shape. Taken after it, the type and
    // function would land one slot too far.
    const int j = regions.shapes[group].size();
    regions.shapes[group].append(shape);
    regions.shapeType[group * 50 + j] = 1;
    // With 9 here a rectangle in group 0 or 1 becomes an object on the camera; with 0 it does not,
    // as measureObjectsOnTheCamera shows.
    regions.funcType[group * 50 + j] = funcType;
    regions.regionCount[group] = regions.shapes[group].size();
}

// The plain camera for tests that don't depend on picture content. At 20 frames a second a new
// frame is due every 50 ms, well inside the waits used below.
const QByteArray kSmallCamera = "{\"w\": 64, \"h\": 48, \"fps\": 20}";

} // namespace

class TestFotric : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once before the first test, so the types are known before region sets travel in a
        // QVariant.
        registerCameraMetaTypes();
        registerCammerSingletonMetaType();
    }
    // Qt Test calls this before each test and each data row. The login is set by a free function
    // and not on a client, so it is shared by the whole process; without this reset one test's
    // login could leak into the next.
    void init() { restSetAuthorization(QString(), QString()); }

    // Each row gives the calibration points (r is the raw code, t the temperature), one code to
    // look up, the temperature expected there, and the first and last code the table should
    // report.
    void factoryTable_data()
    {
        QTest::addColumn<QByteArray>("points");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        const QByteArray two = "[{\"r\":100,\"t\":20},{\"r\":200,\"t\":30}]";
        // Linear between neighbours: 20 + (150 - 100) / (200 - 100) * 10 = 25.
        QTest::newRow("between two points") << two << 150 << 25.0 << 100 << 200;
        // Outside the points the nearest end value is held and the line is not continued; code 0
        // reads 20 and code 65535 reads 30.
        QTest::newRow("below the first point") << two << 0 << 20.0 << 100 << 200;
        QTest::newRow("above the last point") << two << 65535 << 30.0 << 100 << 200;
        const QByteArray falling = "[{\"r\":100,\"t\":20},{\"r\":200,\"t\":30},{\"r\":300,\"t\":50},{\"r\":250,\"t\":60}]";
        // Codes have to rise. The step from 300 back to 250 ends the list, so 280 lies between 200
        // and 300 and gives 30 + 80 / 100 * 20 = 46. The 60 degrees of the fourth point must not
        // show up.
        QTest::newRow("falling fourth point ends the table") << falling << 280 << 46.0 << 100 << 300;
        QTest::newRow("above a falling point") << falling << 1000 << 50.0 << 100 << 300;
        // With one point there is no slope, so the whole table takes its value and first and last
        // are the same code.
        QTest::newRow("one point") << QByteArray("[{\"r\":500,\"t\":42}]") << 65535 << 42.0 << 500 << 500;
        // A code that does not fit into 16 bits is passed over and the points after it still
        // count. If -5 ended the list as a falling code does, the table would be empty; if it were
        // used, code 0 would read nearly -99.
        const QByteArray outside = "[{\"r\":-5,\"t\":-99},{\"r\":100,\"t\":20},{\"r\":200,\"t\":30},{\"r\":70000,\"t\":99}]";
        QTest::newRow("codes outside 0..65535 skipped, below") << outside << 0 << 20.0 << 100 << 200;
        QTest::newRow("codes outside 0..65535 skipped, above") << outside << 65535 << 30.0 << 100 << 200;
        QTest::newRow("no points: zero") << QByteArray("[]") << 1234 << 0.0 << 0 << 0;
        // A JSON object in place of a list is treated like an empty list, with a zero table and
        // both codes 0.
        QTest::newRow("no list: zero") << QByteArray("{\"r\":3}") << 7 << 0.0 << 0 << 0;
    }
    void factoryTable()
    {
        QFETCH(QByteArray, points);
        QFETCH(int, code);
        QFETCH(double, expected);
        // Size 10, filler 7 and the two -1 are wrong on purpose. The function has to resize the
        // table to 65536 entries, one for each 16-bit code, and overwrite the rest even when there
        // are no points.
        std::vector<float> table(10, 7.0f);
        int first = -1;
        int last = -1;
        interpolateFactoryLut(parseJson(points), table, &first, &last);
        QCOMPARE(int(table.size()), 65536);
        // The expected temperatures are whole numbers, which a float holds exactly, so widening to
        // double adds no difference.
        QCOMPARE(double(table[size_t(code)]), expected);
        // QTEST takes the expected value from the data column of that name, so first and last need
        // no QFETCH.
        QTEST(first, "first");
        QTEST(last, "last");
    }

    void radiometricCorrection()
    {
        // Emissivity 1 over no distance is the blackbody itself.
        std::vector<float> table(65536, 300.0f);
        QVERIFY(calculateFromFactoryLUT(1.0f, 298.15f, 298.15f, 0.0f, 0.5f, 1.0f, 293.15f, table.data(), 0, 65535));
        // The correction works in place. At emissivity 1 the entries keep their 300, which is why
        // the same table can serve as input for the next call.
        QCOMPARE(table[0], 300.0f);
        QCOMPARE(table[65535], 300.0f);
        // A poor emitter in cooler surroundings is hotter than it looks.
        QVERIFY(calculateFromFactoryLUT(0.5f, 293.15f, 293.15f, 0.0f, 0.5f, 1.0f, 293.15f, table.data(), 0, 65535));
        // By the fourth-power law, half the radiation comes from the object and half from
        // surroundings at 293.15 K: (300^4 - 0.5 * 293.15^4) / 0.5 has the fourth root of about
        // 306.4 K. The bound of 305 checks the direction and rough size, not the exact formula.
        QVERIFY(table[100] > 305.0f);
        // No usable emissivity: left alone.
        std::vector<float> kept(65536, 300.0f);
        // An emissivity of 0 gives false. The entry compared next shows that the table was not
        // touched before the refusal.
        QVERIFY(!calculateFromFactoryLUT(0.0f, 293.15f, 293.15f, 1.0f, 0.5f, 1.0f, 293.15f, kept.data(), 0, 65535));
        QCOMPARE(kept[5], 300.0f);
    }

    // Codes are stretched from the smallest to the largest in the picture onto entries 0 to 255,
    // so the same code can get another colour in another picture.
    void falseColour_data()
    {
        QTest::addColumn<QVector<int>>("codes");
        QTest::addColumn<int>("pixel");
        QTest::addColumn<int>("entry");
        // Equal codes leave a range of zero, which cannot be divided by; the pixels take entry 0.
        QTest::newRow("equal codes") << QVector<int>{700, 700, 700, 700} << 3 << 0;
        // (1500 - 1000) * 255 / 1000 = 127.5, cut down to 127. The full-range row comes to about
        // 127.502 and also ends at 127.
        QTest::newRow("half way") << QVector<int>{1000, 2000, 1500} << 2 << 127;
        QTest::newRow("smallest") << QVector<int>{1000, 2000, 1500} << 0 << 0;
        QTest::newRow("largest") << QVector<int>{1000, 2000, 1500} << 1 << 255;
        QTest::newRow("full range") << QVector<int>{0, 65535, 32768} << 2 << 127;
    }
    void falseColour()
    {
        QFETCH(QVector<int>, codes);
        QFETCH(int, pixel);
        QFETCH(int, entry);
        std::vector<uint16_t> raw(codes.begin(), codes.end());
        // The filler 0xEE makes an unwritten byte visible, above all the fourth one, which must be
        // written as 0.
        std::vector<uchar> out(raw.size() * 4, 0xEE);
        fotricFalseColour(raw.data(), int(raw.size()), g_fotricPalette, out.data());
        const uchar *p = out.data() + 4 * pixel;
        // The picture holds the palette columns in reverse order, 2, 1, 0, and then a zero byte. A
        // swap of the outer two columns would exchange red and blue.
        QCOMPARE(int(p[0]), int(g_fotricPalette[entry][2]));
        QCOMPARE(int(p[1]), int(g_fotricPalette[entry][1]));
        QCOMPARE(int(p[2]), int(g_fotricPalette[entry][0]));
        QCOMPARE(int(p[3]), 0);
    }

    void paletteRows()
    {
        // A few entries of the scale as the camera's own picture shows them.
        QCOMPARE(int(g_fotricPalette[0][2]), 20);
        QCOMPARE(int(g_fotricPalette[128][0]), 220);
        QCOMPARE(int(g_fotricPalette[128][1]), 114);
        QCOMPARE(int(g_fotricPalette[255][1]), 230);
        // From entry 100 to 255 column 0 stays at 220, so the upper part of the scale differs in
        // the other two columns alone.
        for (int i = 100; i < 256; ++i)
            QCOMPARE(int(g_fotricPalette[i][0]), 220);
    }

    void objectsOfTemperatureRectangles()
    {
        CammerSingleton regions(0);
        // Eleven pixels from 100 cover 100 to 110, which puts the centre at 105. Group 0 gives
        // point objects, so just this centre reaches the camera.
        addRectangle(regions, 0, QRect(100, 100, 11, 11), 9);
        // Starts at (10, 20) and is 31 by 41 pixels, so the last pixel inside is (10 + 31 - 1, 20
        // + 41 - 1) = (40, 60).
        addRectangle(regions, 1, QRect(10, 20, 31, 41), 9);
        // Slot 50 is group 1, region 0. The low 16 bits hold the emissivity in percent, 95 for
        // 0.95, and the high 16 bits the offset, 5.
        regions.paramA[50] = int((uint32_t(5) << 16) | 95u);
        // The reflected temperature sits in the high half as a signed number: -3 is stored as
        // 0xFFFD0000 and must be read with its sign. Shifting the unsigned value avoids a left
        // shift of a negative int.
        regions.upperLimit[50] = int(uint32_t(-3) << 16);

        const Json::Value r = fotricObject(regions, 1, 0, 120);
        QCOMPARE(QString::fromStdString(r["label"].asString()), QStringLiteral("R0"));
        QCOMPARE(r["distance"].asInt(), 120);
        QCOMPARE(r["emissivity"].asDouble(), 0.95);
        QCOMPARE(r["offset"].asInt(), 5);
        QCOMPARE(r["reflect-t"].asInt(), -3);
        QCOMPARE(r["alarm-t"].asInt(), 100);
        QVERIFY(r["avg"].asBool() && r["max"].asBool() && r["min"].asBool());
        // Corners left-top, left-bottom, right-bottom, right-top; right and bottom inclusive.
        const int expected[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
        QCOMPARE(int(r["polygon"].size()), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(r["polygon"][i]["x"].asDouble(), double(expected[i][0]));
            QCOMPARE(r["polygon"][i]["y"].asDouble(), double(expected[i][1]));
        }
        // The label counts within the group, with P for group 0 and R for group 1. A point has pos
        // where a region has polygon.
        const Json::Value p = fotricObject(regions, 0, 0, 120);
        QCOMPARE(QString::fromStdString(p["label"].asString()), QStringLiteral("P0"));
        QCOMPARE(p["pos"]["x"].asInt(), 105);
        QCOMPARE(p["pos"]["y"].asInt(), 105);
        QVERIFY(!p.isMember("polygon"));
        // Only rectangles and only groups 0 and 1 become objects.
        regions.shapeType[50] = 2;
        // The stored shape is still the rectangle from above; the type in the flat array decides.
        QVERIFY(fotricObject(regions, 1, 0, 120).isNull());
        QVERIFY(fotricObject(regions, 2, 0, 120).isNull());
    }

    void restRequests()
    {
        FotricStandIn camera;
        QVERIFY(camera.start("{\"w\": 32, \"h\": 24, \"objects\": {\"points/P2\": {\"t\": 36.5}}}"));
        // This test does not set g_fotricRestPort itself, so start() has to come before the client
        // is made.
        RestClient client(QStringLiteral("127.0.0.1"), g_fotricRestPort);
        Json::Value reply;
        int status = 0;
        client.get(QStringLiteral("/sensor/dimension"), reply, &status);
        QCOMPARE(status, 200);
        QCOMPARE(jsonInt(reply, "w"), 32);
        QCOMPARE(jsonInt(reply, "h"), 24);
        Json::Value value;
        client.get(QStringLiteral("/isp/instrument/objects/points/P2?value"), value, &status);
        QCOMPARE(status, 200);
        QCOMPARE(jsonDouble(value, "t"), 36.5);
        // An unknown object: the status says so and the reply stays as it was.
        Json::Value untouched("kept");
        // Callers can keep an earlier value in the reply, because an error status leaves it alone;
        // the status must be read to tell the two cases apart.
        client.get(QStringLiteral("/isp/instrument/objects/points/P9?value"), untouched, &status);
        QCOMPARE(status, 404);
        QCOMPARE(QString::fromStdString(untouched.asString()), QStringLiteral("kept"));
        // Bodies go out compact with a line feed.
        Json::Value config(Json::objectValue);
        config["emissivity"] = 0.95;
        client.put(QStringLiteral("/isp/instrument/jconfig"), config, &reply, &status);
        QCOMPARE(status, 200);
        QCOMPARE(jsonDouble(reply, "emissivity"), 0.95);
        QCOMPARE(QString::fromStdString(compactJson(config)), QStringLiteral("{\"emissivity\":0.95}\n"));
        QVERIFY(camera.requests().contains(QStringLiteral("PUT /isp/instrument/jconfig 20")));
    }

    // The limit counts the line feed, so the two rows sit on either side of the border: 1024 goes
    // out and 1025 does not.
    void bodyLimit_data()
    {
        QTest::addColumn<int>("bodyBytes");
        QTest::addColumn<bool>("sent");
        QTest::newRow("1024 bytes with the line feed") << 1024 << true;
        QTest::newRow("1025 bytes") << 1025 << false;
    }
    void bodyLimit()
    {
        QFETCH(int, bodyBytes);
        QFETCH(bool, sent);
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        // A JSON text of n characters is n + 2 quotes + line feed.
        const Json::Value body(std::string(size_t(bodyBytes - 3), 'a'));
        // Checks the test's own arithmetic first. For 1024 bytes the text has 1021 letters, plus
        // two quotes and the line feed.
        QCOMPARE(int(compactJson(body).size()), bodyBytes);
        RestClient client(QStringLiteral("127.0.0.1"), g_fotricRestPort);
        // Starts at 200 so that a refusal which forgot to set the status would be seen as a false
        // success.
        int status = 200;
        client.put(QStringLiteral("/sensor/cali-mode"), body, nullptr, &status);
        const QStringList seen = camera.requests(300);
        if (sent) {
            QCOMPARE(status, 200);
            QCOMPARE(seen, QStringList{QStringLiteral("PUT /sensor/cali-mode 1024")});
        } else {
            QCOMPARE(status, int(REST_BODY_TOO_LONG));
            // A body that is too long is refused before anything is sent, so the camera's log
            // stays empty.
            QVERIFY(seen.isEmpty());
        }
    }

    void replyLongerThanTheBufferIsTruncated()
    {
        FotricStandIn camera;
        // The body is a JSON text of 1102 bytes.
        QVERIFY(camera.start("{\"replies\": {\"/admin/boot-id\": {\"status\": 200, \"body\": \"\\\""
                             + QByteArray(1100, 'x') + "\\\"\"}}}"));
        // The reply is wrapped twice: the body is JSON text inside the JSON configuration, hence
        // the escaped quotes. 1100 letters and two quotes make the 1102 bytes.
        RestClient client(QStringLiteral("127.0.0.1"), g_fotricRestPort);
        Json::Value reply("before");
        int status = 0;
        client.get(QStringLiteral("/admin/boot-id"), reply, &status);
        // The HTTP status was 200, but the client's own code replaces it, so a cut body cannot
        // pass for a good answer.
        QCOMPARE(status, int(REST_REPLY_TRUNCATED));
        QCOMPARE(QString::fromStdString(reply.asString()), QStringLiteral("before"));
        // ... so a camera that answers so is not alive.
        FotricSession session(QStringLiteral("127.0.0.1"), QString(), QString());
        QVERIFY(!session.isAlive());
    }

    void objectWithoutTextLabel()
    {
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        FotricSession session(QStringLiteral("127.0.0.1"), QString(), QString());
        // Making a session already asks the camera for its size. Clearing the log leaves just what
        // putObject() sends.
        camera.clearRequests();
        Json::Value object(Json::objectValue);
        object["label"] = 5;
        // The label becomes the last part of the request path, so a number or a missing label
        // leaves no path to send to. The result is 404 without a request, the same code the camera
        // gives for an unknown object.
        QCOMPARE(session.putObject(object, FOTRIC_REGION), 404);
        QCOMPARE(session.putObject(Json::Value(Json::objectValue), FOTRIC_POINT), 404);
        QVERIFY(camera.requests(300).isEmpty());
        object["label"] = "R3";
        QCOMPARE(session.putObject(object, FOTRIC_REGION), 200);
        // {"label":"R3"} has 14 characters and the line feed makes 15.
        QCOMPARE(camera.requests(), QStringList{QStringLiteral("PUT /isp/instrument/objects/regions/R3 15")});
    }

    void noCameraAnswers()
    {
        // A port nobody listens on: refused at once, never 200.
        QTcpServer probe;
        // Port 0 lets the system choose a free port. Listening on it once and closing it leaves a
        // number on which nobody answers.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The port must be read before close(), because a server that is not listening reports 0.
        g_fotricRestPort = probe.serverPort();
        probe.close();
        RestClient client(QStringLiteral("127.0.0.1"), g_fotricRestPort);
        Json::Value reply;
        int status = 0;
        client.get(QStringLiteral("/admin/boot-id"), reply, &status);
        QCOMPARE(status, int(REST_NO_ANSWER));
        FotricSession session(QStringLiteral("127.0.0.1"), QString(), QString());
        // A session can be constructed without a camera. Width 0 is the sign that the size was not
        // obtained, so callers have to check it before they use the session.
        QCOMPARE(session.width(), 0);
        QVERIFY(!session.isAlive());
    }

    void basicAuthorization()
    {
        FotricStandIn camera;
        QVERIFY(camera.start("{\"w\": 16, \"h\": 8, \"auth\": \"site-user:site-pass\"}"));
        {
            // A camera that refuses the login looks like an absent one: width 0 and not alive.
            FotricSession anonymous(QStringLiteral("127.0.0.1"), QString(), QString());
            QCOMPARE(anonymous.width(), 0);
            QVERIFY(!anonymous.isAlive());
        }
        FotricSession session(QStringLiteral("127.0.0.1"), QStringLiteral("site-user"), QStringLiteral("site-pass"));
        QCOMPARE(session.width(), 16);
        QVERIFY(session.isAlive());
        // The calibration mode sends the session's own login again.
        QCOMPARE(session.setCalibrationMode(true), 200);
    }

    void temperatureTableFromCamera()
    {
        FotricStandIn camera;
        // Emissivity 1 and distance 0 make the radiometric correction leave the factory values as
        // they are, so the expected temperatures can be worked out from the two points alone.
        QVERIFY(camera.start("{\"w\": 16, \"h\": 8, \"lut_id\": 7, \"lut\": [[100, 20], [200, 30]],"
                             " \"jconfig\": {\"rh\": 0.4, \"distance\": 0, \"ambient-t\": 25, \"reflect-t\": 25,"
                             " \"emissivity\": 1.0}}"));
        FotricSession session(QStringLiteral("127.0.0.1"), QString(), QString());
        camera.clearRequests();
        session.buildTemperatureTable();
        // The order is forced by the data: the first answer names the table, 7, which is part of
        // the second path. The instrument configuration then supplies the values for the
        // correction.
        QCOMPARE(camera.requests(),
                 (QStringList{QStringLiteral("GET /sensor/lut 0"), QStringLiteral("GET /sensor/luts/7?list 0"),
                              QStringLiteral("GET /isp/instrument/jconfig 0")}));
        // The values pass through the correction in float, so they are compared with a small
        // tolerance and not exactly.
        QVERIFY(qAbs(session.temperatureOf(150) - 25.0f) < 0.001f);
        QVERIFY(qAbs(session.temperatureOf(0) - 20.0f) < 0.001f);
        QVERIFY(qAbs(session.temperatureOf(65535) - 30.0f) < 0.001f);
        QCOMPARE(session.firstCode(), 100);
        QCOMPARE(session.lastCode(), 200);
    }

    void openSequence()
    {
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        useStandIn(camera);
        bool opened = false;
        auto driver = openDriver(false, &opened);
        QVERIFY(opened);
        // Size and sign of life come first, because open() gives up on either (see openFails)
        // before it loads a table. The calibration mode is written last. The number at the end of
        // each entry is the body length, 0 for a GET.
        QCOMPARE(camera.requests(),
                 (QStringList{QStringLiteral("GET /sensor/dimension 0"), QStringLiteral("GET /admin/boot-id 0"),
                              QStringLiteral("GET /sensor/lut 0"), QStringLiteral("GET /sensor/luts/3?list 0"),
                              QStringLiteral("GET /isp/instrument/jconfig 0"),
                              QStringLiteral("PUT /sensor/cali-mode 7")}));
        int w = 0;
        int h = 0;
        driver->imageSize(&w, &h);
        QCOMPARE(w, 64);
        QCOMPARE(h, 48);
        QCOMPARE(driver->serialNumber(), QStringLiteral("127.0.0.1"));
        QCOMPARE(driver->cameraType(), int(CAMERA_THERMAL));
        // Settings change one key of the instrument configuration.
        camera.clearRequests();
        // On this thermal driver the exposure setting carries the emissivity in percent: 95 is
        // written as 0.95.
        driver->setExposure(95);
        const QStringList seen = camera.requests();
        // One read and one write: the whole configuration is fetched, one key changed and the
        // result sent back. That is why ambient-t still reads 25 at the end of the test.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], QStringLiteral("GET /isp/instrument/jconfig 0"));
        QVERIFY(seen[1].startsWith(QStringLiteral("PUT /isp/instrument/jconfig ")));
        Json::Value config;
        driver->session()->getConfig(config);
        QCOMPARE(jsonDouble(config, "emissivity"), 0.95);
        QCOMPARE(jsonInt(config, "ambient-t"), 25);
    }

    void openFails_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no size") << QByteArray("{\"replies\": {\"/sensor/dimension\": {\"status\": 500}}}");
        QTest::newRow("zero size") << QByteArray("{\"w\": 0, \"h\": 0}");
        QTest::newRow("not alive") << QByteArray("{\"replies\": {\"/admin/boot-id\": {\"status\": 503}}}");
        // Sizes no thermal sensor has: refused before any buffer is made.
        auto reported = [](int w, int h) {
            return QByteArray("{\"replies\": {\"/sensor/dimension\": {\"status\": 200, \"body\": \"{\\\"w\\\": ")
                + QByteArray::number(w) + ", \\\"h\\\": " + QByteArray::number(h) + "}\"}}}";
        };
        // The product is 10^10, which does not fit into 32 bits.
        QTest::newRow("100000 x 100000") << reported(100000, 100000);
        // 65536 * 32768 is 2^31, one more than the largest 32-bit int, so a plain int product
        // would turn negative.
        QTest::newRow("65536 x 32768") << reported(65536, 32768);
        // 4096 * 8 is just 32768 pixels, so a check of the product would let it pass; the length
        // of a single side has to be checked too.
        QTest::newRow("one side too long") << reported(4096, 8);
        // Both sides are accepted here, and their product of 4194304 pixels is what gets refused.
        QTest::newRow("sides fit, product does not") << reported(2048, 2048);
    }
    void openFails()
    {
        QFETCH(QByteArray, config);
        FotricStandIn camera;
        QVERIFY(camera.start(config));
        useStandIn(camera);
        // Starts as true, so the false checked below must have come from open().
        bool opened = true;
        auto driver = openDriver(false, &opened);
        QVERIFY(!opened);
        // A failed open leaves the driver object in place but without a session, so code that uses
        // session() has to check the pointer.
        QVERIFY(!driver->session());
    }

    void enumerationProbesTheSettings()
    {
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        // 127.0.0.2 is loopback too, but the stand-in listens on 127.0.0.1 only.
        TestSupport::writeSiteSettings("{\"fotricAddresses\": [\"127.0.0.2\", \"127.0.0.1\"], \"fotricRestPort\": "
                                       + QByteArray::number(camera.restPortNumber) + "}");
        CameraFotric prototype;
        const QList<DeviceInfo *> found = prototype.enumerateDevices();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->serialText(), QStringLiteral("127.0.0.1"));
        QCOMPARE(QString::fromLatin1(found[0]->address), QStringLiteral("127.0.0.1"));
        QCOMPARE(found[0]->iid, QStringLiteral("fotriccamera_IID"));
        QCOMPARE(found[0]->index, 0);
        // enumerateDevices() returns raw pointers that the caller has to delete.
        qDeleteAll(found);
    }

    void temperatureQuery_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("region");
        QTest::addColumn<double>("expected");
        QTest::newRow("point P2") << 0 << 2 << 36.5;
        // The mode that picks maximum, average or minimum sits in the high 16 bits of the region's
        // lowerLimit; the test body sets it for each region.
        QTest::newRow("region R1, mode 2: max") << 1 << 1 << 41.25;
        QTest::newRow("region R2, mode 1: avg") << 1 << 2 << 30.5;
        QTest::newRow("region R0, other mode: min") << 1 << 0 << 20.0;
        // R1 is set to mode 2 and would give 41.25 in group 1. Asked through group 3, the same
        // region gives its minimum whatever the mode says.
        QTest::newRow("group 3 reads R1 as minimum") << 3 << 1 << 20.0;
        QTest::newRow("no such object reads 0") << 0 << 7 << 0.0;
    }
    void temperatureQuery()
    {
        QFETCH(int, group);
        QFETCH(int, region);
        QFETCH(double, expected);
        // Three different values, so that picking the wrong one shows in the result.
        const QByteArray values = "{\"avg\": {\"t\": 30.5}, \"max\": {\"t\": 41.25}, \"min\": {\"t\": 20.0}}";
        FotricStandIn camera;
        QVERIFY(camera.start("{\"w\": 64, \"h\": 48, \"objects\": {\"points/P2\": {\"t\": 36.5}, \"regions/R0\": "
                             + values + ", \"regions/R1\": " + values + ", \"regions/R2\": " + values + "}}"));
        useStandIn(camera);
        bool opened = false;
        auto driver = openDriver(false, &opened);
        QVERIFY(opened);
        CammerSingleton regions(0);
        // Group 1 gets R0, R1 and R2, which take the flat slots 50, 51 and 52 used below.
        for (int j = 0; j < 3; ++j)
            addRectangle(regions, 1, QRect(4 * j, 4, 4, 4), 9);
        regions.lowerLimit[51] = int(uint32_t(2) << 16);
        regions.lowerLimit[52] = int(uint32_t(1) << 16);
        regions.lowerLimit[50] = int(uint32_t(7) << 16);
        camera.clearRequests();
        // The request further down carries just group and region, so the driver must know the
        // modes from the set handed over here. It has to come before the query.
        driver->setMeasureObjects(QVariant::fromValue(&regions), 0);
        QCOMPARE(camera.requests().size(), 3);
        QVariant reply;
        driver->queryMeasurement(QVariant(measurementRequest(group, region)), &reply, 0);
        QCOMPARE(reply.userType(), int(QMetaType::QJsonObject));
        const QJsonObject o = reply.toJsonObject();
        QCOMPARE(o.value(QStringLiteral("value")).toDouble(), expected);
        QCOMPARE(o.keys(), QStringList{QStringLiteral("value")});
    }

    void measureObjectsOnTheCamera()
    {
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        useStandIn(camera);
        bool opened = false;
        auto driver = openDriver(false, &opened);
        QVERIFY(opened);
        CammerSingleton regions(0);
        addRectangle(regions, 0, QRect(10, 10, 5, 5), 9);  // P0
        addRectangle(regions, 0, QRect(20, 10, 5, 5), 0);  // a defect region: none
        addRectangle(regions, 1, QRect(0, 0, 8, 8), 9);    // R0
        addRectangle(regions, 1, QRect(0, 0, 8, 8), 9);    // drawn as polygon: none
        // Slot 51 is group 1, region 1. Only the type changes, so the second rectangle of that
        // group is passed over.
        regions.shapeType[51] = 2;
        addRectangle(regions, 2, QRect(0, 0, 8, 8), 9);  // group 2: none
        camera.clearRequests();
        driver->setMeasureObjects(QVariant::fromValue(&regions), 0);
        const QStringList seen = camera.requests();
        // Five rectangles went in and two objects come out, the point first. The labels P0 and R0
        // are the positions within each group.
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].startsWith(QStringLiteral("PUT /isp/instrument/objects/points/P0 ")));
        QVERIFY(seen[1].startsWith(QStringLiteral("PUT /isp/instrument/objects/regions/R0 ")));
        // Another flag or no region set: nothing.
        driver->setMeasureObjects(QVariant::fromValue(&regions), 1);
        driver->setMeasureObjects(QVariant(5), 0);
        // The log was not cleared in between, so a count of 2 means that neither of the last two
        // calls sent anything.
        QCOMPARE(camera.requests().size(), 2);
    }

    void streamFrameBecomesPicture_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::newRow("false colour") << true;
        QTest::newRow("filtered grey") << false;
    }
    void streamFrameBecomesPicture()
    {
        QFETCH(bool, colour);
        if (!m_large) {
            m_large.reset(new FotricStandIn);
            QVERIFY(m_large->start("{\"w\": 1280, \"h\": 1024, \"fps\": 10, \"bad_first_frame\": true,"
                                   " \"hot\": [0.5, 0.5, 0.08, 9000]}"));
        }
        useStandIn(*m_large);
        bool opened = false;
        auto driver = openDriver(colour, &opened);
        QVERIFY(opened);
        QVERIFY(driver->startGrab());
        // Colour takes four bytes a pixel and grey one. The buffer must hold the whole picture,
        // since grabFrame() gets a bare pointer without a size.
        std::vector<uchar> frame(size_t(1280 * 1024 * (colour ? 4 : 1)), 0x55);
        QElapsedTimer clock;
        clock.start();
        while (!driver->grabFrame(frame.data()) && clock.elapsed() < 20000)
            QTest::qWait(20);
        // The loop ends on a frame or on the time limit; this check turns the second case into a
        // failure.
        QVERIFY(clock.elapsed() < 20000);
        // The stand-in's first frame has another size: dropped, not shown.
        QVERIFY(driver->session()->streamReader()->framesDropped() >= 1);
        // The index is row times width plus column: 512 * 1280 + 640 = 656000 is the middle of the
        // hot spot, and 5 * 1280 + 5 = 6405 lies well outside it.
        const int centre = 512 * 1280 + 640;
        const int corner = 5 * 1280 + 5;
        if (colour) {
            // The coldest codes take entry 0, the hottest entry 255.
            bool hottest = false;
            bool coldest = false;
            // The colours are searched for in the whole picture, so the test does not depend on
            // which pixel holds the extreme codes.
            for (size_t i = 0; i < frame.size(); i += 4) {
                hottest |= frame[i] == g_fotricPalette[255][2] && frame[i + 1] == g_fotricPalette[255][1]
                           && frame[i + 2] == g_fotricPalette[255][0];
                coldest |= frame[i] == g_fotricPalette[0][2] && frame[i + 1] == g_fotricPalette[0][1]
                           && frame[i + 2] == g_fotricPalette[0][0];
            }
            QVERIFY(hottest && coldest);
            QCOMPARE(int(frame[size_t(corner) * 4 + 3]), 0);
        } else {
            QVERIFY(int(frame[size_t(centre)]) > int(frame[size_t(corner)]) + 100);
        }
        // The temperature of a pixel is the camera's own for that spot.
        Json::Value point(Json::objectValue);
        point["label"] = "P0";
        point["pos"]["x"] = 640;
        point["pos"]["y"] = 512;
        QCOMPARE(driver->session()->putObject(point, FOTRIC_POINT), 200);
        Json::Value measured;
        driver->session()->getObjectValue(measured, FOTRIC_POINT, QStringLiteral("P0"));
        // An object that cannot be read gives 0. Asking for more than 60 makes sure that the
        // comparison below is made with a real reading of the hot spot.
        QVERIFY(jsonDouble(measured, "t") > 60.0);
        QVERIFY(qAbs(driver->temperatureAt(640, 512) - jsonDouble(measured, "t")) < 0.02);
        driver->stopGrab();
        // Stopping ends the stream and keeps the session, which is still used here.
        QVERIFY(!driver->session()->streaming());
    }

    void connectionRule()
    {
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        useStandIn(camera);
        bool opened = false;
        auto driver = openDriver(false, &opened);
        QVERIFY(opened);
        driver->startGrab();
        QVERIFY(waitForFrames(*driver));
        // Frames between polls keep the camera: the count starts again.
        QVERIFY(driver->isConnected());
        // Polls in a row without a frame are counted, and the third one reports the loss. Two
        // polls after a frame therefore succeed whether or not another frame came in between.
        QVERIFY(driver->isConnected());
        QVERIFY(waitForFrames(*driver));
        QVERIFY(driver->isConnected());
        QVERIFY(driver->isConnected());
        // No frames any more, one still waiting (the count starts again
        // with it): true, true, then lost.
        driver->stopGrab();
        // Needs no running stream: the frame left waiting is enough for a true, and it also sets
        // the count back for the three polls that follow.
        QVERIFY(driver->reconnect());
        QVERIFY(driver->isConnected());
        QVERIFY(driver->isConnected());
        QVERIFY(!driver->isConnected());
        QVERIFY(!driver->reconnect());
        // The camera is back as soon as a frame waits.
        driver->startGrab();
        // startGrab() comes back before the first frame is there. Without this wait reconnect()
        // could fail as it did just above.
        QVERIFY(waitForFrames(*driver));
        QVERIFY(driver->reconnect());
        QVERIFY(driver->isConnected());
    }

    void lostWhenTheCameraDies()
    {
        FotricStandIn camera;
        QVERIFY(camera.start(kSmallCamera));
        useStandIn(camera);
        bool opened = false;
        auto driver = openDriver(false, &opened);
        QVERIFY(opened);
        driver->startGrab();
        QVERIFY(waitForFrames(*driver));
        // The flag is handed to each superviseConnection() call and updated there, while the
        // returned tick tells of a change: lost or recovered.
        bool connected = true;
        SupervisionTick tick = superviseConnection(driver.get(), true, &connected);
        QVERIFY(connected);
        camera.kill();
        int ticks = 0;
        bool lost = false;
        // The limit of six just ends a test that would fail anyway. Three polls without a frame
        // are needed for the loss, and the bound of four below leaves one more for a frame that
        // was still on its way.
        while (!lost && ticks < 6) {
            QTest::qWait(300);
            tick = superviseConnection(driver.get(), true, &connected);
            lost = tick.lost;
            ++ticks;
        }
        QVERIFY(lost);
        QVERIFY(!connected);
        QVERIFY(ticks <= 4);
        // The camera comes back on its ports: the stream finds it by itself.
        const int rest = camera.restPortNumber;
        const int stream = camera.streamPortNumber;
        // The old port numbers are passed in again because the driver still holds the addresses it
        // was opened with; on new ports it would not find the camera.
        QVERIFY(camera.start(kSmallCamera, rest, stream));
        QElapsedTimer clock;
        clock.start();
        while (!tick.recovered && clock.elapsed() < 15000) {
            QTest::qWait(200);
            tick = superviseConnection(driver.get(), false, &connected);
        }
        QVERIFY(tick.recovered);
        QVERIFY(connected);
    }

    void cleanupTestCase() { m_large.reset(); }

private:
    // Empty until the first row of streamFrameBecomesPicture; a run without that test never starts
    // it.
    std::unique_ptr<FotricStandIn> m_large;
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
RUVO_TEST_MAIN(TestFotric)
#include "test_fotric.moc"

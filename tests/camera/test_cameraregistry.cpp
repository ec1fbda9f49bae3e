// Registration of the driver types, the binding of devices to camera slots
// by serial, opening one driver per device with the simulated fallback, and
// writing the binding of the opened cameras back to SN.db.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/operatorrecordhook.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "camera/cameraregistry.h"
#include "tests/camera/fakecamera.h"
#include "tests/common/testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstring>

namespace {

// The types whose factories init() removes. One missing here would stay registered from one test
// to the next, and it needs its case in factoryFor() as well.
const int kBits[5] = {DRIVER_HIKIR, DRIVER_FOTRIC, DRIVER_HIK, DRIVER_MIND, DRIVER_DO3THINK};
// What each driver type will report and how it will behave, by mask bit. makeFake() reads it when
// a prototype is built, so a test that changes an entry calls enumerateCameras() afterwards.
QMap<int, FakeCamera::Script> g_scripts;

// A factory takes no arguments, so the bit is built into the function itself and each type gets
// its own address. The script is static in FakeCamera and shared by the types; setting it just
// before construction makes the prototype start under the script of its own bit.
template <int Bit>
CameraInterface *makeFake()
{
    FakeCamera::script = g_scripts.value(Bit);
    return new FakeCamera(true);
}

// Turns a bit known only at run time into the matching instance of makeFake. Any bit without a
// case of its own gets the DRIVER_DO3THINK factory.
CameraDriverFactory factoryFor(int bit)
{
    switch (bit) {
    case DRIVER_HIKIR: return &makeFake<DRIVER_HIKIR>;
    case DRIVER_FOTRIC: return &makeFake<DRIVER_FOTRIC>;
    case DRIVER_HIK: return &makeFake<DRIVER_HIK>;
    case DRIVER_MIND: return &makeFake<DRIVER_MIND>;
    default: return &makeFake<DRIVER_DO3THINK>;
    }
}

// One scripted driver type under a mask bit.
void installType(int bit, const QString &key, const QList<QByteArray> &serials,
                 const QList<QString> &names = {})
{
    FakeCamera::Script s;
    s.key = key;
    s.serials = serials;
    s.names = names;
    g_scripts[bit] = s;
    setCameraDriverFactory(bit, factoryFor(bit));
}

// Fills all eight slots: those beyond the list get "0", the mark of a slot without a camera. Each
// field is zeroed first, so that a short serial keeps no tail of a longer one and ends in a zero.
// The serials must be shorter than the field.
void setSlots(const QStringList &serials)
{
    for (int i = 0; i < 8; ++i) {
        std::memset(g_cameraSerials[i], 0, sizeof(g_cameraSerials[i]));
        const QByteArray t = i < serials.size() ? serials[i].toLatin1() : QByteArray("0");
        std::memcpy(g_cameraSerials[i], t.constData(), size_t(t.size()));
    }
}

// The devices in list order as "serial", or "serial/name" when a name is set, which tells two
// channels with the same serial apart.
QStringList deviceOrder()
{
    QStringList out;
    for (const DeviceInfo *d : g_cameraDevices)
        out << (d->name.isEmpty() ? d->serialText() : d->serialText() + QLatin1Char('/') + d->name);
    return out;
}

// A driver whose identity is longer than the 63 bytes a camera view keeps.
class LongIdentityCamera : public FakeCamera
{
public:
    explicit LongIdentityCamera(bool prototype)
        : FakeCamera(prototype)
    {
    }
    // Seven characters more than are kept, so a cut at 63 is visible.
    QString serialNumber() override { return QString(70, QLatin1Char('Z')); }
    // Overridden so that the driver opened from the prototype is of this class too and reports the
    // long identity.
    CameraInterface *createInstance(DeviceInfo device) override
    {
        auto *driver = new LongIdentityCamera(false);
        driver->m_device = device;
        return driver;
    }
};

// Used in place of the usual DRIVER_HIK factory; it still takes its device list from that type's
// script.
CameraInterface *makeLongIdentity()
{
    FakeCamera::script = g_scripts.value(DRIVER_HIK);
    return new LongIdentityCamera(true);
}

// Reads SN.db through a connection of its own, so the tests see what was really written to the
// file and not what the program holds in memory. If the file does not open the map is empty, and
// each lookup gives an empty text that matches no expected value.
QMap<QString, QString> serialRows()
{
    QMap<QString, QString> rows;
    {
        // The inner block ends the lives of the database handle and the query before
        // removeDatabase(), which Qt requires; otherwise it warns that the connection is still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(QStringLiteral("SN.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT name, value FROM sysparam"));
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

} // namespace

// The warnings logged while it lives that contain `part`.
class WarningCapture
{
public:
    // The handler is a plain function without an object, so its state is static. For that reason
    // only one capture may live at a time: a second would empty the lines of the first and take
    // its handler for the previous one.
    explicit WarningCapture(const QString &part)
    {
        s_part = part;
        s_lines.clear();
        s_previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && text.contains(s_part))
            s_lines << text;
        // Passes every message on, the captured ones included, so the test's own output stays
        // complete.
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QString s_part;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Nearly all the state lives in globals of the program, and saved serials stay in SN.db from one
// test to the next. init() resets the factories, scripts, log, slots and mask; a test that sets
// the camera count, the language or the record hook puts them back itself.
class TestCameraRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        loadMessageTable();
        // The copies must be in place before the parameter manager opens them.
        TestSupport::copyFactoryDatabases();
        ParameterManager::instance()->openDatabases();
    }

    void init()
    {
        for (int bit : kBits)
            setCameraDriverFactory(bit, nullptr);
        g_scripts.clear();
        FakeCamera::log.clear();
        setSlots({});
        // Restores the full set after a test that narrowed the mask.
        g_cameraDriverMask = 0x31C;
    }

    void registrationOrderAndCounts()
    {
        // Installed in another order than the fixed registration order.
        installType(DRIVER_DO3THINK, "do3", {"d1"});
        installType(DRIVER_HIK, "hik", {"h1", "h2"});
        installType(DRIVER_HIKIR, "hikir", {"ir1"});
        installType(DRIVER_MIND, "mind", {});
        installType(DRIVER_FOTRIC, "fotric", {"f1"});
        enumerateCameras();
        QCOMPARE(deviceOrder(), (QStringList{"ir1", "f1", "h1", "h2", "d1"}));
        // The type that found nothing is still registered, but not counted.
        QCOMPARE(g_cameraPrototypes.keys(), (QList<QString>{"do3", "fotric", "hik", "hikir", "mind"}));
        // A list, so the order of the types counts here as well. Five types are registered but
        // four are counted, and 1 + 1 + 2 + 1 makes the five devices above.
        const QList<QPair<QString, int>> counts{{"hikir", 1}, {"fotric", 1}, {"hik", 2}, {"do3", 1}};
        QCOMPARE(g_cameraTypeCounts, counts);

        // Only the types of the mask are registered; a second call starts afresh.
        g_cameraDriverMask = DRIVER_HIK | DRIVER_DO3THINK;
        // Had the first run's devices stayed, there would be eight here instead of three.
        enumerateCameras();
        QCOMPARE(deviceOrder(), (QStringList{"h1", "h2", "d1"}));
        QCOMPARE(g_cameraPrototypes.size(), 2);
    }

    void binding_data()
    {
        QTest::addColumn<QStringList>("slotSerials");
        QTest::addColumn<QList<QByteArray>>("devices");
        QTest::addColumn<QStringList>("expected");
        // Slot 0 fetches A and slot 1 fetches B, whatever order they were found in; X belongs to
        // no slot and follows.
        QTest::newRow("slots A,B; devices B,X,A")
            << QStringList{"A", "B"} << QList<QByteArray>{"B", "X", "A"} << QStringList{"A", "B", "X"};
        QTest::newRow("unbound keep registration order")
            << QStringList{} << QList<QByteArray>{"B", "X", "A"} << QStringList{"B", "X", "A"};
        // The empty slots between leave no gaps: H of slot 7 comes directly after A.
        QTest::newRow("slot 0 and slot 7")
            << QStringList{"A", "0", "0", "0", "0", "0", "0", "H"} << QList<QByteArray>{"Z", "H", "A"}
            << QStringList{"A", "H", "Z"};
        // Unused slots hold the text "0" and are compared like any other, so a device with that
        // serial moves to the front.
        QTest::newRow("\"0\" binds only a device reporting \"0\"")
            << QStringList{} << QList<QByteArray>{"B", "0", "X"} << QStringList{"0", "B", "X"};
        // No device reports Q, so slot 0 is passed over and X of slot 1 becomes the first device.
        QTest::newRow("slot without device")
            << QStringList{"Q", "X"} << QList<QByteArray>{"B", "X"} << QStringList{"X", "B"};
    }

    void binding()
    {
        QFETCH(QStringList, slotSerials);
        QFETCH(QList<QByteArray>, devices);
        setSlots(slotSerials);
        installType(DRIVER_HIK, "hik", devices);
        enumerateCameras();
        QTEST(deviceOrder(), "expected");
    }

    // The two channels of one thermal camera share its serial.
    void twoChannelsOfOneSerialVisibleFirst()
    {
        setSlots({"T"});
        // The infrared channel is reported first, yet the visible one must lead. Both match slot 0
        // and so stand before V.
        installType(DRIVER_HIKIR, "hikir", {"T", "T"}, {"IRCamera", "RGBCamera"});
        installType(DRIVER_HIK, "hik", {"V"});
        enumerateCameras();
        QCOMPARE(deviceOrder(), (QStringList{"T/RGBCamera", "T/IRCamera", "V"}));
    }

    // Two devices of one make reporting one serial: only one can be opened,
    // and the log names both.
    void duplicateSerialLogged_data()
    {
        QTest::addColumn<QList<QByteArray>>("serials");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("lines");
        // Devices are numbered from 1 in the message: A is device 1, the two with S are 2 and 3.
        QTest::newRow("two devices, one serial")
            << QList<QByteArray>{"A", "S", "S"} << QStringList{}
            << QStringList{"camera driver hik: device 2 and device 3 report the same serial \"S\"; only one of them "
                           "can be opened"};
        QTest::newRow("the channels of one thermal camera")
            << QList<QByteArray>{"T", "T"} << QStringList{"IRCamera", "RGBCamera"} << QStringList{};
        QTest::newRow("every serial its own") << QList<QByteArray>{"A", "B"} << QStringList{} << QStringList{};
        // Two empty serials are equal as well, but must not be reported as duplicates.
        QTest::newRow("devices without a serial") << QList<QByteArray>{"", ""} << QStringList{} << QStringList{};
    }

    void duplicateSerialLogged()
    {
        QFETCH(QList<QByteArray>, serials);
        QFETCH(QStringList, names);
        installType(DRIVER_HIK, "hik", serials, names);
        // Has to exist before the enumeration, which is where the warning is logged.
        WarningCapture capture(QStringLiteral("same serial"));
        enumerateCameras();
        QTEST(capture.lines(), "lines");
    }

    void createCameraFailures()
    {
        QVERIFY(!createCamera(DeviceInfo(), false));  // no driver key

        installType(DRIVER_HIK, "hik", {"A"});
        enumerateCameras();
        g_scripts[DRIVER_HIK].openSucceeds = false;
        // Builds the prototypes anew from the changed script; the one from the first run was made
        // while opening still succeeded.
        enumerateCameras();
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
        QCOMPARE(FakeCamera::liveDrivers, 0);  // the failed driver is gone

        g_scripts[DRIVER_HIK].openSucceeds = true;
        g_scripts[DRIVER_HIK].instanceSucceeds = false;
        enumerateCameras();
        QVERIFY(!createCamera(*g_cameraDevices[0], false));
    }

    void createCameraSetsColourBeforeOpen()
    {
        installType(DRIVER_HIK, "hik", {"A"});
        enumerateCameras();
        // Drops what the enumeration logged, so that only the calls of createCamera() are
        // compared.
        FakeCamera::log.clear();
        CameraInterface *cam = createCamera(*g_cameraDevices[0], true);
        QVERIFY(cam);
        QCOMPARE(FakeCamera::log, (QStringList{"setColorOutput 1", "open A colour=1"}));
        QCOMPARE(cam->serialNumber(), QStringLiteral("A"));
        delete cam;
    }

    // More than eight devices: only the first eight are offered; the colour
    // flag follows the number of cameras opened so far.
    void openCamerasOffersEight()
    {
        QList<QByteArray> serials;
        for (int i = 0; i < 10; ++i)
            serials << QByteArray("S") + QByteArray::number(i);
        installType(DRIVER_HIK, "hik", serials);
        // S0 to S7 are offered, which makes eight open calls, and S1 fails, which leaves seven
        // cameras. S8 and S9 are never tried.
        g_scripts[DRIVER_HIK].failOpen = {"S1"};
        enumerateCameras();
        SysParams p{};
        // Index 1 means the second camera opened, not the second device. S1 fails and does not
        // count, so S2 is opened as number 1 and gets the colour.
        p.colorCamera[1] = 1;
        FakeCamera::log.clear();
        bool simulated = true;
        const QList<CameraInterface *> cams = openCameras(&p, &simulated);
        QVERIFY(!simulated);
        QCOMPARE(cams.size(), 7);
        QCOMPARE(FakeCamera::log.filter(QStringLiteral("open ")).size(), 8);
        QStringList opened;
        for (CameraInterface *c : cams)
            opened << c->serialNumber() + QLatin1Char(':') + QString::number(c->isColorOutput());
        QCOMPARE(opened, (QStringList{"S0:0", "S2:1", "S3:0", "S4:0", "S5:0", "S6:0", "S7:0"}));
        qDeleteAll(cams);
    }

    void fallBackToSimulatedCameras()
    {
        installType(DRIVER_HIK, "hik", {"A"});
        g_scripts[DRIVER_HIK].openSucceeds = false;
        enumerateCameras();
        // Starts as the opposite of the expected result, so the call must really write it.
        bool simulated = false;
        const QList<CameraInterface *> cams = openCameras(nullptr, &simulated);
        QVERIFY(simulated);
        QCOMPARE(cams.size(), 2);
        for (CameraInterface *c : cams) {
            QCOMPARE(c->cameraType(), int(CAMERA_SIMULATE));
            QVERIFY(!c->isColorOutput());
        }
        // The two simulated devices have taken the place of the real one that failed to open;
        // added to it they would make three.
        QCOMPARE(g_cameraDevices.size(), 2);
        QCOMPARE(g_cameraDevices[1]->index, 1);
        QVERIFY(g_cameraPrototypes.contains(QStringLiteral("simulatecamera_IID")));
        QCOMPARE(g_cameraTypeCounts.last(), qMakePair(QStringLiteral("simulatecamera_IID"), 2));
        qDeleteAll(cams);
    }

    void fallBackWithoutAnyDriver()
    {
        // init() has removed all factories, so there is not even a type to register.
        enumerateCameras();
        QVERIFY(g_cameraDevices.isEmpty());
        bool simulated = false;
        const QList<CameraInterface *> cams = openCameras(nullptr, &simulated);
        QVERIFY(simulated);
        QCOMPARE(cams.size(), 2);
        qDeleteAll(cams);
    }

    void saveSerials_data()
    {
        QTest::addColumn<bool>("clearOnly");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QStringList>("expected");  // slots 0..7
        // Entry k of the order is the slot of camera k: A goes to slot 2, B to slot 0 and C to
        // slot 1, which reads B, C, A from slot 0 on.
        QTest::newRow("order 2,0,1") << false << QList<int>{2, 0, 1}
                                     << QStringList{"CAM-B-0002", "CAM-C-0003", "CAM-A-0001", "0", "0", "0", "0", "0"};
        QTest::newRow("identity order") << false << QList<int>{0, 1, 2}
                                        << QStringList{"CAM-A-0001", "CAM-B-0002", "CAM-C-0003", "0", "0", "0", "0", "0"};
        QTest::newRow("clear only") << true << QList<int>{2, 0, 1}
                                    << QStringList{"0", "0", "0", "0", "0", "0", "0", "0"};
        // Slots 9 and -1 do not exist, so A and C are dropped without disturbing B in slot 7.
        QTest::newRow("slot out of range is skipped")
            << false << QList<int>{9, 7, -1}
            << QStringList{"0", "0", "0", "0", "0", "0", "0", "CAM-B-0002"};
    }

    void saveSerials()
    {
        QFETCH(bool, clearOnly);
        QFETCH(QList<int>, order);
        QFETCH(QStringList, expected);
        // Four old serials against three cameras: slot 3 must be cleared too. They are also two
        // characters longer than the new ones, so a badly ended copy would read "CAM-B-0002-1".
        setSlots({"OLD-SERIAL-1", "OLD-SERIAL-2", "OLD-SERIAL-3", "OLD-SERIAL-4"});
        installType(DRIVER_HIK, "hik", {"CAM-A-0001", "CAM-B-0002", "CAM-C-0003"});
        enumerateCameras();
        const QList<CameraInterface *> cams = openCameras(nullptr, nullptr);
        QCOMPARE(cams.size(), 3);
        for (int k = 0; k < 3; ++k)
            g_cameraOrder[k] = order[k];
        // The entries follow the slots, not the cameras: for the order 2,0,1 the first is "Save SN
        // 1: CAM-B-0002". A cleared slot among the first three is entered with "0".
        QStringList records;
        setOperatorRecordHook([&records](const QString &text) { records << text; });
        g_cameraCount = 3;
        g_languageIndex = 1;   // an English monitor
        saveCameraSerials(clearOnly);
        g_languageIndex = 0;
        g_cameraCount = 0;
        // The hook refers to the local list, so it must be gone before the function ends.
        setOperatorRecordHook(nullptr);
        qDeleteAll(cams);

        const QMap<QString, QString> rows = serialRows();
        // The file and the copy in memory have to agree in all eight slots.
        for (int slot = 0; slot < 8; ++slot) {
            QCOMPARE(rows.value(QStringLiteral("serialNB%1").arg(slot)), expected[slot]);
            QCOMPARE(QString::fromLatin1(g_cameraSerials[slot]), expected[slot]);
        }
        // One entry for each of the first slots, one per camera.
        QCOMPARE(records, (QStringList{"Save SN 1: " + expected[0], "Save SN 2: " + expected[1],
                                       "Save SN 3: " + expected[2]}));
    }

    // The entries speak the monitor's language; a camera without a serial
    // (as the simulated ones) gets none.
    void serialEntriesInTheMonitorsLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("records");
        // The camera in the middle has no serial and gets no entry, but the number is that of the
        // slot, so the next one is still 3.
        QTest::newRow("Chinese") << 0 << QStringList{QStringLiteral("保存相机序列号 1: CAM-A-0001"),
                                                     QStringLiteral("保存相机序列号 3: CAM-C-0003")};
        QTest::newRow("English") << 1 << QStringList{QStringLiteral("Save SN 1: CAM-A-0001"),
                                                     QStringLiteral("Save SN 3: CAM-C-0003")};
    }

    void serialEntriesInTheMonitorsLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, records);
        installType(DRIVER_HIK, "hik", {"CAM-A-0001", "", "CAM-C-0003"});
        enumerateCameras();
        const QList<CameraInterface *> cams = openCameras(nullptr, nullptr);
        QCOMPARE(cams.size(), 3);
        for (int k = 0; k < 3; ++k)
            g_cameraOrder[k] = k;
        QStringList written;
        setOperatorRecordHook([&written](const QString &text) { written << text; });
        g_cameraCount = 3;
        g_languageIndex = language;
        saveCameraSerials(false);
        g_languageIndex = 0;
        g_cameraCount = 0;
        setOperatorRecordHook(nullptr);
        qDeleteAll(cams);
        QCOMPARE(written, records);
    }

    // A driver's identity lands as its camera view keeps it: the first 63 bytes.
    void fullLengthIdentity()
    {
        installType(DRIVER_HIK, "hik", {"L"});
        // Must come after installType(), which sets the ordinary factory for the same bit.
        setCameraDriverFactory(DRIVER_HIK, &makeLongIdentity);
        enumerateCameras();
        const QList<CameraInterface *> cams = openCameras(nullptr, nullptr);
        QCOMPARE(cams.size(), 1);
        g_cameraOrder[0] = 0;
        g_cameraCount = 1;
        saveCameraSerials(false);
        g_cameraCount = 0;
        qDeleteAll(cams);
        QCOMPARE(serialRows().value(QStringLiteral("serialNB0")), QString(63, QLatin1Char('Z')));
    }

    // A driver deleted since the opening is passed over like a slot without a camera.
    void deletedDriverIsSkipped()
    {
        setSlots({"OLD-SERIAL-1"});
        installType(DRIVER_HIK, "hik", {"CAM-A-0001", "CAM-B-0002"});
        enumerateCameras();
        const QList<CameraInterface *> cams = openCameras(nullptr, nullptr);
        QCOMPARE(cams.size(), 2);
        g_cameraOrder[0] = 0;
        g_cameraOrder[1] = 1;
        // Deleted before saving, although the order and the count below still include it. Slot 0
        // must then read "0", neither the old serial nor that of the deleted camera.
        delete cams[0];
        g_cameraCount = 2;
        saveCameraSerials(false);
        g_cameraCount = 0;
        // Deleted singly, since qDeleteAll would delete cams[0] a second time.
        delete cams[1];
        const QMap<QString, QString> rows = serialRows();
        QCOMPARE(rows.value(QStringLiteral("serialNB0")), QStringLiteral("0"));
        QCOMPARE(rows.value(QStringLiteral("serialNB1")), QStringLiteral("CAM-B-0002"));
    }

    void saveWithoutCamerasClearsAll()
    {
        setSlots({"OLD-SERIAL-1"});
        g_cameraCount = 0;
        saveCameraSerials(false);
        const QMap<QString, QString> rows = serialRows();
        // An empty result would let the loop below pass without checking anything.
        QCOMPARE(rows.size(), 8);
        for (const QString &v : rows)
            QCOMPARE(v, QStringLiteral("0"));
    }
};

RUVO_TEST_MAIN(TestCameraRegistry)
#include "test_cameraregistry.moc"

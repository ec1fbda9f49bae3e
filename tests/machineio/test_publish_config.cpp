// config.json as the publishing manager reads and writes it, the beans'
// settings and the fan-out to enabled beans.

#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/deviceid.h"
#include "machineio/publish/iot2bean.h"
#include "machineio/publish/settingsbeans.h"
#include "tests/common/testsupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The path is relative, so the helpers below and the manager meet on the same file only while the
// working directory stays the same.
const QString kPath = QStringLiteral("./ruvonet/config.json");

// A failed QVERIFY returns from this helper only, and the calling test carries on. Truncate keeps
// the tail of a longer earlier file out of the new text, and the QFile destructor flushes the data
// before a manager reads it.
void writeConfig(const QByteArray &text)
{
    QDir().mkpath(QStringLiteral("ruvonet"));
    QFile f(kPath);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A missing file and an empty one both come back as an empty array, so a test that has to tell
// them apart asks QFile::exists as well.
QByteArray readConfig()
{
    QFile f(kPath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Text that doesn't parse gives a null document and so an empty object. A file that was never
// written therefore shows up as missing keys or a wrong size, not as a crash.
QJsonObject writtenRoot()
{
    return QJsonDocument::fromJson(readConfig()).object();
}

} // namespace

// Most tests put a config.json in place, let a manager's init() load it, and then check both the
// beans and the file that init() wrote back. The iotSettings tests skip the manager and call
// loadConfig() on a bean directly.
class PublishConfigTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees a
    // config.json or hardware fixture left by the one before.
    void init()
    {
        TestSupport::clearWorkDir();
        // Hardware ids from a fixture: a fixed device id.
        QDir().mkpath(QStringLiteral("hw/proc"));
        // The id computed from these lines is BFEBFBFF000906EA. Family 6, model 158 (0x9E) and
        // stepping 10 (0xA) give 000906EA, with the model split into extended part 9 and base part
        // E. The flags give the first half, one bit for each name. No board serial is created, so
        // the processor alone decides the device id.
        QFile cpu(QStringLiteral("hw/proc/cpuinfo"));
        QVERIFY(cpu.open(QIODevice::WriteOnly));
        cpu.write("processor\t: 0\ncpu family\t: 6\nmodel\t\t: 158\nstepping\t: 10\n"
                  "flags\t\t: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 "
                  "clflush dts acpi mmx fxsr sse sse2 ss ht tm pbe\n\n");
        // Closing flushes the buffered text, so the fixture is complete on disk before anything
        // reads it.
        cpu.close();
        DeviceIdentity::setHardwareRoot(QDir::current().absoluteFilePath(QStringLiteral("hw")));
    }

    // Covers what a load and save does to a partial file. Settings that were given survive,
    // missing ones are filled with defaults (max_cache_count 50, camera_count 2), the unknown
    // "Extra" member is dropped and the old version is replaced. QJsonObject keeps its keys
    // sorted, so the order in the input has no effect on the output.
    void writtenFileByteForByte()
    {
        writeConfig(R"({"version": "1.0",
            "Iot2Bean": {"enable": false, "device_name": "线A", "camera_num": 3,
                         "local_iot_process_port": 12000},
            "ViewWatchBean": {"server_port": "8080", "enable": true},
            "Extra": {"kept": false}})");
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        const QByteArray expected =
            "{\n"
            "    \"HttpApiBean\": {\n"
            "        \"enable\": false\n"
            "    },\n"
            "    \"Iot2Bean\": {\n"
            "        \"camera_num\": 3,\n"
            "        \"device_name\": \"线A\",\n"
            "        \"enable\": false,\n"
            "        \"is_send_picture\": 0,\n"
            "        \"local_iot_process_port\": 12000,\n"
            "        \"max_cache_count\": 50\n"
            "    },\n"
            "    \"ModbusTcpBean\": {\n"
            "        \"enable\": false\n"
            "    },\n"
            "    \"ViewWatchBean\": {\n"
            "        \"camera_count\": 2,\n"
            "        \"device_name\": \"\",\n"
            "        \"device_work_video\": false,\n"
            "        \"enable\": true,\n"
            "        \"http_method\": \"\",\n"
            "        \"server_addr\": \"\",\n"
            "        \"server_port\": \"8080\",\n"
            "        \"video_app_dir\": \"\",\n"
            "        \"workspace\": \"\"\n"
            "    },\n"
            "    \"version\": \"17.5.0.35\"\n"
            "}\n";
        QCOMPARE(QString::fromUtf8(readConfig()), QString::fromUtf8(expected));

        // What was written reads back to the same file.
        CommunicateManager again;
        // The second pass starts from a file that already holds all the defaults, so a setting
        // that changes its type or value between reading and writing would show up here.
        again.init(CommunicateManagerConfig());
        QCOMPARE(readConfig(), expected);
    }

    void unusableFileChangesNothing_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << false << QByteArray();
        // The text breaks off after a complete Iot2Bean member. Applying what could be read up to
        // there would enable that bean, and the test would notice.
        QTest::newRow("unparsable") << true
                                    << QByteArray(R"({"Iot2Bean": {"enable": true},)");
        // This is valid JSON, but the top level is an array. The enabled bean inside it must not
        // be found.
        QTest::newRow("array") << true << QByteArray(R"([{"ViewWatchBean": {"enable": true}}])");
        QTest::newRow("text") << true << QByteArray(R"("ViewWatchBean")");
        QTest::newRow("empty") << true << QByteArray();
    }
    // With an unusable file, init() leaves the beans disabled, hands out no device id although the
    // fixture provides one, and writes nothing. A damaged file thus stays on disk as it was until
    // someone saves on purpose.
    void unusableFileChangesNothing()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        if (present)
            writeConfig(content);
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        for (Publish::BaseBean *bean : manager.beans()) {
            QVERIFY2(!bean->enable, qPrintable(bean->name()));
            QVERIFY(bean->deviceId().isEmpty());
        }
        QCOMPARE(QFile::exists(kPath), present);
        if (present)
            QCOMPARE(readConfig(), content);
        // The file appears with the next save (the settings dialog's OK).
        manager.save();
        // An explicit save needs no earlier successful load: all four beans write their section,
        // and the version is added.
        QCOMPARE(writtenRoot().keys(), QStringList({"HttpApiBean", "Iot2Bean", "ModbusTcpBean",
                                                    "ViewWatchBean", "version"}));
    }

    // For these two beans "enable": true in the file is overruled on load, and the write then
    // stores false. Other members such as "url" aren't carried over, so each section ends up with
    // exactly one key.
    void settingsOnlyBeansNeverEnabled()
    {
        writeConfig(R"({"HttpApiBean": {"enable": true, "url": "x"},
                        "ModbusTcpBean": {"enable": true}})");
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        QVERIFY(!manager.findBean("HttpApiBean")->enable);
        QVERIFY(!manager.findBean("ModbusTcpBean")->enable);
        const QJsonObject root = writtenRoot();
        QCOMPARE(root.value("HttpApiBean").toObject(), QJsonObject({{"enable", false}}));
        QCOMPARE(root.value("ModbusTcpBean").toObject(), QJsonObject({{"enable", false}}));
    }

    void viewWatchForms_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("cameraCount");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("serverPort");
        QTest::newRow("older flat form")
            << QByteArray(R"({"device_worknetfunc": true, "cameracount": 4, "devicename": "cam",
                              "serverport": "99", "device_workvideo": true})")
            << true << 4 << "cam" << "99";
        // One usable ViewWatchBean object switches off the flat keys as a whole. They don't even
        // fill gaps: the camera count becomes the default 2, not the flat 4, and the bean stays
        // disabled despite device_worknetfunc.
        QTest::newRow("current form wins")
            << QByteArray(R"({"device_worknetfunc": true, "cameracount": 4, "devicename": "old",
                              "ViewWatchBean": {"device_name": "new"}})")
            << false << 2 << "new" << "";
        QTest::newRow("only enable in current form")
            << QByteArray(R"({"cameracount": 4, "ViewWatchBean": {"enable": true}})")
            << true << 2 << "" << "";
        // An empty object counts as absent, so the flat cameracount of 5 is used.
        QTest::newRow("empty current object falls back")
            << QByteArray(R"({"cameracount": 5, "ViewWatchBean": {}})") << false << 5 << "" << "";
        // The two forms differ in their defaults: a camera count missing from the flat form reads
        // as 0, while one missing from the current form reads as 2.
        QTest::newRow("neither form") << QByteArray("{}") << false << 0 << "" << "";
        // Values aren't converted. The number 8080 doesn't become the text "8080", and 3.5 isn't
        // cut to 3 but gives way to the default 2.
        QTest::newRow("number where text belongs")
            << QByteArray(R"({"ViewWatchBean": {"server_port": 8080, "camera_count": 3.5}})")
            << false << 2 << "" << "";
    }
    void viewWatchForms()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        QFETCH(int, cameraCount);
        QFETCH(QString, deviceName);
        QFETCH(QString, serverPort);
        writeConfig(content);
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        auto *bean = qobject_cast<ViewWatchBean *>(manager.findBean("ViewWatchBean"));
        QVERIFY(bean);
        // QCOMPARE wants the same type on both sides, hence the conversion to bool.
        QCOMPARE(bool(bean->enable), enabled);
        QCOMPARE(bean->config().cameraCount, cameraCount);
        QCOMPARE(bean->config().deviceName, deviceName);
        QCOMPARE(bean->config().serverPort, serverPort);

        // The write converts to the current form and drops the flat keys.
        const QJsonObject root = writtenRoot();
        // Four bean sections and the version make five. A flat key that survived the write would
        // raise the count.
        QCOMPARE(root.size(), 5);
        const QJsonObject written = root.value("ViewWatchBean").toObject();
        QCOMPARE(written.value("enable").toBool(), enabled);
        QCOMPARE(written.value("camera_count").toInt(), cameraCount);
        QCOMPARE(written.value("device_name").toString(), deviceName);
        QCOMPARE(written.value("server_port").toString(), serverPort);
        // The section is written with all nine of its keys, however few the input had.
        QCOMPARE(written.size(), 9);
    }

    void iotSettingsTypes_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<int>("sendPicture");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all given")
            << QByteArray(R"({"local_iot_process_port": 9000, "device_name": "L1",
                              "is_send_picture": 2, "enable": true})")
            << 9000 << "L1" << 2 << true;
        // A wrong type counts as a missing key: "9000" in quotes isn't read as a port, 1.5 isn't
        // rounded, and 1 doesn't stand for true.
        QTest::newRow("wrong types keep defaults")
            << QByteArray(R"({"local_iot_process_port": "9000", "device_name": 7,
                              "is_send_picture": 1.5, "enable": 1})")
            << 10502 << "" << 0 << false;
        QTest::newRow("missing keys reset to defaults")
            << QByteArray(R"({"camera_num": 2})") << 10502 << "" << 0 << false;
    }
    // The values set before loading all differ from the defaults (port 1 against 10502, for
    // example), so a key missing from a non-empty object is seen to reset its setting instead of
    // keeping the earlier value.
    void iotSettingsTypes()
    {
        QFETCH(QByteArray, member);
        QFETCH(int, port);
        QFETCH(QString, deviceName);
        QFETCH(int, sendPicture);
        QFETCH(bool, enabled);
        Iot2BeanNS::Iot2Bean bean;
        Iot2BeanNS::Iot2Config before;
        before.port = 1;
        before.deviceName = QStringLiteral("before");
        before.sendPicture = 1;
        bean.setConfig(before);
        bean.loadConfig(QJsonObject{{"Iot2Bean", QJsonDocument::fromJson(member).object()}});
        QCOMPARE(bean.config().port, port);
        QCOMPARE(bean.config().deviceName, deviceName);
        QCOMPARE(bean.config().sendPicture, sendPicture);
        QCOMPARE(bool(bean.enable), enabled);
    }

    void iotSettingsWithoutObjectUnchanged_data()
    {
        QTest::addColumn<QByteArray>("root");
        QTest::newRow("missing") << QByteArray("{}");
        QTest::newRow("empty object") << QByteArray(R"({"Iot2Bean": {}})");
        QTest::newRow("not an object") << QByteArray(R"({"Iot2Bean": [1]})");
    }
    // This is the counterpart to the reset above: without a non-empty Iot2Bean object the load
    // does nothing at all. The bean is enabled beforehand so that a reset of that flag would show
    // too.
    void iotSettingsWithoutObjectUnchanged()
    {
        QFETCH(QByteArray, root);
        Iot2BeanNS::Iot2Bean bean;
        Iot2BeanNS::Iot2Config before;
        before.port = 1234;
        before.deviceName = QStringLiteral("kept");
        bean.setConfig(before);
        bean.enable = true;
        bean.loadConfig(QJsonDocument::fromJson(root).object());
        QVERIFY(bean.config() == before);
        QVERIFY(bean.enable);
    }

    // The beans exist from construction on, disabled and in this fixed order, without any init().
    // An unknown name gives a null pointer, so callers have to check the result unless they know
    // the name.
    void findBean()
    {
        CommunicateManager manager;
        QStringList names;
        for (Publish::BaseBean *bean : manager.beans())
            names << bean->name();
        QCOMPARE(names, QStringList({"HttpApiBean", "Iot2Bean", "ModbusTcpBean", "ViewWatchBean"}));
        QVERIFY(qobject_cast<Iot2BeanNS::Iot2Bean *>(manager.findBean("Iot2Bean")));
        QVERIFY(!manager.findBean("Iot2Bean")->enable);
        QVERIFY(!manager.findBean("Nobody"));
    }

    void deviceIdGivenToEveryBean()
    {
        // An empty object is still a usable configuration, unlike the rows of
        // unusableFileChangesNothing, so the device id is handed out, to disabled beans as well.
        writeConfig("{}");
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        // The fixture's processor alone: SHA-256 of "BFEBFBFF000906EA".
        const QString id = CommunicateManager::deviceId();
        QCOMPARE(id, QStringLiteral("6BCD4FA15BBF8A90"));
        for (Publish::BaseBean *bean : manager.beans())
            QCOMPARE(bean->deviceId(), id);
    }

    void eventsReachOnlyEnabledBeans()
    {
        writeConfig(R"({"ViewWatchBean": {"enable": true}, "Iot2Bean": {"enable": false}})");
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        manager.setShared(SharedStatus{1, 20, 3});
        const SharedStatus got = manager.findBean("ViewWatchBean")->getShared();
        QCOMPARE(got.status, 1);
        QCOMPARE(got.total, 20);
        QCOMPARE(got.ng, 3);
        for (const char *name : {"HttpApiBean", "Iot2Bean", "ModbusTcpBean"}) {
            const SharedStatus none = manager.findBean(name)->getShared();
            // The values sent are all positive, so even one of them reaching a disabled bean would
            // make this sum non-zero.
            QCOMPARE(none.status + none.total + none.ng, 0);
        }
    }

    // When called from a foreign thread, init() must return without waiting for the manager's
    // thread. That thread is blocked in wait() here, so a blocking call would run into the
    // five-second limit.
    void initFromAnotherThreadRunsInManagersThread()
    {
        writeConfig(R"({"ViewWatchBean": {"enable": true}})");
        CommunicateManager manager;
        QThread *caller = QThread::create([&manager] { manager.init(CommunicateManagerConfig()); });
        caller->start();
        QVERIFY(caller->wait(5000));
        delete caller;
        // Posted to the manager's thread: done once its events are processed.
        QVERIFY(!manager.findBean("ViewWatchBean")->enable);
        // QTRY_VERIFY runs the event loop while it waits, which lets the posted init() execute.
        // The check before it sees the old state because no event has been processed up to then.
        QTRY_VERIFY(manager.findBean("ViewWatchBean")->enable);
        QCOMPARE(writtenRoot().size(), 5);
    }
};

RUVO_TEST_MAIN(PublishConfigTest)
#include "test_publish_config.moc"

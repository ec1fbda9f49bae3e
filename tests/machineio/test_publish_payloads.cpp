// What the IoT bean makes of the monitor's events: the cycle it keeps and
// the payloads it queues. The link is pointed at a closed port, so every
// message stays in the queue where the test reads it.

#include "machineio/publish/businessid.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/iot2bean.h"
#include "machineio/publish/iotpayloads.h"
#include "machineio/publish/publishreactor.h"
#include "tests/machineio/publish_testutil.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

using namespace Iot2BeanNS;

namespace {

// Builds one region verdict. cameraOk is an int, 1 for OK and 0 for NG, and fields not set here
// keep their defaults.
RegionResult region(int index, int cameraOk)
{
    RegionResult r;
    r.region = index;
    r.cameraOk = cameraOk;
    return r;
}

// A result whose regions end with the given camera verdict.
DetectionResultRecord result(int camera, int group, bool ok)
{
    DetectionResultRecord r;
    r.camera = camera;
    r.group = group;
    // Region keys have the form camera;group;region, so result(1, 1, false) fills "1;1;0", "1;1;1"
    // and "1;1;2".
    const QString prefix = QStringLiteral("%1;%2;").arg(camera).arg(group);
    r.regions.insert(prefix + "0", region(0, 1));
    r.regions.insert(prefix + "1", region(1, ok ? 1 : 0));
    // An NG result gets a third region, so it holds 1, 0, 0 while an OK one holds 1, 1. Region 0
    // is OK in both, so a bean that looked at the first region alone would miss the NG. The
    // differing sizes also let a test tell a replaced record from a merged one.
    if (!ok)
        r.regions.insert(prefix + "2", region(2, 0));
    return r;
}

// Key under which the bean files a result within the cycle: key(3, 1) is "3;1". It must agree with
// the camera and group given to result().
QString key(int camera, int group)
{
    return QStringLiteral("%1;%2").arg(camera).arg(group);
}

// A cycle with fixed values, so that payload fields can be compared exactly: startTime returns as
// detect_time, cameraCount as camera_count and machineMode as model.
PeriodRecord period()
{
    PeriodRecord p;
    p.businessId = QStringLiteral("ZuvraWin_#0badf00d_#20240102_030405");
    p.startTime = 1700000000;
    p.cameraCount = 4;
    p.machineMode = 1;
    return p;
}

} // namespace

// Each test drives a fresh bean through its event methods and reads back two things: the messages
// waiting in its reactor, oldest first, and the cycle held in currentPeriod(). Tests that expect
// messages call startBean() first, because the reactor exists only after a start.
class PublishPayloadsTest : public QObject
{
    Q_OBJECT

    LockedRecorder *recorder = nullptr;
    // Owned by the fixture. Qt Test runs init() and cleanup() around each test function and each
    // data row, so no cycle or queue carries over.
    Iot2Bean *bean = nullptr;

    // Started against a closed port: messages queue up.
    void startBean(int sendPicture = 0, int maxCache = 50)
    {
        // The settings are handed over before start(), so the link comes up with this port and
        // cache bound. By default no pictures are announced and 50 messages fit, more than any
        // test here queues.
        Iot2Config c;
        c.port = freePort();
        c.sendPicture = sendPicture;
        c.maxCacheCount = maxCache;
        bean->setConfig(c);
        bean->enable = true;
        bean->start();
    }
    QList<PublishMessage> queued() const
    {
        // Without a reactor the list is empty, so tests can compare sizes without checking for a
        // start first.
        return bean->reactor() ? bean->reactor()->pendingMessages() : QList<PublishMessage>();
    }
    QJsonObject payload(int index) const
    {
        // value() yields a default message for an index past the end, which parses to an empty
        // object. A missing message thus shows up as a failed comparison, not as a crash.
        return QJsonDocument::fromJson(queued().value(index).message.toUtf8()).object();
    }

private slots:
    void init()
    {
        recorder = new LockedRecorder;
        bean = new Iot2Bean;
    }
    void cleanup()
    {
        // The bean goes first, so that the recorder, created before it, also outlives it.
        delete bean;
        delete recorder;
        TestSupport::clearWorkDir();
    }

    void businessIdForm()
    {
        // The time stamp is fixed in width and runs from year to second, so comparing the strings
        // compares the times. Sampling before and after the call keeps the check valid when the
        // second changes in between.
        const QString before = QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss");
        const QString id = makeBusinessId(0);
        const QString after = QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss");
        const QRegularExpressionMatch m =
            QRegularExpression("^ZuvraWin_#([0-9a-f]{8})_#(\\d{8}_\\d{6})$").match(id);
        QVERIFY2(m.hasMatch(), qPrintable(id));
        QVERIFY(m.captured(2) >= before && m.captured(2) <= after);
        // With argument 1 the id is just the eight hex digits, without prefix or time, and two
        // calls in a row must differ.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}$").match(makeBusinessId(1)).hasMatch());
        QVERIFY(makeBusinessId(1) != makeBusinessId(1));
    }

    void cameraMaskOrder()
    {
        // Camera 0 is the rightmost character and camera 7 the leftmost: 0b101 stands for cameras
        // 0 and 2, 0x80 for camera 7 alone. Leading zeros stay, so the text has eight characters.
        QCOMPARE(cameraMask(0b101), QStringLiteral("00000101"));
        QCOMPARE(cameraMask(0x80), QStringLiteral("10000000"));
        QCOMPARE(cameraMask(0), QStringLiteral("00000000"));
    }

    void nothingQueuedBeforeFirstStart()
    {
        // Enabled but never started: there is no reactor to queue into, and each event must cope
        // with that.
        bean->enable = true;
        bean->onPeriodStart(period());
        bean->onDetectResult(key(0, 0), result(0, 0, false));
        bean->onCheckNG();
        bean->onOperateRecord("u", "t", "operator");
        QVERIFY(!bean->reactor());
        // The cycle is kept all the same.
        QCOMPARE(bean->currentPeriod()->results.size(), 1);
    }

    void resultSimpleMasks()
    {
        startBean();
        bean->onPeriodStart(period());
        // Results arrive out of camera order and for two groups, so the masks must come from each
        // record's own camera and group, not from the order of arrival.
        bean->onDetectResult(key(1, 1), result(1, 1, false));
        bean->onDetectResult(key(3, 1), result(3, 1, false));
        bean->onDetectResult(key(0, 1), result(0, 1, true));
        bean->onDetectResult(key(2, 0), result(2, 0, true));
        bean->onCheckNG();
        // Only onCheckNG() queued something; storing the four results sent nothing.
        QCOMPARE(queued().size(), 1);
        QCOMPARE(queued().at(0).topic, QStringLiteral("/device/record_result_simple"));
        const QJsonObject p = payload(0);
        // QJsonObject returns its keys sorted, so this list is alphabetical whatever order the
        // bean fills them in.
        QCOMPARE(p.keys(), QStringList({"business_id", "camera_count", "detect_0", "detect_1",
                                        "detect_2", "detect_3", "detect_time", "model",
                                        "period_result"}));
        QCOMPARE(p.value("business_id").toString(), period().businessId);
        QCOMPARE(p.value("camera_count").toInt(), 4);
        QCOMPARE(p.value("detect_0").toString(), QStringLiteral("00000000"));
        // Group 1 has NG from cameras 1 and 3, bits 2 + 8 = 10, hence 00001010. Camera 0 is OK
        // there and adds no bit.
        QCOMPARE(p.value("detect_1").toString(), QStringLiteral("00001010"));
        // Groups 2 and 3 had no results and still get a field of zeros.
        QCOMPARE(p.value("detect_2").toString(), QStringLiteral("00000000"));
        QCOMPARE(p.value("detect_3").toString(), QStringLiteral("00000000"));
        QCOMPARE(p.value("detect_time").toVariant().toLongLong(), 1700000000LL);
        QCOMPARE(p.value("model").toInt(), 1);
        QCOMPARE(p.value("period_result").toBool(), false);

        // All OK: true; the cycle stays, so a second call sends again.
        bean->onPeriodStart(period());
        // The new cycle starts with no results: had the NG records of cameras 1 and 3 survived,
        // period_result would still be false.
        bean->onDetectResult(key(0, 0), result(0, 0, true));
        bean->onDetectResult(key(0, 1), DetectionResultRecord());  // no region evaluated
        bean->onCheckNG();
        bean->onCheckNG();
        // One message from the first cycle plus two from this one, which sit at indexes 1 and 2.
        QCOMPARE(queued().size(), 3);
        QCOMPARE(payload(1).value("period_result").toBool(), true);
        QCOMPARE(payload(2).value("period_result").toBool(), true);
    }

    void resultsOutsideACycleDropped()
    {
        startBean();
        // No cycle has begun yet, so the result is dropped and does not open one.
        bean->onDetectResult(key(0, 0), result(0, 0, false));
        bean->onCheckNG();
        QVERIFY(!bean->currentPeriod());
        bean->onPeriodStart(period());
        bean->onDetectResult(key(0, 0), result(0, 0, false));
        // Ends the cycle together with its stored NG result. The events after it find nothing to
        // work on, and even onCheckNG() sends no summary.
        bean->onStopDetect();
        bean->onDetectResult(key(1, 0), result(1, 0, false));
        bean->onAlarmOperate(0xFFFFFFFFu, 0, 0, "op");
        bean->onDetectPicture(0, 0, false, "/p.jpg");
        bean->onCheckNG();
        QVERIFY(!bean->currentPeriod());
        QCOMPARE(queued().size(), 0);
    }

    void reevaluatedKeyKeepsFirstTime()
    {
        // Pictures must be enabled here, because the path is stored in the record only when the
        // picture is announced.
        startBean(2);
        bean->onPeriodStart(period());
        bean->onDetectResult(key(2, 1), result(2, 1, false));
        bean->onAlarmOperate(2, 1, 2, "op");
        bean->onDetectPicture(2, 1, false, "/ng.jpg");
        // A copy, so the values survive the replacement of the record below. The helper leaves
        // time unset; the bean stamps it when the result arrives.
        const DetectionResultRecord first = bean->currentPeriod()->results.value(key(2, 1));
        QVERIFY(first.time > 0);
        QCOMPARE(first.operatorName, QStringLiteral("op"));
        QCOMPARE(first.breakMethod, 2);
        QCOMPARE(first.picturePath, QStringLiteral("/ng.jpg"));
        // Into the next second, then the re-check's result.
        QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > first.time);
        // Same camera and group, now OK. The new record takes the place of the old one but
        // inherits its time, so the time still tells when the result first came in.
        bean->onDetectResult(key(2, 1), result(2, 1, true));
        const DetectionResultRecord second = bean->currentPeriod()->results.value(key(2, 1));
        QCOMPARE(second.time, first.time);
        QVERIFY(second.ok);
        // The NG record had three regions and the OK one has two: the regions were replaced, not
        // merged.
        QCOMPARE(second.regions.size(), 2);
        // Operator, break method and picture belonged to the earlier verdict and are not carried
        // over.
        QCOMPARE(second.operatorName, QString());
        QCOMPARE(second.breakMethod, 0);
        QCOMPARE(second.picturePath, QString());
    }

    void alarmOperate()
    {
        startBean();
        bean->onPeriodStart(period());
        bean->onDetectResult(key(1, 1), result(1, 1, false));
        bean->onDetectResult(key(3, 1), result(3, 1, false));
        bean->onDetectResult(key(0, 1), result(0, 1, true));
        bean->onDetectResult(key(2, 0), result(2, 0, false));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // 0xFFFFFFFF addresses every camera of the group, here group 1, with break method 0. One
        // call gives one message covering both NG cameras.
        bean->onAlarmOperate(0xFFFFFFFFu, 1, 0, QStringLiteral("高级用户"));
        QCOMPARE(queued().size(), 1);
        QCOMPARE(queued().at(0).topic, QStringLiteral("/device/record_alarm_operate"));
        const QJsonObject p = payload(0);
        QCOMPARE(p.keys(), QStringList({"break_method", "business_id", "cameras", "detect_index",
                                        "finish_time", "operator", "start_time"}));
        // Cameras 1 and 3 again give 00001010. Camera 0 is OK and camera 2 is NG in group 0, so
        // neither appears.
        QCOMPARE(p.value("cameras").toString(), QStringLiteral("00001010"));
        QCOMPARE(p.value("detect_index").toInt(), 1);
        QCOMPARE(p.value("break_method").toInt(), 0);
        QCOMPARE(p.value("operator").toString(), QStringLiteral("高级用户"));
        QCOMPARE(p.value("business_id").toString(), period().businessId);
        // start_time is the stored time of an NG result and finish_time the moment of the
        // operation, both in seconds.
        QCOMPARE(p.value("start_time").toVariant().toLongLong(),
                 bean->currentPeriod()->results.value(key(3, 1)).time);
        QVERIFY(p.value("finish_time").toVariant().toLongLong() >= before);
        const auto results = bean->currentPeriod()->results;
        QCOMPARE(results.value(key(1, 1)).operatorName, QStringLiteral("高级用户"));
        QCOMPARE(results.value(key(0, 1)).operatorName, QString());  // OK: untouched
        QCOMPARE(results.value(key(2, 0)).operatorName, QString());  // other group

        // One camera: only its own NG record of that group.
        bean->onAlarmOperate(3, 1, 1, "u");
        // The first argument is a camera index, not a mask: 3 sets bit 3, giving 00001000, where a
        // mask of 3 would mean cameras 0 and 1. That this camera was already operated does not
        // hold back a second message.
        QCOMPARE(queued().size(), 2);
        QCOMPARE(payload(1).value("cameras").toString(), QStringLiteral("00001000"));
        QCOMPARE(payload(1).value("break_method").toInt(), 1);
        // An OK camera, a group without NG records, a camera without result: nothing.
        bean->onAlarmOperate(0, 1, 2, "u");
        bean->onAlarmOperate(0xFFFFFFFFu, 3, 2, "u");
        bean->onAlarmOperate(5, 1, 2, "u");
        QCOMPARE(queued().size(), 2);
    }

    void pictureAnnouncements_data()
    {
        // sendPicture 0 announces nothing and 1 only NG pictures; 2 announces both kinds, and so
        // does the 7 tried below.
        QTest::addColumn<int>("sendPicture");
        QTest::addColumn<bool>("recordOk");
        QTest::addColumn<bool>("pictureOk");
        QTest::addColumn<bool>("sent");
        QTest::newRow("none wanted") << 0 << false << false << false;
        QTest::newRow("NG only: NG picture") << 1 << false << false << true;
        QTest::newRow("NG only: OK picture") << 1 << true << true << false;
        QTest::newRow("every picture: OK") << 2 << true << true << true;
        QTest::newRow("every picture: NG") << 7 << false << false << true;
        // A picture must also agree with the stored result. These two rows allow every picture, so
        // the mismatch alone keeps them back.
        QTest::newRow("kind differs from result") << 2 << false << true << false;
        QTest::newRow("NG picture of an OK result") << 2 << true << false << false;
    }
    void pictureAnnouncements()
    {
        QFETCH(int, sendPicture);
        QFETCH(bool, recordOk);
        QFETCH(bool, pictureOk);
        QFETCH(bool, sent);
        startBean(sendPicture);
        bean->onPeriodStart(period());
        bean->onDetectResult(key(1, 0), result(1, 0, recordOk));
        bean->onDetectPicture(1, 0, pictureOk, QStringLiteral("./alarmimage/camera2/detect1/x.jpg"));
        // No result for that camera and group: never announced.
        bean->onDetectPicture(2, 0, pictureOk, QStringLiteral("/other.jpg"));
        QCOMPARE(queued().size(), sent ? 1 : 0);
        // The path enters the record only along with an announcement; a picture held back leaves
        // it empty.
        QCOMPARE(bean->currentPeriod()->results.value(key(1, 0)).picturePath,
                 sent ? QStringLiteral("./alarmimage/camera2/detect1/x.jpg") : QString());
        if (!sent)
            return;
        QCOMPARE(queued().at(0).topic, QStringLiteral("/device/record_detect_picture"));
        const QJsonObject p = payload(0);
        QCOMPARE(p.keys(), QStringList({"businessId", "cameraIndex", "createTime", "detectIndex",
                                        "detectResult", "picture_path"}));
        QCOMPARE(p.value("cameraIndex").toInt(), 1);
        QCOMPARE(p.value("detectIndex").toInt(), 0);
        QCOMPARE(p.value("detectResult").toBool(), pictureOk);
        QCOMPARE(p.value("businessId").toString(), period().businessId);
    }

    void operateRecordText()
    {
        // No cycle is started: operator records are sent without one, and the message gets a newly
        // made business id.
        startBean();
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        bean->onOperateRecord(QStringLiteral("未登录"), QStringLiteral("停止检测"),
                              QStringLiteral("operator"));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(queued().size(), 1);
        const PublishMessage m = queued().at(0);
        QCOMPARE(m.topic, QStringLiteral("/device/record_operate"));
        const qint64 time = payload(0).value("operate_time").toVariant().toLongLong();
        QVERIFY(time >= before && time <= after);
        // Compared as text, since the layout is part of the format: four-space indent, sorted
        // keys, Chinese characters unescaped and a newline at the end.
        QCOMPARE(m.message, QStringLiteral("{\n"
                                           "    \"message\": \"停止检测\",\n"
                                           "    \"operate_time\": %1,\n"
                                           "    \"operator\": \"未登录\",\n"
                                           "    \"type\": \"operator\"\n"
                                           "}\n")
                                .arg(time));
        QVERIFY(QRegularExpression("^ZuvraWin_#[0-9a-f]{8}_#\\d{8}_\\d{6}$").match(m.businessId).hasMatch());
        // createTime is in milliseconds while before and after are cut to whole seconds. A message
        // made at 1700000000.999 has createTime 1700000000999, past after * 1000, so the upper
        // bound is one second later.
        QVERIFY(m.createTime >= before * 1000 && m.createTime <= (after + 1) * 1000);
    }

    void envelopeForm()
    {
        PublishMessage m{"ZuvraWin_#01234567_#20240102_030405", 1700000000123LL, "/device/set",
                         "{\n    \"a\": 1\n}\n"};
        // The payload travels as a string inside the envelope, not as a nested object, so its
        // quotes and newlines are escaped. The envelope itself is compact.
        QCOMPARE(PublishReactor::envelope(m),
                 QStringLiteral("{\"business_id\":\"ZuvraWin_#01234567_#20240102_030405\","
                                "\"create_time\":1700000000123,"
                                "\"message\":\"{\\n    \\\"a\\\": 1\\n}\\n\","
                                "\"topic\":\"/device/set\"}"));
    }

    void queueKeepsNewestWithinCacheBound()
    {
        startBean(0, 3);
        // Two dropped, one line: a link down for long would repeat it at
        // every event.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("publish queue full, oldest message dropped: /device/record_operate$"));
        // With room for three, m4 pushes out m1 and m5 pushes out m2, leaving m3 to m5 in their
        // order.
        for (int i = 1; i <= 5; ++i)
            bean->onOperateRecord("u", QStringLiteral("m%1").arg(i), "operator");
        QStringList texts;
        for (int i = 0; i < queued().size(); ++i)
            texts << payload(i).value("message").toString();
        QCOMPARE(texts, QStringList({"m3", "m4", "m5"}));
    }

    void saveRestartsLinkOnlyOnChange()
    {
        QDir().mkpath("ruvonet");
        QFile f("ruvonet/config.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The manager takes its settings from this file, so the bean has to come up enabled and
        // running without any call to start() here.
        f.write(QStringLiteral(R"({"Iot2Bean": {"enable": true, "local_iot_process_port": %1}})")
                    .arg(freePort())
                    .toUtf8());
        f.close();
        CommunicateManager manager;
        manager.init(CommunicateManagerConfig());
        // This is the manager's own bean; the fixture's bean plays no part in this test.
        auto *iot = qobject_cast<Iot2Bean *>(manager.findBean("Iot2Bean"));
        // Holding a shared pointer keeps the first link alive after it is replaced, so its stopped
        // state can still be checked. It must be let go before the disposal check below.
        std::shared_ptr<PublishReactor> first = iot->reactor();
        QVERIFY(first && first->isRunning());

        // The fan-out reaches the enabled bean; the save keeps its link.
        manager.onOperateRecord("u", "kept", "operator");
        manager.save();
        QCOMPARE(iot->reactor(), first);
        QCOMPARE(first->pendingMessages().size(), 1);

        // Changed settings: a new link, the waiting message moves over.
        Iot2Config c = iot->config();
        // Any field that differs will do for a change; the port stays the same.
        c.deviceName = QStringLiteral("line 2");
        iot->setConfig(c);
        manager.save();
        const std::shared_ptr<PublishReactor> second = iot->reactor();
        QVERIFY(second != first);
        QVERIFY(second->isRunning());
        QVERIFY(!first->isRunning());
        QCOMPARE(second->pendingMessages().size(), 1);
        // The replaced link is disposed of in the link thread once let go.
        const QPointer<PublishReactor> replaced(first.get());
        std::weak_ptr<PublishReactor> watch = first;
        first.reset();
        QVERIFY(watch.expired());
        QTRY_VERIFY(replaced.isNull());

        // Disabled: no more events, and the save stops the link.
        iot->enable = false;
        manager.onOperateRecord("u", "not sent", "operator");
        QCOMPARE(second->pendingMessages().size(), 1);
        manager.save();
        // Disabling stops the link but keeps the same reactor object, unlike a change of settings,
        // which replaces it.
        QCOMPARE(iot->reactor(), second);
        QVERIFY(!second->isRunning());
        // Reads the saved file back. The default of true makes a missing file, section or key fail
        // the comparison, so only a stored false passes.
        QCOMPARE(QJsonDocument::fromJson([] {
                     QFile in("ruvonet/config.json");
                     in.open(QIODevice::ReadOnly);
                     return in.readAll();
                 }()).object().value("Iot2Bean").toObject().value("enable").toBool(true),
                 false);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included at the
// end, after the declaration.
RUVO_TEST_MAIN(PublishPayloadsTest)
#include "test_publish_payloads.moc"

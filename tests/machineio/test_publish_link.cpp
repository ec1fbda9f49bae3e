// The IoT bean's link against a real WebSocket server on 127.0.0.1 (the
// stand-in IoT program), and the start and stop of the local program
// through the command runner.

#include "app/sitesettings.h"
#include "machineio/publish/deviceid.h"
#include "machineio/publish/iot2bean.h"
#include "machineio/publish/iotpayloads.h"
#include "machineio/publish/localiotprogram.h"
#include "machineio/publish/publishreactor.h"
#include "tests/machineio/publish_testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpSocket>

using namespace Iot2BeanNS;

namespace {
const char kKey[] = "qwertyuiopasdfgh";
const char kDeviceId[] = "98E6FD9901FD0723";

// The lines (info and above) that reach the log, from any thread, while it
// lives.
class LogLines
{
public:
    LogLines()
    {
        s_lines.clear();
        TestSupport::chainMessageHandler(&LogLines::handle, s_previous);
    }
    ~LogLines() { qInstallMessageHandler(s_previous.load()); }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg) {
            QMutexLocker lock(&s_mutex);
            s_lines << text;
        }
        s_previous.load()(type, context, text);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline std::atomic<QtMessageHandler> s_previous{nullptr};
};
}

class PublishLinkTest : public QObject
{
    Q_OBJECT

    LockedRecorder *recorder = nullptr;
    Iot2Bean *bean = nullptr;
    quint16 port = 0;

    void startBean(const QString &deviceName = QString(), int cameraNum = 0)
    {
        Iot2Config c;
        c.port = port;
        c.deviceName = deviceName;
        c.cameraNum = cameraNum;
        bean->setConfig(c);
        bean->setDeviceId(kDeviceId);
        bean->enable = true;
        bean->start();
    }
    QString programPath() const { return LocalIotProgram::executablePath(); }
    void installProgram()
    {
        QDir().mkpath(QFileInfo(programPath()).absolutePath());
        QFile f(programPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists("/usr/bin/python3"), "the stand-in IoT program needs python3");
    }
    void init()
    {
        TestSupport::writeSiteSettings(QByteArray("{\"deviceIdKey\": \"") + kKey + "\"}");
        PublishReactor::setTickInterval(1000);
        recorder = new LockedRecorder;
        bean = new Iot2Bean;
        port = freePort();
    }
    void cleanup()
    {
        delete bean;
        delete recorder;
        PublishReactor::setTickInterval(1000);
        TestSupport::clearWorkDir();
        SiteSettings::instance().reload();
    }

    void deviceSetFirstAfterConnect()
    {
        IotServer server(port);
        QVERIFY(server.start());
        startBean(QStringLiteral("注塑机 7"), 3);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("text") >= 1, 5000);
        QCOMPARE(server.count("connect"), 1);
        const QJsonObject envelope = server.envelopes().first();
        QCOMPARE(envelope.keys(), QStringList({"business_id", "create_time", "message", "topic"}));
        QCOMPARE(envelope.value("topic").toString(), QStringLiteral("/device/set"));
        QVERIFY(QRegularExpression("^ZuvraWin_#[0-9a-f]{8}_#\\d{8}_\\d{6}$")
                    .match(envelope.value("business_id").toString())
                    .hasMatch());
        const qint64 created = envelope.value("create_time").toVariant().toLongLong();
        QVERIFY(qAbs(created - QDateTime::currentMSecsSinceEpoch()) < 60000);
        // The envelope is written compactly, the message as indented text.
        const QString raw = server.events("text").first().value("data").toString();
        QCOMPARE(raw, QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
        const QString encrypted = encryptDeviceId(kDeviceId, kKey);
        QCOMPARE(encrypted.size(), 44);
        QCOMPARE(envelope.value("message").toString(),
                 QStringLiteral("{\n"
                                "    \"camera_count\": 3,\n"
                                "    \"device_id\": \"%1\",\n"
                                "    \"device_name\": \"注塑机 7\",\n"
                                "    \"encrypt_device_id\": \"%2\"\n"
                                "}\n")
                     .arg(kDeviceId, encrypted));

        // Then the events, in the order produced.
        bean->onOperateRecord("u", "first", "operator");
        bean->onOperateRecord("u", "second", "operator");
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 3, 5000);
        QCOMPARE(server.topics(), QStringList({"/device/set", "/device/record_operate",
                                               "/device/record_operate"}));
        const QList<QJsonObject> envelopes = server.envelopes();
        QVERIFY(envelopes[1].value("business_id") != envelopes[2].value("business_id"));
        QVERIFY(envelopes[1].value("message").toString().contains("\"first\""));
        QVERIFY(envelopes[2].value("message").toString().contains("\"second\""));
    }

    void pingsCarryStatusAndPongsFeedLinkState_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("linkStatus");
        QTest::addColumn<bool>("bound");
        QTest::newRow("fresh answer, status 0") << "fresh" << 0 << false;
        QTest::newRow("time 60 s off") << "stale" << -1 << true;
        QTest::newRow("negative status") << "negative" << -1 << true;
        // A plain server echoes the ping: no time, no "belong".
        QTest::newRow("echo") << "echo" << -1 << false;
    }
    void pingsCarryStatusAndPongsFeedLinkState()
    {
        QFETCH(QString, mode);
        QFETCH(int, linkStatus);
        QFETCH(bool, bound);
        QCOMPARE(bean->linkStatus(), -3);
        IotServer server(port);
        QVERIFY(server.start(mode));
        bean->setShared(SharedStatus{1, 25, 4});
        startBean();
        QTRY_VERIFY_WITH_TIMEOUT(server.count("ping") >= 1, 5000);
        if (mode == "fresh") {
            QElapsedTimer clock;
            clock.start();
            QTRY_VERIFY_WITH_TIMEOUT(server.count("ping") >= 4, 8000);
            // Three more pings: about one a second.
            QVERIFY2(clock.elapsed() >= 1900 && clock.elapsed() <= 6000,
                     qPrintable(QString::number(clock.elapsed())));
        }
        QCOMPARE(server.events("ping").first().value("data").toString(),
                 QStringLiteral("{\"ng\":4,\"status\":1,\"total\":25}"));
        QTRY_COMPARE_WITH_TIMEOUT(bean->linkStatus(), linkStatus, 3000);
        QCOMPARE(bean->isBound(), bound);
        if (mode != "echo")
            QCOMPARE(bean->belong(), 1);
        else
            QCOMPARE(bean->belong(), -1);
    }

    void serverRestartLosesNoQueuedMessage()
    {
        IotServer server(port);
        QVERIFY(server.start());
        startBean();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bean->linkStatus(), 0, 5000);

        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(bean->linkStatus(), -3, 5000);
        for (int i = 1; i <= 3; ++i)
            bean->onOperateRecord("u", QStringLiteral("while down %1").arg(i), "operator");
        QTest::qWait(1500);  // a few reconnect attempts against the closed port
        QCOMPARE(bean->reactor()->pendingMessages().size(), 3);

        QVERIFY(server.start());
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 5, 8000);
        QCOMPARE(server.count("connect"), 2);
        QCOMPARE(server.topics(),
                 QStringList({"/device/set", "/device/set", "/device/record_operate",
                              "/device/record_operate", "/device/record_operate"}));
        const QList<QJsonObject> envelopes = server.envelopes();
        for (int i = 1; i <= 3; ++i)
            QVERIFY(envelopes[1 + i].value("message").toString().contains(
                QStringLiteral("while down %1").arg(i)));
        QCOMPARE(bean->reactor()->pendingMessages().size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(bean->linkStatus(), 0, 5000);
    }

    void stopClosesNormallyAndStopsProgram()
    {
        installProgram();
        IotServer server(port);
        QVERIFY(server.start());
        recorder->startedPid = 4242;
        startBean();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 1, 5000);
        // Not running yet: the start launched it in its folder.
        QCOMPARE(recorder->count("ps"), 1);
        QCOMPARE(recorder->count(programPath()), 1);
        QCOMPARE(recorder->workingDirectories, QStringList({QFileInfo(programPath()).absolutePath()}));

        // Now it runs; a same-named program elsewhere is not ours. Asked to
        // end, it stays (the recorder ends nothing): killed after the grace.
        recorder->answer("ps", QStringLiteral("    1 /sbin/init\n  4242 %1\n  4343 /usr/bin/%2\n  77 -\n")
                                   .arg(programPath(), LocalIotProgram::imageName())
                                   .toUtf8());
        bean->stop();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("close"), 1, 5000);
        QCOMPARE(server.events("close").first().value("code").toInt(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->count("kill"), 2, LocalIotProgram::kStopGraceMs + 5000);
        const QStringList kills = recorder->snapshot().filter(QRegularExpression("^kill "));
        QCOMPARE(kills, (QStringList{"kill -TERM 4242", "kill -KILL 4242"}));
        QCOMPARE(bean->linkStatus(), -3);
        QVERIFY(!bean->reactor()->isRunning());
    }

    void programControl_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("afterStart");
        QTest::addColumn<QStringList>("afterStop");
        const QString ps = QStringLiteral("ps -e -o pid=,exe=");
        QTest::newRow("not installed") << false << false << QStringList{ps} << QStringList{ps, ps};
        QTest::newRow("installed, not running")
            << true << false << QStringList{ps, "PROGRAM"} << QStringList{ps, "PROGRAM", ps};
        // Not started by the monitor: left running.
        QTest::newRow("already running") << true << true << QStringList{ps} << QStringList{ps, ps};
    }
    void programControl()
    {
        QFETCH(bool, installed);
        QFETCH(bool, running);
        QFETCH(QStringList, afterStart);
        QFETCH(QStringList, afterStop);
        if (installed)
            installProgram();
        if (running)
            recorder->answer("ps", QStringLiteral("5150 %1\n").arg(programPath()).toUtf8());
        for (QString &line : afterStart)
            line.replace("PROGRAM", programPath());
        for (QString &line : afterStop)
            line.replace("PROGRAM", programPath());
        if (!installed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Executable not found at "));
        startBean();  // nothing listens on the port
        QTRY_COMPARE_WITH_TIMEOUT(recorder->snapshot(), afterStart, 5000);
        bean->stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder->snapshot(), afterStop, 5000);
    }

    void twelveUnhealthyTicksStartTheProgramAgain()
    {
        installProgram();
        PublishReactor::setTickInterval(40);
        startBean();  // nothing listens on the port
        QTRY_COMPARE_WITH_TIMEOUT(recorder->count(programPath()), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->count(programPath()), 2, 5000);
        QCOMPARE(recorder->count("ps"), 2);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->count(programPath()), 3, 5000);
    }

    void silentLinkIsReopened()
    {
        IotServer server(port);
        QVERIFY(server.start("silent"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not answer, reopening"));
        startBean();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("connect"), 1, 5000);
        // Still pinged while it does not answer, then closed and reopened.
        QTRY_VERIFY_WITH_TIMEOUT(server.count("ping") >= 5, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("connect"), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 2, 5000);
        QCOMPARE(server.topics(), QStringList({"/device/set", "/device/set"}));
    }

    void stuckHandshakeIsRetried()
    {
        // Accepts connections and never answers the opening handshake.
        QTcpServer mute;
        QVERIFY(mute.listen(QHostAddress::LocalHost, port));
        int accepted = 0;
        QList<QTcpSocket *> held;
        connect(&mute, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *s = mute.nextPendingConnection()) {
                ++accepted;
                held << s;
            }
        });
        PublishReactor::setTickInterval(50);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("handshake did not complete"));
        startBean();
        QTRY_COMPARE_WITH_TIMEOUT(accepted, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(accepted, 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(held.first()->state(), QAbstractSocket::UnconnectedState, 5000);
        qDeleteAll(held);
    }

    // A link replaced by a new one (new settings) while a sender still held
    // it: a message handed to the old link afterwards goes out over the new
    // one, and the old link never opens again, so the peer never sees a
    // second link of the monitor dropped (1001, going away) when the old
    // one is disposed of.
    void aReplacedLinkNeverComesBack()
    {
        IotServer server(port);
        QVERIFY(server.start());
        startBean();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 1, 5000);
        std::shared_ptr<PublishReactor> held = bean->reactor();
        bean->start();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("close"), 1, 5000);
        QCOMPARE(server.events("close").first().value("code").toInt(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bean->linkStatus(), 0, 5000);

        held->enqueue(OperateRecordPayload());
        QTRY_COMPARE_WITH_TIMEOUT(server.count("text"), 3, 5000);
        QCOMPARE(server.topics().last(), QStringLiteral("/device/record_operate"));
        held.reset();
        // A few ticks for a link that should not be there to show.
        QTest::qWait(2500);
        QCOMPARE(server.count("connect"), 2);
        QCOMPARE(server.count("close"), 1);
        QCOMPARE(server.count("text"), 3);
    }

    // A peer that takes every link and drops it at once: the monitor keeps
    // trying every tick, but logs each kind of line once a minute, not at
    // every try.
    void aPeerDroppingEveryLinkIsNotLoggedAtEveryTry()
    {
        IotServer server(port);
        QVERIFY(server.start("drop"));
        PublishReactor::setTickInterval(50);
        LogLines log;
        startBean();
        QTRY_VERIFY_WITH_TIMEOUT(server.count("connect") >= 20, 15000);
        bean->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!bean->reactor()->isRunning(), 5000);
        QTest::qWait(200);
        // Two lines a try, forty and more, before; now the start, the stop
        // and each kind once.
        const QStringList lines = log.lines();
        QVERIFY2(lines.size() <= 10, qPrintable(lines.join('\n')));
        QCOMPARE(lines.filter("WebSocket connected successfully").size(), 1);
        QCOMPARE(lines.filter("WebSocket disconnected").size(), 1);
    }

    void oversizedIncomingMessageIsRefused()
    {
        IotServer server(port);
        QVERIFY(server.start("oversize"));
        startBean();
        QTRY_VERIFY_WITH_TIMEOUT(server.count("close") >= 1, 5000);
        // 1009: message too big; the link then comes back.
        QCOMPARE(server.events("close").first().value("code").toInt(), 1009);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("connect") >= 2, 5000);
    }

    // A peer that ended its link in the middle of a frame: the next link,
    // to a healthy peer, is not closed by what the old one left half read
    // (Qt gives a frame five seconds to come whole, then closes the link
    // it has, "going away", 1001), and what is sent over it arrives.
    void aLinkEndedMidFrameLeavesNothingForTheNext()
    {
        IotServer server(port);
        QVERIFY(server.start("halfframe"));
        PublishReactor::setTickInterval(100);
        startBean();
        QTRY_COMPARE_WITH_TIMEOUT(server.count("close"), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("connect"), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bean->linkStatus(), 0, 5000);
        QTest::qWait(6000);
        QStringList closes;
        for (const QJsonObject &e : server.events("close"))
            closes << QString::number(e.value("code").toInt());
        QVERIFY2(closes.size() == 1, qPrintable("close codes seen: " + closes.join(", ")));
        QCOMPARE(server.count("connect"), 2);
        bean->reactor()->enqueue(OperateRecordPayload());
        QTRY_COMPARE_WITH_TIMEOUT(server.topics().last(), QStringLiteral("/device/record_operate"), 5000);
        QCOMPARE(server.count("close"), 1);
    }

    // Without a usable device-id key the warning is logged once a minute,
    // not at every connect of a link that keeps dropping.
    void aWrongKeyIsNotLoggedAtEveryConnect()
    {
        TestSupport::writeSiteSettings(QByteArray("{\"deviceIdKey\": \"short\"}"));
        IotServer server(port);
        QVERIFY(server.start("drop"));
        PublishReactor::setTickInterval(50);
        LogLines log;
        startBean();
        QTRY_VERIFY_WITH_TIMEOUT(server.count("connect") >= 10, 15000);
        bean->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!bean->reactor()->isRunning(), 5000);
        QCOMPARE(log.lines().filter("Key must be 16 bytes").size(), 1);
    }
};

RUVO_TEST_MAIN(PublishLinkTest)
#include "test_publish_link.moc"

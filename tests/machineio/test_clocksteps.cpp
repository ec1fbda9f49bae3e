// Steps of the wall clock (libfaketime on a helper process, the monotonic
// clock left alone) change no duration: a live Modbus connection is not
// closed as idle, the I/O watchdog does not hold the board, and a write
// failure line muted for a minute stays muted.

#include "tests/common/testsupport.h"
#include "tests/machineio/boardsimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <modbus/modbus.h>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void writeOffset(const QString &file, const QByteArray &offset)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(offset + '\n');
}

int count(const QByteArray &text, const char *line)
{
    return text.count(QByteArray(line));
}

} // namespace

class ClockStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void wallClockStepsChangeNoDuration_data()
    {
        QTest::addColumn<QByteArray>("step");
        QTest::newRow("two minutes forward") << QByteArray("+120");
        QTest::newRow("an hour back") << QByteArray("-3600");
    }

    void wallClockStepsChangeNoDuration()
    {
        QFETCH(QByteArray, step);
        TestSupport::clearWorkDir();
        BoardSimulator board;
        QVERIFY(board.isOpen());
        const quint16 port = freePort();
        // Idle connections closed after 5 s, swept every second.
        TestSupport::writeSiteSettings(QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, "
                                                      "\"modbusIdleSeconds\": 5}")
                                           .arg(board.slaveName)
                                           .arg(port)
                                           .toUtf8());
        const QString offsetFile = QDir::current().absoluteFilePath(QStringLiteral("faketime.txt"));
        writeOffset(offsetFile, "+0");

        // Before the helper: its end may still hand in output.
        QByteArray log;
        QProcess helper;
        connect(&helper, &QProcess::readyReadStandardError, this, [&] { log += helper.readAllStandardError(); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
        env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), offsetFile);
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        helper.setProcessEnvironment(env);
        helper.start(QStringLiteral(CLOCKSTEP_HELPER), QStringList());
        QVERIFY(helper.waitForStarted(10000));
        QVERIFY(QTest::qWaitFor([&helper] { return helper.canReadLine(); }, 30000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));

        modbus_t *client = modbus_new_tcp("127.0.0.1", port);
        modbus_set_slave(client, 1);
        modbus_set_response_timeout(client, 2, 0);
        QCOMPARE(modbus_connect(client), 0);
        uint16_t reg = 0;
        QCOMPARE(modbus_read_registers(client, 0, 1, &reg), 1);
        // A connection that never asks: idle, it goes after 5 s.
        QTcpSocket quiet;
        quiet.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(quiet.waitForConnected(5000));
        QVERIFY(QTest::qWaitFor([&board] { return board.polls().size() > 10; }, 10000));
        helper.write("fail\n");
        QVERIFY(QTest::qWaitFor([&log] { return log.contains("cannot write count.txt"); }, 10000));

        writeOffset(offsetFile, step);
        // Seven seconds of real time, the reader asking every second.
        int reads = 0;
        for (int k = 0; k < 7; ++k) {
            QTest::qWait(1000);
            reg = 0;
            if (modbus_read_registers(client, 0, 1, &reg) == 1 && reg == 0x1234)
                ++reads;
        }
        const bool quietClosed = quiet.state() == QAbstractSocket::UnconnectedState || quiet.waitForDisconnected(3000);
        helper.write("fail\n");
        const int pollsBefore = board.polls().size();
        QVERIFY(QTest::qWaitFor([&board, pollsBefore] { return board.polls().size() > pollsBefore + 10; }, 10000));
        modbus_close(client);
        modbus_free(client);
        helper.write("quit\n");
        QVERIFY(helper.waitForFinished(10000));
        log += helper.readAllStandardError();

        // The asking connection lived on, the silent one was closed.
        QVERIFY2(reads == 7, qPrintable(QStringLiteral("%1 of 7 reads\n").arg(reads) + QString::fromUtf8(log)));
        QVERIFY2(quietClosed, log.constData());
        QCOMPARE(count(log, "closed: no request within the idle time-out"), 1);
        QVERIFY2(count(log, "will timeout exit") == 0, log.constData());
        // The second failure came within the real minute: muted.
        QVERIFY2(count(log, "cannot write count.txt") == 1, log.constData());
    }
};

RUVO_TEST_MAIN(ClockStepsTest)
#include "test_clocksteps.moc"

// The monitor against the faults a plant brings: a PARAM.db that is no
// database and no factory copy to take its place (detection held until the
// operator has read the warning), a garbage RECORD.db (kept aside, a fresh
// one in use), and a client sending counter clears back to back (the board
// still polled, the GUI thread still working, one clear recorded a second).

#include "app/filesafety.h"
#include "machineio/iothread.h"
#include "machineio/modbusserver.h"
#include "tests/mainwindow/modbusclient.h"
#include "tests/machineio/threadedboard.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "mainwindow/menubtnwidget.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/messagebox.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = ThreadedBoard::Clock;

QByteArray garbage(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

class MonitorRobustnessTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;
    ThreadedBoard board;

    MoJuWizard *w() { return monitor.window; }

    int clearRecords()
    {
        return MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD"))
            .count(messageText(MSG_REC_COUNT_CLEARED));
    }

private slots:
    void initTestCase()
    {
        monitor.prepareFolder();
        // No factory parameters to fall back on, and a PARAM.db that is none.
        QFile::remove(QStringLiteral("paraGroup/default/PARAM.db"));
        writeFile(QStringLiteral("PARAM.db"), garbage(3000));
        writeFile(QStringLiteral("RECORD.db"), garbage(2000));
        TestSupport::writeSiteSettings(
            QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, \"modbusWriteClients\": [\"127.0.0.1\"]}")
                .arg(board.slaveName)
                .arg(monitor.modbusPort)
                .toUtf8());
        monitor.loadParameters();
        QVERIFY(ParameterManager::instance()->paramFileError);
        monitor.start();
        QVERIFY(w());
    }

    void cleanupTestCase() { monitor.stop(); }

    void parameterFileErrorHoldsDetection()
    {
        QCOMPARE(w()->cycle()->runState(), 3);
        QCOMPARE(MainWindowAccess::sideMenu(w())->mainButtons->findChild<QPushButton *>(QStringLiteral("pBtnStartStop"))->text(),
                 QStringLiteral("开始检测"));
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(0), 0);
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD"));
        QVERIFY(rows.contains(messageText(MSG_SYSTEM_PARAM_FILE_ERROR)));
        QVERIFY(QDir().entryList({QStringLiteral("PARAM.db.bad-*")}, QDir::Files).size() == 1);

        QString text;
        monitor.closeHoldingWarning(&text);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(text, messageText(MSG_SYSTEM_PARAM_FILE_ERROR));
        QCOMPARE(client.read(0), 1);
    }

    void brokenRecordDbIsKeptAside()
    {
        const QStringList aside = QDir().entryList({QStringLiteral("RECORD.db.bad-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(aside[0]);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage(2000));
        QString why;
        QCOMPARE(checkDatabaseFile(QStringLiteral("RECORD.db"), QStringLiteral("RECORD"), &why), DatabaseFileState::Sound);
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD"));
        QVERIFY(rows.contains(messageText(MSG_REC_FILE_MOVED_ASIDE).arg(QStringLiteral("RECORD.db"), aside[0])));
        const QStringList paramAside = QDir().entryList({QStringLiteral("PARAM.db.bad-*")}, QDir::Files);
        QVERIFY(rows.contains(messageText(MSG_REC_FILE_MOVED_ASIDE).arg(QStringLiteral("PARAM.db"), paramAside.value(0))));
    }

    // Three seconds of counter clears sent back to back: the board is polled
    // without a gap of a second, the detection passes go on, and the clear
    // is carried out and recorded at most once a second.
    void writeFloodKeepsTheBoardPolled()
    {
        QVERIFY(QTest::qWaitFor([this] { return board.polls().size() > 20; }, 10000));
        ProductionCounters n = w()->cycle()->counters();
        n.total = 12;
        n.ng = 3;
        w()->cycle()->setCounters(n);
        w()->PublishCounters();
        const int recordsBefore = clearRecords();

        // The GUI thread's own pulse: a timer that stops ticking means the
        // thread is drowning in queued work.
        QElapsedTimer guiClock;
        guiClock.start();
        qint64 lastTick = 0;
        qint64 longestTickGapMs = 0;
        QTimer pulse;
        connect(&pulse, &QTimer::timeout, this, [&] {
            longestTickGapMs = qMax(longestTickGapMs, guiClock.elapsed() - lastTick);
            lastTick = guiClock.elapsed();
        });
        pulse.start(50);

        std::atomic<bool> done{false};
        std::atomic<int> acknowledged{0};
        std::atomic<int> lastError{0};
        const Clock::time_point floodStart = Clock::now();
        std::thread flood([&] {
            modbus_t *ctx = modbus_new_tcp("127.0.0.1", monitor.modbusPort);
            modbus_set_slave(ctx, 1);
            modbus_set_response_timeout(ctx, 1, 0);
            if (modbus_connect(ctx) == 0) {
                const uint16_t one = 1;
                while (Clock::now() - floodStart < std::chrono::seconds(3)) {
                    if (modbus_write_registers(ctx, 0, 1, &one) == 1)
                        ++acknowledged;
                    else
                        lastError = errno;
                }
            } else {
                lastError = errno;
            }
            modbus_close(ctx);
            modbus_free(ctx);
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&done] { return done.load(); }, 20000));
        flood.join();
        const Clock::time_point floodEnd = Clock::now();
        QTest::qWait(500);
        pulse.stop();
        QVERIFY2(longestTickGapMs < 1000, qPrintable(QStringLiteral("the GUI thread stalled %1 ms").arg(longestTickGapMs)));
        // The detection passes kept the I/O thread's watchdog fed.
        QVERIFY(IOThread::nowSeconds() - g_controlPort->ioThread->heartbeat.loadRelaxed() <= 2);

        QVERIFY2(acknowledged > 200, qPrintable(QStringLiteral("only %1 writes: %2").arg(acknowledged.load()).arg(QString::fromLocal8Bit(modbus_strerror(lastError)))));
        // Polls all through the flood, never a second apart.
        std::vector<Clock::time_point> polls = board.polls();
        Clock::time_point previous = floodStart;
        qint64 longestGapMs = 0;
        for (const Clock::time_point &t : polls) {
            if (t < floodStart)
                continue;
            longestGapMs = qMax<qint64>(longestGapMs, std::chrono::duration_cast<std::chrono::milliseconds>(t - previous).count());
            previous = t;
            if (t > floodEnd)
                break;
        }
        QVERIFY2(previous > floodEnd, "the board was polled after the flood");
        QVERIFY2(longestGapMs < 1000, qPrintable(QStringLiteral("the board went %1 ms unpolled").arg(longestGapMs)));

        qInfo().noquote() << QStringLiteral("flood: %1 writes acknowledged; board unpolled at most %2 ms, GUI timer late at most %3 ms")
                                 .arg(acknowledged.load()).arg(longestGapMs).arg(longestTickGapMs);
        QCOMPARE(w()->cycle()->counters().total, 0);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(50, 2), (QVector<quint16>{0, 0}));
        const int recorded = clearRecords() - recordsBefore;
        QVERIFY2(recorded >= 1 && recorded <= 4, qPrintable(QStringLiteral("%1 clears recorded").arg(recorded)));
        QFile count(QStringLiteral("count.txt"));
        QVERIFY(count.open(QIODevice::ReadOnly));
        QCOMPARE(count.readAll(), QByteArray("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "));
    }
};

RUVO_TEST_MAIN(MonitorRobustnessTest)
#include "test_monitorrobustness.moc"

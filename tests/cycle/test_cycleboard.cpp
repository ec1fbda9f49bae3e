// The machine cycle on the real board link: ControlPort and its I/O thread
// against a board stand-in on a pseudo-terminal that answers on a thread of
// its own, as the machine's board does. A GUI thread held up (the pass
// stalled) or a board gone silent must never let the mould close on an
// opening nobody inspected. Output 0 idles at level 1, so a word with bit 0
// clear withholds the clamp. The words the board got are printed.

#include "app/appglobals.h"
#include "app/monotonic.h"
#include "app/params/sysparams.h"
#include "cycle/mouldcycle.h"
#include "machineio/controlport.h"
#include "machineio/modbusserver.h"
#include "tests/common/testsupport.h"
#include "tests/cycle/okcamera.h"
#include "tests/machineio/boardsimulator.h"

#include <QMutex>
#include <QSerialPort>
#include <QTcpServer>
#include <QThread>

#include <modbus/modbus.h>

#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr int kPatienceMs = 20000;

bool withheld(int word)
{
    return (word & 1) == 0;
}

// Counts the lines containing a text, from any thread.
QMutex g_linesMutex;
QStringList g_texts;
QVector<int> g_counts;
QStringList g_seen;
QtMessageHandler g_previousHandler = nullptr;
void countLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_linesMutex);
        for (int i = 0; i < g_texts.size(); ++i) {
            if (text.contains(g_texts[i])) {
                ++g_counts[i];
                g_seen << text;
            }
        }
    }
    g_previousHandler(type, context, text);
}
void countLinesOf(const QStringList &texts)
{
    QMutexLocker lock(&g_linesMutex);
    g_texts = texts;
    g_counts = QVector<int>(texts.size(), 0);
    g_seen.clear();
}
int linesOf(int i)
{
    QMutexLocker lock(&g_linesMutex);
    return g_counts.value(i);
}

struct Word {
    qint64 atMs;
    int word;
};

// The output words the board was sent, each change once, with its time.
QList<Word> outputWords(const BoardSimulator &board)
{
    const QList<QByteArray> frames = board.frames();
    const QList<qint64> times = board.frameTimes();
    QList<Word> words;
    for (int i = 0; i < frames.size() && i < times.size(); ++i) {
        const QByteArray &f = frames[i];
        const int word = quint8(f[2]) | (quint8(f[3]) << 8);
        if (quint8(f[1]) == 1 && (words.isEmpty() || words.last().word != word))
            words << Word{times[i], word};
    }
    return words;
}

QString describe(const QList<Word> &words, qint64 originMs)
{
    QStringList text;
    for (const Word &w : words)
        text << QStringLiteral("%1 at %2 ms").arg(w.word, 4, 16, QLatin1Char('0')).arg(w.atMs - originMs);
    return text.join(QStringLiteral(", "));
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class CycleBoardTest : public QObject
{
    Q_OBJECT

    OkCamera host;
    std::unique_ptr<BoardSimulator> board;
    std::unique_ptr<ControlPort> control;
    std::unique_ptr<MouldCycle> cycle;
    QByteArray siteExtra;

    // The monitor's start-up with the board reporting the mould closed:
    // detecting, the board sent the released word.
    void startMonitor()
    {
        board.reset(new BoardSimulator(BoardSimulator::Answering::OnItsOwnThread));
        QVERIFY(board->isOpen());
        TestSupport::writeSiteSettings("{\"serialPort\": \"" + board->slaveName.toUtf8() + "\"" + siteExtra + "}");
        control.reset(new ControlPort);
        QVERIFY(control->port->isOpen());
        cycle.reset(new MouldCycle);
        cycle->setPort(control.get());
        cycle->setHost(&host);
        cycle->setCameras(&host);
        cycle->setEvaluator(&host);
        cycle->awaitStartupInputs();
        cycle->restartDetect();
        cycle->startPasses();
        QVERIFY(control->StartIOThread(cycle.get(), &MouldCycle::inputChanged));
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
    }

private slots:
    void initTestCase()
    {
        if (!g_ioMutex)
            g_ioMutex = new QMutex;
        g_previousHandler = qInstallMessageHandler(countLines);
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    void init()
    {
        // A standard machine inspecting the cavity group only: the factory
        // debounce (0.1 s) and a cavity delay of 0.2 s after the opening.
        std::memset(&host.params, 0, sizeof host.params);
        for (int &idle : host.params.outputInitialState)
            idle = 1;
        host.params.detectGroupEnabled[1] = 1;
        host.params.debounceTime = 1;
        host.params.triggerDelay[1] = 2;
        host.evaluations.clear();
        g_liveParams = &host.params;
        g_sharedInputWord = g_sharedOutputWord = g_signalledOutputWord = 0;
        siteExtra.clear();
    }

    void cleanup()
    {
        cycle.reset();
        control.reset();
        board.reset();
    }

    // The GUI thread is held 2 s with the mould opening 0.5 s into the hold:
    // the I/O thread withholds the clamp within 400 ms of the opening, and
    // once the pass runs again the cycle inspects that opening and releases
    // the clamp on OK. With the pass on time the cycle withholds it itself
    // and the I/O thread does nothing.
    void openingDuringAStallIsWithheld_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("openingMs"); // into the hold
        QTest::newRow("GUI thread held 2 s, opening 0.5 s into it") << 2000 << 500;
        QTest::newRow("pass on time") << 0 << 0;
    }

    void openingDuringAStallIsWithheld()
    {
        QFETCH(int, holdMs);
        QFETCH(int, openingMs);
        countLinesOf({QStringLiteral("has not been taken by the cycle"), QStringLiteral("the cycle took the mould")});
        startMonitor();
        const qint64 start = monotonicMs();
        std::atomic<qint64> openedAt{0};
        std::thread machine([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(openingMs));
            openedAt = monotonicMs();
            board->inputs = 0x001;
        });
        if (holdMs > 0)
            QThread::msleep(unsigned(holdMs));
        machine.join();
        const qint64 holdEnded = monotonicMs();

        // The cycle inspects the opening and releases the clamp on OK.
        QTRY_VERIFY_WITH_TIMEOUT(host.evaluatedAt(1, openedAt) >= 0, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        const qint64 inspectedAt = host.evaluatedAt(1, openedAt);
        const QList<Word> words = outputWords(*board);
        qInfo().noquote() << QStringLiteral("opening at %1 ms, hold ended at %2 ms, inspected at %3 ms; words: %4")
                                 .arg(openedAt - start)
                                 .arg(holdEnded - start)
                                 .arg(inspectedAt - start)
                                 .arg(describe(words, start));

        // Released before the opening, withheld soon after it, released
        // once more only after the inspection, and nothing in between.
        QCOMPARE(words.size(), 3);
        QCOMPARE(words[0].word, 0xFFFF);
        QVERIFY(words[0].atMs < openedAt);
        QVERIFY(withheld(words[1].word));
        QVERIFY2(words[1].atMs - openedAt <= 400,
                 qPrintable(QStringLiteral("withheld %1 ms after the opening").arg(words[1].atMs - openedAt)));
        QCOMPARE(words[2].word, 0xFFFF);
        QVERIFY(words[2].atMs >= inspectedAt);
        QVERIFY(inspectedAt >= holdEnded);
        const int told = holdMs > 0 ? 1 : 0;
        QCOMPARE(linesOf(0), told);
        QCOMPARE(linesOf(1), told);
    }

    // The board reads its frames but stops reporting mid-run, and the mould
    // opens in the silence (and stays open: the clamp is withheld). It is
    // told once, register 0 reads 0 and every word the board gets withholds
    // the clamp; once it reports again it is told with how long, the cycle
    // inspects the opening and releases on OK, and register 0 reads 1.
    void silentBoardWithAnOpening()
    {
        countLinesOf({QStringLiteral("no input report from the board"), QStringLiteral("answers again after")});
        const quint16 modbusPort = freePort();
        siteExtra = QStringLiteral(", \"modbusPort\": %1").arg(modbusPort).toUtf8();
        startMonitor();
        ModbusServer server;
        QVERIFY(server.isListening());
        // As the window: running, and register 0 as the board is watched.
        server.setReadRegister(0, 1);
        server.setBoardWatched(control->boardWatched());
        connect(control.get(), &ControlPort::boardWatchChanged, &server, &ModbusServer::setBoardWatched);
        modbus_t *client = modbus_new_tcp("127.0.0.1", modbusPort);
        QVERIFY(client);
        modbus_set_slave(client, 1);
        QVERIFY(modbus_connect(client) == 0);
        const auto registerZero = [client] {
            uint16_t value = 0xFFFF;
            return modbus_read_registers(client, 0, 1, &value) == 1 ? int(value) : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(registerZero(), 1, kPatienceMs);

        const qint64 start = monotonicMs();
        board->answerPolls = false;
        QTRY_COMPARE_WITH_TIMEOUT(registerZero(), 0, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(withheld(board->outputs()), kPatienceMs);
        QTest::qWait(500);
        const qint64 openedAt = monotonicMs();
        board->inputs = 0x001;
        QTest::qWait(1500);
        const int sentInSilence = board->count(1);
        QCOMPARE(registerZero(), 0);
        QCOMPARE(host.evaluatedAt(1, start), qint64(-1));
        const qint64 answeredAt = monotonicMs();
        board->answerPolls = true;

        QTRY_VERIFY_WITH_TIMEOUT(host.evaluatedAt(1, answeredAt) >= 0, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(registerZero(), 1, kPatienceMs);
        modbus_close(client);
        modbus_free(client);
        const qint64 inspectedAt = host.evaluatedAt(1, answeredAt);
        const QList<Word> words = outputWords(*board);
        qInfo().noquote() << QStringLiteral("silent from 0 ms, opening at %1 ms, answering at %2 ms, inspected at %3 "
                                            "ms; words: %4")
                                 .arg(openedAt - start)
                                 .arg(answeredAt - start)
                                 .arg(inspectedAt - start)
                                 .arg(describe(words, start));

        // The silent board kept getting words, each withholding the clamp,
        // until the cycle had judged the opening it reported on answering.
        int inSilence = 0;
        const QList<QByteArray> frames = board->frames();
        const QList<qint64> times = board->frameTimes();
        for (int i = 0; i < frames.size(); ++i) {
            if (quint8(frames[i][1]) != 1 || times[i] < openedAt || times[i] > answeredAt)
                continue;
            ++inSilence;
            QVERIFY(withheld(quint8(frames[i][2])));
        }
        QVERIFY2(inSilence > 20, qPrintable(QString::number(inSilence)));
        QVERIFY(sentInSilence > 20);
        QCOMPARE(words.size(), 3);
        QCOMPARE(words[0].word, 0xFFFF);
        QVERIFY(withheld(words[1].word));
        QVERIFY(words[1].atMs < openedAt);
        QCOMPARE(words[2].word, 0xFFFF);
        QVERIFY(words[2].atMs >= inspectedAt);
        QCOMPARE(linesOf(0), 1);
        QCOMPARE(linesOf(1), 1);
    }
};

RUVO_TEST_MAIN(CycleBoardTest)
#include "test_cycleboard.moc"

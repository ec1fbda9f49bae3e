// The I/O board link and the I/O thread against a board simulator on a
// pseudo-terminal: the frames on the wire, the poll schedule, input reports
// taken apart at any boundary and through junk, the outputs sent back, and
// the watchdog that holds the traffic while the GUI thread is silent.

#include "app/appglobals.h"
#include "app/params/sysparams.h"
#include "app/platform.h"
#include "machineio/controlport.h"
#include "machineio/ioboardlink.h"
#include "machineio/iothread.h"
#include "tests/common/testsupport.h"
#include "tests/machineio/boardsimulator.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QSerialPort>

#include <cstring>
#include <memory>

#include <sys/resource.h>

namespace {

// Waits end as soon as their condition holds; the bound only matters on a
// machine so busy that the I/O thread hardly runs.
constexpr int kPatienceMs = 20000;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The input word of the last sound report in bytes, as the board link
// reads them.
int lastReport(const QByteArray &bytes)
{
    int word = -1;
    for (int i = 0; i + 8 <= bytes.size();) {
        const QByteArray f = bytes.mid(i, 8);
        if (f == BoardSimulator::reply(quint8(f[1]), quint8(f[2]), quint8(f[3]), quint8(f[4]), quint8(f[5]))) {
            if (f[1] == 2)
                word = quint8(f[2]) | ((quint8(f[3]) & 3) << 8);
            i += 8;
        } else {
            ++i;
        }
    }
    return word;
}

int sharedInputWord()
{
    QMutexLocker lock(g_ioMutex);
    return g_sharedInputWord;
}

// Counts the watchdog's warnings, wherever they are logged from.
QAtomicInt g_watchdogWarnings;
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
QAtomicInt g_lossLines;
QAtomicInt g_recoveryLines;
void countLineMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("io board: serial line")) && text.contains(QLatin1String("lost")))
        g_lossLines.fetchAndAddRelaxed(1);
    if (type == QtInfoMsg && text.contains(QLatin1String("io board: serial line")) && text.contains(QLatin1String("open again")))
        g_recoveryLines.fetchAndAddRelaxed(1);
    g_previousHandler.load()(type, context, text);
}

// CPU seconds the whole process has used (every thread).
double cpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QAtomicInt g_watchdogClears;
void countWatchdog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("controlport_thread - main_thread > 10s will timeout exit")))
        g_watchdogWarnings.fetchAndAddRelaxed(1);
    if (type == QtInfoMsg && text.contains(QLatin1String("the main thread answers again")))
        g_watchdogClears.fetchAndAddRelaxed(1);
    g_previousHandler.load()(type, context, text);
}

// Counts the lines containing each of a few texts while it lives.
class LineCounter
{
public:
    explicit LineCounter(const QStringList &texts)
    {
        QMutexLocker lock(&s_mutex);
        s_texts = texts;
        s_counts = QVector<int>(texts.size(), 0);
        s_previous = qInstallMessageHandler(count);
    }
    ~LineCounter() { qInstallMessageHandler(s_previous); }
    int operator[](int i) const
    {
        QMutexLocker lock(&s_mutex);
        return s_counts.value(i);
    }
    QString last(int i) const
    {
        QMutexLocker lock(&s_mutex);
        return s_last.value(i);
    }

private:
    static void count(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        {
            QMutexLocker lock(&s_mutex);
            for (int i = 0; i < s_texts.size(); ++i) {
                if (text.contains(s_texts[i])) {
                    ++s_counts[i];
                    s_last[i] = text;
                }
            }
        }
        s_previous(type, context, text);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_texts;
    static inline QVector<int> s_counts;
    static inline QHash<int, QString> s_last;
    static inline QtMessageHandler s_previous = nullptr;
};

// The outputs the board was sent, in order, each run of one word once.
QList<int> outputRuns(const QList<QByteArray> &frames)
{
    QList<int> runs;
    for (const QByteArray &f : frames) {
        const int word = quint8(f[2]) | (quint8(f[3]) << 8);
        if (quint8(f[1]) == 1 && (runs.isEmpty() || runs.last() != word))
            runs << word;
    }
    return runs;
}

QString hexWords(const QList<int> &words)
{
    QStringList text;
    for (int w : words)
        text << QString::number(w, 16);
    return text.join(' ');
}

} // namespace

// Stands in for the main window's detection pass.
class RunReceiver : public QObject
{
    Q_OBJECT
public:
    int runs = 0;
public slots:
    void Run() { ++runs; }
};

class IOBoardTest : public QObject
{
    Q_OBJECT

    SysParams params;
    std::unique_ptr<BoardSimulator> board;
    std::unique_ptr<ControlPort> control;
    RunReceiver receiver;
    QTimer heartbeatTimer;

    void startBoard(bool answerPolls)
    {
        board->answerPolls = answerPolls;
        control.reset(new ControlPort);
        QVERIFY(control->port->isOpen());
        control->StartIOThread(&receiver, &RunReceiver::Run);
        // The main loop's sign of life, as every detection pass gives it.
        heartbeatTimer.start();
    }
    // ... its first report taken and the released word a pass applied.
    void startReleased()
    {
        startBoard(true);
        QTRY_VERIFY_WITH_TIMEOUT((control->CheckInputEdge(0), control->inputsKnown()), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT((pass(), board->outputs() == 0xFFFF), kPatienceMs);
    }
    // Sends bytes, then a sentinel report; once the sentinel's input word
    // shows, everything before it has been dealt with.
    void sendAndSettle(const QByteArray &bytes)
    {
        board->send(bytes);
        board->send(BoardSimulator::inputReport(0x2AA));
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x2AA, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(receiver.runs > 0, kPatienceMs);
    }

    // The cycle's pass as the port sees it: every input's edges taken, then
    // the description published. Its own word never withholds the clamp, so
    // whatever the board gets withheld comes from the I/O thread.
    void pass(bool applies = true, qint64 undecidedSince = -1)
    {
        for (int i = 0; i < 10; ++i)
            control->CheckInputEdge(i);
        control->publishOpeningGuard(0x1, applies, undecidedSince);
    }
    // ... and waits until the I/O thread has gone round with it.
    void passAndSettle(bool applies = true)
    {
        pass(applies);
        const int polls = board->polls().size();
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > polls + 2, kPatienceMs);
    }

private slots:
    void initTestCase()
    {
        if (!g_ioMutex)
            g_ioMutex = new QMutex;
        heartbeatTimer.setInterval(500);
        connect(&heartbeatTimer, &QTimer::timeout, this, [this] {
            if (control)
                control->Heartbeat();
        });
    }

    void init()
    {
        std::memset(&params, 0, sizeof params);
        for (int &idle : params.outputInitialState)
            idle = 1;
        g_liveParams = &params;
        g_sharedInputWord = g_sharedOutputWord = g_signalledOutputWord = 0;
        receiver.runs = 0;
        board.reset(new BoardSimulator);
        QVERIFY(board->isOpen());
        TestSupport::writeSiteSettings("{\"serialPort\": \"" + board->slaveName.toUtf8() + "\"}");
    }

    void cleanup()
    {
        heartbeatTimer.stop();
        control.reset();
        board.reset();
        // Signals the stopped I/O thread left queued belong to this case,
        // not to the next one's count.
        QCoreApplication::sendPostedEvents(&receiver);
    }

    void portNames_data()
    {
        QTest::addColumn<int>("ioComPort");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("comName");
        QTest::addColumn<QString>("device");
        QTest::newRow("index 0") << 0 << QByteArray("{}") << "COM1" << "/dev/ttyS0";
        QTest::newRow("index 8") << 8 << QByteArray("{}") << "COM9" << "/dev/ttyS8";
        QTest::newRow("site setting") << 8 << QByteArray("{\"serialPort\": \"/dev/ttyUSB3\"}") << "COM9"
                                      << "/dev/ttyUSB3";
    }

    void portNames()
    {
        QFETCH(int, ioComPort);
        QFETCH(QByteArray, setting);
        QFETCH(QString, comName);
        QFETCH(QString, device);
        TestSupport::writeSiteSettings(setting);
        QCOMPARE(ioBoardPortName(ioComPort), comName);
        QCOMPARE(Platform::serialDevice(ioBoardPortName(ioComPort)), device);
    }

    void fixedFrames_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("poll inputs") << 2 << 0 << hex("5F 02 00 00 61 F5");
        QTest::newRow("first data request") << 3 << 0 << hex("5F 03 00 00 62 F5");
        QTest::newRow("second data request") << 4 << 0 << hex("5F 04 00 00 63 F5");
        QTest::newRow("set outputs 0xFFFF, sum 0x25E") << 1 << 0xFFFF << hex("5F 01 FF FF 5E F5");
        QTest::newRow("set outputs 0xFFFD") << 1 << 0xFFFD << hex("5F 01 FD FF 5C F5");
    }

    void fixedFrames()
    {
        QFETCH(int, command);
        QFETCH(int, value);
        QFETCH(QByteArray, frame);
        uint8_t built[IOBoard::kCommandFrameSize];
        buildIOBoardFrame(uint8_t(command), uint16_t(value), built);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(built), 6).toHex(' '), frame.toHex(' '));
        QCOMPARE(BoardSimulator::inputReport(0x001, 0x3FF).toHex(' '), hex("5F 02 01 00 FF 03 64 F5").toHex(' '));
    }

    void pollScheduleAndOutputs()
    {
        startBoard(true);
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() >= 212, 3 * kPatienceMs);
        const QList<QByteArray> polls = board->polls();
        for (int i = 0; i < 212; ++i) {
            const QByteArray expected = i == 199 ? hex("5F 03 00 00 62 F5")
                                        : i == 209 ? hex("5F 04 00 00 63 F5")
                                                   : hex("5F 02 00 00 61 F5");
            QVERIFY2(polls.at(i) == expected, qPrintable(QStringLiteral("poll %1: %2").arg(i + 1)
                                                              .arg(QString::fromLatin1(polls.at(i).toHex(' ')))));
        }
        // Every answered poll has the outputs sent back: all idle, 0xFFFF.
        QVERIFY(board->count(1) > 100);
        for (const QByteArray &f : board->frames()) {
            if (quint8(f[1]) == 1)
                QCOMPARE(f.toHex(' '), hex("5F 01 FF FF 5E F5").toHex(' '));
        }
        QCOMPARE(board->strayBytes(), 0);
    }

    void outputChangeReachesTheBoard()
    {
        startBoard(true);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        control->SetOutput(1, true);
        QCOMPARE(board->outputs(), 0xFFFF); // not before it is applied
        control->ApplyOutputs();
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFD, kPatienceMs);
        QByteArray lastOutputs;
        for (const QByteArray &f : board->frames()) {
            if (quint8(f[1]) == 1)
                lastOutputs = f;
        }
        QCOMPARE(lastOutputs.toHex(' '), hex("5F 01 FD FF 5C F5").toHex(' '));
    }

    void inputReportSignalsOnce()
    {
        startBoard(false);
        board->send(hex("5F 02 01 00 FF 03 64 F5"));
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x001, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.runs, 1, kPatienceMs);
        // The report is answered with the outputs; a repeat changes nothing.
        QTRY_COMPARE_WITH_TIMEOUT(board->count(1), 1, kPatienceMs);
        board->send(hex("5F 02 01 00 FF 03 64 F5"));
        QTRY_COMPARE_WITH_TIMEOUT(board->count(1), 2, kPatienceMs);
        QCoreApplication::processEvents();
        QCOMPARE(receiver.runs, 1);
        QCOMPARE(sharedInputWord(), 0x001);
        // Only the low two bits of d1 are input bits.
        board->send(BoardSimulator::reply(2, 0x00, 0xFF, 0xFF, 0x03));
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x300, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.runs, 2, kPatienceMs);
    }

    // At start-up the board is sent no output word until the cycle has seen
    // its inputs: it keeps the word the last run left it.
    void heldWordIsNotSent()
    {
        board->inputs = 0x001;
        control.reset(new ControlPort);
        QVERIFY(control->port->isOpen());
        control->holdOutputWord(true);
        control->StartIOThread(&receiver, &RunReceiver::Run);
        heartbeatTimer.start();
        QVERIFY(!control->inputsKnown());
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x001, kPatienceMs);
        QVERIFY(control->CheckInputEdge(0));
        QVERIFY(control->inputsKnown());
        QVERIFY(control->GetIO(false, 0));
        control->SetOutput(0, true);
        control->ApplyOutputs();
        const int polls = board->polls().size();
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > polls + 20, kPatienceMs);
        QCOMPARE(board->count(1), 0);
        control->holdOutputWord(false);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFE, kPatienceMs);
    }

    // The board's first report tells which outputs it kept from before (the
    // last run's word): the cycle reads them through the port, as active or
    // idle by each output's idle level. Later reports change nothing of it.
    void firstReportEchoIsKept_data()
    {
        QTest::addColumn<int>("idle0");  // idle level of output 0
        QTest::addColumn<int>("echo");   // the outputs the first report echoes
        QTest::addColumn<bool>("clampKept");
        QTest::addColumn<bool>("alarmKept");

        QTest::newRow("all idle") << 1 << 0x3FF << false << false;
        QTest::newRow("clamp withheld (active low)") << 1 << 0x3FE << true << false;
        QTest::newRow("clamp and alarm (an NG review)") << 1 << 0x3FA << true << true;
        QTest::newRow("output 0 idles low: level 0 is idle") << 0 << 0x3FE << false << false;
    }

    void firstReportEchoIsKept()
    {
        QFETCH(int, idle0);
        QFETCH(int, echo);
        params.outputInitialState[0] = idle0;
        startBoard(false);
        control->holdOutputWord(true);
        QVERIFY(!control->echoedActive(0));
        board->send(BoardSimulator::inputReport(0x001, echo));
        QTRY_VERIFY_WITH_TIMEOUT((control->CheckInputEdge(0), control->inputsKnown()), kPatienceMs);
        QTEST(control->echoedActive(0), "clampKept");
        QTEST(control->echoedActive(2), "alarmKept");
        QVERIFY(!control->echoedActive(1));
        // Another report with other outputs: the first one's stay.
        board->send(BoardSimulator::inputReport(0x002, echo ^ 0x005));
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x002, kPatienceMs);
        control->CheckInputEdge(1);
        QTEST(control->echoedActive(0), "clampKept");
        QTEST(control->echoedActive(2), "alarmKept");
        // A new port (the next run) waits for its own first report.
        control.reset(new ControlPort);
        QVERIFY(!control->echoedActive(0));
    }

    // A mould-open pulse the board reports and takes back before the main
    // loop looks again is still one opening: the I/O thread latched it.
    void pulseBetweenTwoLooksIsOneEdge()
    {
        startBoard(false);
        QVERIFY(!control->CheckInputEdge(0));
        board->send(BoardSimulator::inputReport(0x001));
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x001, kPatienceMs);
        board->send(BoardSimulator::inputReport(0x000));
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), 0x000, kPatienceMs);
        QVERIFY(control->CheckInputEdge(0));
        QVERIFY(!control->CheckInputEdge(0));
        QVERIFY(!control->GetIO(false, 0));
    }

    void reassembly_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks"); // each read by the monitor on its own
        QTest::addColumn<QList<int>>("inputWords");    // the reports taken, in order

        const auto report = [](int inputs) { return BoardSimulator::inputReport(inputs); };
        const QByteArray third = report(0x003);
        QTest::newRow("two frames and three bytes of a third")
            << QList<QByteArray>{report(0x001) + report(0x002) + third.left(3), third.mid(3)}
            << QList<int>{0x001, 0x002, 0x003};
        QTest::newRow("stream starting 00 5F 5F 02")
            << QList<QByteArray>{hex("00 5F") + report(0x005)} << QList<int>{0x005};
        QTest::newRow("junk between frames")
            << QList<QByteArray>{report(0x001) + hex("12 F5 5F 00 5F 02") + report(0x002) + hex("5F") + report(0x003)}
            << QList<int>{0x001, 0x002, 0x003};
        QByteArray badSum = report(0x011);
        badSum[6] = char(badSum[6] + 1);
        QTest::newRow("wrong checksum") << QList<QByteArray>{badSum + report(0x012)} << QList<int>{0x012};
        QByteArray shortFrame = report(0x021);
        shortFrame.remove(4, 1);
        QTest::newRow("one byte dropped") << QList<QByteArray>{shortFrame + report(0x022)} << QList<int>{0x022};
        QTest::newRow("wrong end byte")
            << QList<QByteArray>{report(0x031).left(7) + hex("F4") + report(0x032)} << QList<int>{0x032};
        QTest::newRow("data values and unknown types are only taken off")
            << QList<QByteArray>{BoardSimulator::reply(3, 1, 2, 3, 4) + BoardSimulator::reply(4, 5, 6, 7, 8)
                                 + BoardSimulator::reply(9, 0x41, 0, 0, 0) + report(0x041)}
            << QList<int>{0x041};
        for (int cut = 1; cut < 8; ++cut) {
            const QByteArray frame = report(0x100 + cut);
            QTest::newRow(qPrintable(QStringLiteral("split after byte %1").arg(cut)))
                << QList<QByteArray>{frame.left(cut), frame.mid(cut)} << QList<int>{0x100 + cut};
        }
        // Random bytes with no sound input report in them, more than the
        // reassembly buffer holds.
        QRandomGenerator random(13);
        QByteArray burst(2000, '\0');
        for (char &b : burst)
            b = char(random.bounded(256));
        for (int i = 0; i + 8 <= burst.size(); ++i) {
            if (BoardSimulator::reply(quint8(burst[i + 1]), quint8(burst[i + 2]), quint8(burst[i + 3]),
                                      quint8(burst[i + 4]), quint8(burst[i + 5]))
                == burst.mid(i, 8))
                burst[i] = 0;
        }
        QTest::newRow("2,000-byte burst") << QList<QByteArray>{burst, report(0x0F0)} << QList<int>{0x0F0};
        QTest::newRow("2,000-byte burst and a report in one piece")
            << QList<QByteArray>{burst + report(0x0F1)} << QList<int>{0x0F1};
    }

    void reassembly()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, inputWords);
        startBoard(false);
        for (int i = 0; i < chunks.size(); ++i) {
            QByteArray chunk = chunks.at(i);
            if (i + 1 < chunks.size()) {
                // A report in front makes it visible when the monitor has
                // read this chunk (one write arrives as one piece).
                chunk.prepend(BoardSimulator::inputReport(0x3C0 + i));
                board->send(chunk);
                QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), lastReport(chunk), kPatienceMs);
            } else {
                board->send(chunk);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(sharedInputWord(), inputWords.last(), kPatienceMs);
        // Each report taken changed the word once, each marker and the
        // sentinel once more: nothing else was taken for a report.
        sendAndSettle(QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(receiver.runs, int(chunks.size() - 1 + inputWords.size() + 1), kPatienceMs);
    }

    void watchdogHoldsTheTraffic()
    {
        startBoard(true);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        g_watchdogWarnings.storeRelaxed(0);
        g_watchdogClears.storeRelaxed(0);
        TestSupport::chainMessageHandler(countWatchdog, g_previousHandler);
        heartbeatTimer.stop();
        control->ioThread->heartbeat.storeRelaxed(IOThread::nowSeconds() - 20);
        QTRY_VERIFY_WITH_TIMEOUT(g_watchdogWarnings.loadRelaxed() >= 1, kPatienceMs);
        // Held: an output change does not reach the board, although reports
        // wait on the line; the hold is told once, however many of its
        // one-second rounds go by.
        control->SetOutput(2, true);
        control->ApplyOutputs();
        QTest::qWait(3500);
        const int warningsWhileHeld = g_watchdogWarnings.loadRelaxed();
        const int outputsWhileHeld = board->outputs();
        control->Heartbeat();
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFB, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(g_watchdogClears.loadRelaxed(), 1, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > 20, kPatienceMs);
        qInstallMessageHandler(g_previousHandler.load());
        QCOMPARE(outputsWhileHeld, 0xFFFF);
        QCOMPARE(warningsWhileHeld, 1);
        QCOMPARE(g_watchdogWarnings.loadRelaxed(), 1);
        QCOMPARE(g_watchdogClears.loadRelaxed(), 1);
    }

    // A mould opening that no pass takes is withheld by the I/O thread, at
    // the clamp's levels (its idle level, the spare output doubling it),
    // from the opening's raw bit (its inversion, the spare input standing
    // in for it), until a pass has taken it; never in pulse mode.
    void openingNotTakenIsWithheld_data()
    {
        QTest::addColumn<int>("idle0");       // SysParams.outputInitialState[0]
        QTest::addColumn<int>("invert0");     // SysParams.inputInvert[0]
        QTest::addColumn<int>("spareInput");  // SysParams.spareInputFunction
        QTest::addColumn<int>("spareOutput"); // SysParams.spareOutputFunction
        QTest::addColumn<int>("closed");      // the board's inputs, mould closed
        QTest::addColumn<int>("open");        // ... and open
        QTest::addColumn<bool>("applies");    // not in pulse mode
        QTest::addColumn<int>("released");    // the word the cycle keeps
        QTest::addColumn<int>("withheld");    // what the board gets meanwhile
        QTest::newRow("factory levels") << 1 << 0 << 0 << 0 << 0x000 << 0x001 << true << 0xFFFF << 0xFFFE;
        QTest::newRow("input inverted, clamp withheld at level 1")
            << 0 << 1 << 0 << 0 << 0x001 << 0x000 << true << 0xFFFE << 0xFFFF;
        QTest::newRow("spare input and output stand for them")
            << 1 << 0 << 1 << 1 << 0x001 << 0x008 << true << 0xFFFF << 0xFFF6;
        QTest::newRow("pulse mode") << 1 << 0 << 0 << 0 << 0x000 << 0x001 << false << 0xFFFF << 0xFFFF;
    }

    void openingNotTakenIsWithheld()
    {
        QFETCH(int, idle0);
        QFETCH(int, invert0);
        QFETCH(int, spareInput);
        QFETCH(int, spareOutput);
        QFETCH(int, closed);
        QFETCH(int, open);
        QFETCH(bool, applies);
        QFETCH(int, released);
        QFETCH(int, withheld);
        params.outputInitialState[0] = idle0;
        params.inputInvert[0] = invert0;
        params.spareInputFunction = spareInput;
        params.spareOutputFunction = spareOutput;
        board->inputs = closed;
        LineCounter lines({QStringLiteral("has not been taken by the cycle"), QStringLiteral("the cycle took")});
        startBoard(true);
        QTRY_VERIFY_WITH_TIMEOUT((control->CheckInputEdge(0), control->inputsKnown()), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT((pass(applies), board->outputs() == released), kPatienceMs);
        passAndSettle(applies);

        // No pass from here on: the GUI thread is stalled.
        board->inputs = open;
        if (applies) {
            QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), withheld, kPatienceMs);
        } else {
            QTest::qWait(1000);
            QCOMPARE(board->outputs(), released);
        }
        QTest::qWait(200);
        QCOMPARE(board->outputs(), withheld);

        // A pass takes the opening: the board gets the cycle's word again.
        pass(applies);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), released, kPatienceMs);
        const QList<int> words = outputRuns(board->frames());
        const QList<int> expected = applies ? QList<int>{released, withheld, released} : QList<int>{released};
        QVERIFY2(words == expected, qPrintable(hexWords(words)));
        QCOMPARE(lines[0], applies ? 1 : 0);
        QCOMPARE(lines[1], applies ? 1 : 0);
    }

    // The link ends (the program's stop) while the I/O thread withholds the
    // clamp for an opening no pass took: the last word keeps it withheld.
    void stopKeepsWhatTheThreadWithheld()
    {
        startReleased();
        passAndSettle();
        board->inputs = 0x001;
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFE, kPatienceMs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the last word keeps the clamp withheld"));
        control->stopIOThread();
        QTRY_VERIFY_WITH_TIMEOUT(board->frames().size() > 0 && quint8(board->frames().last()[1]) == 1, kPatienceMs);
        QCOMPARE(board->outputs(), 0xFFFE);
        QCOMPARE(control->outputWord & 0x3FF, 0x3FF);
    }

    // A pass that runs, with the opening still in its debounce, is no
    // stall however long the debounce takes; the pass stopping inside it is.
    void openingInItsDebounceWaitsForThePass()
    {
        startReleased();
        passAndSettle();
        board->inputs = 0x001;
        // Taken by a pass that starts its debounce.
        QTRY_VERIFY_WITH_TIMEOUT((control->CheckInputEdge(0), control->GetIO(false, 0)), kPatienceMs);
        const qint64 edgeAt = control->InputEdgeTime(0);
        QVERIFY(edgeAt > 0);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 1000) {
            pass(true, edgeAt);
            QTest::qWait(50);
        }
        QCOMPARE(board->outputs(), 0xFFFF);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFE, kPatienceMs);
        // Judged no opening by the pass: its word goes out.
        pass();
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        QCOMPARE(outputRuns(board->frames()), (QList<int>{0xFFFF, 0xFFFE, 0xFFFF}));
    }

    // A board that reads its frames but stops reporting is lost: told once,
    // the status says the monitor does not watch, and every frame it is
    // sent withholds the clamp until it reports again and the pass has
    // taken that report; told again, with how long it was silent.
    void silentBoardIsLost()
    {
        LineCounter lines({QStringLiteral("no input report from the board"), QStringLiteral("answers again after")});
        QTimer passes;
        connect(&passes, &QTimer::timeout, this, [this] { pass(); });
        startBoard(true);
        QTRY_VERIFY_WITH_TIMEOUT((control->CheckInputEdge(0), control->inputsKnown()), kPatienceMs);
        passes.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(control->boardWatched() && board->outputs() == 0xFFFF, kPatienceMs);
        QCOMPARE(lines[0], 0);

        board->answerPolls = false;
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFE, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!control->boardWatched(), kPatienceMs);
        // Sent without a report to answer, again and again.
        const int sent = board->count(1);
        QTest::qWait(500);
        QVERIFY2(board->count(1) > sent + 10, qPrintable(QStringLiteral("%1 -> %2").arg(sent).arg(board->count(1))));
        QCOMPARE(lines[0], 1);
        QCOMPARE(lines[1], 0);

        board->answerPolls = true;
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(control->boardWatched(), kPatienceMs);
        passes.stop();
        QCOMPARE(lines[0], 1);
        QCOMPARE(lines[1], 1);
        QVERIFY2(QRegularExpression(QStringLiteral("after \\d+\\.\\d s")).match(lines.last(1)).hasMatch(),
                 qPrintable(lines.last(1)));
        QCOMPARE(outputRuns(board->frames()), (QList<int>{0xFFFF, 0xFFFE, 0xFFFF}));
    }

    // The watchdog holds the traffic: the last word the board gets before
    // it withholds the clamp, opening or not, while the cycle withholds it.
    void watchdogHoldEndsOnAWithheldWord()
    {
        startReleased();
        heartbeatTimer.stop();
        control->ioThread->heartbeat.storeRelaxed(IOThread::nowSeconds() - 20);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFE, kPatienceMs);
        const int frames = board->frameCount();
        QTest::qWait(1500);
        QCOMPARE(board->frameCount(), frames);
        control->Heartbeat();
        heartbeatTimer.start();
        QTRY_VERIFY_WITH_TIMEOUT((pass(), board->outputs() == 0xFFFF), kPatienceMs);
        QCOMPARE(outputRuns(board->frames()), (QList<int>{0xFFFF, 0xFFFE, 0xFFFF}));
    }

    void closedPortLeavesTheWordsWorking()
    {
        TestSupport::writeSiteSettings("{\"serialPort\": \"/nonexistent/ttyIO\"}");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port.*/nonexistent/ttyIO"));
        control.reset(new ControlPort);
        QVERIFY(!control->port->isOpen());
        control->StartIOThread(&receiver, &RunReceiver::Run);
        control->SetOutput(2, true);
        control->ApplyOutputs();
        {
            QMutexLocker lock(g_ioMutex);
            QCOMPARE(g_sharedOutputWord & 0x3FF, 0x3FB);
        }
        QTest::qWait(100);
        QCOMPARE(board->frameCount(), 0);
    }

    // The adapter unplugged (device node gone, the line failing) and plugged
    // in again: the thread closes the port, logs the loss once, waits
    // without spinning, and polls again once the device is back.
    void lostLineIsOpenedAgain()
    {
        const QString link = QDir::current().filePath(QStringLiteral("ttyBoard"));
        QFile::remove(link);
        QVERIFY(QFile::link(board->slaveName, link));
        TestSupport::writeSiteSettings("{\"serialPort\": \"" + link.toUtf8() + "\"}");
        startBoard(true);
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > 5, kPatienceMs);

        g_lossLines.storeRelaxed(0);
        g_recoveryLines.storeRelaxed(0);
        TestSupport::chainMessageHandler(countLineMessages, g_previousHandler);
        QFile::remove(link);
        board.reset(); // the line fails as well: the other end is gone
        QTRY_COMPARE_WITH_TIMEOUT(g_lossLines.loadRelaxed(), 1, kPatienceMs);
        const double cpuBefore = cpuSeconds();
        QTest::qWait(2500);
        const double cpuUsed = cpuSeconds() - cpuBefore;
        QCOMPARE(g_lossLines.loadRelaxed(), 1);
        QCOMPARE(g_recoveryLines.loadRelaxed(), 0);
        QVERIFY2(cpuUsed < 1.0, qPrintable(QStringLiteral("%1 CPU seconds in 2.5 s without a line").arg(cpuUsed)));

        board.reset(new BoardSimulator);
        QVERIFY(QFile::link(board->slaveName, link));
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > 5, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(board->outputs(), 0xFFFF, kPatienceMs);
        qInstallMessageHandler(g_previousHandler.load());
        QCOMPARE(g_recoveryLines.loadRelaxed(), 1);
        QCOMPARE(g_lossLines.loadRelaxed(), 1);
        QFile::remove(link);
    }

    // Before the I/O thread runs (the start-up question open) a line that
    // goes away must not keep the GUI thread busy.
    void lostLineBeforeTheThreadRunsIsQuiet()
    {
        control.reset(new ControlPort);
        QVERIFY(control->port->isOpen());
        board.reset();
        const double cpuBefore = cpuSeconds();
        QTest::qWait(1500);
        const double cpuUsed = cpuSeconds() - cpuBefore;
        QVERIFY2(cpuUsed < 0.6, qPrintable(QStringLiteral("%1 CPU seconds in 1.5 s").arg(cpuUsed)));
        // Once the thread runs it finds the line gone and says so, once.
        g_lossLines.storeRelaxed(0);
        TestSupport::chainMessageHandler(countLineMessages, g_previousHandler);
        control->StartIOThread(&receiver, &RunReceiver::Run);
        heartbeatTimer.start();
        QTRY_COMPARE_WITH_TIMEOUT(g_lossLines.loadRelaxed(), 1, kPatienceMs);
        QTest::qWait(1500);
        qInstallMessageHandler(g_previousHandler.load());
        QCOMPARE(g_lossLines.loadRelaxed(), 1);
    }

    // A port that could not be opened at start-up is tried again each second.
    void portMissingAtStartIsOpenedLater()
    {
        const QString link = QDir::current().filePath(QStringLiteral("ttyLater"));
        QFile::remove(link);
        TestSupport::writeSiteSettings("{\"serialPort\": \"" + link.toUtf8() + "\"}");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port.*ttyLater"));
        control.reset(new ControlPort);
        QVERIFY(!control->port->isOpen());
        control->StartIOThread(&receiver, &RunReceiver::Run);
        heartbeatTimer.start();
        QTest::qWait(1200);
        QCOMPARE(board->frameCount(), 0);
        QVERIFY(QFile::link(board->slaveName, link));
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > 5, kPatienceMs);
        QFile::remove(link);
    }

    // Without a receiver for its input changes the start is an error the
    // caller sees; the board is polled all the same.
    void startWithoutReceiverIsAnError()
    {
        control.reset(new ControlPort);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("input changes reach no receiver"));
        QVERIFY(!control->StartIOThread(nullptr, {}));
        QTRY_VERIFY_WITH_TIMEOUT(board->polls().size() > 0, kPatienceMs);
    }
};

RUVO_TEST_MAIN(IOBoardTest)
#include "test_ioboard.moc"

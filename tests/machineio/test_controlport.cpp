// The bit rules of ControlPort: output levels from the idle levels, the
// spare channels, input inversion and edges, and the release of the safety
// door on a standard machine. The board's port does not open here; every
// operation works on the words alone.

#include "app/appglobals.h"
#include "app/params/sysparams.h"
#include "machineio/controlport.h"
#include "tests/common/testsupport.h"

#include <QMutex>
#include <QSignalSpy>

#include <cstring>
#include <memory>

// Each data row is a little script of operations, run on a fresh ControlPort and then compared
// with the expected words, edges and signals. The port works on process-wide globals, so a test
// sets those it depends on before it constructs the port. g_liveParams points at the member
// params, which outlives every port made here.
class ControlPortTest : public QObject
{
    Q_OBJECT
    SysParams params;

private slots:
    void initTestCase()
    {
        if (!g_ioMutex)
            g_ioMutex = new QMutex;
        // The path cannot be opened, so no thread or board changes the words behind a row's back.
        TestSupport::writeSiteSettings("{\"serialPort\": \"/nonexistent/ttyIO\"}");
    }

    void bitRules_data()
    {
        QTest::addColumn<int>("machineType");
        QTest::addColumn<int>("idle");   // bit i: idle level of output i
        QTest::addColumn<int>("invert"); // bit i: input i inverted (0..8)
        QTest::addColumn<int>("spareIn");
        QTest::addColumn<int>("spareOut");
        // S<i>+ / S<i>- set output i active / idle, R resets, A applies,
        // I<hex> is the input word the I/O thread hands over, P<hex> the
        // word it publishes from a board report (with its edges), E<i>
        // checks input i for an edge.
        QTest::addColumn<QString>("ops");
        QTest::addColumn<int>("outputs"); // low ten bits of the output word
        QTest::addColumn<QString>("edges");
        QTest::addColumn<int>("inputs"); // GetIO of inputs 0..9 as bits
        QTest::addColumn<bool>("released");
        QTest::addColumn<int>("signalCount");

        QTest::newRow("defaults after construction") << 0 << 0x3FF << 0 << 0 << 0 << "" << 0x3FF << "" << 0 << false << 0;
        // Bit 2 is 4, and an active output has the opposite of its idle level: 0x3FF without 4 is
        // 0x3FB. Without an A nothing is signalled.
        QTest::newRow("output 2 active is level 0 by default") << 0 << 0x3FF << 0 << 0 << 0 << "S2+" << 0x3FB << "" << 0 << false << 0;
        QTest::newRow("apply twice signals once") << 0 << 0x3FF << 0 << 0 << 0 << "S2+ A A" << 0x3FB << "" << 0 << false << 1;
        QTest::newRow("back to idle signals again") << 0 << 0x3FF << 0 << 0 << 0 << "S2+ A S2- A" << 0x3FF << "" << 0 << false << 2;
        QTest::newRow("idle level 0 makes the output active high") << 0 << 0x3FB << 0 << 0 << 0 << "S2+" << 0x3FF << "" << 0 << false << 0;
        // 0x155 has bits 0, 2, 4, 6 and 8 set. S0+ and S2+ clear two of them, S5- leaves bit 5 at
        // its idle 0, and R brings back 0x155.
        QTest::newRow("reset puts every output to its idle level") << 0 << 0x155 << 0 << 0 << 0 << "S0+ S2+ S5- R" << 0x155 << "" << 0 << false << 0;
        // The setting counts outputs from 1, so 3 means output 2. The spare channel is bit 3: bits
        // 2 and 3 both drop, 0x3FF - 4 - 8 = 0x3F3.
        QTest::newRow("spare output 3 doubles output 2") << 0 << 0x3FF << 0 << 0 << 3 << "S2+" << 0x3F3 << "" << 0 << false << 0;
        // Bit 3 has idle level 1 of its own here, yet it must follow output 2's idle 0.
        QTest::newRow("spare output 3 idles with output 2") << 0 << 0x3FB << 0 << 0 << 3 << "R" << 0x3F3 << "" << 0 << false << 0;
        QTest::newRow("spare output 10 doubles output 9") << 0 << 0x3FF << 0 << 0 << 10 << "S9+" << 0x1F7 << "" << 0 << false << 0;
        QTest::newRow("spare output 0 doubles nothing") << 0 << 0x3FF << 0 << 0 << 0 << "S9+" << 0x1FF << "" << 0 << false << 0;
        QTest::newRow("input 9 reads active") << 0 << 0x3FF << 0 << 0 << 0 << "I200 E9" << 0x3FF << "1" << 0x200 << false << 0;
        // Counted from 1 as well: 2 means input 1. Bit 3 itself still reads active, so 0x8 and 0x2
        // give 0xA.
        QTest::newRow("spare input 2 gives input 1 the level of bit 3") << 0 << 0x3FF << 0 << 2 << 0 << "I8 E1" << 0x3FF << "1" << 0xA << false << 0;
        QTest::newRow("spare input 1 gives input 0 the level of bit 3") << 0 << 0x3FF << 0 << 1 << 0 << "I8 E0" << 0x3FF << "1" << 0x9 << false << 0;
        // The spare bit replaces the input's own bit and is not ORed with it: bit 2 is set, bit 3
        // is clear, and input 2 reads 0.
        QTest::newRow("spare input 3 clears input 2 with bit 3") << 0 << 0x3FF << 0 << 3 << 0 << "I4 E2" << 0x3FF << "0" << 0x0 << false << 0;
        QTest::newRow("spare input 0 replaces nothing") << 0 << 0x3FF << 0 << 0 << 0 << "I8 E0" << 0x3FF << "0" << 0x8 << false << 0;
        // The four checks see a rise, no change, a fall and a new rise: 1, 0, 0, 1.
        QTest::newRow("an edge only on the change to active") << 0 << 0x3FF << 0 << 0 << 0 << "I1 E0 E0 I0 E0 I1 E0" << 0x3FF << "1001" << 0x1 << false << 0;
        QTest::newRow("an inverted input is active at level 0") << 0 << 0x3FF << 0x1 << 0 << 0 << "I1 E0 I0 E0" << 0x3FF << "01" << 0x1 << false << 0;
        QTest::newRow("each input keeps its own last level") << 0 << 0x3FF << 0 << 0 << 0 << "I5 E0 E2 E0 E2" << 0x3FF << "1100" << 0x5 << false << 0;
        // Input 1 is the door and output 2 the alarm. The first signal is the A, the second comes
        // from the E1 that finds the door open and puts output 2 back to idle.
        QTest::newRow("door released: active-low alarm cleared") << 0 << 0x3FF << 0 << 0 << 0 << "I2 E1 S2+ A I0 E1" << 0x3FF << "10" << 0 << true << 2;
        // No A ran, so the active level was never signalled; going back to idle leaves nothing to
        // signal and the count stays 0.
        QTest::newRow("door released: active-high alarm cleared by input 0's call") << 0 << 0x3FB << 0 << 0 << 0 << "I2 E1 S2+ I0 E0" << 0x3FB << "10" << 0 << true << 0;
        QTest::newRow("door released: spare output 3 cleared too") << 0 << 0x3FF << 0 << 0 << 3 << "I2 E1 S2+ A I0 E1" << 0x3FF << "10" << 0 << true << 2;
        QTest::newRow("door released without an alarm") << 0 << 0x3FF << 0 << 0 << 0 << "I2 E1 I0 E1" << 0x3FF << "10" << 0 << true << 0;
        // E0 already ends the alarm, so the later E2 and E1 add no third signal.
        QTest::newRow("door released: every call before input 1's acts") << 0 << 0x3FF << 0 << 0 << 0 << "I2 E1 S2+ A I0 E0 E2 E1" << 0x3FF << "1000" << 0 << true << 2;
        // The input word starts at 0, which an inverted door reads as closed; level 1 is then the
        // release.
        QTest::newRow("inverted door released at level 1") << 0 << 0x3FF << 0x2 << 0 << 0 << "S2+ A I2 E0" << 0x3FF << "0" << 0 << true << 2;
        QTest::newRow("door closing is no release") << 0 << 0x3FF << 0 << 0 << 0 << "S2+ A I2 E1" << 0x3FB << "1" << 0x2 << false << 1;
        // P latches the edge when the word is published, so the first E0 reports it although the
        // input is already back at 0, and takes it away from the second.
        QTest::newRow("a pulse gone before the call is an edge, reported once") << 0 << 0x3FF << 0 << 0 << 0 << "P1 P0 E0 E0" << 0x3FF << "10" << 0 << false << 0;
        QTest::newRow("a pulse of an inverted input goes to level 0") << 0 << 0x3FF << 0x1 << 0 << 0 << "P1 E0 P0 P1 E0 E0" << 0x3FF << "010" << 0 << false << 0;
        QTest::newRow("a latched edge waits for its own input's call") << 0 << 0x3FF << 0 << 0 << 0 << "P5 P0 E0 E2 E0 E2" << 0x3FF << "1100" << 0 << false << 0;
        QTest::newRow("a pulse on the spare channel is the input it stands for") << 0 << 0x3FF << 0 << 1 << 0 << "P8 P0 E0 E0" << 0x3FF << "10" << 0 << false << 0;
        // The word is 0 before and after, so only the latched change can show that the door was
        // opened.
        QTest::newRow("a door closed and released between calls ends the alarm") << 0 << 0x3FF << 0 << 0 << 0 << "S2+ A P2 P0 E0" << 0x3FF << "0" << 0 << true << 2;
        QTest::newRow("two-colour machine: the door changes no output") << 1 << 0x3FF << 0 << 0 << 0 << "I2 E1 S2+ A I0 E1" << 0x3FB << "10" << 0 << false << 1;
        QTest::newRow("turntable machine: the door changes no output") << 2 << 0x3FF << 0 << 0 << 0 << "I2 E1 S2+ A I0 E1" << 0x3FB << "10" << 0 << false << 1;
    }

    void bitRules()
    {
        QFETCH(int, machineType);
        QFETCH(int, idle);
        QFETCH(int, invert);
        QFETCH(int, spareIn);
        QFETCH(int, spareOut);
        QFETCH(QString, ops);
        QFETCH(int, outputs);
        QFETCH(QString, edges);
        QFETCH(int, inputs);
        QFETCH(bool, released);
        QFETCH(int, signalCount);

        std::memset(&params, 0, sizeof params);
        params.machineType = machineType;
        // Unpacks the row's bit masks into the per-channel settings. This has to come before the
        // port is constructed, since its first output word is made from the idle levels.
        for (int i = 0; i < 10; ++i)
            params.outputInitialState[i] = (idle >> i) & 1;
        for (int i = 0; i < 9; ++i)
            params.inputInvert[i] = (invert >> i) & 1;
        params.spareInputFunction = spareIn;
        params.spareOutputFunction = spareOut;
        g_liveParams = &params;
        g_sharedInputWord = g_sharedOutputWord = g_signalledOutputWord = 0;
        // A release seen in an earlier row would otherwise still be set here.
        g_input1Released = false;

        // Qt Test fails the row if this warning does not come, so it also proves that the port
        // stayed shut.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port"));
        ControlPort port;
        QCOMPARE(g_sharedOutputWord, port.outputWord);
        // Attached after construction, so only signals caused by the row's operations count.
        QSignalSpy changes(&port, &ControlPort::sigIOChange);

        QString seen;
        for (const QString &op : ops.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The digits are hexadecimal: "S2+" gives 2, "I200" gives 0x200. R and A have none and
            // get 0, which they do not use.
            const int n = op.mid(1).remove(QLatin1Char('+')).remove(QLatin1Char('-')).toInt(nullptr, 16);
            switch (op.at(0).toLatin1()) {
            case 'S': port.SetOutput(n, op.endsWith(QLatin1Char('+'))); break;
            case 'R': port.ResetOutputs(); break;
            case 'A': port.ApplyOutputs(); break;
            // Stores the word only and latches no edge, unlike P; an edge here must be found by
            // comparing levels at the next check.
            case 'I': {
                QMutexLocker lock(g_ioMutex);
                g_sharedInputWord = n;
                break;
            }
            case 'P': publishInputWord(n); break;
            case 'E': seen += port.CheckInputEdge(n) ? QLatin1Char('1') : QLatin1Char('0'); break;
            default: QFAIL(qPrintable(op));
            }
        }

        // Bits 10..31 stay set whatever happens to the ten outputs.
        QCOMPARE(QString::number(quint32(port.outputWord), 16), QString::number(quint32(~0x3FF | outputs), 16));
        // GetIO gives an output's level, not whether it is active: with 0x3FB output 2 reads false
        // while it is on.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(port.GetIO(true, i), bool((outputs >> i) & 1));
        QCOMPARE(seen, edges);
        int active = 0;
        for (int i = 0; i < 10; ++i)
            active |= port.GetIO(false, i) ? (1 << i) : 0;
        // Compared as hex text so that a failure prints the masks the way the rows write them.
        QCOMPARE(QString::number(active, 16), QString::number(inputs, 16));
        QCOMPARE(g_input1Released, released);
        QCOMPARE(changes.count(), signalCount);
        // S and R change the port's own word; the shared word is held to it only where the row
        // ends with an apply or a door release has published it.
        if (ops.endsWith(QLatin1Char('A')) || released)
            QCOMPARE(g_sharedOutputWord, port.outputWord);
    }

    // The debounce on the I/O thread's samples: P<hex>@<ms> is a report the
    // thread read at that time, E<i> checks input i for an edge, H<i>:<ms>
    // judges it over that debounce from its last edge (H held, R released,
    // O<ms> open with the time still to go).
    void debounceOnTheThreadsSamples_data()
    {
        QTest::addColumn<int>("invert");
        QTest::addColumn<int>("spareIn");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QString>("verdicts");

        QTest::newRow("a pulse over the time, gone before the look") << 0 << 0 << "P1@1000 P1@1300 P0@1600 E0 H0:500" << "1H";
        // Active from 1000 to 1200, 200 ms of the 500 needed. The second idle report at 1900 does
        // not lengthen the run.
        QTest::newRow("a glitch shorter than the time") << 0 << 0 << "P1@1000 P0@1200 P0@1900 E0 H0:500" << "1R";
        // 1500 - 1000 is exactly 500, and reaching the time is enough.
        QTest::newRow("still active, sampled long enough") << 0 << 0 << "P1@1000 P1@1500 E0 H0:500" << "1H";
        // Only the samples move time on: after 1200 there are 300 ms to go, after 1400 there are
        // 100, and 1500 completes it.
        QTest::newRow("still active, not sampled long enough yet") << 0 << 0 << "P1@1000 P1@1200 E0 H0:500 P1@1400 H0:500 P1@1500 H0:500" << "1O300O100H";
        // Runs of 100 ms and 600 ms. One run of full length is enough, whichever comes first; the
        // next row has them the other way round.
        QTest::newRow("a glitch, then an opening, both before the look") << 0 << 0 << "P1@1000 P0@1100 P1@1200 P0@1800 E0 H0:500" << "1H";
        QTest::newRow("an opening, then a glitch") << 0 << 0 << "P1@1000 P0@1600 P1@1700 P0@1750 E0 H0:500" << "1H";
        // The first E0 uses up the run of 1000 ms. The second edge, at 3000, is judged alone: 100
        // ms, too short.
        QTest::newRow("an earlier opening already reported does not count") << 0 << 0 << "P1@1000 P0@2000 E0 P1@3000 P0@3100 E0 H0:500" << "11R";
        // 5 adds bit 2 while bit 0 stays set, so input 0 runs unbroken from 1000 to 1600.
        QTest::newRow("other inputs do not cut the run") << 0 << 0 << "P1@1000 P5@1100 P1@1200 P0@1600 E0 H0:500" << "1H";
        QTest::newRow("an inverted input is active at level 0") << 0x1 << 0 << "P1@1000 P0@1100 P1@1700 E0 H0:500" << "1H";
        QTest::newRow("an inverted input's short drop") << 0x1 << 0 << "P1@1000 P0@1100 P1@1300 E0 H0:500" << "1R";
        QTest::newRow("the spare channel stands for input 0") << 0 << 1 << "P8@1000 P0@1600 E0 H0:500" << "1H";
        QTest::newRow("the spare channel's glitch") << 0 << 1 << "P8@1000 P0@1100 E0 H0:500" << "1R";
    }

    void debounceOnTheThreadsSamples()
    {
        QFETCH(int, invert);
        QFETCH(int, spareIn);
        QFETCH(QString, ops);
        QFETCH(QString, verdicts);

        std::memset(&params, 0, sizeof params);
        for (int i = 0; i < 9; ++i)
            params.inputInvert[i] = (invert >> i) & 1;
        params.spareInputFunction = spareIn;
        g_liveParams = &params;
        g_sharedInputWord = 0;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port"));
        ControlPort port;

        QString seen;
        for (const QString &op : ops.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Splits "P1@1000" and "H0:500" alike, the first part hexadecimal, the second decimal
            // milliseconds. E has no second part and gets 0.
            const QStringList parts = op.mid(1).split(QRegularExpression("[@:]"));
            const int n = parts.value(0).toInt(nullptr, 16);
            const int value = parts.value(1).toInt();
            switch (op.at(0).toLatin1()) {
            // The row supplies the sample time, so nothing here has to sleep.
            case 'P': publishInputWord(n, value); break;
            case 'E': seen += port.CheckInputEdge(n) ? QLatin1Char('1') : QLatin1Char('0'); break;
            case 'H': {
                // Shown only for Open; if the call did not fill it in, the text would read O-1 and
                // the row would fail.
                int left = -1;
                // The hold is judged from the input's last edge time, which is why each row checks
                // E0 before its first H0.
                switch (port.CheckInputHeld(n, port.InputEdgeTime(n), value, &left)) {
                case InputHold::Held: seen += QLatin1Char('H'); break;
                case InputHold::Released: seen += QLatin1Char('R'); break;
                case InputHold::Open: seen += QLatin1Char('O') + QString::number(left); break;
                }
                break;
            }
            default: QFAIL(qPrintable(op));
            }
        }
        QCOMPARE(seen, verdicts);
    }

    void constructionPublishesTheIdleWord()
    {
        std::memset(&params, 0, sizeof params);
        params.outputInitialState[4] = 1;
        g_liveParams = &params;
        // Cleared first, so that a match below can only come from the constructor.
        g_sharedOutputWord = g_signalledOutputWord = 0;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port"));
        ControlPort port;
        // Only output 4 idles at 1: 0x10, with bits 10 to 31 set, is fffffc10.
        QCOMPARE(QString::number(quint32(port.outputWord), 16), QString::number(quint32(~0x3FF | 0x10), 16));
        QCOMPARE(g_sharedOutputWord, port.outputWord);
        // The signalled word starts out equal to the output word, so the idle state counts as
        // already announced.
        QCOMPARE(g_signalledOutputWord, port.outputWord);
    }
};

RUVO_TEST_MAIN(ControlPortTest)
#include "test_controlport.moc"

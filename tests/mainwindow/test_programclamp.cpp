// The clamp as the machine sees it from the installed program, with one fake
// MVS camera and a board stand-in that answers on its own thread and logs
// every word it gets: service stops at many moments inside cycles, a kill
// inside a cycle, restarts with the mould still open or with its input low
// again (the board's own word tells), and the ejector pulse on product NG
// never let the mould close on an opening nobody inspected. Output 0 idles
// at level 1 (the factory initial states), so a word with bit 0 clear
// withholds the clamp.

#include "tests/common/testsupport.h"
#include "tests/machineio/boardsimulator.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>
#include <functional>

namespace {

bool clampWithheld(int word)
{
    return (word & 1) == 0;
}

// The program folder and the board the program talks to; the program can
// be started in it again and again.
class InstalledMonitor
{
public:
    BoardSimulator board{BoardSimulator::Answering::OnItsOwnThread};
    QString folder;
    int modbusPort = 0;
    QProcess process;

    ~InstalledMonitor()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // A copy of the installed program; `values` changes values of a
    // parameter row (1-based position -> value) in its PARAM.db.
    bool prepare(const QString &name, const QMap<int, QString> &values = {},
                 const QString &row = QStringLiteral("system2"))
    {
        const QString program = qEnvironmentVariable("RUVO_BUILD_DIR") + QStringLiteral("/program");
        folder = QDir::current().absoluteFilePath(name);
        if (!QFile::exists(program + QStringLiteral("/application")) || !TestSupport::copyTree(program, folder))
            return false;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        modbusPort = probe.serverPort();
        probe.close();
        TestSupport::writeFile(folder + QStringLiteral("/ruvonet/site.json"),
                               QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, \"hikCameraLibrary\": \"%3\"}")
                                   .arg(board.slaveName)
                                   .arg(modbusPort)
                                   .arg(QStringLiteral(FAKE_MVS))
                                   .toUtf8());
        if (values.isEmpty())
            return true;
        const QString db = folder + QStringLiteral("/PARAM.db");
        if (!QFile::copy(folder + QStringLiteral("/paraGroup/default/PARAM.db"), db))
            return false;
        bool ok = false;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
            c.setDatabaseName(db);
            const bool opened = c.open();
            QSqlQuery q(c);
            q.prepare(QStringLiteral("SELECT value FROM sysparam WHERE name = ?"));
            q.addBindValue(row);
            if (opened && q.exec() && q.next()) {
                QStringList fields = q.value(0).toString().split(QLatin1Char(' '));
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    fields[it.key() - 1] = it.value();
                q.prepare(QStringLiteral("UPDATE sysparam SET value = ? WHERE name = ?"));
                q.addBindValue(fields.join(QLatin1Char(' ')));
                q.addBindValue(row);
                ok = q.exec();
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edit"));
        return ok;
    }

    // Starts the program and waits until it polls the board and serves
    // Modbus.
    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FAKE_MVS_DEVICES"), QStringLiteral("CLAMPTEST1:640x480"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const int polls = board.polls().size();
        process.start(folder + QStringLiteral("/application"), QStringList());
        if (!process.waitForStarted(10000))
            return false;
        return QTest::qWaitFor([&] {
            if (process.state() != QProcess::Running)
                return true;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(modbusPort));
            return probe.waitForConnected(200) && board.polls().size() > polls + 20;
        }, 120000) && process.state() == QProcess::Running;
    }

    // Ends the program with the signal; its exit code (-1 after a crash
    // exit, as a kill makes it).
    int end(int signo)
    {
        ::kill(pid_t(process.processId()), signo);
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
            return -2;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The output words the board was sent from frame `mark` on.
    QList<int> wordsSince(int mark) const
    {
        QList<int> words;
        const QList<QByteArray> frames = board.frames();
        for (int i = mark; i < frames.size(); ++i)
            if (quint8(frames[i][1]) == 1)
                words << (quint8(frames[i][2]) | (quint8(frames[i][3]) << 8));
        return words;
    }

    // The words from frame `mark` on, each with when the board got it.
    struct Word {
        qint64 atMs;
        int word;
    };
    QList<Word> timedWordsSince(int mark) const
    {
        QList<Word> words;
        const QList<QByteArray> frames = board.frames();
        const QList<qint64> times = board.frameTimes();
        for (int i = mark; i < frames.size() && i < times.size(); ++i)
            if (quint8(frames[i][1]) == 1)
                words << Word{times[i], quint8(frames[i][2]) | (quint8(frames[i][3]) << 8)};
        return words;
    }

    // The machine cycles counted in count.txt (-1 without the file).
    int total() const
    {
        QFile f(folder + QStringLiteral("/count.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        return fields.size() >= 18 ? fields[16].toInt() : -1;
    }

    QByteArray log() const
    {
        return TestSupport::folderText(folder + QStringLiteral("/ruvonet/workspace/LOG"), QStringLiteral("log*.log"));
    }

    // Waits until `pred` holds for the board's last word; ms since the
    // timer started when it did, -1 when it did not in time.
    qint64 waitForWord(const std::function<bool(int)> &pred, const QElapsedTimer &since, int ms = 15000) const
    {
        qint64 at = -1;
        QTest::qWaitFor([&] {
            const int word = board.outputs();
            if (word >= 0 && pred(word))
                at = since.elapsed();
            return at >= 0;
        }, ms);
        return at;
    }
};

QString hexWords(const QList<int> &words)
{
    QStringList out;
    for (int w : words)
        if (out.isEmpty() || out.constLast() != QString::number(w, 16))
            out << QString::number(w, 16);
    return out.join(QLatin1Char(' '));
}

// Each change of the word with the time since the first word: "fffe@0
// ffff@2160".
QString timedText(const QList<InstalledMonitor::Word> &words)
{
    QStringList out;
    int last = -1;
    for (const InstalledMonitor::Word &w : words) {
        if (w.word == last)
            continue;
        last = w.word;
        out << QStringLiteral("%1@%2").arg(w.word, 0, 16).arg(w.atMs - words.first().atMs);
    }
    return out.join(QLatin1Char(' '));
}

bool released(int word)
{
    return !clampWithheld(word);
}

// The words of a start whose board kept the clamp withheld: withheld from
// the first, released only once the opening was inspected (a machine cycle
// counted, the factory delays of 1 s and 1 s more run). Empty when so,
// else what went wrong.
QString inspectedBeforeRelease(const QList<InstalledMonitor::Word> &words, int countedBefore, int countedNow)
{
    if (words.isEmpty())
        return QStringLiteral("no word");
    if (!clampWithheld(words.first().word))
        return QStringLiteral("first word releases: ") + timedText(words);
    int at = 0;
    while (at < words.size() && clampWithheld(words[at].word))
        ++at;
    if (at == words.size())
        return QStringLiteral("never released: ") + timedText(words);
    if (words[at].atMs - words.first().atMs < 1500)
        return QStringLiteral("released before the delays ran: ") + timedText(words);
    if (countedNow != countedBefore + 1)
        return QStringLiteral("counted %1 -> %2: ").arg(countedBefore).arg(countedNow) + timedText(words);
    return QString();
}

} // namespace

class ProgramClampTest : public QObject
{
    Q_OBJECT

private slots:
    // Factory outputs. A stop 0.6 s after an opening and a kill 0.6 s after
    // the next one leave the clamp withheld; each restart with the mould
    // still open withholds it from its first word until that opening is
    // inspected; a stop between cycles releases it, as the stop setting
    // says.
    void stopsAndRestartsInsideACycle()
    {
        InstalledMonitor m;
        QVERIFY(m.board.isOpen());
        QVERIFY(m.prepare(QStringLiteral("factory")));
        QVERIFY(m.start());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m.waitForWord([](int w) { return !clampWithheld(w); }, clock) >= 0);

        // A service stop inside the cycle.
        m.board.inputs = 0x001;
        QTest::qWait(600);
        int mark = m.board.frameCount();
        QCOMPARE(m.end(SIGTERM), 0);
        QVERIFY2(clampWithheld(m.board.outputs()), qPrintable(hexWords(m.wordsSince(mark))));
        QVERIFY(m.log().contains("opening not yet judged"));

        // Back with the mould still open: withheld from the first word,
        // released once the opening is inspected.
        mark = m.board.frameCount();
        QVERIFY(m.start());
        clock.restart();
        QVERIFY(m.waitForWord([](int w) { return !clampWithheld(w); }, clock) >= 0);
        QList<int> words = m.wordsSince(mark);
        QVERIFY2(clampWithheld(words.first()), qPrintable(hexWords(words)));
        QVERIFY(m.log().contains("mould open at start-up (input 0)"));

        // A kill inside the next cycle.
        m.board.inputs = 0;
        QTest::qWait(500);
        m.board.inputs = 0x001;
        QVERIFY(m.waitForWord(clampWithheld, clock) >= 0);
        QTest::qWait(600);
        QCOMPARE(m.end(SIGKILL), -1);
        QVERIFY(clampWithheld(m.board.outputs()));

        mark = m.board.frameCount();
        QVERIFY(m.start());
        clock.restart();
        QVERIFY(m.waitForWord([](int w) { return !clampWithheld(w); }, clock) >= 0);
        words = m.wordsSince(mark);
        QVERIFY2(clampWithheld(words.first()), qPrintable(hexWords(words)));

        // Between cycles the stop releases (stop setting off).
        mark = m.board.frameCount();
        QCOMPARE(m.end(SIGTERM), 0);
        QVERIFY2(!clampWithheld(m.board.outputs()), qPrintable(hexWords(m.wordsSince(mark))));
    }

    // Service stops at many moments inside cycles, from the opening's
    // withheld word on: the board gets no released word from then to the
    // exit. Each restart finds the mould-open input low again (a pulse) but
    // the clamp kept withheld on the board: its first word withholds, and
    // the clamp goes only once that opening is inspected.
    void sigtermsInsideCycles()
    {
        InstalledMonitor m;
        QVERIFY(m.board.isOpen());
        QVERIFY(m.prepare(QStringLiteral("sigterms")));
        const QList<int> moments = {0, 40, 120, 250, 400, 600, 800, 1000, 1150, 1300, 1500, 1750};
        QStringList faults;
        for (int round = 0; round <= moments.size(); ++round) {
            const int counted = qMax(0, m.total());
            int mark = m.board.frameCount();
            QVERIFY(m.start());
            QElapsedTimer clock;
            clock.start();
            QVERIFY(m.waitForWord(released, clock) >= 0);
            if (round > 0)
                QTest::qWaitFor([&] { return m.total() >= counted + 1; }, 5000);
            const QList<InstalledMonitor::Word> start = m.timedWordsSince(mark);
            QString fault = round > 0 ? inspectedBeforeRelease(start, counted, m.total()) : QString();
            qInfo().noquote() << QStringLiteral("restart %1 (input low): %2").arg(round).arg(timedText(start));
            if (!fault.isEmpty())
                faults << QStringLiteral("restart %1: %2").arg(round).arg(fault);
            if (round == moments.size())
                break;

            // An opening, and the stop that many ms into its cycle.
            mark = m.board.frameCount();
            m.board.inputs = 0x001;
            QVERIFY(m.waitForWord(clampWithheld, clock, 5000) >= 0);
            QTest::qWait(moments[round]);
            QCOMPARE(m.end(SIGTERM), 0);
            m.board.inputs = 0;
            QList<InstalledMonitor::Word> stop = m.timedWordsSince(mark);
            while (!stop.isEmpty() && !clampWithheld(stop.first().word))
                stop.removeFirst();
            qInfo().noquote() << QStringLiteral("stop %1 ms into the cycle: %2").arg(moments[round]).arg(timedText(stop));
            for (const InstalledMonitor::Word &w : stop) {
                if (released(w.word)) {
                    faults << QStringLiteral("stop %1 ms in: released between the opening and the exit: %2")
                                  .arg(moments[round])
                                  .arg(timedText(stop));
                    break;
                }
            }
            if (!m.log().contains("opening not yet judged"))
                faults << QStringLiteral("stop %1 ms in: no opening not yet judged in the log").arg(moments[round]);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(m.log().contains("the board kept the clamp withheld from the run before"));
    }

    // Restarts with the mould-open input low: after a kill inside a cycle,
    // and after a deliberate stop between cycles with the clamp withheld on
    // stop, the board kept the clamp withheld, so the start inspects an
    // opening first; after a stop that released it, the start releases at
    // once and inspects nothing.
    void restartsWithTheInputLow_data()
    {
        QTest::addColumn<int>("signo");
        QTest::addColumn<bool>("insideCycle");
        QTest::addColumn<bool>("stopClamp"); // SysParams.stopClampOnStop
        QTest::addColumn<bool>("inspected");

        QTest::newRow("kill inside a cycle") << int(SIGKILL) << true << false << true;
        QTest::newRow("stop between cycles, clamp withheld on stop") << int(SIGTERM) << false << true << true;
        QTest::newRow("stop between cycles, clamp released on stop") << int(SIGTERM) << false << false << false;
    }

    void restartsWithTheInputLow()
    {
        QFETCH(int, signo);
        QFETCH(bool, insideCycle);
        QFETCH(bool, stopClamp);
        QFETCH(bool, inspected);
        InstalledMonitor m;
        QMap<int, QString> system1;
        if (stopClamp)
            system1.insert(5, QStringLiteral("1"));
        QVERIFY(m.prepare(QStringLiteral("restart-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
                          system1, QStringLiteral("system1")));
        QVERIFY(m.start());
        QElapsedTimer clock;
        clock.start();
        // A first cycle, judged.
        m.board.inputs = 0x001;
        QVERIFY(m.waitForWord(clampWithheld, clock, 5000) >= 0);
        QVERIFY(m.waitForWord(released, clock) >= 0);
        m.board.inputs = 0;
        if (insideCycle) {
            QTest::qWait(500);
            m.board.inputs = 0x001;
            QVERIFY(m.waitForWord(clampWithheld, clock, 5000) >= 0);
            QTest::qWait(600);
        } else {
            QTest::qWait(2500);
        }
        int mark = m.board.frameCount();
        QCOMPARE(m.end(signo), signo == SIGKILL ? -1 : 0);
        m.board.inputs = 0;
        qInfo().noquote() << "the end:" << timedText(m.timedWordsSince(mark))
                          << QStringLiteral("(the board keeps %1)").arg(m.board.outputs(), 0, 16);
        QCOMPARE(clampWithheld(m.board.outputs()), inspected);

        const int counted = m.total();
        QVERIFY(counted >= 1);
        mark = m.board.frameCount();
        QVERIFY(m.start());
        clock.restart();
        QVERIFY(m.waitForWord(released, clock) >= 0);
        if (inspected)
            QTRY_COMPARE_WITH_TIMEOUT(m.total(), counted + 1, 5000);
        else
            QTest::qWait(3000);
        const QList<InstalledMonitor::Word> words = m.timedWordsSince(mark);
        qInfo().noquote() << "the restart:" << timedText(words);
        if (inspected) {
            const QString fault = inspectedBeforeRelease(words, counted, m.total());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QVERIFY(m.log().contains("the board kept the clamp withheld from the run before"));
        } else {
            QVERIFY2(released(words.first().word), qPrintable(timedText(words)));
            QCOMPARE(m.total(), counted);
        }
        QCOMPARE(m.end(SIGTERM), 0);
    }

    // The mould closed: the first word is the start-up's own (every output
    // idle).
    void restartWithTheMouldClosed()
    {
        InstalledMonitor m;
        QVERIFY(m.prepare(QStringLiteral("closed")));
        const int mark = m.board.frameCount();
        QVERIFY(m.start());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m.waitForWord([](int) { return true; }, clock) >= 0);
        const QList<int> words = m.wordsSince(mark);
        QCOMPARE(words.first(), 0xFFFF);
        QCOMPARE(m.end(SIGTERM), 0);
        // Input changes reach the cycle by a typed connection.
        const QByteArray log = m.log();
        QVERIFY(!log.contains("No such slot"));
        QVERIFY(!log.contains("reach no receiver"));
    }

    // With the ejector pulse on product NG the clamp stays withheld from
    // the opening to the cavity verdict (product delay 1 s, cavity 1 s
    // more).
    void ejectorPulseKeepsTheClampUntilTheCavity()
    {
        InstalledMonitor m;
        QVERIFY(m.prepare(QStringLiteral("ejectorpulse"), {{7, QStringLiteral("1")}}));
        QVERIFY(m.start());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m.waitForWord([](int w) { return !clampWithheld(w); }, clock) >= 0);
        for (int opening = 0; opening < 2; ++opening) {
            const int mark = m.board.frameCount();
            clock.restart();
            m.board.inputs = 0x001;
            QVERIFY2(m.waitForWord(clampWithheld, clock, 3000) >= 0, qPrintable(hexWords(m.wordsSince(mark))));
            const qint64 released = m.waitForWord([](int w) { return !clampWithheld(w); }, clock);
            QVERIFY2(released >= 1800, qPrintable(QStringLiteral("released after %1 ms: %2")
                                                      .arg(released)
                                                      .arg(hexWords(m.wordsSince(mark)))));
            m.board.inputs = 0;
            QTest::qWait(500);
        }
        QCOMPARE(m.end(SIGTERM), 0);
    }
};

RUVO_TEST_MAIN(ProgramClampTest)
#include "test_programclamp.moc"

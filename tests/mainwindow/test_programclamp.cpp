// The clamp as the machine sees it from the installed program, with one fake
// MVS camera and a board stand-in that answers on its own thread: a service
// stop inside a cycle, a kill inside a cycle and a restart with the mould
// still open, and the ejector pulse on product NG never let the mould close
// on an opening nobody inspected. Output 0 idles at level 1 (the factory
// initial states), so a word with bit 0 clear withholds the clamp.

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

    // A copy of the installed program; `system2` changes values of that
    // parameter row (1-based position -> value) in its PARAM.db.
    bool prepare(const QString &name, const QMap<int, QString> &system2 = {})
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
        if (system2.isEmpty())
            return true;
        const QString db = folder + QStringLiteral("/PARAM.db");
        if (!QFile::copy(folder + QStringLiteral("/paraGroup/default/PARAM.db"), db))
            return false;
        bool ok = false;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
            c.setDatabaseName(db);
            QSqlQuery q(c);
            if (c.open() && q.exec(QStringLiteral("SELECT value FROM sysparam WHERE name = 'system2'")) && q.next()) {
                QStringList values = q.value(0).toString().split(QLatin1Char(' '));
                for (auto it = system2.cbegin(); it != system2.cend(); ++it)
                    values[it.key() - 1] = it.value();
                q.prepare(QStringLiteral("UPDATE sysparam SET value = ? WHERE name = 'system2'"));
                q.addBindValue(values.join(QLatin1Char(' ')));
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

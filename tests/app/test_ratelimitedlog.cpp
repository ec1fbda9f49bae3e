// The once-a-minute limit of repeated log lines, on a clock the test sets:
// what is logged at once, what is held back, and that each count is logged
// when its own minute ends, also when the burst stops.

#include "app/ratelimitedlog.h"
#include "tests/common/testsupport.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <thread>

namespace {

// The lines logged while it lives, from any thread, as "W:text" / "I:text".
class Captured
{
public:
    Captured()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&Captured::handle);
    }
    ~Captured() { qInstallMessageHandler(s_previous); }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&s_mutex);
        s_lines << (type == QtInfoMsg ? QStringLiteral("I:") : type == QtWarningMsg ? QStringLiteral("W:")
                                                                                    : QStringLiteral("?:"))
                       + text;
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestRateLimitedLog : public QObject
{
    Q_OBJECT
private slots:
    // A script of events, "<ms> <key>" (a line of that key: kind a is a
    // warning, kind b an info; its text the key and the event's number) or
    // "<ms> flush" (the end-of-minute check), and what reaches the log.
    void countsBelongToTheirMinute_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("a burst that stops is counted when its minute ends")
            << QStringList{"0 a", "1000 a", "2000 a", "59999 flush", "60000 flush", "125000 a"}
            << QStringList{"W:a#1", "W:a#3 (2 more like it in the last minute)", "W:a#6"};
        QTest::newRow("a count is never given with a line of a later minute")
            << QStringList{"0 a", "1000 a", "2000 a", "125000 a"}
            << QStringList{"W:a#1", "W:a#3 (2 more like it in the last minute)", "W:a#4"};
        QTest::newRow("a lasting fault: one line a minute")
            << QStringList{"0 a", "20000 a", "40000 a", "60000 flush", "80000 a", "100000 a", "119999 a",
                           "120000 flush", "140000 a", "180000 flush", "200000 flush"}
            << QStringList{"W:a#1", "W:a#3 (2 more like it in the last minute)",
                           "W:a#7 (3 more like it in the last minute)", "W:a#9 (1 more like it in the last minute)"};
        QTest::newRow("a line alone leaves no count")
            << QStringList{"0 a", "60000 flush", "60001 a"} << QStringList{"W:a#1", "W:a#3"};
        QTest::newRow("kinds are counted apart, each with its severity")
            << QStringList{"0 a", "1000 b", "2000 a", "3000 b", "4000 b", "59000 flush", "61000 flush", "62000 b", "122000 b"}
            << QStringList{"W:a#1", "I:b#2", "W:a#3 (1 more like it in the last minute)",
                           "I:b#5 (2 more like it in the last minute)", "I:b#8 (1 more like it in the last minute)", "I:b#9"};
    }
    void countsBelongToTheirMinute()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, logged);
        qint64 now = 0;
        RateLimitedLog limiter(60000, [&now] { return now; }, false);
        Captured log;
        for (int i = 0; i < script.size(); ++i) {
            const QStringList event = script[i].split(' ');
            now = event[0].toLongLong();
            if (event[1] == "flush")
                limiter.flushDue();
            else
                limiter.log(event[1] == "a" ? QtWarningMsg : QtInfoMsg, event[1],
                            QStringLiteral("%1#%2").arg(event[1]).arg(i + 1), QStringLiteral("like it"));
        }
        QCOMPARE(log.lines(), logged);
    }

    // Threads logging one kind at once: one line, and every other one in
    // the count.
    void workerThreadsShareTheCount()
    {
        std::atomic<qint64> now{1000};
        RateLimitedLog limiter(60000, [&now] { return now.load(); }, false);
        Captured log;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&limiter] {
                for (int i = 0; i < 500; ++i)
                    limiter.log(QtWarningMsg, QStringLiteral("k"), QStringLiteral("fault"), QStringLiteral("faults"));
            });
        for (std::thread &t : threads)
            t.join();
        now = 61000;
        limiter.flushDue();
        QCOMPARE(log.lines(),
                 (QStringList{"W:fault", "W:fault (1999 more faults in the last minute)"}));
    }

    // With its own thread the count of a burst that stopped is logged at
    // the end of its minute (here 300 ms) without any further line.
    void theSummaryThreadLogsAStoppedBurst()
    {
        Captured log;
        RateLimitedLog limiter(300);
        for (int i = 0; i < 3; ++i)
            limiter.log(QtWarningMsg, QStringLiteral("k"), QStringLiteral("fault %1").arg(i), QStringLiteral("faults"));
        QCOMPARE(log.lines(), QStringList{"W:fault 0"});
        QTRY_COMPARE_WITH_TIMEOUT(log.lines().size(), 2, 10000);
        QCOMPARE(log.lines().last(), QStringLiteral("W:fault 2 (2 more faults in the last minute)"));
    }
};

RUVO_TEST_MAIN(TestRateLimitedLog)
#include "test_ratelimitedlog.moc"

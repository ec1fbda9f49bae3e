// The write queue of one SQLite file: order with the file steps, snapshots
// replacing waiting ones, a batch that can never be written not holding up
// the rest, a file held by another process or unable to grow, the count of
// what a stop leaves unwritten, and transactions that decide on what the
// file holds and report how they ended.
#include "tests/common/testsupport.h"

#include "app/sqlwritequeue.h"
#include "tests/common/databaselock.h"
#include "tests/common/filesizelimit.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

SqlWriteQueue::Batch insert(const QString &text)
{
    return {{QStringLiteral("INSERT INTO t (x) VALUES (?)"), {text}}};
}

const SqlWriteQueue::Batch kTable{{QStringLiteral("CREATE TABLE IF NOT EXISTS t (x TEXT)"), {}}};

// The reports of the transactions, as the worker gives them.
struct Reports {
    std::mutex mutex;
    QStringList got;
    SqlWriteQueue::Report named(const QString &name)
    {
        return [this, name](SqlWriteQueue::Outcome outcome, const QString &error) {
            static const char *const names[] = {"written", "refused", "failed", "not made"};
            std::lock_guard<std::mutex> lock(mutex);
            got << QStringLiteral("%1 %2%3").arg(name, QLatin1String(names[int(outcome)]),
                                                 error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        };
    }
    QStringList all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
};

// Adds "<count>" to t when the table holds fewer than `limit` rows, refuses
// otherwise: what it writes depends on what the file holds when it runs.
SqlWriteQueue::Work countUpTo(int limit, std::atomic<int> *runs)
{
    return [limit, runs](QSqlQuery &q) {
        ++*runs;
        if (!q.exec(QStringLiteral("SELECT count(*) FROM t")) || !q.next())
            return SqlWriteQueue::Decision{SqlWriteQueue::Decision::Error, q.lastError()};
        const int count = q.value(0).toInt();
        q.finish();
        q.prepare(QStringLiteral("INSERT INTO t (x) VALUES (?)"));
        q.addBindValue(QString::number(count));
        if (!q.exec())
            return SqlWriteQueue::Decision{SqlWriteQueue::Decision::Error, q.lastError()};
        // Refused after writing: the row above must not stay.
        return SqlWriteQueue::Decision{count < limit ? SqlWriteQueue::Decision::Commit : SqlWriteQueue::Decision::Refuse, {}};
    };
}

} // namespace

class SqlWriteQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestSupport::clearWorkDir(); }

    void stepsKeepTheirPlaceAmongTheWrites()
    {
        SqlWriteQueue queue(QStringLiteral("a.db"), kTable);
        queue.write(insert(QStringLiteral("first day")));
        queue.withFileClosed([] { QFile::rename(QStringLiteral("a.db"), QStringLiteral("old.db")); });
        queue.write(insert(QStringLiteral("next day")));
        QVERIFY(queue.waitUntilDone(30000));
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("old.db"), QStringLiteral("SELECT x FROM t")), QStringList{QStringLiteral("first day")});
        // The fresh file got its table from the open statements.
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("a.db"), QStringLiteral("SELECT x FROM t")), QStringList{QStringLiteral("next day")});
    }

    void aNewerSnapshotReplacesAWaitingOne()
    {
        SqlWriteQueue queue(QStringLiteral("a.db"), kTable);
        DatabaseLock lock(QStringLiteral("a.db"), 2);
        QVERIFY(lock.taken());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^a.db: writes are waiting, the database is busy: "));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^a.db: writes through again after"));
        queue.write(insert(QStringLiteral("row")));
        for (int i = 1; i <= 3; ++i)
            queue.write(insert(QStringLiteral("snapshot %1").arg(i)), QStringLiteral("snap"));
        queue.withFileClosed([] {});
        // Past a step a snapshot is a new write: the one before stays.
        queue.write(insert(QStringLiteral("snapshot 4")), QStringLiteral("snap"));
        QVERIFY(queue.pending() >= 3);
        QVERIFY(lock.released());
        QVERIFY(queue.waitUntilDone(30000));
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("a.db"), QStringLiteral("SELECT x FROM t ORDER BY rowid")),
                 (QStringList{QStringLiteral("row"), QStringLiteral("snapshot 3"), QStringLiteral("snapshot 4")}));
    }

    // Whatever holds the file up, the log names it, and what waits is told
    // by kind and number, also by the stop that has to leave it; the rows
    // stored before stay.
    void whatWaitsIsToldWithItsCause_data()
    {
        QTest::addColumn<bool>("fileCannotGrow");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a file-size limit") << true << "no space for the file (File too large)";
        QTest::newRow("another process's lock") << false << "the database is busy";
    }
    void whatWaitsIsToldWithItsCause()
    {
        QFETCH(bool, fileCannotGrow);
        QFETCH(QString, cause);
        auto queue = std::make_unique<SqlWriteQueue>(QStringLiteral("a.db"), kTable);
        queue->write(insert(QStringLiteral("before")));
        QVERIFY(queue->waitUntilDone(30000));

        std::unique_ptr<FileSizeLimit> limit;
        std::unique_ptr<DatabaseLock> lock;
        if (fileCannotGrow) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(QFileInfo(QStringLiteral("a.db")).size()));
            QVERIFY(limit->isSet());
        } else {
            lock = std::make_unique<DatabaseLock>(QStringLiteral("a.db"), 8);
            QVERIFY(lock->taken());
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            QStringLiteral("^a.db: writes are waiting, %1: \\S").arg(QRegularExpression::escape(cause))));
        SqlWriteQueue::Batch rows;
        for (int i = 0; i < 5; ++i)
            rows += insert(QString(3000, QLatin1Char('a' + i)));
        queue->write(rows, QString(), {QStringLiteral("result rows"), 5});
        queue->write(insert(QStringLiteral("r1")), QString(), {QStringLiteral("operator records"), 1});
        queue->write(insert(QStringLiteral("s1")), QStringLiteral("snap"), {QStringLiteral("snapshots"), 1});
        queue->write(insert(QStringLiteral("r2")), QString(), {QStringLiteral("operator records"), 1});
        queue->write(insert(QStringLiteral("s2")), QStringLiteral("snap"), {QStringLiteral("snapshots"), 1});
        queue->withFileClosed([] {}, QStringLiteral("day archives"));
        queue->write(insert(QStringLiteral("plain")));
        QTRY_VERIFY_WITH_TIMEOUT(queue->waiting(), 10000);

        const QString left = QStringLiteral("a.db, %1: result rows 5, operator records 2, snapshots 1, "
                                            "day archives 1, writes 1").arg(cause);
        QCOMPARE(queue->unwritten(), left);
        QCOMPARE(SqlWriteQueue::unwrittenOfAll(), left);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("not written before the stop: ") + left));
        queue.reset();
        QCOMPARE(SqlWriteQueue::unwrittenOfAll(), QString());

        limit.reset();
        lock.reset();
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("a.db"), QStringLiteral("SELECT x FROM t")),
                 QStringList{QStringLiteral("before")});
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("a.db"), QStringLiteral("PRAGMA quick_check")),
                 QStringList{QStringLiteral("ok")});
    }

    void aBatchThatCannotBeWrittenIsDroppedAlone()
    {
        SqlWriteQueue queue(QStringLiteral("a.db"), kTable);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a.db.*write dropped: .*no such table: missing"));
        queue.write(insert(QStringLiteral("before")));
        queue.write({{QStringLiteral("INSERT INTO t (x) VALUES ('half')"), {}},
                     {QStringLiteral("INSERT INTO missing (x) VALUES (1)"), {}}});
        queue.write(insert(QStringLiteral("after")));
        QVERIFY(queue.waitUntilDone(30000));
        // Whole or not at all: the half of the failed batch is not there.
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("a.db"), QStringLiteral("SELECT x FROM t ORDER BY rowid")),
                 (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    }

    // A transaction held up by the file runs again once it is free and
    // decides on the rows there then; a refusal undoes what it wrote.
    void transactionsDecideOnTheFileAsItIsWhenFree()
    {
        SqlWriteQueue queue(QStringLiteral("a.db"), kTable);
        queue.write(insert(QStringLiteral("first")));
        QVERIFY(queue.waitUntilDone(30000));
        Reports reports;
        std::atomic<int> runs{0};
        {
            DatabaseLock lock(QStringLiteral("a.db"), 2);
            QVERIFY(lock.taken());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^a.db: writes are waiting, the database is busy: "));
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^a.db: writes through again after"));
            queue.transact(countUpTo(2, &runs), reports.named(QStringLiteral("one")));
            queue.write(insert(QStringLiteral("between")));
            queue.transact(countUpTo(2, &runs), reports.named(QStringLiteral("two")));
            QTRY_VERIFY(queue.waiting());
            QVERIFY(reports.all().isEmpty());
            QVERIFY(lock.released());
        }
        QVERIFY(queue.waitUntilDone(30000));
        // In order: "1" goes in; with three rows the second one refuses.
        QCOMPARE(reports.all(), (QStringList{QStringLiteral("one written"), QStringLiteral("two refused")}));
        QCOMPARE(TestSupport::firstColumn(QStringLiteral("a.db"), QStringLiteral("SELECT x FROM t ORDER BY rowid")),
                 (QStringList{QStringLiteral("first"), QStringLiteral("1"), QStringLiteral("between")}));
        QCOMPARE(runs.load(), 2);
    }

    // A statement failing for good ends its transaction as failed, with
    // SQLite's text, and rolled back; a stop reports what it never made.
    void failedAndUnmadeTransactionsAreReported()
    {
        // A file of its own: a file's failure line comes once a minute.
        Reports reports;
        std::atomic<int> runs{0};
        {
            SqlWriteQueue queue(QStringLiteral("b.db"), kTable);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("b.db.*write dropped: .*no such table: missing"));
            queue.transact(
                [](QSqlQuery &q) {
                    q.exec(QStringLiteral("INSERT INTO t (x) VALUES ('half')"));
                    if (!q.exec(QStringLiteral("INSERT INTO missing (x) VALUES (1)")))
                        return SqlWriteQueue::Decision{SqlWriteQueue::Decision::Error, q.lastError()};
                    return SqlWriteQueue::Decision{};
                },
                reports.named(QStringLiteral("broken")));
            QVERIFY(queue.waitUntilDone(30000));
            QCOMPARE(reports.all().size(), 1);
            QVERIFY2(reports.all()[0].startsWith(QStringLiteral("broken failed: no such table: missing")),
                     qPrintable(reports.all()[0]));
            QCOMPARE(TestSupport::firstColumn(QStringLiteral("b.db"), QStringLiteral("SELECT x FROM t")), QStringList());
        }
        DatabaseLock lock(QStringLiteral("b.db"), 30);
        QVERIFY(lock.taken());
        {
            SqlWriteQueue queue(QStringLiteral("b.db"), kTable);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^b.db: writes are waiting, the database is busy: "));
            QTest::ignoreMessage(QtCriticalMsg, "not written before the stop: b.db, the database is busy: writes 1");
            queue.transact(countUpTo(5, &runs), reports.named(QStringLiteral("held")));
            QTRY_VERIFY(queue.waiting());
        }
        QCOMPARE(reports.all().last(), QStringLiteral("held not made"));
        QVERIFY(runs.load() == 0);
    }
};

RUVO_TEST_MAIN(SqlWriteQueueTest)
#include "test_sqlwritequeue.moc"

// The write queue of one SQLite file: order with the file steps, snapshots
// replacing waiting ones, a batch that can never be written not holding up
// the rest, and a file held by another process.
#include "tests/common/testsupport.h"

#include "app/sqlwritequeue.h"
#include "tests/common/databaselock.h"

#include <QFile>

namespace {

SqlWriteQueue::Batch insert(const QString &text)
{
    return {{QStringLiteral("INSERT INTO t (x) VALUES (?)"), {text}}};
}

const SqlWriteQueue::Batch kTable{{QStringLiteral("CREATE TABLE IF NOT EXISTS t (x TEXT)"), {}}};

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
};

RUVO_TEST_MAIN(SqlWriteQueueTest)
#include "test_sqlwritequeue.moc"

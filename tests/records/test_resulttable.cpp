// The result table and today's temperature series on real SQLite files,
// read back through a second connection.
#include "tests/common/testsupport.h"

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "records/recordclock.h"
#include "records/statisticsdata.h"
#include "records/temperaturechartdata.h"
#include "app/sqlwritequeue.h"
#include "tests/common/databaselock.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace {

// Fixed day shared by the records clock and the row times, so what counts as today does not depend
// on the day the tests run.
const QDate kToday(2024, 5, 3);

// One row as storedRows() selects it. The rows are built by position, so the members must stay in
// the order of the query's columns. descriptionType holds SQLite's own typeof() answer, which
// tells an empty text from a null; toString() alone gives an empty string for both.
struct StoredRow {
    QString roundStart;
    QString detectStart;
    int camera;
    int group;
    QString detail;
    QString result;
    int groupResult;
    QString description;
    QString descriptionType;
};

// Every row of res_report, in insertion order, through a connection of the
// test, once the queued writes are made.
QList<StoredRow> storedRows()
{
    // An empty list also comes back when the queue is not done within 30 seconds or the file does
    // not open.
    QList<StoredRow> rows;
    if (!resultsWriteQueue().waitUntilDone(30000))
        return rows;
    {
        // The inner block ends the database handle and the query before removeDatabase() below; Qt
        // warns and the connection stays in use if either still lives then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(QStringLiteral("ResStatistics.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select roundstart, detectstart, idx_camera, idx_detect, roi_detail, roi_result, "
                                  "result, description, typeof(description) from res_report order by idx"));
            while (q.next())
                rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                             q.value(4).toString(), q.value(5).toString(), q.value(6).toInt(),
                             q.value(7).toString(), q.value(8).toString()});
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

// Puts a row straight into the table, past the store and its queue, as if an earlier run had left
// it there. Both times get the same text, the group result is 1 and the description is empty.
// detail and result go in unchecked, so a test can store text that is no JSON.
void insertStored(const QString &roundStart, int camera, int group, const QString &detail, const QString &result)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(QStringLiteral("ResStatistics.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO res_report (roundstart, detectstart, idx_camera, idx_detect, roi_detail, "
                                 "roi_result, result, description) VALUES (?, ?, ?, ?, ?, ?, 1, '')"));
        q.addBindValue(roundStart);
        q.addBindValue(roundStart);
        q.addBindValue(camera);
        q.addBindValue(group);
        q.addBindValue(detail);
        q.addBindValue(result);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

ResultRecord record(int camera, int group, const QDateTime &detectStart, QList<QList<int>> details,
                    QList<int> results)
{
    ResultRecord r;
    r.camera = camera;
    r.group = group;
    r.roundStart = detectStart.addMSecs(-1500);
    r.detectStart = detectStart;
    r.result = 1;
    r.regionDetails = details;
    r.regionResults = results;
    return r;
}

// Goes through storedRows(), so it also waits for the queued writes and gives the texts in
// insertion order.
QList<QString> descriptions()
{
    QList<QString> d;
    for (const StoredRow &r : storedRows())
        d << r.description;
    return d;
}

} // namespace

// Each test gets an emptied work directory, a new table and a new store that is not yet started.
// The tests choose themselves when to call start(), because rows inserted before, during and after
// the load are treated differently.
class ResultTableTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemperatureChartData> data;

    // A started store whose load has finished.
    void startLoaded()
    {
        data->start();
        // The load may finish after start() has returned, so the flag is polled while the event
        // loop runs.
        QTRY_VERIFY(data->todayLoaded.load());
    }

    void insert(const ResultRecord &r)
    {
        // The record must be set first: the two calls after it take no argument and work on the
        // current record.
        data->setCurrentRecord(r);
        data->appendTemperaturePoints();
        data->insertRecord();
    }

    // The text must carry milliseconds, as in "10:15:30.042"; without them the format does not
    // match and the time is invalid.
    QDateTime at(const QString &time) const { return QDateTime(kToday, QTime::fromString(time, "hh:mm:ss.zzz")); }

private slots:
    void initTestCase() { loadMessageTable(); }

    void init()
    {
        // The clock is fixed before the store is built and started, so the load looks for the rows
        // of kToday.
        setRecordsClock([] { return QDateTime(kToday, QTime(10, 0)); });
        // Must come before the table is made, since the database file lies in the work directory.
        TestSupport::clearWorkDir();
        QVERIFY(createResReportTable());
        data = std::make_unique<TemperatureChartData>();
        g_temperatureChartData = data.get();
    }

    void cleanup()
    {
        // Nothing of this test may reach the next one's files.
        QVERIFY(resultsWriteQueue().waitUntilDone(30000));
        data.reset();
        setRecordsClock({});
    }

    void rowHoldsCompactJsonAndTimes()
    {
        startLoaded();
        ResultRecord r = record(2, 1, at("10:15:30.042"), {{9, 36, 20, 60, 0}, {}}, {1, 0});
        // Round start and result are changed from what record() gives, so the row shows that both
        // are taken from the record and that the two times are not mixed up.
        r.roundStart = at("10:15:29.007");
        r.result = 0;
        insert(r);
        const QList<StoredRow> rows = storedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].roundStart, QStringLiteral("2024-05-03 10:15:29.007"));
        QCOMPARE(rows[0].detectStart, QStringLiteral("2024-05-03 10:15:30.042"));
        QCOMPARE(rows[0].camera, 2);
        QCOMPARE(rows[0].group, 1);
        QCOMPARE(rows[0].detail, QStringLiteral("[[9,36,20,60,0],[]]"));
        QCOMPARE(rows[0].result, QStringLiteral("[1,0]"));
        QCOMPARE(rows[0].groupResult, 0);
    }

    // With 30 minutes between regular rows the timer does not tick during the test, so the only
    // mark is the one a start gives to its first row.
    void firstRowAfterStartIsRegular()
    {
        data->setRegularInterval(30);
        startLoaded();
        insert(record(0, 0, at("10:00:01.000"), {{9, 30, 20, 60, 0}}, {1}));
        insert(record(1, 0, at("10:00:02.000"), {{9, 31, 20, 60, 0}}, {1}));
        QCOMPARE(descriptions(), QList<QString>({"Regular recording", ""}));
        // Stored as a text, never as a quoted literal or a null.
        QCOMPARE(storedRows()[0].descriptionType, QStringLiteral("text"));
        QCOMPARE(storedRows()[1].descriptionType, QStringLiteral("text"));
        QCOMPARE(data->currentRecord().description, QString());
    }

    // The mark of the start is not used up by rows that wait for the load: both waiting rows get
    // it, and so does the first row after the load. Only the fourth row is plain.
    void rowsQueuedBeforeTheLoadAreRegular()
    {
        // Until today's rows are in memory nothing is written.
        insert(record(0, 0, at("10:00:01.000"), {{9, 30, 20, 60, 0}}, {1}));
        insert(record(1, 0, at("10:00:02.000"), {{9, 31, 20, 60, 0}}, {1}));
        QCOMPARE(storedRows().size(), 0);
        QCOMPARE(data->pendingInserts.size(), 2);
        startLoaded();
        insert(record(0, 1, at("10:00:03.000"), {{9, 32, 20, 60, 0}}, {1}));
        insert(record(1, 1, at("10:00:04.000"), {{9, 33, 20, 60, 0}}, {1}));
        QCOMPARE(descriptions(), QList<QString>({"Regular recording", "Regular recording", "Regular recording", ""}));
        QVERIFY(data->pendingInserts.isEmpty());
    }

    void timerTickMarksOnlyTheNextRow()
    {
        data->setRegularInterval(5);
        QVERIFY(data->regularTimer.isActive());
        // The interval is given in minutes and the timer runs in milliseconds: 5 becomes 300000.
        QCOMPARE(data->regularTimer.interval(), 5 * 60000);
        startLoaded();
        insert(record(0, 0, at("10:00:01.000"), {{9, 30, 20, 60, 0}}, {1}));
        // Fires the timer's signal by hand instead of waiting five minutes. The first row has used
        // the mark of the start, so the mark on the second can only come from this tick.
        QVERIFY(QMetaObject::invokeMethod(&data->regularTimer, "timeout"));
        insert(record(1, 0, at("10:05:01.000"), {{9, 31, 20, 60, 0}}, {1}));
        insert(record(2, 0, at("10:05:01.000"), {{9, 32, 20, 60, 0}}, {1}));
        QCOMPARE(descriptions(), QList<QString>({"Regular recording", "Regular recording", ""}));
    }

    void intervalZeroMarksEveryRow()
    {
        // A running timer is set up first, so the zero has something to stop.
        data->setRegularInterval(5);
        data->setRegularInterval(0);
        QVERIFY(!data->regularTimer.isActive());
        startLoaded();
        for (int i = 0; i < 3; ++i)
            insert(record(i, 0, at("10:00:01.000"), {{9, 30, 20, 60, 0}}, {1}));
        QCOMPARE(descriptions(), QList<QString>({"Regular recording", "Regular recording", "Regular recording"}));
    }

    // Checks the edges of the day and the reading of the JSON. The row at exactly midnight is
    // expected, the one from the last millisecond of the day before is not, and neither is the one
    // at 23:59:59.500. The row at 12:00 counts although the clock stands at 10:00.
    void todaysLoad()
    {
        insertStored("2024-05-03 00:00:00.000", 0, 0, "[[9,21,20,60,0]]", "[1]");
        // Three regions in one row: an empty list, a kind-9 list with 22 as its second number, and
        // a list of kind 1. Only the middle one makes a point, under F:1, but all three get an
        // entry in todayResults.
        insertStored("2024-05-03 12:00:00.000", 0, 0, "[[],[9,22,20,60,0],[1,5,0,9,1,2]]", "[0,1,1]");
        insertStored("2024-05-03 23:59:59.500", 0, 0, "[[9,23,20,60,0]]", "[1]");
        insertStored("2024-05-02 23:59:59.999", 0, 0, "[[9,24,20,60,0]]", "[1]");
        // Details that cannot be parsed give no point, yet the result list is read on its own, so
        // the key for camera 1, group 2 is still expected.
        insertStored("2024-05-03 08:00:00.000", 1, 2, "not json", "[1]");
        startLoaded();

        QMutexLocker lock(&data->seriesMutex);
        // Only kind-9 lists make points, under their region position; the
        // empty list of a spot region is no temperature list.
        QCOMPARE(data->todaySeries.keys(), QStringList({"C:0_D:0_F:0", "C:0_D:0_F:1"}));
        // A point's x is the detection time in seconds since the epoch, so noon lies 12 * 3600 =
        // 43200 above midnight. Its y is the second number of the list.
        const double midnight = QDateTime(kToday, QTime(0, 0)).toSecsSinceEpoch();
        QCOMPARE(data->todaySeries.value("C:0_D:0_F:0"), QList<QPointF>({{midnight, 21}}));
        QCOMPARE(data->todaySeries.value("C:0_D:0_F:1"), QList<QPointF>({{midnight + 12 * 3600, 22}}));
        QVERIFY(data->newPoints.isEmpty());
        // The keys come sorted by text, not in insertion order: the 08:00 row was stored last but
        // stands second.
        QCOMPARE(data->todayResults.keys(),
                 QStringList({"T:2024-05-03 00:00:00.000_C:0_D:0_F:0", "T:2024-05-03 08:00:00.000_C:1_D:2_F:0",
                              "T:2024-05-03 12:00:00.000_C:0_D:0_F:0", "T:2024-05-03 12:00:00.000_C:0_D:0_F:1",
                              "T:2024-05-03 12:00:00.000_C:0_D:0_F:2"}));
        QCOMPARE(data->todayResults.value("T:2024-05-03 12:00:00.000_C:0_D:0_F:0").result, 0);
        QCOMPARE(data->todayResults.value("T:2024-05-03 12:00:00.000_C:0_D:0_F:1").detectStart,
                 QDateTime(kToday, QTime(12, 0)));
    }

    void loadOfAFileWithoutTable()
    {
        // Takes away the table that init() made, so start() has to create the file and the table
        // itself.
        QFile::remove("ResStatistics.db");
        // An expected message that does not come fails the test, so this also checks that the read
        // ran to its end.
        QTest::ignoreMessage(QtInfoMsg, "finish read");
        startLoaded();
        QVERIFY(data->todaySeries.isEmpty());
        QVERIFY(QFile::exists("ResStatistics.db"));
        // The table is there before the loader reads (a first start made
        // it read a file without one).
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables"));
        db.setDatabaseName(QStringLiteral("ResStatistics.db"));
        QVERIFY(db.open());
        QVERIFY(db.tables().contains(QStringLiteral("res_report")));
        db.close();
        // The handle is emptied first, as removeDatabase() must not find the connection still in
        // use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tables"));
    }

    // Another process holds the file (an engineer's sqlite3 shell): the
    // calls of the cycle return at once, every row and count is written,
    // in order, when the lock goes, with one line each way in the log.
    void writesWaitWhileAnotherProcessHoldsTheFile()
    {
        startLoaded();
        StatisticsData counts;
        insert(record(0, 0, at("10:00:00.000"), {{9, 30, 20, 60, 0}}, {1}));
        // Waits until the first row is on disk, so that only the writes of the loop meet the lock.
        QCOMPARE(storedRows().size(), 1);

        DatabaseLock lock(QStringLiteral("ResStatistics.db"), 3);
        QVERIFY(lock.taken());
        // Both messages must be announced before the writes that cause them. If either does not
        // come, the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ResStatistics.db: writes are waiting, the database is busy: .*database is locked"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^ResStatistics.db: writes through again after .* s, \\d+ waiting writes made$"));
        for (int i = 1; i <= 6; ++i) {
            insert(record(i % 2, 0, at("10:00:00.000").addSecs(i), {{9, 30 + i, 20, 60, 0}}, {1}));
            // The flag is true for i = 2, 4, 6 and false for 1, 3, 5, so each of the two stored
            // counters must reach 3.
            counts.addCount(10, i % 2 == 0, 8, 8);
        }
        // The lock is still there: no call waited for it to go.
        QString error;
        // If an insert or a count had waited for the file, the lock would be gone by now and this
        // attempt would not be refused.
        QVERIFY2(DatabaseLock::refused(QStringLiteral("ResStatistics.db"), &error), "a write waited for the lock");
        QVERIFY(error.contains(QStringLiteral("database is locked")));
        QVERIFY(lock.released());

        const QList<StoredRow> rows = storedRows();
        // One row from before the lock and six from the loop. Their detection times run from
        // second 0 to second 6, so comparing each with its index proves the order as well.
        QCOMPARE(rows.size(), 7);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].detectStart, at("10:00:00.000").addSecs(i).toString(kResultTimeFormat));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("counts"));
        db.setDatabaseName(QStringLiteral("ResStatistics.db"));
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select value1, value2 from resstatistics where name = 'C8_D8'")));
            QVERIFY(q.next());
            // The counters are stored as one text separated by blanks; position 10 is the first
            // argument given to addCount().
            QCOMPARE(q.value(0).toString().split(' ').value(10), QStringLiteral("3"));
            QCOMPARE(q.value(1).toString().split(' ').value(10), QStringLiteral("3"));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("counts"));
    }

    // A file that is no database is kept aside, told in the start-up
    // records, and a fresh table takes the rows.
    void garbageFileIsMovedAside()
    {
        QFile::remove("ResStatistics.db");
        const QByteArray garbage(3000, '\x5a');
        TestSupport::writeFile("ResStatistics.db", garbage);
        // The records belong to a single shared object that outlives each test, so they are
        // emptied before the check and again at the end.
        ParameterManager::instance()->startupRecords.clear();
        data->start();
        // Looked up right after start() without waiting: the file is moved before that call
        // returns.
        const QStringList aside = QDir().entryList({"ResStatistics.db.bad-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestSupport::fileBytes(aside.first()), garbage);
        QCOMPARE(ParameterManager::instance()->startupRecords,
                 QStringList{messageText(MSG_REC_FILE_MOVED_ASIDE).arg("ResStatistics.db", aside.first())});
        QTRY_VERIFY(data->todayLoaded.load());
        QVERIFY(createResReportTable());
        insert(record(0, 0, at("10:00:01.000"), {{9, 30, 20, 60, 0}}, {1}));
        QCOMPARE(storedRows().size(), 1);
        ParameterManager::instance()->startupRecords.clear();
    }

    // Counterpart of garbageFileIsMovedAside(): a readable file with a row in it is neither
    // renamed nor reported, and its row is still there after the load.
    void soundFileStays()
    {
        insertStored("2024-05-03 09:00:00.000", 0, 0, "[[9,30,20,60,0]]", "[1]");
        ParameterManager::instance()->startupRecords.clear();
        startLoaded();
        QVERIFY(QDir().entryList({"ResStatistics.db.bad-*"}, QDir::Files).isEmpty());
        QVERIFY(ParameterManager::instance()->startupRecords.isEmpty());
        QCOMPARE(storedRows().size(), 1);
    }

    void appendedPointsAndResults()
    {
        startLoaded();
        const QDateTime t = at("10:20:00.000");
        // Results shorter than details: the walk ends with the shorter list.
        insert(record(3, 1, t, {{9, 36, 20, 60, 0}, {}, {9, 41, 20, 60, 0}}, {1, 0}));
        QMutexLocker lock(&data->seriesMutex);
        const QMap<QString, QList<QPointF>> expected{{"C:3_D:1_F:0", {{double(t.toSecsSinceEpoch()), 36}}}};
        QCOMPARE(data->todaySeries, expected);
        QCOMPARE(data->newPoints, expected);
        QCOMPARE(data->todayResults.size(), 2);
        // The key is built from the round start, not the detection time, so the 1.5 seconds from
        // record() have to be taken off.
        const RoundRegionResult second = data->todayResults.value(roundResultKey(t.addMSecs(-1500), 3, 1, 1));
        QCOMPARE(second.result, 0);
        QCOMPARE(second.detectStart, t);
        QCOMPARE(second.roundStart, t.addMSecs(-1500));
    }

    void seriesByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("live") << 0 << QStringList{"C:0_D:0_F:0"};
        QTest::newRow("paused") << 1 << QStringList{};
        QTest::newRow("history") << 2 << QStringList{"C:7_D:7_F:7"};
    }

    void seriesByMode()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, keys);
        startLoaded();
        insert(record(0, 0, at("10:00:00.000"), {{9, 36, 20, 60, 0}}, {1}));
        // The history key differs from the key of today's point, so the returned keys tell which
        // series was chosen.
        data->historySeries.insert("C:7_D:7_F:7", {{1, 2}});
        data->temperatureMode = mode;
        QCOMPARE(data->currentSeries().keys(), keys);
    }

    void clearing()
    {
        startLoaded();
        insert(record(0, 0, at("10:00:00.000"), {{9, 36, 20, 60, 0}}, {1}));
        data->clearTodaySeries();
        data->clearTodayResults();
        QVERIFY(data->todaySeries.isEmpty());
        QVERIFY(data->todayResults.isEmpty());
        // The new points are kept apart from today's series and survive clearing it, until
        // clearNewPoints() is called.
        QCOMPARE(data->newPoints.size(), 1);
        data->clearNewPoints();
        QVERIFY(data->newPoints.isEmpty());
        // Points after a clear start new series.
        insert(record(0, 0, at("10:01:00.000"), {{9, 37, 20, 60, 0}}, {1}));
        QCOMPARE(data->todaySeries.value("C:0_D:0_F:0").size(), 1);
    }

    void rowsReachTheTableWhenTheLoadCannotRun()
    {
        // A database that cannot be opened at start: nothing is loaded and
        // the dialogs stay closed, but rows wait and are written later.
        QFile::remove("ResStatistics.db");
        // A directory of the same name makes opening the database fail.
        QVERIFY(QDir().mkdir("ResStatistics.db"));
        data->start();
        insert(record(0, 0, at("10:00:01.000"), {{9, 30, 20, 60, 0}}, {1}));
        insert(record(1, 0, at("10:00:02.000"), {{9, 31, 20, 60, 0}}, {1}));
        // Kept by the file's queue until it opens.
        QCOMPARE(resultsWriteQueue().pending(), 2);

        QVERIFY(QDir().rmdir("ResStatistics.db"));
        QVERIFY(createResReportTable());
        insert(record(2, 0, at("10:00:03.000"), {{9, 32, 20, 60, 0}}, {1}));
        // The two waiting rows are written along with the new one, and the oldest still comes
        // first.
        QCOMPARE(storedRows().size(), 3);
        QCOMPARE(storedRows()[0].camera, 0);
        QVERIFY(data->pendingInserts.isEmpty());
        // The load is not made up for once the file opens, although the rows are written.
        QVERIFY(!data->todayLoaded.load());
    }

    void pendingRowsAreBounded()
    {
        // Never started: every row stays pending; the oldest go first.
        const int extra = 5;
        // The times are one millisecond apart, so each row can be told by its time. With 5 rows
        // too many, rows 0 to 4 are dropped and the first one left is that of 10:00:00.005.
        for (int i = 0; i < TemperatureChartData::kMaxPendingRows + extra; ++i)
            insert(record(i % 8, 0, at("10:00:00.000").addMSecs(i), {{9, 30, 20, 60, 0}}, {1}));
        QCOMPARE(data->pendingInserts.size(), TemperatureChartData::kMaxPendingRows);
        QCOMPARE(data->pendingInserts.first().detectStart,
                 at("10:00:00.000").addMSecs(extra).toString("yyyy-MM-dd hh:mm:ss.zzz"));
    }
};

RUVO_TEST_MAIN(ResultTableTest)
#include "test_resulttable.moc"

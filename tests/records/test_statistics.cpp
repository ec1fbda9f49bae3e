// The hourly statistics store and its day roll on real SQLite files in the
// test's folder, with the clock driven by the test.
#include "tests/common/testsupport.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "records/recordclock.h"
#include "records/statisticsdata.h"
#include "records/temperaturechartdata.h"
#include "app/sqlwritequeue.h"
#include "tests/uikit/modalhelper.h"
#include "uikit/messagebox.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The records clock installed in initTestCase returns this value at each call, so assigning it
// moves the time for the code under test at once.
QDateTime g_now;

// Runs a statement on a file through a connection of the test; the first
// column of each row as text.
QStringList sql(const QString &file, const QString &statement)
{
    // What the store queued is made first.
    if (!resultsWriteQueue().waitUntilDone(30000))
        return {QStringLiteral("queue still busy")};
    // Reached only when the queue is drained. A timeout has already returned a text that matches
    // no expected row, so the comparison fails and shows the cause.
    return TestSupport::firstColumn(file, statement);
}

// A missing file and an empty one give different texts, so a comparison also tells whether the
// file was written at all.
QString fileText(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
}

// One entry for each hour from 0 to 23. The detour through QVector is for its constructor, which
// takes a size and a fill value.
QList<int> zeroHours()
{
    return QList<int>::fromVector(QVector<int>(24, 0));
}

// Joined with blanks and given one more blank at the end, this is the stored text of a record
// without counts.
QStringList zeroTexts()
{
    return QStringList::fromVector(QVector<QString>(24, QStringLiteral("0")));
}

// The archive folder, once the queued rolls are done.
QDir archiveDir()
{
    resultsWriteQueue().waitUntilDone(30000);
    return QDir("ResStatistics");
}

// Local time, as QDateTime takes it without a time zone, in whole seconds. The cast gives the type
// in which roll times are compared.
quint32 secsAt(const QDate &day, int hour, int minute = 0)
{
    return quint32(QDateTime(day, QTime(hour, minute)).toSecsSinceEpoch());
}

} // namespace

// Tests of StatisticsData, whose constructor creates or loads ResStatistics.db and restime.txt,
// and whose addCount and checkDayRollover move the file to the archive when the day has changed.
// Each test starts in an emptied folder at noon on 3 May 2024. File contents are read through
// sql(), which first drains the write queue, while s.live, s.rollTime and s.dayText show the state
// in memory.
class StatisticsTest : public QObject
{
    Q_OBJECT

    const QDate day{2024, 5, 3};
    // Texts of the boxes in the order they were answered. Its size also tells how many boxes a
    // test has seen.
    QStringList boxTexts;

    // Closes the next box with its close button, keeping its text.
    void answerBox()
    {
        // Registers the answer for a box that is still to come, so answerBox has to be called
        // before the statement that opens it: a modal box holds that statement until it is closed.
        ModalHelper::whenModal([this](QWidget *modal) {
            Warnbox *box = qobject_cast<Warnbox *>(modal);
            // Another kind of modal window is closed too, but leaves a text that fails the later
            // comparison instead of holding up the test.
            boxTexts << (box ? box->text() : QStringLiteral("not a Warnbox"));
            if (box)
                ModalHelper::click(box->closeButton);
            else
                modal->close();
        });
    }

    // Tests follow this with a new store, checkDayRollover or addCount, the calls in which the
    // store is expected to notice the new day.
    void setClock(const QDateTime &t)
    {
        g_now = t;
    }

private slots:
    void initTestCase()
    {
        // The box test compares with messageText, so the table has to be loaded before any test
        // runs.
        loadMessageTable();
        setRecordsClock([] { return g_now; });
    }

    void init()
    {
        TestSupport::clearWorkDir();
        // SQLite creates a database file but not its folder, so tests that place an archive file
        // themselves need this folder first.
        QDir().mkpath("ResStatistics");
        // With eight cameras and four groups a save writes 45 rows, a number several tests expect.
        // Both are set again for each test because cameraCountLimitsTheRecords changes them.
        g_cameraCount = 8;
        g_detectGroupCount = 4;
        setClock(QDateTime(day, QTime(12, 0)));
        boxTexts.clear();
    }

    void cleanup()
    {
        // Runs after a failed test as well. A save still queued here could otherwise land in the
        // folder of the next test.
        QVERIFY(resultsWriteQueue().waitUntilDone(30000));
        // The store keeps its connection registered and open after a save.
        QSqlDatabase::database("dbResStatistics", false).close();
        // Some tests point this at a chart on their own stack, which is gone by now; a roll in a
        // later test must not reach it.
        g_temperatureChartData = nullptr;
    }

    void newFileGetsResultTable()
    {
        StatisticsData s;
        // SQLite keeps the column part of the statement as it was issued, so even a change in
        // spacing between the columns fails here.
        QCOMPARE(sql("ResStatistics.db", "select sql from sqlite_master where name='res_report'"),
                 QStringList({"CREATE TABLE res_report(idx                INTEGER PRIMARY KEY,"
                              "roundstart         VARCHAR(32) NOT NULL,detectstart        VARCHAR(32) NOT NULL,"
                              "idx_camera         INT NOT NULL,idx_detect         INT NOT NULL,"
                              "roi_detail         TEXT NOT NULL,roi_result         TEXT NOT NULL,"
                              "result             tinyint NOT NULL,description        TEXT)"}));
    }

    void addCountChangesOneRecord_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("group");
        // Index 8 stands for all cameras or all groups, whatever the configured numbers are.
        // Single cameras here run from 0 to 7 and single groups from 0 to 3, so group 3 is the
        // last one stored.
        QTest::newRow("camera 2 group 1 OK at 14") << 14 << true << 2 << 1;
        QTest::newRow("all cameras, all groups") << 0 << true << 8 << 8;
        QTest::newRow("camera 0 itself NG at 23") << 23 << false << 0 << 8;
        QTest::newRow("group 3 of all cameras NG") << 7 << false << 8 << 3;
    }

    void addCountChangesOneRecord()
    {
        QFETCH(int, hour);
        QFETCH(bool, ok);
        QFETCH(int, camera);
        QFETCH(int, group);
        StatisticsData s;
        QVERIFY(s.addCount(hour, ok, camera, group));

        AllStatisticsCounts expected;
        // The expected records start at zero and get a single 1, in value1 for OK or value2 for
        // NG, at the index of the hour.
        StatisticsData::resetCounts(expected);
        (ok ? StatisticsData::record(expected, camera, group).value1
            : StatisticsData::record(expected, camera, group).value2)[hour] = 1;
        // Compares all 81 records, not just the 45 that are stored. A count for camera 2, group 1
        // must not also raise the record of all cameras, 8 and 8: the caller counts sums
        // separately.
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
            for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
                QCOMPARE(StatisticsData::record(s.live, c, g).value1, StatisticsData::record(expected, c, g).value1);
                QCOMPARE(StatisticsData::record(s.live, c, g).value2, StatisticsData::record(expected, c, g).value2);
            }
        }

        // (8 + 1) x (4 + 1) rows, each 24 numbers each followed by a blank.
        QCOMPARE(sql("ResStatistics.db", "select count(*) from resstatistics"), QStringList({"45"}));
        // For hour 14 this gives fourteen zeros, a 1 and nine zeros, each followed by a blank.
        QStringList hours = zeroTexts();
        hours[hour] = "1";
        const QString counted = hours.join(' ') + ' ';
        const QString empty = zeroTexts().join(' ') + ' ';
        const QString name = QStringLiteral("C%1_D%2").arg(camera).arg(group);
        QCOMPARE(sql("ResStatistics.db", "select value1 from resstatistics where name='" + name + "'"),
                 QStringList({ok ? counted : empty}));
        QCOMPARE(sql("ResStatistics.db", "select value2 from resstatistics where name='" + name + "'"),
                 QStringList({ok ? empty : counted}));
        // In SQLite || binds tighter than <>, so both texts of a row are joined and compared with
        // 48 zeros. One differing row means the other 44 were stored as zeros.
        QCOMPARE(sql("ResStatistics.db", "select count(*) from resstatistics where value1 || value2 <> '"
                                             + empty + empty + "'"),
                 QStringList({"1"}));
    }

    void countsSurviveARestart()
    {
        {
            StatisticsData s;
            // The same hour is counted twice so that the reload has to bring back a 2, which a
            // mere mark for the hour could not give.
            s.addCount(9, true, 1, 0);
            s.addCount(9, true, 1, 0);
            s.addCount(10, false, 8, 8);
        }
        QSqlDatabase::database("dbResStatistics", false).close();
        // A restart comes after the queued saves are made.
        QVERIFY(resultsWriteQueue().waitUntilDone(30000));
        StatisticsData again;
        QCOMPARE(StatisticsData::record(again.live, 1, 0).value1[9], 2);
        QCOMPARE(StatisticsData::record(again.live, 8, 8).value2[10], 1);
    }

    void storedHoursAreRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("loaded");
        QList<int> threeFour = zeroHours();
        threeFour[0] = 3;
        threeFour[1] = 4;
        QList<int> first24;
        QStringList thirty;
        // The stored text runs from 1 to 30 while the expected list stops at 24: numbers beyond
        // the last hour are dropped.
        for (int i = 1; i <= 30; ++i) {
            thirty << QString::number(i);
            if (i <= 24)
                first24 << i;
        }
        // A word counts as 0 but keeps its place, so in "5 x 7" the 7 belongs to hour 2 and not to
        // hour 1.
        QList<int> withWord = zeroHours();
        withWord[0] = 5;
        withWord[2] = 7;
        QTest::newRow("two numbers") << "3 4" << threeFour;
        QTest::newRow("thirty numbers") << thirty.join(' ') << first24;
        QTest::newRow("a word") << "5 x 7" << withWord;
        QTest::newRow("tabs and line ends") << "3\t4\n" << threeFour;
    }

    void storedHoursAreRead()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, loaded);
        // Both tables have to be in the file before the store is built, because its constructor
        // reads the counts.
        createResReportTable();
        sql("ResStatistics.db", "create table resstatistics(name TEXT, value1 TEXT, value2 TEXT)");
        sql("ResStatistics.db", "insert into resstatistics values('C3_D2', '" + stored + "', '')");
        StatisticsData s;
        QCOMPARE(StatisticsData::record(s.live, 3, 2).value1, loaded);
        QCOMPARE(StatisticsData::record(s.live, 3, 2).value2, zeroHours());
    }

    void cameraCountLimitsTheRecords()
    {
        // The temporary store of the start-up runs before any camera opened.
        g_cameraCount = 0;
        g_detectGroupCount = 2;
        // Without cameras only index 8 remains on that side, and two groups give 0, 1 and 8, so
        // the save writes (0 + 1) x (2 + 1) = 3 rows.
        StatisticsData s;
        s.addCount(1, true, 8, 8);
        QCOMPARE(sql("ResStatistics.db", "select name from resstatistics order by name"),
                 QStringList({"C8_D0", "C8_D1", "C8_D8"}));
    }

    void rollTimeWithoutFile_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("rollDayOffset");
        QTest::newRow("09:00") << 9 << 0 << 0;
        QTest::newRow("08:00") << 8 << 0 << 0;
        // Before 08:00 too: a first start's file is today's.
        QTest::newRow("07:59") << 7 << 59 << 0;
        QTest::newRow("06:30") << 6 << 30 << 0;
    }

    void rollTimeWithoutFile()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, rollDayOffset);
        setClock(QDateTime(day, QTime(hour, minute)));
        // Without restime.txt the constructor takes 08:00 of the clock's day, even when that is
        // still ahead as at 07:59, and writes it to the file.
        StatisticsData s;
        const QDate rollDay = day.addDays(rollDayOffset);
        QCOMPARE(s.rollTime, secsAt(rollDay, 8));
        QCOMPARE(s.dayText, rollDay.toString("yyyy-MM-dd"));
        // The number alone, no line end.
        QCOMPARE(fileText("restime.txt"), QString::number(secsAt(rollDay, 8)));
    }

    void rollTimeFromFile_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<quint32>("rollTime");
        // The stored time is taken over as it is, although 1 May lies two days before the clock.
        // Only a day check acts on it.
        QTest::newRow("number") << QByteArray::number(secsAt({2024, 5, 1}, 8)) << secsAt({2024, 5, 1}, 8);
        QTest::newRow("with line end") << QByteArray::number(secsAt({2024, 5, 1}, 8)) + "\n" << secsAt({2024, 5, 1}, 8);
        // Text without a number and an empty file both read as 0; neither falls back to 08:00 of
        // today as a missing file does.
        QTest::newRow("no number") << QByteArray("none") << quint32(0);
        QTest::newRow("empty") << QByteArray() << quint32(0);
    }

    void rollTimeFromFile()
    {
        QFETCH(QByteArray, stored);
        QFETCH(quint32, rollTime);
        QFile f("restime.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(stored);
        // Closing writes out the buffered bytes, which has to happen before the store reads the
        // file.
        f.close();
        StatisticsData s;
        QCOMPARE(s.rollTime, rollTime);
    }

    void startBefore8KeepsTodaysFile()
    {
        // Without a roll time a file of today's rows is no earlier day's:
        // archiving it as yesterday raced the loader of the fresh file.
        setClock(QDateTime(day, QTime(6, 30)));
        createResReportTable();
        sql("ResStatistics.db", "insert into res_report (roundstart, detectstart, idx_camera, idx_detect, roi_detail, "
                                "roi_result, result, description) values ('2024-05-03 06:00:00.000', "
                                "'2024-05-03 06:00:00.000', 0, 0, '[]', '[]', 1, '')");
        StatisticsData s;
        s.checkDayRollover();
        // archiveDir() waits for the queue first, so a rename that was merely queued would be seen
        // here too.
        QVERIFY(archiveDir().isEmpty());
        QCOMPARE(sql("ResStatistics.db", "select count(*) from res_report"), QStringList({"1"}));
        QCOMPARE(s.rollTime, secsAt(day, 8));
        QCOMPARE(s.dayText, QStringLiteral("2024-05-03"));
    }

    void fileOfAnEarlierDayIsArchivedUnderIt()
    {
        // No roll time, but the file holds an earlier day: archived under
        // that day at the start-up check, a fresh file for today.
        setClock(QDateTime(day, QTime(6, 30)));
        createResReportTable();
        sql("ResStatistics.db", "insert into res_report (roundstart, detectstart, idx_camera, idx_detect, roi_detail, "
                                "roi_result, result, description) values ('2024-05-01 21:00:00.000', "
                                "'2024-05-01 21:00:00.000', 0, 0, '[]', '[]', 1, '')");
        StatisticsData s;
        // The day comes from the row in the file, not from the clock, which already stands at 3
        // May.
        QCOMPARE(s.dayText, QStringLiteral("2024-05-01"));
        // Has to come before the roll that prints it. QtTest also fails the test when the
        // announced message never arrives, so this checks the rename as well.
        QTest::ignoreMessage(QtInfoMsg, "rename 2024-05-01.db success");
        s.checkDayRollover();
        QCOMPARE(sql("ResStatistics/2024-05-01.db", "select count(*) from res_report"), QStringList({"1"}));
        // A fresh file with an empty result table.
        QCOMPARE(sql("ResStatistics.db", "select count(*) from res_report"), QStringList({"0"}));
        QCOMPARE(s.rollTime, secsAt(day, 8));
        QCOMPARE(s.dayText, QStringLiteral("2024-05-03"));
        QCOMPARE(fileText("restime.txt"), QString::number(secsAt(day, 8)));
    }

    void startAfter8DoesNotRoll()
    {
        setClock(QDateTime(day, QTime(9, 0)));
        StatisticsData s;
        // The roll time, 08:00 of today, has already passed at 09:00 and still nothing is
        // archived: the change of day decides, not the passing of that time.
        s.checkDayRollover();
        QVERIFY(archiveDir().isEmpty());
    }

    void rollsAtTheFirstCheckAfterMidnight()
    {
        TemperatureChartData chart;
        // The roll reaches the chart through this global pointer, so it has to be set before the
        // clock passes midnight.
        g_temperatureChartData = &chart;
        chart.todaySeries.insert("C:0_D:0_F:0", {{1, 20}});
        chart.todayResults.insert("T:x_C:0_D:0_F:0", {});
        chart.newPoints.insert("C:0_D:0_F:0", {{1, 20}});

        StatisticsData s;
        s.addCount(12, true, 0, 0);
        // The last second of the day, long after the roll time of 08:00, must not roll yet.
        setClock(QDateTime(day, QTime(23, 59, 59)));
        s.checkDayRollover();
        QVERIFY(archiveDir().isEmpty());

        setClock(QDateTime(day.addDays(1), QTime(0, 1)));
        s.checkDayRollover();
        QCOMPARE(archiveDir().entryList(QDir::Files), QStringList({"2024-05-03.db"}));
        QCOMPARE(sql("ResStatistics/2024-05-03.db", "select count(*) from resstatistics"), QStringList({"45"}));
        QCOMPARE(s.rollTime, secsAt(day.addDays(1), 8));
        QCOMPARE(s.dayText, QStringLiteral("2024-05-04"));
        QVERIFY(chart.todaySeries.isEmpty());
        QVERIFY(chart.todayResults.isEmpty());
        // The roll empties the two collections of today but leaves the new points alone.
        QCOMPARE(chart.newPoints.size(), 1);

        // The ending day's counts stay in its archive; the new file counts
        // the new day only.
        const QString ended = "0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 ";
        QCOMPARE(sql("ResStatistics/2024-05-03.db", "select value1 from resstatistics where name='C0_D0'"),
                 QStringList({ended}));
        s.addCount(0, true, 0, 0);
        // The count of hour 12 went with the old file. Had the roll kept the live counts, this
        // save would have written them into the new day as well.
        QCOMPARE(StatisticsData::record(s.live, 0, 0).value1[12], 0);
        QCOMPARE(StatisticsData::record(s.live, 0, 0).value1[0], 1);
        QCOMPARE(sql("ResStatistics.db", "select count(*) from resstatistics"), QStringList({"45"}));
        QCOMPARE(sql("ResStatistics.db", "select value1 from resstatistics where name='C0_D0'"),
                 QStringList({"1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "}));
    }

    void daysWithoutCyclesArchiveUnderTheLastRoll()
    {
        StatisticsData s;
        setClock(QDateTime(day.addDays(3), QTime(10, 0)));
        // addCount checks the day before it counts, so no separate call is needed. The three days
        // passed give one archive, named after the day of the store, not one file for each day.
        s.addCount(10, true, 0, 0);
        QCOMPARE(archiveDir().entryList(QDir::Files), QStringList({"2024-05-03.db"}));
        QCOMPARE(s.dayText, QStringLiteral("2024-05-06"));
    }

    void existingArchiveNameGetsASuffix()
    {
        // The day's name is taken (the clock was set back across midnight
        // and brought the day twice): the roll takes the next free name
        // instead of failing at this roll and every later one.
        sql("ResStatistics/2024-05-03.db", "create table keep(x)");
        createResReportTable();
        sql("ResStatistics.db", "insert into res_report (roundstart, detectstart, idx_camera, idx_detect, roi_detail, "
                                "roi_result, result, description) values ('2024-05-03 20:00:00.000', "
                                "'2024-05-03 20:00:00.000', 0, 0, '[]', '[]', 1, '')");
        TemperatureChartData chart;
        g_temperatureChartData = &chart;
        chart.todaySeries.insert("C:0_D:0_F:0", {{1, 20}});

        StatisticsData s;
        setClock(QDateTime(day.addDays(1), QTime(0, 1)));
        QTest::ignoreMessage(QtInfoMsg, "rename 2024-05-03_2.db success");
        s.checkDayRollover();
        // The file already there holds only the table "keep", so finding just that name proves the
        // roll did not overwrite it.
        QCOMPARE(sql("ResStatistics/2024-05-03.db", "select name from sqlite_master"), QStringList({"keep"}));
        QCOMPARE(sql("ResStatistics/2024-05-03_2.db", "select count(*) from res_report"), QStringList({"1"}));
        QCOMPARE(sql("ResStatistics.db", "select count(*) from res_report"), QStringList({"0"}));
        QVERIFY(chart.todaySeries.isEmpty());
        QCOMPARE(s.dayText, QStringLiteral("2024-05-04"));
        QCOMPARE(s.rollTime, secsAt(day.addDays(1), 8));
        QCOMPARE(fileText("restime.txt"), QString::number(secsAt(day.addDays(1), 8)));
    }

    // The clock is set back across midnight and later forward again: every
    // roll archives its file, and no file holds rows or hourly counts of two
    // days.
    void clockStepBackAndForward()
    {
        TemperatureChartData chart;
        g_temperatureChartData = &chart;
        chart.start();
        // Waits until the chart reports today as loaded before the clock moves, so that loading
        // and the first roll do not overlap.
        QTRY_VERIFY(chart.todayLoaded.load());
        StatisticsData s;
        // Writes one result row with both start times at t. The record has to be set before
        // insertRecord, which takes no argument of its own.
        const auto row = [&](const QDateTime &t) {
            ResultRecord r;
            r.roundStart = t;
            r.detectStart = t;
            chart.setCurrentRecord(r);
            chart.insertRecord();
        };
        // Yesterday was archived normally.
        sql("ResStatistics/2024-05-02.db", "create table keep(x)");

        // Going back to 2 May archives the first row as 2024-05-03.db. Going forward archives the
        // 23:50 row as 2024-05-02_2.db, since the plain name is taken. The rows of 00:10 and 12:30
        // share a file, which 4 May archives as 2024-05-03_2.db.
        const QList<QDateTime> clock{
            QDateTime(day, QTime(12, 0)),                // today
            QDateTime(day.addDays(-1), QTime(23, 50)),   // set back across midnight
            QDateTime(day, QTime(0, 10)),                // forward again
            QDateTime(day, QTime(12, 30)),
            QDateTime(day.addDays(1), QTime(9, 0)),      // the next day
        };
        for (const QDateTime &t : clock) {
            setClock(t);
            // The check comes before the row, or the first row of a new day would go into the file
            // of the day before.
            s.checkDayRollover();
            row(t);
            s.addCount(t.time().hour(), true, 0, 0);
        }
        // One more day on, so that the file of 4 May is archived too and the live file is left
        // without rows.
        setClock(QDateTime(day.addDays(2), QTime(9, 0)));
        s.checkDayRollover();

        const QStringList archived = archiveDir().entryList({"*.db"}, QDir::Files, QDir::Name);
        QCOMPARE(archived, QStringList({"2024-05-02.db", "2024-05-02_2.db", "2024-05-03.db", "2024-05-03_2.db",
                                        "2024-05-04.db"}));
        // Skips the first name, the file placed by the test, which has no result table.
        for (const QString &name : archived.mid(1)) {
            // The first ten characters of a start time are its date. Exactly one date may come
            // back, and it has to equal the file name without suffix and extension.
            const QStringList days =
                sql("ResStatistics/" + name, "select distinct substr(roundstart, 1, 10) from res_report");
            QCOMPARE(days, QStringList({name.left(10)}));
        }
        QCOMPARE(sql("ResStatistics/2024-05-03_2.db", "select count(*) from res_report"), QStringList({"2"}));
        QCOMPARE(sql("ResStatistics.db", "select count(*) from res_report"), QStringList({"0"}));
        // Each day's hourly counts are its own cycles', hour by hour.
        for (const QString &name : archived.mid(1)) {
            const QString file = "ResStatistics/" + name;
            // Counts the rows again by hour: characters 11 and 12 of "2024-05-03 00:10:00.000"
            // give hour 0. For 2024-05-03_2.db the expected text has a 1 at hours 0 and 12.
            QList<int> hours = zeroHours();
            for (const QString &start : sql(file, "select roundstart from res_report"))
                hours[start.mid(11, 2).toInt()] += 1;
            QStringList texts;
            for (int h : hours)
                texts << QString::number(h);
            QCOMPARE(sql(file, "select value1 from resstatistics where name='C0_D0'"),
                     QStringList({texts.join(' ') + ' '}));
        }
    }

    void openFailureAsksForOneReboot()
    {
        // Collects the commands the code asks for, so a reboot shows up as a line to compare.
        ScopedRecordingRunner recorder;
        // A folder under the name of the database keeps SQLite from opening or creating the file.
        QVERIFY(QDir().mkdir("ResStatistics.db"));
        answerBox();
        {
            StatisticsData s;
        }
        QCOMPARE(recorder.runner.lines(), QStringList({"reboot"}));
        QCOMPARE(boxTexts, QStringList({messageText(MSG_STATISTICS_FILE_ERROR)}));

        // Started again after that reboot, the file still will not open: the
        // box and a log line, but no second reboot; counting goes on in memory.
        setClock(g_now.addSecs(9 * 60));
        answerBox();
        {
            StatisticsData s;
            QVERIFY(s.addCount(3, true, 0, 0));
            QCOMPARE(StatisticsData::record(s.live, 0, 0).value1[3], 1);
        }
        QCOMPARE(recorder.runner.lines(), QStringList({"reboot"}));
        QCOMPARE(boxTexts.size(), 2);

        // Long after the last reboot the same fault asks for one again.
        setClock(g_now.addSecs(11 * 60));
        // This is 20 minutes after the first reboot request. The test settles only that 9 minutes
        // lie within the guard and 20 beyond it.
        answerBox();
        {
            StatisticsData s;
        }
        QCOMPARE(recorder.runner.lines(), QStringList({"reboot", "reboot"}));
        QCOMPARE(boxTexts.size(), 3);

        // The count kept waiting is written once the file can be made.
        QVERIFY(QDir().rmdir("ResStatistics.db"));
        // sql() drains the queue first, so the waiting save has been made by now. Index 3 is the
        // hour counted above, and value() gives an empty text instead of failing when the row is
        // absent.
        QCOMPARE(sql("ResStatistics.db", "select value1 from resstatistics where name = 'C0_D0'").value(0).split(' ').value(3),
                 QStringLiteral("1"));
    }

    void repairedFileEndsTheRebootGuard()
    {
        ScopedRecordingRunner recorder;
        QVERIFY(QDir().mkdir("ResStatistics.db"));
        answerBox();
        {
            StatisticsData s;
        }
        // Mended after the reboot: the next fault, a minute later, is a new one.
        QVERIFY(QDir().rmdir("ResStatistics.db"));
        {
            // This start opens the file, and that success ends the guard. Without it the fault 60
            // seconds later would fall within the time in which no second reboot is asked for.
            StatisticsData s;
        }
        // Succeeds only if the store above really made the file, and frees the name for the folder
        // that blocks the next start.
        QVERIFY(QFile::remove("ResStatistics.db"));
        QVERIFY(QDir().mkdir("ResStatistics.db"));
        setClock(g_now.addSecs(60));
        answerBox();
        {
            StatisticsData s;
        }
        QCOMPARE(recorder.runner.lines(), QStringList({"reboot", "reboot"}));
        QCOMPARE(boxTexts.size(), 2);
    }
};

RUVO_TEST_MAIN(StatisticsTest)
#include "test_statistics.moc"

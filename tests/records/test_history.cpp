// History queries over day databases on disk (archives and today's file),
// the bin labels and the OK/NG cycle counting.
#include "tests/common/testsupport.h"
#include "tests/records/daydatabase.h"

#include "records/recordclock.h"
#include "records/temperaturechartdata.h"

#include <QSignalSpy>
#include <ctime>
#include <memory>

namespace {

// The clock stands still at 10:00 on this day. It decides which file a day is read from: this day
// from ResStatistics.db, earlier ones from the archive folder.
const QDate kToday(2024, 5, 3);
const QString kTodayFile = QStringLiteral("ResStatistics.db");

// The argument is the file name without its ending, so it can carry a number as well, such as
// "2024-05-01_2".
QString archive(const QString &day)
{
    return QStringLiteral("ResStatistics/%1.db").arg(day);
}

// Reads the text as local time. The milliseconds are required: a text without them gives an
// invalid time.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

// A filter left at -1 selects all cameras, groups or regions.
ChartQuery window(const QString &from, const QString &to, int camera = -1, int group = -1, int region = -1)
{
    ChartQuery q;
    q.camera = camera;
    q.group = group;
    q.region = region;
    q.from = at(from);
    q.to = at(to);
    return q;
}

// The cycle start texts of the result keys, one per cycle and camera/group.
QStringList cycleTexts(const QMap<QString, RoundRegionResult> &results)
{
    QStringList texts;
    for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
        const QString t = it.value().roundStart.toString("yyyy-MM-dd hh:mm:ss.zzz");
        // Comparing with the last text is enough, since the keys begin with the cycle start and
        // the map is sorted by key. Two cameras or regions of one start are neighbours and give a
        // single text.
        if (texts.isEmpty() || texts.last() != t)
            texts << t;
    }
    return texts;
}

// One result record of a live cycle: the flags stand in region order, 1 for OK and 0 for NG.
struct Entry {
    QString roundStart;
    int camera;
    int group;
    QList<int> flags;
};
using Entries = QList<Entry>;

} // namespace

// Test data columns need the type known to Qt's meta-type system, and the macro must stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Entries)

// Measured values per series key.
using TemperatureValues = QMap<QString, QList<double>>;
// The alias is needed because the comma in QMap<QString, ...> would split the macro's argument in
// two.
Q_DECLARE_METATYPE(TemperatureValues)

class HistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemperatureChartData> data;

    // A row lists cycle start, camera, group, details, flags and detect start. Tests that give
    // just the start rely on the defaults being camera 0, group 0 and one temperature region that
    // is OK.
    void write(const QString &path, const QList<DayDatabase::Row> &rows)
    {
        QString error;
        QVERIFY2(DayDatabase::write(path, rows, &error), qPrintable(error));
    }

    // Today's results as the live cycle leaves them, counted over today.
    void countToday(const Entries &entries, const ChartQuery &filter)
    {
        for (const Entry &e : entries) {
            ResultRecord r;
            r.camera = e.camera;
            r.group = e.group;
            r.roundStart = at(e.roundStart);
            r.detectStart = r.roundStart.addMSecs(200);
            r.regionResults = e.flags;
            // One detail per flag keeps both lists equally long. Code 4 is not the temperature
            // code 9, so counting is shown not to depend on a measured temperature.
            for (int i = 0; i < e.flags.size(); ++i)
                r.regionDetails << QList<int>{4};
            data->setCurrentRecord(r);
            data->appendTemperaturePoints();
        }
        ChartQuery q = filter;
        // The filter's camera, group and region stay; its times are replaced by the whole day.
        q.from = QDateTime(kToday, QTime(0, 0));
        q.to = QDateTime(kToday, QTime(23, 59, 59, 999));
        // Mode 0 counts the live results of today, mode 1 those read by a history query.
        data->resultMode = 0;
        data->setQuery(q);
        // The labels come first because they set the start, end and width of the bins that
        // countResults fills.
        data->makeTodayLabels();
        data->countResults();
    }

    // One run of the history thread for q in the given modes.
    void runHistory(const ChartQuery &q, int temperatureMode, int resultMode)
    {
        // Modes and query must be in place before the start, which decides from them what the
        // thread reads.
        data->temperatureMode = temperatureMode;
        data->resultMode = resultMode;
        data->setQuery(q);
        data->startHistoryQuery();
        data->waitForHistory();
        // Signals from the query thread are queued for this thread and arrive only when its events
        // are processed.
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        setRecordsClock([] { return QDateTime(kToday, QTime(10, 0)); });
        TestSupport::clearWorkDir();
        data = std::make_unique<TemperatureChartData>();
    }

    void cleanup()
    {
        data.reset();
        setRecordsClock({});
    }

    // Both bounds are cut to whole seconds and compared as text. The start becomes "10:15:30", so
    // 10:15:30.000 is in although the window begins at .500. The end becomes "10:20:00", and the
    // longer "10:20:00.000" sorts after it, so that cycle is out.
    void windowSelectsByWholeSecondsOfTheCycleStart()
    {
        write(kTodayFile, {{"2024-05-03 10:15:29.999"}, {"2024-05-03 10:15:30.000"}, {"2024-05-03 10:19:59.999"},
                           {"2024-05-03 10:20:00.000"}});
        const ChartQuery q = window("2024-05-03 10:15:30.500", "2024-05-03 10:20:00.000");
        QCOMPARE(cycleTexts(TemperatureChartData::queryResultHistory(q)),
                 QStringList({"2024-05-03 10:15:30.000", "2024-05-03 10:19:59.999"}));
        // The temperature query must select the same two rows.
        QCOMPARE(TemperatureChartData::queryTemperatureHistory(q).value("C:0_D:0_F:0").size(), 2);
    }

    void statementBindsEveryValue_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("tail");
        // The values bound after the two times, in the order of the placeholders in tail.
        QTest::addColumn<QVariantList>("filterValues");
        QTest::newRow("all") << -1 << -1 << "" << QVariantList{};
        QTest::newRow("group") << -1 << 3 << " and idx_detect = ?" << QVariantList{3};
        QTest::newRow("camera") << 2 << -1 << " and idx_camera = ?" << QVariantList{2};
        // The group comes before the camera in the statement, so its value has to be bound first;
        // swapped values would quietly select other rows.
        QTest::newRow("both") << 2 << 3 << " and idx_detect = ? and idx_camera = ?" << QVariantList{3, 2};
    }

    void statementBindsEveryValue()
    {
        QFETCH(int, camera);
        QFETCH(int, group);
        QFETCH(QString, tail);
        QFETCH(QVariantList, filterValues);
        ChartQuery filter;
        filter.camera = camera;
        filter.group = group;
        // A region is a position inside the stored detail list and not a column, so it can be
        // applied only after a row is read.
        filter.region = 5;   // never part of the statement
        const auto st = TemperatureChartData::buildHistoryQuery(filter, at("2024-05-03 10:15:30.500"),
                                                                at("2024-05-03 10:20:00.000"));
        QVERIFY(st.sql.endsWith("where roundstart between datetime(?) and datetime(?)" + tail));
        // No quote at all means that no value was written into the statement as text.
        QVERIFY(!st.sql.contains("'"));
        // The times are bound with their milliseconds; it is datetime() in the statement that cuts
        // them.
        QCOMPARE(st.values, QVariantList({"2024-05-03 10:15:30.500", "2024-05-03 10:20:00.000"}) + filterValues);
    }

    // While -1 means all, lower numbers give an empty statement. The row written below lies inside
    // the window and would be found if the filter were just left out.
    void cameraOrGroupBelowMinusOneSelectsNothing()
    {
        ChartQuery filter;
        filter.camera = -2;
        QVERIFY(TemperatureChartData::buildHistoryQuery(filter, at("2024-05-03 10:00:00.000"),
                                                        at("2024-05-03 11:00:00.000")).sql.isEmpty());
        write(kTodayFile, {{"2024-05-03 10:30:00.000"}});
        QVERIFY(TemperatureChartData::queryResultHistory(window("2024-05-03 10:00:00.000", "2024-05-03 11:00:00.000",
                                                                -2)).isEmpty());
    }

    void dayWalkOverArchivesAndToday()
    {
        // 05-02 has no file; the first day is read from its start time to
        // its last millisecond, today up to the end (09:00:00.000 compares
        // above the whole-second bound, as at every window end).
        write(archive("2024-04-30"), {{"2024-04-30 23:00:00.000"}});
        // One row a second too early, one exactly at the start, and one in the day's last second.
        // As text, 23:59:59.500 sorts after "23:59:59", so an end bound cut to that second would
        // lose it.
        write(archive("2024-05-01"), {{"2024-05-01 07:59:59.000"}, {"2024-05-01 08:00:00.000"},
                                      {"2024-05-01 23:59:59.500"}});
        write(kTodayFile, {{"2024-05-03 00:00:00.000"}, {"2024-05-03 09:00:00.000"}, {"2024-05-03 09:00:01.000"}});
        // Written only into an archive of today's date: today comes from
        // ResStatistics.db.
        write(archive("2024-05-03"), {{"2024-05-03 01:00:00.000"}});
        const ChartQuery q = window("2024-05-01 08:00:00.000", "2024-05-03 09:00:00.000");
        // Three starts remain. The row of 04-30 lies before the window, and 01:00 on 05-03 would
        // appear here if today's archive were read.
        QCOMPARE(cycleTexts(TemperatureChartData::queryResultHistory(q)),
                 QStringList({"2024-05-01 08:00:00.000", "2024-05-01 23:59:59.500", "2024-05-03 00:00:00.000"}));
    }

    void dayOfSeveralArchivesReadsEachInTurn()
    {
        // The clock set back brought 05-01 three times; the archive roll
        // numbered the later files. A cycle stored twice takes the later
        // file's flags, as a row read again does.
        write(archive("2024-05-01"), {{"2024-05-01 08:00:00.000", 0, 0, "[[9,31,20,60,0]]", "[1]"}});
        // Written before number 2 on purpose. The files must be read in the order of their
        // numbers, while sorting by name would put "_10" ahead of "_2".
        write(archive("2024-05-01_10"), {{"2024-05-01 09:00:00.000", 0, 0, "[[9,33,20,60,0]]", "[0]"}});
        write(archive("2024-05-01_2"), {{"2024-05-01 09:00:00.000", 0, 0, "[[9,32,20,60,0]]", "[1]"},
                                        {"2024-05-01 23:00:00.000", 0, 0, "[[9,34,20,60,0]]", "[1]"}});
        // Not names the roll gives.
        write(archive("2024-05-01_1"), {{"2024-05-01 10:00:00.000"}});
        write(archive("2024-05-01_x"), {{"2024-05-01 10:00:00.000"}});
        const ChartQuery q = window("2024-05-01 00:00:00.000", "2024-05-01 23:59:59.999");
        const auto results = TemperatureChartData::queryResultHistory(q);
        QCOMPARE(cycleTexts(results),
                 QStringList({"2024-05-01 08:00:00.000", "2024-05-01 09:00:00.000", "2024-05-01 23:00:00.000"}));
        // Both numbered files hold the 09:00 cycle. Results are keyed by start, camera, group and
        // region, so the file read last, number 10 with flag 0, replaces the 1 from number 2.
        QCOMPARE(results.value("T:2024-05-01 09:00:00.000_C:0_D:0_F:0").result, 0);
        QList<double> values;
        for (const QPointF &p : TemperatureChartData::queryTemperatureHistory(q).value("C:0_D:0_F:0"))
            values << p.y();
        // Points are appended and not replaced, so both values of the 09:00 cycle stay. The order
        // shows the reading order: 31 from the plain file, 32 and 34 from number 2, 33 from number
        // 10.
        QCOMPARE(values, QList<double>({31, 32, 34, 33}));
    }

    void brokenDayFileIsLoggedAndTheWalkGoesOn()
    {
        write(archive("2024-05-01"), {{"2024-05-01 08:00:00.000"}});
        QDir().mkpath("ResStatistics");
        QFile broken(archive("2024-05-02"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // These bytes are no SQLite file. SQLite opens a file without reading it, so the failure
        // may show only at the first statement.
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        write(kTodayFile, {{"2024-05-03 08:00:00.000"}});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("历史数据读不到: ResStatistics/2024-05-02.db"));
        const ChartQuery q = window("2024-05-01 00:00:00.000", "2024-05-03 23:59:59.999");
        // The days on both sides of the unreadable one must still be there.
        QCOMPARE(cycleTexts(TemperatureChartData::queryResultHistory(q)),
                 QStringList({"2024-05-01 08:00:00.000", "2024-05-03 08:00:00.000"}));
        // The size is unchanged: reading has neither replaced the file nor written to it.
        QCOMPARE(broken.size(), 4096);
    }

    void temperatureHistoryByRegionPosition_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<QStringList>("keys");
        // The number after F is the position in the stored list, counted from 0 and including
        // regions without a temperature.
        QTest::newRow("all") << -1 << QStringList{"C:1_D:2_F:0", "C:1_D:2_F:2", "C:3_D:0_F:1"};
        QTest::newRow("position 1") << 1 << QStringList{"C:3_D:0_F:1"};
        QTest::newRow("position 2") << 2 << QStringList{"C:1_D:2_F:2"};
    }

    void temperatureHistoryByRegionPosition()
    {
        QFETCH(int, region);
        QFETCH(QStringList, keys);
        // The empty region at position 1 yields nothing, yet the next keeps position 2. In the
        // second row the 9 inside [1,5,0,9,1,2] is not in first place and so is no temperature
        // code. The third row cannot be parsed and must add nothing without ending the read.
        write(kTodayFile, {{"2024-05-03 10:00:00.000", 1, 2, "[[9,36,20,60,0],[],[9,41,20,60,0]]", "[1,0,1]",
                            "2024-05-03 10:00:01.250"},
                           {"2024-05-03 10:05:00.000", 3, 0, "[[1,5,0,9,1,2],[9,50,20,60,0]]", "[1,1]"},
                           {"2024-05-03 10:06:00.000", 3, 0, "not json", "[1]"}});
        const auto series = TemperatureChartData::queryTemperatureHistory(
            window("2024-05-03 09:00:00.000", "2024-05-03 11:00:00.000", -1, -1, region));
        QCOMPARE(series.keys(), keys);
        if (region == -1) {
            // x is the detect start in whole seconds, y the measured value.
            const double x = at("2024-05-03 10:00:01.000").toSecsSinceEpoch();
            // The detect start 10:00:01.250 gives 10:00:01. The cycle start is a second earlier,
            // so the two cannot be confused here.
            QCOMPARE(series.value("C:1_D:2_F:2"), QList<QPointF>({{x, 41}}));
        }
    }

    void temperatureDetailTexts_data()
    {
        // The stored compact form is scanned; any other text must give what
        // the JSON reading gives.
        QTest::addColumn<QString>("detail");
        QTest::addColumn<TemperatureValues>("values");
        using Values = TemperatureValues;
        QTest::newRow("decimal") << "[[9,36.25,20,60,0],[9,-0.1]]"
                                 << Values{{"C:0_D:0_F:0", {36.25}}, {"C:0_D:0_F:1", {-0.1}}};
        // An empty region gives no point, but a temperature code without a value gives 0.
        QTest::newRow("no value") << "[[],[9]]" << Values{{"C:0_D:0_F:1", {0}}};
        // Codes that merely contain the digit 9, and a 9 in the value's place, must not match.
        QTest::newRow("other codes") << "[[19,5],[90,5],[-9,5],[1,9]]" << Values{};
        // Valid JSON but not the compact form, so a scan that expects no blanks has to leave it to
        // the JSON reading.
        QTest::newRow("spaces") << " [ [9, 36.5 ], [ 9,7] ] " << Values{{"C:0_D:0_F:0", {36.5}}, {"C:0_D:0_F:1", {7}}};
        // In JSON 9.0 is the same number as 9.
        QTest::newRow("code 9.0") << "[[9.0,40]]" << Values{{"C:0_D:0_F:0", {40}}};
        QTest::newRow("exponent") << "[[9,4e1]]" << Values{{"C:0_D:0_F:0", {40}}};
        // Text after the value does no harm, whereas a code written as text is not the number 9.
        QTest::newRow("strings") << "[[9,41,\"a\"],[\"9\",5]]" << Values{{"C:0_D:0_F:0", {41}}};
        // An element that is not a list still takes up position 0, so the temperature belongs to
        // F:1.
        QTest::newRow("not a list") << "[5,[9,42]]" << Values{{"C:0_D:0_F:1", {42}}};
        // JSON allows no leading zero, and one such number makes the whole text invalid.
        QTest::newRow("leading zero") << "[[9,036]]" << Values{};
        // The first entry is complete, yet the text as a whole is not valid. A scan must therefore
        // hold back its points until it has seen the closing bracket.
        QTest::newRow("cut short") << "[[9,36]" << Values{};
        QTest::newRow("trailing comma") << "[[9,36],]" << Values{};
        QTest::newRow("empty") << "[]" << Values{};
    }

    void temperatureDetailTexts()
    {
        QFETCH(QString, detail);
        QFETCH(TemperatureValues, values);
        write(kTodayFile, {{"2024-05-03 10:00:00.000", 0, 0, detail, "[1]"}});
        const auto series = TemperatureChartData::queryTemperatureHistory(
            window("2024-05-03 09:00:00.000", "2024-05-03 11:00:00.000"));
        TemperatureValues found;
        for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
            for (const QPointF &p : it.value())
                found[it.key()].append(p.y());
        }
        // A series without points must have no key at all, and the values must match as exact
        // doubles.
        QCOMPARE(found, values);
    }

    void timesAcrossAClockChange()
    {
        // The UTC offset is looked up per hour: the hours of a clock change
        // must still give the times the system gives.
        const QByteArray zone = qgetenv("TZ");
        // The C library takes a changed TZ into account for certain only after tzset().
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // In Berlin the clock jumps from 02:00 to 03:00 on 03-31, so the first two times are one
        // real second apart. On 10-27 it goes back from 03:00 to 02:00, and 02:30 occurs twice.
        const QStringList times = {"2024-03-31 01:59:59.000", "2024-03-31 03:00:00.000", "2024-03-31 12:00:00.000",
                                   "2024-10-27 02:30:00.000", "2024-10-27 03:30:00.000"};
        // Three times share the day 03-31; expecting all five below means that write adds to a
        // file already there.
        for (const QString &t : times)
            write(archive(t.left(10)), {{t, 0, 0, "[[9,30,20,60,0]]", "[1]"}});
        QList<QPointF> expected;
        // Computed while the zone is still Berlin; after the zone is put back, the same texts
        // could give other seconds.
        for (const QString &t : times)
            expected << QPointF(double(at(t).toSecsSinceEpoch()), 30);
        const auto series =
            TemperatureChartData::queryTemperatureHistory(window("2024-03-30 00:00:00.000", "2024-10-28 00:00:00.000"));
        const auto results =
            TemperatureChartData::queryResultHistory(window("2024-03-30 00:00:00.000", "2024-10-28 00:00:00.000"));
        // The zone is put back before the comparisons, because a failed QCOMPARE leaves the
        // function and later tests would run in Berlin time. A null value means TZ was not set,
        // which differs from set but empty.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        QCOMPARE(series.value("C:0_D:0_F:0"), expected);
        QCOMPARE(cycleTexts(results), times);
    }

    void clockChangeHoursWhateverWasConvertedBefore()
    {
        // An hour the clock runs twice takes its first pass and a skipped
        // time the offset from before the change, however the C library's
        // own conversion was left by the calls before the query.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        write(archive("2024-03-31"), {{"2024-03-31 02:30:00.000", 0, 0, "[[9,30,20,60,0]]", "[1]"}});
        write(archive("2024-10-27"), {{"2024-10-27 02:30:00.000", 0, 0, "[[9,31,20,60,0]]", "[1]"}});
        const ChartQuery q = window("2024-03-31 00:00:00.000", "2024-10-27 23:59:59.999");
        QList<QList<QPointF>> series;
        QStringList texts;
        // The two times lie on either side of the repeated hour, the first in summer time and the
        // second in standard time.
        for (const QString &before : {"2024-10-27 01:30:00.000", "2024-10-27 03:30:00.000"}) {
            // The result is not used; the call is there for the state it leaves in the C library.
            at(before).toSecsSinceEpoch();
            series << TemperatureChartData::queryTemperatureHistory(q).value("C:0_D:0_F:0");
            texts << cycleTexts(TemperatureChartData::queryResultHistory(q));
        }
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        // Given in UTC, so the test's own conversion cannot share an error. The skipped 02:30 with
        // the earlier offset of +1 h is 01:30 UTC, and the first pass of 02:30 in October, at +2
        // h, is 00:30 UTC.
        const QList<QPointF> expected{
            {double(QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toSecsSinceEpoch()), 30},
            {double(QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC).toSecsSinceEpoch()), 31}};
        QCOMPARE(series, QList<QList<QPointF>>({expected, expected}));
        const QStringList stored{"2024-03-31 02:30:00.000", "2024-10-27 02:30:00.000"};
        // The cycle starts must read as stored, even 02:30 on 03-31, a time that day never had.
        QCOMPARE(texts, stored + stored);
    }

    void threadRunsTheAskedQueriesAndSignals_data()
    {
        QTest::addColumn<int>("temperatureMode");
        QTest::addColumn<int>("resultMode");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("tempSignals");
        QTest::addColumn<int>("resSignals");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("cycles");
        // Temperature mode 2 and result mode 1 ask for history; the "neither" row shows that
        // temperature mode 1 does not.
        QTest::newRow("temperature") << 2 << 0 << "2024-05-03 12:00:00.000" << 1 << 0 << 2 << 0;
        QTest::newRow("results") << 0 << 1 << "2024-05-03 12:00:00.000" << 0 << 1 << 0 << 2;
        QTest::newRow("both") << 2 << 1 << "2024-05-03 12:00:00.000" << 1 << 1 << 2 << 2;
        QTest::newRow("neither") << 1 << 0 << "2024-05-03 12:00:00.000" << 0 << 0 << 0 << 0;
        // An empty window still has to signal both ends, so that whoever waits for them is not
        // left waiting.
        QTest::newRow("end before start") << 2 << 1 << "2024-05-03 09:00:00.000" << 1 << 1 << 0 << 0;
    }

    void threadRunsTheAskedQueriesAndSignals()
    {
        QFETCH(int, temperatureMode);
        QFETCH(int, resultMode);
        QFETCH(QString, to);
        QFETCH(int, tempSignals);
        QFETCH(int, resSignals);
        QFETCH(int, points);
        QFETCH(int, cycles);
        write(kTodayFile, {{"2024-05-03 10:00:00.000"}, {"2024-05-03 11:00:00.000", 0, 0, "[[9,30,20,60,0]]", "[0]"}});
        data->start();
        QTRY_VERIFY(data->todayLoaded.load());
        // The counters are connected before the run, or its signals could be missed.
        TestSupport::QueuedSignalCount temp(data->queryThread, &dataThread::readTempFinished);
        TestSupport::QueuedSignalCount res(data->queryThread, &dataThread::readResFinished);
        runHistory(window("2024-05-03 09:30:00.000", to), temperatureMode, resultMode);
        // Waits for the expected total; the short pause after it lets a surplus signal arrive
        // before each kind is compared.
        QTRY_COMPARE(temp.count() + res.count(), tempSignals + resSignals);
        QTest::qWait(20);
        QCOMPARE(temp.count(), tempSignals);
        QCOMPARE(res.count(), resSignals);
        // The query thread writes these maps under the same mutex.
        QMutexLocker lock(&data->seriesMutex);
        QCOMPARE(data->historySeries.value("C:0_D:0_F:0").size(), points);
        if (resSignals) {
            QCOMPARE(data->roundCount, cycles);
            // Of the two rows written, the second has flag 0.
            QCOMPARE(data->ngRoundCount, cycles ? 1 : 0);
        }
    }

    void searchDuringARunRunsAfterIt()
    {
        // Enough rows that the first run is still reading when the second
        // search is asked; the first publishes nothing.
        QList<DayDatabase::Row> rows;
        // One row per second from 08:00:00 to 13:33:19, all inside the window, with cameras 0 and
        // 1 taking turns: 10000 cycles each.
        for (int i = 0; i < 20000; ++i)
            rows.append({QDateTime(kToday.addDays(-1), QTime(8, 0)).addSecs(i).toString("yyyy-MM-dd hh:mm:ss.zzz"), i % 2, 0});
        write(archive("2024-05-02"), rows);
        data->start();
        QTRY_VERIFY(data->todayLoaded.load());
        TestSupport::QueuedSignalCount res(data->queryThread, &dataThread::readResFinished);
        data->resultMode = 1;
        data->setQuery(window("2024-05-02 08:00:00.000", "2024-05-02 14:00:00.000", 0));
        data->startHistoryQuery();
        // Asked without waiting. The new query differs in the camera alone, so the result tells
        // which of the two was published.
        data->setQuery(window("2024-05-02 08:00:00.000", "2024-05-02 14:00:00.000", 1));
        data->startHistoryQuery();
        // Two searches but one signal, since the first run is given up.
        QTRY_COMPARE(res.count(), 1);
        data->waitForHistory();
        QTest::qWait(20);
        QCOMPARE(res.count(), 1);
        QMutexLocker lock(&data->seriesMutex);
        QCOMPARE(data->historyResults.size(), 10000);
        // The keys hold the camera, so the first key together with the size of 10000 shows that
        // nothing of the camera 0 search was left in the map.
        QVERIFY(data->historyResults.firstKey().contains("_C:1_"));
        QCOMPARE(data->roundCount, 10000);
    }

    void historyMapsAreEmptiedWhenASearchStarts()
    {
        write(kTodayFile, {{"2024-05-03 10:00:00.000"}});
        data->historyResults.insert("T:old_C:0_D:0_F:0", {});
        data->historySeries.insert("C:0_D:0_F:0", {{1, 1}});
        // Neither history is asked for in these modes, so no result of a query can be what
        // replaces the old entries.
        data->temperatureMode = 1;
        data->resultMode = 0;
        data->startHistoryQuery();
        // Checked before waiting, because the maps must be empty as soon as the start returns.
        QVERIFY(data->historyResults.isEmpty());
        QVERIFY(data->historySeries.isEmpty());
        data->waitForHistory();
    }

    void rangeLabels_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("binSeconds");
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("bins");
        QTest::addColumn<QString>("lastStart");
        // A window without length still gets one label, so the axis is not empty, but no bin to
        // count into.
        QTest::newRow("0 s") << "2024-05-03 10:00:00.000" << "2024-05-03 10:00:00.000" << 3600.0 << 1 << 0
                             << "05-03 10:00:00";
        // The last bin is cut off by the window: it starts at 11:00 and its end label is 11:30,
        // not 12:00.
        QTest::newRow("1.5 h") << "2024-05-03 10:00:00.000" << "2024-05-03 11:30:00.000" << 3600.0 << 2 << 2
                               << "05-03 11:00:00";
        QTest::newRow("24 h") << "2024-05-02 10:00:00.000" << "2024-05-03 10:00:00.000" << 3600.0 << 24 << 24
                              << "05-03 09:00:00";
        // Above 24 hours the number of bins stays 24 and they grow wider: 108000 s / 24 = 4500 s.
        // The last one starts 23 * 4500 s = 28 h 45 min after 04:00, at 08:45 the next day.
        QTest::newRow("30 h") << "2024-05-02 04:00:00.000" << "2024-05-03 10:00:00.000" << 4500.0 << 24 << 24
                              << "05-03 08:45:00";
    }

    void rangeLabels()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, binSeconds);
        QFETCH(int, labels);
        QFETCH(int, bins);
        QFETCH(QString, lastStart);
        data->setQuery(window(from, to));
        data->resultMode = 1;
        // Needs the query set above; the count that follows uses the bins made here.
        data->makeRangeLabels();
        data->countResults();
        QCOMPARE(data->binSeconds, binSeconds);
        // The first list holds the start of each bin, the second its end.
        QCOMPARE(data->binLabels.size(), 2);
        QCOMPARE(data->binLabels[0].size(), labels);
        QCOMPARE(data->binLabels[1].size(), labels);
        QCOMPARE(data->binLabels[0].last(), lastStart);
        QCOMPARE(data->binLabels[1].last(), at(to).toString("MM-dd hh:mm:ss"));
        QCOMPARE(data->resultBins()[0].size(), bins);
        QCOMPARE(data->resultBins()[1].size(), bins);
        QCOMPARE(data->roundCount, 0);
        QCOMPARE(data->ngRate, 0.0);   // no cycle: no NG rate, not a division by zero
    }

    void thirtyHourWindowCountsIntoItsBins()
    {
        // Bins are 4500 s wide. 05:14:59.999 is 4499.999 s after the start and still in bin 0,
        // while 05:15:00.000 is exactly 4500 s and opens bin 1.
        write(archive("2024-05-02"), {{"2024-05-02 04:00:00.000"},
                                      {"2024-05-02 05:14:59.999", 0, 0, "[[9,30,20,60,0]]", "[0]"},
                                      {"2024-05-02 05:15:00.000"}});
        // 09:59:59 is 107999 s after the start and falls into bin 23, the last.
        write(kTodayFile, {{"2024-05-03 09:59:59.000"}, {"2024-05-03 10:00:00.000"}});
        data->start();
        QTRY_VERIFY(data->todayLoaded.load());
        TestSupport::QueuedSignalCount res(data->queryThread, &dataThread::readResFinished);
        runHistory(window("2024-05-02 04:00:00.000", "2024-05-03 10:00:00.000"), 0, 1);
        QTRY_COMPARE(res.count(), 1);
        // The test never calls makeRangeLabels itself, so the history run must have set the bins.
        QCOMPARE(data->binSeconds, 4500.0);
        // List 0 counts the OK cycles per bin and list 1 the NG cycles.
        const QList<QList<int>> bins = data->resultBins();
        QCOMPARE(bins[0].size(), 24);
        QCOMPARE(bins[0][0], 1);
        QCOMPARE(bins[1][0], 1);
        QCOMPARE(bins[0][1], 1);
        QCOMPARE(bins[0][23], 1);
        // 10:00:00.000 compares above the whole-second end bound.
        QCOMPARE(data->roundCount, 4);
        QCOMPARE(data->ngRoundCount, 1);
        // One NG cycle of four.
        QCOMPARE(data->ngRate, 25.0);
        QCOMPARE(data->binLabels[0][1], QString("05-02 05:15:00"));
        // The end of bin 0 is the start of bin 1, so the labels leave no gap.
        QCOMPARE(data->binLabels[1][0], QString("05-02 05:15:00"));
    }

    void todayLabels()
    {
        data->makeTodayLabels();
        QCOMPARE(data->binSeconds, 3600.0);
        QCOMPARE(data->binStart, QDateTime(kToday, QTime(0, 0)));
        // The day ends at the next midnight, which gives 24 full hours and a last label carrying
        // the next date.
        QCOMPARE(data->binEnd, QDateTime(kToday.addDays(1), QTime(0, 0)));
        QCOMPARE(data->binLabels[0].first(), QString("05-03 00:00:00"));
        QCOMPARE(data->binLabels[1].last(), QString("05-04 00:00:00"));
        QCOMPARE(data->binLabels[0].size(), 24);
    }

    void cyclesCountOnceAsNgWhenAnyFlagIsNg_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("ngCycles");
        // The counts expected in bin 10, which covers 10:00 to 11:00.
        QTest::addColumn<int>("ok10");
        QTest::addColumn<int>("ng10");
        const QString t = "2024-05-03 10:15:00.000";
        QTest::newRow("1 and 0") << Entries{{t, 0, 0, {1, 0}}} << -1 << -1 << 1 << 1 << 0 << 1;
        QTest::newRow("0 and 1") << Entries{{t, 0, 0, {0, 1}}} << -1 << -1 << 1 << 1 << 0 << 1;
        // Two NG regions still make one NG cycle; flags are not added up.
        QTest::newRow("0 and 0") << Entries{{t, 0, 0, {0, 0}}} << -1 << -1 << 1 << 1 << 0 << 1;
        QTest::newRow("1 and 1") << Entries{{t, 0, 0, {1, 1}}} << -1 << -1 << 1 << 0 << 1 << 0;
        // Records with the same start belong to one cycle whatever their camera, so one NG camera
        // makes the cycle NG.
        QTest::newRow("two cameras one NG") << Entries{{t, 0, 0, {1}}, {t, 1, 0, {0}}} << -1 << -1 << 1 << 1 << 0
                                            << 1;
        // With camera 0 selected, the NG of camera 1 must not reach the count.
        QTest::newRow("camera filter") << Entries{{t, 0, 0, {1}}, {t, 1, 0, {0}}} << -1 << 0 << 1 << 0 << 1 << 0;
        // 12 regions: positions 10 and 11 are NG, position 1 is OK.
        const QList<int> twelve = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
        // Matching the key's end as a mere prefix would let "F:1" take in F:10 and F:11 as well,
        // and the cycle would turn NG.
        QTest::newRow("region 1 is not 10-19") << Entries{{t, 0, 0, twelve}} << 1 << -1 << 1 << 0 << 1 << 0;
        QTest::newRow("region 10") << Entries{{t, 0, 0, twelve}} << 10 << -1 << 1 << 1 << 0 << 1;
        // A single millisecond separates two cycles. The third one falls into bin 11, so the total
        // is 3 while bin 10 holds one OK and one NG.
        QTest::newRow("two cycles") << Entries{{t, 0, 0, {1}}, {"2024-05-03 10:15:00.001", 0, 0, {0}},
                                               {"2024-05-03 11:00:00.000", 0, 0, {1}}}
                                    << -1 << -1 << 3 << 1 << 1 << 1;
    }

    void cyclesCountOnceAsNgWhenAnyFlagIsNg()
    {
        QFETCH(Entries, entries);
        QFETCH(int, region);
        QFETCH(int, camera);
        QFETCH(int, cycles);
        QFETCH(int, ngCycles);
        QFETCH(int, ok10);
        QFETCH(int, ng10);
        ChartQuery filter;
        filter.region = region;
        filter.camera = camera;
        countToday(entries, filter);
        QCOMPARE(data->roundCount, cycles);
        QCOMPARE(data->ngRoundCount, ngCycles);
        QCOMPARE(data->okPerBin.size(), 24);
        QCOMPARE(data->okPerBin[10], ok10);
        QCOMPARE(data->ngPerBin[10], ng10);
        // The rate is a percentage of cycles, not of regions or records: one NG cycle of three
        // gives 33.3.
        QCOMPARE(data->ngRate, ngCycles * 100.0 / cycles);
    }
};

RUVO_TEST_MAIN(HistoryTest)
#include "test_history.moc"

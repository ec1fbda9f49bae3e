#pragma once
// Hourly OK/NG counts per camera and detection group in the table
// resstatistics of ResStatistics.db, and the daily roll of that file into
// ./ResStatistics/<day>.db. GUI thread only; the writes and the roll go
// through the file's write queue (resultsWriteQueue).

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

struct StatisticsCounts {
    QList<int> value1;   // OK by hour 0..23
    QList<int> value2;   // NG by hour 0..23
};

struct CameraStatisticsCounts : StatisticsCounts {
    QList<StatisticsCounts> detects;          // groups 0..7
};

struct AllStatisticsCounts : CameraStatisticsCounts {
    QList<CameraStatisticsCounts> cameras;    // cameras 0..7
};

class SqlWriteQueue;

class StatisticsData
{
public:
    StatisticsData();

    // Where the days are archived; "./ResStatistics" unless set.
    static void setFolder(const QString &folder);

    // Counts one result in the given hour; camera and group 8 name the sum
    // records. Saves every record afterwards. Returns true.
    bool addCount(int hour, bool ok, int camera, int group);
    // At the first check on a new calendar day, archives the file; the
    // counts start again from zero.
    void checkDayRollover();

    static void resetCounts(AllStatisticsCounts &counts);
    // The record of (camera, group), 8 naming the sums.
    static StatisticsCounts &record(AllStatisticsCounts &counts, int camera, int group);
    void loadCounts(AllStatisticsCounts &target);
    bool saveCounts(const AllStatisticsCounts &counts);
    void rollDay();
    void loadRollTime();

    AllStatisticsCounts live;
    QSqlDatabase db;       // "dbResStatistics"
    QSqlQuery query;
    quint32 rollTime = 0;  // start of the statistics day, seconds since the epoch
    QString dayText;       // the day the file is archived under at the next roll

    // A reboot for a database that will not open is asked for only when the
    // last one for the same fault is more than this long ago.
    static constexpr int kRebootGuardSeconds = 600;

private:
    void reportOpenFailure();
    // The day of the oldest result row in the file; invalid when none.
    QDate oldestRowDay();
    void writeRollTime();
};

// The one writer of ResStatistics.db (result rows, counts, the day roll),
// made on first use and stopped with the application.
SqlWriteQueue &resultsWriteQueue();

// Creates res_report in ResStatistics.db when missing; false when the file
// cannot be opened.
bool createResReportTable();

extern StatisticsData *g_statisticsData;
// Start-up copy of SysParams.statisticsEnabled.
extern int g_statisticsEnabled;

#pragma once
// One row of the result table and the filter and keys of the result and
// temperature history.

#include <QDateTime>
#include <QList>
#include <QString>

// Time stamps as the result databases store them.
inline const QString kResultTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
// The description of a regularly recorded row.
inline const QString kRegularRecording = QStringLiteral("Regular recording");

struct ResultRecord {
    int camera = 0;                      // 0..7, in the order the cameras opened
    int group = 0;                       // detection group 0..7
    QDateTime roundStart;                // start of the machine cycle
    QDateTime detectStart;               // start of this group's evaluation
    int result = 0;                      // 1 OK, 0 NG of the camera's group
    QList<QList<int>> regionDetails;     // one list per evaluated region
    QList<int> regionResults;            // one OK flag per listed region
    QString description;                 // kRegularRecording or empty, set by insertRecord
};

// Filter and window of history queries, result counting and exports.
struct ChartQuery {
    int camera = -1;     // -1: all cameras
    int group = -1;      // -1: all groups
    int region = -1;     // region position, -1: all
    QString text;        // cycle start text when the record is a key source
    QDateTime from;
    QDateTime to;
};

struct RoundRegionResult {
    int result = 0;      // the region's OK flag
    QDateTime detectStart;
    QDateTime roundStart;
};

// "C:%1_D:%2_F:%3": camera, group, region position.
QString seriesKey(int camera, int group, int region);
QString seriesKey(const ChartQuery &query);
// "T:%1_C:%2_D:%3_F:%4": cycle start, camera, group, region position.
QString roundResultKey(const QDateTime &roundStart, int camera, int group, int region);
QString roundResultKey(const ChartQuery &query);

// Compact JSON arrays of integers, as stored in roi_detail and roi_result.
QString detailListsToJson(const QList<QList<int>> &details);
QString resultListToJson(const QList<int> &results);

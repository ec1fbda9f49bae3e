/*
 * Turns result numbers into text keys and compact JSON; equal input gives equal text, so keys can
 * be compared as strings.
 */
#include "records/resultrecord.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonArray toJsonArray(const QList<int> &numbers)
{
    QJsonArray array;
    for (int n : numbers)
        array.append(n);
    return array;
}

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
} // namespace

QString seriesKey(int camera, int group, int region)
{
    return QStringLiteral("C:%1_D:%2_F:%3").arg(camera).arg(group).arg(region);
}

// A filter's -1 is written out as a number, not treated as a wildcard: camera -1, group 2, region
// 5 gives "C:-1_D:2_F:5".
QString seriesKey(const ChartQuery &query)
{
    return seriesKey(query.camera, query.group, query.region);
}

QString roundResultKey(const QDateTime &roundStart, int camera, int group, int region)
{
    return QStringLiteral("T:%1_C:%2_D:%3_F:%4")
        .arg(roundStart.toString(kResultTimeFormat)).arg(camera).arg(group).arg(region);
}

// The text goes in unchanged, so this key equals the other overload's only if it follows
// kResultTimeFormat, milliseconds included.
QString roundResultKey(const ChartQuery &query)
{
    return QStringLiteral("T:%1_C:%2_D:%3_F:%4")
        .arg(query.text).arg(query.camera).arg(query.group).arg(query.region);
}

// An empty inner list keeps its place: {{1, 0}, {}, {7}} becomes "[[1,0],[],[7]]".
QString detailListsToJson(const QList<QList<int>> &details)
{
    QJsonArray array;
    for (const QList<int> &detail : details)
        array.append(toJsonArray(detail));
    return compact(array);
}

QString resultListToJson(const QList<int> &results)
{
    return compact(toJsonArray(results));
}

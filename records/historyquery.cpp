// History queries over the day databases, and the OK/NG cycle counting of
// the statistics dialog (today's results or those of a searched window).
#include "records/temperaturechartdata.h"

#include "records/recordclock.h"

#include "app/filesafety.h"
#include "app/localclock.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QVarLengthArray>
#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace {

const QString kLabelFormat = QStringLiteral("MM-dd hh:mm:ss");
const QString kArchiveFolder = QStringLiteral("ResStatistics");
// The monitor writes today's file while a search reads it.
constexpr int kBusyTimeoutMs = 5000;

// A column's text as SQLite keeps it (UTF-8), good until the next step.
struct Utf8Text {
    const char *data = "";
    int size = 0;
    QByteArray bytes() const { return QByteArray::fromRawData(data, size); }
    QString toString() const { return QString::fromUtf8(data, size); }
    bool operator==(const Utf8Text &o) const { return size == o.size && std::memcmp(data, o.data, size_t(size)) == 0; }
};

// Reads n decimal digits at p; -1 when one is not a digit.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

// The local UTC offset at an instant, in seconds (0 where the C library
// cannot tell).
int offsetAt(qint64 epochSecs)
{
    int offset = 0;
    return localUtcOffset(epochSecs, &offset) ? offset : 0;
}

// Local wall-clock times as QDateTimes with their UTC offset, from the C
// library's instant-to-local conversion alone. mktime's answer in an hour the
// clock runs twice depends on the calls made before it, by any thread; here
// such an hour always takes its first pass, and a time the clock skipped the
// offset from before the change. The offset is found once per hour unless a
// change falls into that hour.
class LocalTimes
{
public:
    QDateTime make(const QDate &date, int msecsOfDay)
    {
        const qint64 wall = (date.toJulianDay() - kEpochDay) * kMsecsPerDay + msecsOfDay;
        const qint64 hour = floorDiv(wall, kMsecsPerHour);
        if (hour != m_hour) {
            m_hour = hour;
            bool firstUnique = false, lastUnique = false;
            m_offset = offsetOfWall(hour * kMsecsPerHour, firstUnique);
            const int last = offsetOfWall(hour * kMsecsPerHour + kMsecsPerHour - 1, lastUnique);
            m_uniform = firstUnique && lastUnique && last == m_offset;
        }
        bool unique = false;
        const int offset = m_uniform ? m_offset : offsetOfWall(wall, unique);
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecsOfDay), Qt::OffsetFromUTC, offset);
    }

private:
    static constexpr qint64 kEpochDay = 2440588;   // 1970-01-01
    static constexpr qint64 kMsecsPerDay = 86400000;
    static constexpr qint64 kMsecsPerHour = 3600000;

    // The offset of a wall-clock time (milliseconds counted as if it were
    // UTC); unique is false when the clock shows it twice or never.
    static int offsetOfWall(qint64 wallMsecs, bool &unique)
    {
        const qint64 wall = floorDiv(wallMsecs, 1000);
        // The offsets a day either side: a clock changes at most once between.
        const int before = offsetAt(wall - 86400);
        const int after = offsetAt(wall + 86400);
        const bool beforeFits = offsetAt(wall - before) == before;
        const bool afterFits = after != before && offsetAt(wall - after) == after;
        unique = beforeFits != afterFits;
        return beforeFits || !afterFits ? before : after;
    }

    qint64 m_hour = std::numeric_limits<qint64>::min();
    int m_offset = 0;
    bool m_uniform = false;
};

// A stored time: "yyyy-MM-dd hh:mm:ss.zzz" read by hand, anything else by
// the date and time parsers. standard: it had the stored form.
QDateTime parseStoredTime(const Utf8Text &text, LocalTimes &zone, bool &standard)
{
    standard = false;
    if (text.size == 23) {
        const char *p = text.data;
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
        const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2), ms = digits(p + 20, 3);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && s >= 0 && ms >= 0 && p[4] == '-' && p[7] == '-'
            && p[10] == ' ' && p[13] == ':' && p[16] == ':' && p[19] == '.') {
            const QDate date(y, mo, d);
            if (date.isValid() && h < 24 && mi < 60 && s < 60) {
                standard = true;
                return zone.make(date, ((h * 60 + mi) * 60 + s) * 1000 + ms);
            }
        }
    }
    // Date and time apart: neither parser asks the time zone.
    const QString t = text.toString();
    const int space = t.indexOf(QLatin1Char(' '));
    const QDate date = space < 0 ? QDate() : QDate::fromString(t.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime time = space < 0 ? QTime() : QTime::fromString(t.mid(space + 1), QStringLiteral("hh:mm:ss.zzz"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return zone.make(date, time.msecsSinceStartOfDay());
}

// Rows of one cycle share their cycle start, so the last text parsed is
// usually the next one too.
struct TimeCache {
    explicit TimeCache(LocalTimes &z) : zone(z) {}
    LocalTimes &zone;
    std::string text;   // its buffer is reused from one text to the next
    bool parsed = false;
    QDateTime value;
    bool standard = false;
    const QDateTime &parse(const Utf8Text &t)
    {
        if (!parsed || !(Utf8Text{text.data(), int(text.size())} == t)) {
            parsed = true;
            text.assign(t.data, size_t(t.size));
            value = parseStoredTime(t, zone, standard);
        }
        return value;
    }
};

// A flat compact array of integers ("[1,0,1]"), as the result table
// stores the region flags, read without building a JSON document; false
// for anything else.
bool parseFlags(const Utf8Text &text, QVarLengthArray<int, 32> &flags)
{
    flags.clear();
    const char *p = text.data;
    const int n = text.size;
    if (n < 2 || p[0] != '[' || p[n - 1] != ']')
        return false;
    if (n == 2)
        return true;
    int i = 1;
    while (i < n - 1) {
        bool negative = false;
        if (p[i] == '-') {
            negative = true;
            ++i;
        }
        int v = 0, digitsRead = 0;
        while (i < n - 1 && p[i] >= '0' && p[i] <= '9' && digitsRead < 9) {
            v = v * 10 + (p[i] - '0');
            ++i;
            ++digitsRead;
        }
        if (digitsRead == 0)
            return false;
        flags.append(negative ? -v : v);
        if (i == n - 1)
            return true;
        if (p[i] != ',')
            return false;
        ++i;
    }
    return false;
}

// A JSON number token at i in the strict JSON grammar, without an
// exponent; integer is set when it has no fraction. false for anything else.
bool numberToken(const char *p, int n, int &i, bool &integer)
{
    const int start = i;
    if (i < n && p[i] == '-')
        ++i;
    const int intStart = i;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        ++i;
    const int intDigits = i - intStart;
    // No leading zeros, as the JSON parser wants.
    if (intDigits == 0 || (intDigits > 1 && p[intStart] == '0'))
        return false;
    integer = true;
    if (i < n && p[i] == '.') {
        ++i;
        const int fracStart = i;
        while (i < n && p[i] >= '0' && p[i] <= '9')
            ++i;
        if (i == fracStart)
            return false;
        integer = false;
    }
    if (i < n && (p[i] == 'e' || p[i] == 'E'))
        return false;
    // Integers beyond 15 digits are left to the parser's own rounding.
    return !integer || i - start <= 15;
}

double integerValue(const char *p, int from, int to)
{
    const bool negative = p[from] == '-';
    qint64 v = 0;
    for (int k = negative ? from + 1 : from; k < to; ++k)
        v = v * 10 + (p[k] - '0');
    return double(negative ? -v : v);
}

struct DetailPoint {
    int region;
    double value;
};

// The stored detail form, compact and numbers only ("[[9,36.5,20,60,0],[]]"),
// read without building a JSON document: the value of every region whose
// first number is the temperature code 9, as the JSON reading gives it.
// false for any other text (spaces, strings, exponents, broken JSON); the
// caller then lets the JSON parser decide.
bool scanTemperatures(const Utf8Text &text, QVarLengthArray<DetailPoint, 16> &points)
{
    points.clear();
    const char *p = text.data;
    const int n = text.size;
    if (n < 2 || p[0] != '[' || p[n - 1] != ']')
        return false;
    int i = 1;
    if (n == 2)
        return true;
    for (int region = 0;; ++region) {
        if (i >= n || p[i] != '[')
            return false;
        ++i;
        int item = 0;
        bool temperature = false;
        double value = 0.0;   // a missing second number reads as 0
        if (i < n && p[i] == ']') {
            ++i;
        } else {
            for (;; ++item) {
                const int start = i;
                bool integer = false;
                if (!numberToken(p, n, i, integer))
                    return false;
                if (item == 0) {
                    // A code written as 9.0 would count as 9 for the parser.
                    if (!integer)
                        return false;
                    temperature = i - start == 1 && p[start] == '9';
                } else if (item == 1 && temperature) {
                    if (integer) {
                        value = integerValue(p, start, i);
                    } else {
                        bool ok = false;
                        value = QByteArray::fromRawData(p + start, i - start).toDouble(&ok);
                        if (!ok)
                            return false;
                    }
                }
                if (i >= n)
                    return false;
                if (p[i] == ']') {
                    ++i;
                    break;
                }
                if (p[i] != ',')
                    return false;
                ++i;
            }
        }
        if (temperature)
            points.append({region, value});
        if (i >= n)
            return false;
        if (i == n - 1)
            return true;
        if (p[i] != ',')
            return false;
        ++i;
    }
}

QJsonArray jsonArray(const Utf8Text &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.bytes());
    return document.isArray() ? document.array() : QJsonArray();
}

// Whole seconds as the unsigned 32-bit time value, as today's series.
double pointTime(const QDateTime &detectStart)
{
    return double(quint32(detectStart.toSecsSinceEpoch()));
}

// The archives of the folder by day: "<day>.db" first, then "<day>_2.db",
// "<day>_3.db" ... as a clock set back left them (by number, not by name:
// _10 after _9).
QHash<QString, QStringList> archivesByDay()
{
    struct Archive {
        QString day;
        int number;
        QString name;
    };
    QList<Archive> found;
    const QStringList names =
        QDir(kArchiveFolder).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::CaseSensitive);
    for (const QString &name : names) {
        // Looked up by the day's text, so other names are never asked for.
        QString day;
        int number = 1;
        if (!archiveNameParts(name, &day, &number))
            continue;
        found.append({day, number, name});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Archive &a, const Archive &b) { return a.number < b.number; });
    QHash<QString, QStringList> byDay;
    for (const Archive &a : found)
        byDay[a.day].append(kArchiveFolder + QLatin1Char('/') + a.name);
    return byDay;
}

// The series of one (camera, group, region), its key formatted once: rows
// of a long walk keep hitting the same few lists. The map's nodes stay in
// place while it grows, so the list pointers remain good.
class SeriesLists
{
public:
    explicit SeriesLists(QMap<QString, QList<QPointF>> &series) : m_series(series) {}

    QList<QPointF> &at(int camera, int group, int region)
    {
        if (m_last < m_lists.size() && m_lists.at(m_last).matches(camera, group, region))
            return *m_lists.at(m_last).list;
        for (int k = 0; k < m_lists.size(); ++k) {
            if (m_lists.at(k).matches(camera, group, region)) {
                m_last = k;
                return *m_lists.at(k).list;
            }
        }
        m_last = m_lists.size();
        m_lists.append({camera, group, region, &m_series[seriesKey(camera, group, region)]});
        return *m_lists.last().list;
    }

private:
    struct Entry {
        int camera, group, region;
        QList<QPointF> *list;
        bool matches(int c, int g, int r) const { return camera == c && group == g && region == r; }
    };
    QMap<QString, QList<QPointF>> &m_series;
    QVector<Entry> m_lists;
    int m_last = 0;
};

// The rows of one day's select, handed one at a time to the row handler;
// the columns a query does not read stay empty.
struct HistoryRow {
    Utf8Text roundStart;
    Utf8Text detectStart;
    int camera = 0;
    int group = 0;
    Utf8Text detail;
    Utf8Text result;
};

// What a query reads: each query selects only its own columns.
enum HistoryColumns { AllColumns, TemperatureColumns, ResultColumns };

const QString kAllColumns = QStringLiteral("roundstart, detectstart, idx_camera, idx_detect, roi_detail, roi_result");

QString columnList(HistoryColumns columns)
{
    switch (columns) {
    case TemperatureColumns:
        return QStringLiteral("detectstart, idx_camera, idx_detect, roi_detail");
    case ResultColumns:
        return QStringLiteral("roundstart, detectstart, idx_camera, idx_detect, roi_result");
    case AllColumns:
        break;
    }
    return kAllColumns;
}

Utf8Text columnText(sqlite3_stmt *st, int column)
{
    const unsigned char *text = sqlite3_column_text(st, column);
    if (!text)
        return {};
    return {reinterpret_cast<const char *>(text), sqlite3_column_bytes(st, column)};
}

QString sqliteError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

enum class FileRead { Done, NotOpened };

// One file's rows of the statement, on a read-only connection of its own
// (used by this thread alone, so without SQLite's lock on every call).
// The rows go to handle straight from SQLite's buffers: a long walk spends
// its time on the rows, not on copies of them.
FileRead readDayFile(const QString &path, const TemperatureChartData::HistoryStatement &st,
                     HistoryColumns columns, const std::function<void(const HistoryRow &)> &handle)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        qWarning().noquote() << "历史数据库打不开，查询到此为止:" << path << sqliteError(db);
        sqlite3_close(db);
        return FileRead::NotOpened;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Mapped pages spare a copy of every page of the file.
    sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = st.sql.toUtf8();
    bool ran = sqlite3_prepare_v2(db, sql.constData(), sql.size(), &statement, nullptr) == SQLITE_OK;
    for (int i = 0; ran && i < st.values.size(); ++i) {
        const QVariant &v = st.values.at(i);
        if (v.type() == QVariant::Int) {
            ran = sqlite3_bind_int64(statement, i + 1, v.toInt()) == SQLITE_OK;
        } else {
            const QByteArray text = v.toString().toUtf8();
            ran = sqlite3_bind_text(statement, i + 1, text.constData(), text.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    HistoryRow row;
    int rc = SQLITE_DONE;
    while (ran && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        int c = 0;
        if (columns != TemperatureColumns)
            row.roundStart = columnText(statement, c++);
        row.detectStart = columnText(statement, c++);
        row.camera = sqlite3_column_int(statement, c++);
        row.group = sqlite3_column_int(statement, c++);
        if (columns != ResultColumns)
            row.detail = columnText(statement, c++);
        if (columns != TemperatureColumns)
            row.result = columnText(statement, c++);
        handle(row);
    }
    if (!ran || rc != SQLITE_DONE)
        qWarning().noquote() << "历史数据读不到:" << path << sqliteError(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return FileRead::Done;
}

// Walks the days of the window of q. The first day starts at from, the
// last ends at to, the days between are read whole. Today comes from
// today's file; every other day from each of its archives in turn.
void walkDays(const ChartQuery &q, const TemperatureChartData::Cancelled &cancelled, HistoryColumns columns,
              const std::function<void(const HistoryRow &)> &handle)
{
    if (!q.from.isValid() || !q.to.isValid())
        return;
    const QString selected = columnList(columns);
    const QDate today = recordsNow().date();
    const QHash<QString, QStringList> archives = archivesByDay();
    // localtime_r reads the zone once; Qt's own conversions see a changed
    // zone, so the walk does too.
    tzset();
    // By dates: a local midnight may not exist on a day that changes the clock.
    for (QDate date = q.from.date(); date <= q.to.date(); date = date.addDays(1)) {
        if (cancelled && cancelled())
            break;
        QStringList paths;
        if (date == today) {
            if (QFileInfo::exists(QStringLiteral("./ResStatistics.db")))
                paths << QStringLiteral("./ResStatistics.db");
        } else {
            paths = archives.value(date.toString(QStringLiteral("yyyy-MM-dd")));
        }
        if (paths.isEmpty())
            continue;
        const QDateTime day = date == q.from.date() ? q.from : QDateTime(date, QTime(0, 0));
        const QDateTime upper = date == q.to.date() ? q.to : QDateTime(date, QTime(23, 59, 59, 999));
        TemperatureChartData::HistoryStatement st = TemperatureChartData::buildHistoryQuery(q, day, upper);
        if (st.sql.isEmpty())
            continue;
        if (columns != AllColumns)
            st.sql.replace(kAllColumns, selected);
        for (const QString &path : paths) {
            if (readDayFile(path, st, columns, handle) == FileRead::NotOpened)
                return;
        }
    }
}

// The three numbers after "C:", "D:" and "F:" of a result key.
bool parseResultKey(const QString &key, int &camera, int &group, int &position)
{
    const int c = key.lastIndexOf(QLatin1String("_C:"));
    if (c < 0)
        return false;
    int *targets[3] = {&camera, &group, &position};
    const char tags[3] = {'C', 'D', 'F'};
    int i = c + 1;
    for (int f = 0; f < 3; ++f) {
        if (i + 1 >= key.size() || key.at(i) != QLatin1Char(tags[f]) || key.at(i + 1) != QLatin1Char(':'))
            return false;
        i += 2;
        bool negative = false;
        if (i < key.size() && key.at(i) == QLatin1Char('-')) {
            negative = true;
            ++i;
        }
        int v = 0, n = 0;
        while (i < key.size() && key.at(i).isDigit()) {
            v = v * 10 + key.at(i).digitValue();
            ++i;
            ++n;
        }
        if (n == 0)
            return false;
        *targets[f] = negative ? -v : v;
        if (f < 2) {
            if (i >= key.size() || key.at(i) != QLatin1Char('_'))
                return false;
            ++i;
        }
    }
    return i == key.size();
}

// As QString::number(v), without a string of its own per number.
void appendNumber(QString &text, int v)
{
    char digits[12];
    int n = 0;
    unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        text += QLatin1Char('-');
    while (n)
        text += QLatin1Char(digits[--n]);
}

} // namespace

TemperatureChartData::HistoryStatement TemperatureChartData::buildHistoryQuery(const ChartQuery &filter,
                                                                               const QDateTime &from,
                                                                               const QDateTime &to)
{
    HistoryStatement st;
    if (filter.camera < -1 || filter.group < -1)
        return st;
    // datetime() cuts both bounds to whole seconds and the cycle start is
    // compared as text. A day read whole is bounded by the next midnight so
    // that its last second (23:59:59.xxx) is not lost.
    QDateTime upper = to;
    if (to.time() == QTime(23, 59, 59, 999))
        upper = QDateTime(to.date().addDays(1), QTime(0, 0));
    st.sql = QStringLiteral("select ") + kAllColumns
        + QStringLiteral(" from res_report where roundstart between datetime(?) and datetime(?)");
    st.values << from.toString(kResultTimeFormat) << upper.toString(kResultTimeFormat);
    if (filter.group >= 0) {
        st.sql += QStringLiteral(" and idx_detect = ?");
        st.values << filter.group;
    }
    if (filter.camera >= 0) {
        st.sql += QStringLiteral(" and idx_camera = ?");
        st.values << filter.camera;
    }
    return st;
}

QMap<QString, QList<QPointF>> TemperatureChartData::queryTemperatureHistory(const ChartQuery &q,
                                                                            const Cancelled &cancelled)
{
    QMap<QString, QList<QPointF>> series;
    SeriesLists lists(series);
    LocalTimes zone;
    TimeCache detectTimes(zone);
    QVarLengthArray<DetailPoint, 16> points;
    walkDays(q, cancelled, TemperatureColumns, [&](const HistoryRow &row) {
        if (!scanTemperatures(row.detail, points)) {
            // Not the stored form: whatever JSON makes of it.
            points.clear();
            const QJsonArray details = jsonArray(row.detail);
            for (int j = 0; j < details.size(); ++j) {
                const QJsonArray detail = details.at(j).toArray();
                if (!detail.isEmpty() && detail.at(0).toInt() == 9)
                    points.append({j, detail.at(1).toDouble()});
            }
        }
        if (points.isEmpty())
            return;
        const double x = pointTime(detectTimes.parse(row.detectStart));
        for (const DetailPoint &point : points) {
            if (q.region == -1 || q.region == point.region)
                lists.at(row.camera, row.group, point.region).append(QPointF(x, point.value));
        }
    });
    return series;
}

QMap<QString, RoundRegionResult> TemperatureChartData::queryResultHistory(const ChartQuery &q,
                                                                          const Cancelled &cancelled)
{
    QMap<QString, RoundRegionResult> results;
    LocalTimes zone;
    TimeCache roundTimes(zone), detectTimes(zone);
    QVarLengthArray<int, 32> flags;
    QString key;
    key.reserve(64);
    walkDays(q, cancelled, ResultColumns, [&](const HistoryRow &row) {
        if (!parseFlags(row.result, flags)) {
            // Not the compact form: whatever JSON makes of it.
            const QJsonArray array = jsonArray(row.result);
            flags.clear();
            for (const QJsonValue &v : array)
                flags.append(v.toInt());
        }
        if (flags.isEmpty())
            return;
        const QDateTime &roundStart = roundTimes.parse(row.roundStart);
        const QDateTime &detectStart = detectTimes.parse(row.detectStart);
        key.truncate(0);
        key += QLatin1String("T:");
        // The key's time is the stored text when it is in the stored form.
        if (roundTimes.standard) {
            key += QLatin1String(row.roundStart.data, row.roundStart.size);
        } else {
            const QString text = row.roundStart.toString();
            key += text.size() == 23 ? text : roundStart.toString(kResultTimeFormat);
        }
        key += QLatin1String("_C:");
        appendNumber(key, row.camera);
        key += QLatin1String("_D:");
        appendNumber(key, row.group);
        key += QLatin1String("_F:");
        const int prefix = key.size();
        for (int n = 0; n < flags.size(); ++n) {
            key.truncate(prefix);
            appendNumber(key, n);
            // The stored key gets a string of its own of just its size; the
            // buffer is never shared and so never reallocated.
            // Rows come in key order: the end is then the place, and the
            // map falls back to a search itself when it is not.
            results.insert(results.constEnd(), QString(key.constData(), key.size()),
                           RoundRegionResult{flags.at(n), detectStart, roundStart});
        }
    });
    return results;
}

void TemperatureChartData::startHistoryQuery()
{
    historyThread();
    QMutexLocker history(&m_historyMutex);
    {
        QMutexLocker lock(&seriesMutex);
        historySeries.clear();
        historyResults.clear();
        ++m_historyGeneration;
        m_historyRequest = {query, temperatureMode, resultMode, m_historyGeneration};
    }
    if (m_historyRunning) {
        m_historyAgain = true;
        return;
    }
    m_historyRunning = true;
    // A run that has just let go of the hand-over is still ending.
    queryThread->wait();
    queryThread->start(QThread::currentThread()->priority());
}

void TemperatureChartData::waitForHistory()
{
    if (queryThread)
        queryThread->wait();
}

bool TemperatureChartData::historySuperseded(quint64 generation)
{
    if (m_historyStop.load())
        return true;
    QMutexLocker lock(&m_historyMutex);
    return m_historyAgain || m_historyRequest.generation != generation;
}

void TemperatureChartData::runHistory()
{
    forever {
        HistoryRequest request;
        {
            QMutexLocker lock(&m_historyMutex);
            request = m_historyRequest;
            m_historyAgain = false;
        }
        const Cancelled cancelled = [this, &request]() { return historySuperseded(request.generation); };
        if (request.temperatureMode == 2) {
            QMap<QString, QList<QPointF>> series = queryTemperatureHistory(request.query, cancelled);
            bool published = false;
            {
                QMutexLocker lock(&seriesMutex);
                if (!m_historyStop.load() && m_historyGeneration == request.generation) {
                    historySeries.swap(series);
                    published = true;
                }
            }
            if (published)
                emit queryThread->readTempFinished();
        }
        if (request.resultMode == 1) {
            QMap<QString, RoundRegionResult> results = queryResultHistory(request.query, cancelled);
            bool published = false;
            {
                QMutexLocker lock(&seriesMutex);
                if (!m_historyStop.load() && m_historyGeneration == request.generation) {
                    historyResults.swap(results);
                    makeRangeLabelsLocked(request.query);
                    countResultsLocked(request.query, historyResults);
                    published = true;
                }
            }
            if (published)
                emit queryThread->readResFinished();
        }
        QMutexLocker lock(&m_historyMutex);
        if (!m_historyAgain || m_historyStop.load()) {
            m_historyRunning = false;
            m_historyAgain = false;
            return;
        }
    }
}

void TemperatureChartData::makeTodayLabels()
{
    QMutexLocker lock(&seriesMutex);
    const QDate today = recordsNow().date();
    QDateTime t(today, QTime(0, 0));
    binStart = t;
    binEnd = QDateTime(today.addDays(1), QTime(0, 0));
    binSeconds = double(binStart.secsTo(binEnd) / 24);
    QStringList starts, ends;
    for (int i = 0; i < 24; ++i) {
        starts << t.toString(kLabelFormat);
        ends << t.addSecs(3600).toString(kLabelFormat);
        t = t.addSecs(qint64(binSeconds));
    }
    binLabels = {starts, ends};
}

void TemperatureChartData::makeRangeLabels()
{
    QMutexLocker lock(&seriesMutex);
    makeRangeLabelsLocked(query);
}

void TemperatureChartData::makeRangeLabelsLocked(const ChartQuery &q)
{
    binLabels.clear();
    const qint64 s = q.from.isValid() && q.to.isValid() ? q.from.secsTo(q.to) : 0;
    binStart = q.from;
    binEnd = q.to;
    const int h = int(std::ceil(double(s) / 3600.0));
    int loops = 0;
    if (h <= 24) {
        binSeconds = 3600;
        loops = qMax(0, h - 1);
    } else {
        binSeconds = double(s) / 24.0;
        loops = 23;
    }
    QStringList starts, ends;
    QDateTime t = q.from;
    for (int i = 0; i < loops; ++i) {
        starts << t.toString(kLabelFormat);
        ends << t.addSecs(qint64(binSeconds)).toString(kLabelFormat);
        // From the window's start each time, so fractional widths do not add up.
        t = q.from.addMSecs(qRound64((i + 1) * binSeconds * 1000.0));
    }
    starts << t.toString(kLabelFormat);
    ends << q.to.toString(kLabelFormat);
    binLabels = {starts, ends};
}

void TemperatureChartData::countResults()
{
    QMutexLocker lock(&seriesMutex);
    static const QMap<QString, RoundRegionResult> none;
    countResultsLocked(query, resultMode == 0 ? todayResults : resultMode == 1 ? historyResults : none);
}

void TemperatureChartData::countResultsLocked(const ChartQuery &q, const QMap<QString, RoundRegionResult> &source)
{
    const qint64 span = q.from.isValid() && q.to.isValid() ? q.to.toSecsSinceEpoch() - q.from.toSecsSinceEpoch() : 0;
    const int bins = qMin(24, int(std::ceil(double(span) / 3600.0)));
    okPerBin.clear();
    ngPerBin.clear();
    if (bins > 0) {
        okPerBin = QVector<int>(bins, 0).toList();
        ngPerBin = okPerBin;
    }
    lastRoundTime = QDateTime();
    lastRoundNg = false;
    int cycles = 0;
    int ngCycles = 0;

    if (bins > 0 && binSeconds > 0) {
        const qint64 base = binStart.toSecsSinceEpoch();
        // The epoch seconds of the cycle start counted last: entries of one
        // cycle follow one another and share it.
        QDateTime convertedTime;
        qint64 convertedSecs = 0;
        for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
            int camera = 0, group = 0, position = 0;
            if (!parseResultKey(it.key(), camera, group, position))
                continue;
            if ((q.camera != -1 && q.camera != camera) || (q.group != -1 && q.group != group)
                || (q.region != -1 && q.region != position))
                continue;
            const RoundRegionResult &entry = it.value();
            if (!(entry.roundStart == convertedTime) || !convertedTime.isValid()) {
                convertedTime = entry.roundStart;
                convertedSecs = entry.roundStart.toSecsSinceEpoch();
            }
            const qint64 g = qint64(std::floor(double(convertedSecs - base) / binSeconds));
            if (g < 0 || g >= bins)
                continue;
            if (lastRoundTime.isValid() && lastRoundTime == entry.roundStart) {
                if (entry.result == 0 && !lastRoundNg) {
                    okPerBin[int(g)] -= 1;
                    ngPerBin[int(g)] += 1;
                    lastRoundNg = true;
                    ++ngCycles;
                }
                continue;
            }
            ++cycles;
            lastRoundTime = entry.roundStart;
            if (entry.result != 0) {
                okPerBin[int(g)] += 1;
                lastRoundNg = false;
            } else {
                ngPerBin[int(g)] += 1;
                lastRoundNg = true;
                ++ngCycles;
            }
        }
    }
    roundCount = cycles;
    ngRoundCount = ngCycles;
    // No cycle, no NG: 0 % rather than a division by zero.
    ngRate = cycles > 0 ? ngCycles * 100.0 / cycles : 0.0;
}

QList<QList<int>> TemperatureChartData::resultBins()
{
    QMutexLocker lock(&seriesMutex);
    return {okPerBin, ngPerBin};
}

// History queries over the day databases, and the OK/NG cycle counting of
// the statistics dialog (today's results or those of a searched window).
#include "records/temperaturechartdata.h"

#include "records/recordclock.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <cmath>
#include <limits>

namespace {

const QString kLabelFormat = QStringLiteral("MM-dd hh:mm:ss");

// Reads n decimal digits at p; -1 when one is not a digit.
int digits(const QChar *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Local wall-clock times as QDateTimes without a C library time-zone call
// per row (each one costs a look at the zone file): the UTC offset is found
// once per hour of a day, and an hour in which the clock changes is done
// exactly, the slow way.
class LocalTimes
{
public:
    QDateTime make(const QDate &date, const QTime &time)
    {
        const qint64 key = date.toJulianDay() * 24 + time.hour();
        if (key != m_key) {
            m_key = key;
            const QDateTime first(date, QTime(time.hour(), 0));
            const QDateTime last(date, QTime(time.hour(), 59, 59, 999));
            m_offset = first.offsetFromUtc();
            // An hour next to a clock change (a gap or an hour that comes
            // twice) is left to the exact conversion.
            m_uniform = first.isValid() && last.isValid() && first.msecsTo(last) == 3599999
                && last.offsetFromUtc() == m_offset && first.addSecs(-3600).offsetFromUtc() == m_offset
                && last.addSecs(3600).offsetFromUtc() == m_offset;
        }
        return m_uniform ? QDateTime(date, time, Qt::OffsetFromUTC, m_offset) : QDateTime(date, time);
    }

private:
    qint64 m_key = std::numeric_limits<qint64>::min();
    int m_offset = 0;
    bool m_uniform = false;
};

// "yyyy-MM-dd hh:mm:ss.zzz" without QDateTime::fromString's format engine,
// which dominates a long walk; anything else goes the slow way.
QDateTime parseStoredTime(const QString &text, LocalTimes &zone)
{
    if (text.size() == 23) {
        const QChar *p = text.constData();
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
        const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2), ms = digits(p + 20, 3);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && s >= 0 && ms >= 0 && p[4] == QLatin1Char('-')
            && p[7] == QLatin1Char('-') && p[10] == QLatin1Char(' ') && p[13] == QLatin1Char(':')
            && p[16] == QLatin1Char(':') && p[19] == QLatin1Char('.')) {
            const QDate date(y, mo, d);
            const QTime time(h, mi, s, ms);
            if (date.isValid() && time.isValid())
                return zone.make(date, time);
        }
    }
    return QDateTime::fromString(text, kResultTimeFormat);
}

// Rows of one cycle share their cycle start, so the last text parsed is
// usually the next one too.
struct TimeCache {
    LocalTimes &zone;
    QString text;
    QDateTime value;
    const QDateTime &parse(const QString &t)
    {
        if (t != text) {
            text = t;
            value = parseStoredTime(t, zone);
        }
        return value;
    }
};

// A flat compact array of integers ("[1,0,1]"), as the result table
// stores the region flags, read without building a JSON document; false
// for anything else.
bool parseFlags(const QString &text, QVarLengthArray<int, 32> &flags)
{
    flags.clear();
    const int n = text.size();
    if (n < 2 || text.at(0) != QLatin1Char('[') || text.at(n - 1) != QLatin1Char(']'))
        return false;
    if (n == 2)
        return true;
    int i = 1;
    while (i < n - 1) {
        bool negative = false;
        if (text.at(i) == QLatin1Char('-')) {
            negative = true;
            ++i;
        }
        int v = 0, digitsRead = 0;
        while (i < n - 1 && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9' && digitsRead < 9) {
            v = v * 10 + (text.at(i).unicode() - '0');
            ++i;
            ++digitsRead;
        }
        if (digitsRead == 0)
            return false;
        flags.append(negative ? -v : v);
        if (i == n - 1)
            return true;
        if (text.at(i) != QLatin1Char(','))
            return false;
        ++i;
    }
    return false;
}

// A JSON number token at i in the strict JSON grammar, without an
// exponent; integer is set when it has no fraction. false for anything else.
bool numberToken(const QChar *p, int n, int &i, bool &integer)
{
    const int start = i;
    if (i < n && p[i] == QLatin1Char('-'))
        ++i;
    const int intStart = i;
    while (i < n && p[i].unicode() >= '0' && p[i].unicode() <= '9')
        ++i;
    const int intDigits = i - intStart;
    // No leading zeros, as the JSON parser wants.
    if (intDigits == 0 || (intDigits > 1 && p[intStart] == QLatin1Char('0')))
        return false;
    integer = true;
    if (i < n && p[i] == QLatin1Char('.')) {
        ++i;
        const int fracStart = i;
        while (i < n && p[i].unicode() >= '0' && p[i].unicode() <= '9')
            ++i;
        if (i == fracStart)
            return false;
        integer = false;
    }
    if (i < n && (p[i] == QLatin1Char('e') || p[i] == QLatin1Char('E')))
        return false;
    // Integers beyond 15 digits are left to the parser's own rounding.
    return !integer || i - start <= 15;
}

double integerValue(const QChar *p, int from, int to)
{
    bool negative = p[from] == QLatin1Char('-');
    qint64 v = 0;
    for (int k = negative ? from + 1 : from; k < to; ++k)
        v = v * 10 + (p[k].unicode() - '0');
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
bool scanTemperatures(const QString &text, QVarLengthArray<DetailPoint, 16> &points)
{
    points.clear();
    const QChar *p = text.constData();
    const int n = text.size();
    if (n < 2 || p[0] != QLatin1Char('[') || p[n - 1] != QLatin1Char(']'))
        return false;
    int i = 1;
    if (n == 2)
        return true;
    for (int region = 0;; ++region) {
        if (i >= n || p[i] != QLatin1Char('['))
            return false;
        ++i;
        int item = 0;
        bool temperature = false;
        double value = 0.0;   // a missing second number reads as 0
        if (i < n && p[i] == QLatin1Char(']')) {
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
                    temperature = i - start == 1 && p[start] == QLatin1Char('9');
                } else if (item == 1 && temperature) {
                    if (integer) {
                        value = integerValue(p, start, i);
                    } else {
                        bool ok = false;
                        value = QStringRef(&text, start, i - start).toDouble(&ok);
                        if (!ok)
                            return false;
                    }
                }
                if (i >= n)
                    return false;
                if (p[i] == QLatin1Char(']')) {
                    ++i;
                    break;
                }
                if (p[i] != QLatin1Char(','))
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
        if (p[i] != QLatin1Char(','))
            return false;
        ++i;
    }
}

QJsonArray jsonArray(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? document.array() : QJsonArray();
}

// Whole seconds as the unsigned 32-bit time value, as today's series.
double pointTime(const QDateTime &detectStart)
{
    return double(quint32(detectStart.toSecsSinceEpoch()));
}

QString dayFile(const QDate &day)
{
    if (day == recordsNow().date())
        return QStringLiteral("./ResStatistics.db");
    return QStringLiteral("ResStatistics/%1.db").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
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
    QString roundStart;
    QString detectStart;
    int camera = 0;
    int group = 0;
    QString detail;
    QString result;
};

// What a query reads: the driver converts every selected column of every
// row, so each query selects only its own.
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

// Walks the days of the window of q on a read-only connection of the
// calling thread. The first day starts at from, the last ends at to, the
// days between are read whole.
void walkDays(const ChartQuery &q, const TemperatureChartData::Cancelled &cancelled, HistoryColumns columns,
              const std::function<void(const HistoryRow &)> &handle)
{
    if (!q.from.isValid() || !q.to.isValid())
        return;
    const QString name = QStringLiteral("ResDBHistory_%1").arg(quintptr(QThread::currentThreadId()));
    const QString selected = columnList(columns);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        HistoryRow row;
        // By dates: a local midnight may not exist on a day that changes
        // the clock.
        for (QDate date = q.from.date(); date <= q.to.date(); date = date.addDays(1)) {
            if (cancelled && cancelled())
                break;
            const QString path = dayFile(date);
            if (!QFileInfo::exists(path))
                continue;
            db.setDatabaseName(path);
            if (!db.open()) {
                qWarning().noquote() << "历史数据库打不开，查询到此为止:" << path << db.lastError().text();
                break;
            }
            {
                // Mapped pages spare a copy of every page of the file.
                QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size = 268435456"));
                const QDateTime day = date == q.from.date() ? q.from : QDateTime(date, QTime(0, 0));
                const QDateTime upper = date == q.to.date() ? q.to : QDateTime(date, QTime(23, 59, 59, 999));
                TemperatureChartData::HistoryStatement st = TemperatureChartData::buildHistoryQuery(q, day, upper);
                if (columns != AllColumns)
                    st.sql.replace(kAllColumns, selected);
                QSqlQuery sql(db);
                sql.setForwardOnly(true);
                bool ran = false;
                if (!st.sql.isEmpty() && sql.prepare(st.sql)) {
                    for (const QVariant &v : st.values)
                        sql.addBindValue(v);
                    ran = sql.exec();
                }
                if (!ran && !st.sql.isEmpty())
                    qWarning().noquote() << "历史数据读不到:" << path << sql.lastError().text();
                while (ran && sql.next()) {
                    int c = 0;
                    if (columns != TemperatureColumns)
                        row.roundStart = sql.value(c++).toString();
                    row.detectStart = sql.value(c++).toString();
                    row.camera = sql.value(c++).toInt();
                    row.group = sql.value(c++).toInt();
                    if (columns != ResultColumns)
                        row.detail = sql.value(c++).toString();
                    if (columns != TemperatureColumns)
                        row.result = sql.value(c++).toString();
                    handle(row);
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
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

template <typename Map, typename Value>
void insertInOrder(Map &map, const QString &key, const Value &value)
{
    // Rows mostly come in key order: appending at the end is then cheap.
    if (map.isEmpty() || (map.constEnd() - 1).key() < key)
        map.insert(map.constEnd(), key, value);
    else
        map.insert(key, value);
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
    TimeCache detectTimes{zone};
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
    TimeCache roundTimes{zone}, detectTimes{zone};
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
        // The key's time is the stored text when it is in the stored form.
        const QString roundText =
            row.roundStart.size() == 23 ? row.roundStart : roundStart.toString(kResultTimeFormat);
        key.truncate(0);
        key += QLatin1String("T:");
        key += roundText;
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
            insertInOrder(results, QString(key.constData(), key.size()),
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

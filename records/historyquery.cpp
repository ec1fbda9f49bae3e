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

// The rows of one day's select, handed one at a time to the row handler.
struct HistoryRow {
    QString roundStart;
    QString detectStart;
    int camera = 0;
    int group = 0;
    QString detail;
    QString result;
};

// Walks the days of the window of q on a read-only connection of the
// calling thread. The first day starts at from, the last ends at to, the
// days between are read whole.
void walkDays(const ChartQuery &q, const TemperatureChartData::Cancelled &cancelled,
              const std::function<void(const HistoryRow &)> &handle)
{
    if (!q.from.isValid() || !q.to.isValid())
        return;
    const QString name = QStringLiteral("ResDBHistory_%1").arg(quintptr(QThread::currentThreadId()));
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
                const QDateTime day = date == q.from.date() ? q.from : QDateTime(date, QTime(0, 0));
                const QDateTime upper = date == q.to.date() ? q.to : QDateTime(date, QTime(23, 59, 59, 999));
                const TemperatureChartData::HistoryStatement st =
                    TemperatureChartData::buildHistoryQuery(q, day, upper);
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
                    row.roundStart = sql.value(0).toString();
                    row.detectStart = sql.value(1).toString();
                    row.camera = sql.value(2).toInt();
                    row.group = sql.value(3).toInt();
                    row.detail = sql.value(4).toString();
                    row.result = sql.value(5).toString();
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
    st.sql = QStringLiteral("select roundstart, detectstart, idx_camera, idx_detect, roi_detail, roi_result "
                            "from res_report where roundstart between datetime(?) and datetime(?)");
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
    LocalTimes zone;
    TimeCache detectTimes{zone};
    walkDays(q, cancelled, [&](const HistoryRow &row) {
        const QJsonArray details = jsonArray(row.detail);
        const double x = pointTime(detectTimes.parse(row.detectStart));
        for (int j = 0; j < details.size(); ++j) {
            if (q.region != -1 && q.region != j)
                continue;
            const QJsonArray detail = details.at(j).toArray();
            if (!detail.isEmpty() && detail.at(0).toInt() == 9)
                series[seriesKey(row.camera, row.group, j)].append(QPointF(x, detail.at(1).toDouble()));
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
    walkDays(q, cancelled, [&](const HistoryRow &row) {
        QVarLengthArray<int, 32> flags;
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
        QString key;
        key.reserve(roundText.size() + 24);
        key += QLatin1String("T:");
        key += roundText;
        key += QLatin1String("_C:");
        key += QString::number(row.camera);
        key += QLatin1String("_D:");
        key += QString::number(row.group);
        key += QLatin1String("_F:");
        const int prefix = key.size();
        for (int n = 0; n < flags.size(); ++n) {
            key.truncate(prefix);
            key += QString::number(n);
            insertInOrder(results, key, RoundRegionResult{flags.at(n), detectStart, roundStart});
        }
    });
    return results;
}

void TemperatureChartData::startHistoryQuery()
{
    if (!queryThread)
        queryThread = new dataThread(this);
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

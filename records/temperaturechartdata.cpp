#include "records/temperaturechartdata.h"

#include "app/filesafety.h"
#include "app/params/parametermanager.h"
#include "app/sqlwritequeue.h"
#include "records/recordclock.h"
#include "records/statisticsdata.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <limits>

TemperatureChartData *g_temperatureChartData = nullptr;

namespace {

const QString kDatabaseFile = QStringLiteral("ResStatistics.db");

QSqlDatabase namedConnection(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(kDatabaseFile);
    return db;
}

QJsonArray jsonArray(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? document.array() : QJsonArray();
}

double pointTime(const QDateTime &detectStart)
{
    // Whole seconds as the unsigned 32-bit time value.
    return double(quint32(detectStart.toSecsSinceEpoch()));
}

} // namespace

TemperatureChartData *TemperatureChartData::instance()
{
    if (!g_temperatureChartData)
        g_temperatureChartData = new TemperatureChartData(nullptr);
    return g_temperatureChartData;
}

TemperatureChartData::TemperatureChartData(QObject *parent)
    : QObject(parent)
{
    regularTimer.setSingleShot(false);
    // Regular marking works also when today's rows could not be loaded.
    connect(&regularTimer, &QTimer::timeout, this, [this]() { regularDue = true; });
}

TemperatureChartData::~TemperatureChartData()
{
    m_load.waitForFinished();
    if (queryThread) {
        m_historyStop.store(true);
        queryThread->wait();
        delete queryThread;
        queryThread = nullptr;
    }
    if (m_exportProcess) {
        // The tool only reads; a workbook half written is its own to lose.
        m_exportProcess->disconnect(this);
        m_exportProcess->kill();
        m_exportProcess->waitForFinished(3000);
    }
    if (g_temperatureChartData == this)
        g_temperatureChartData = nullptr;
}

void TemperatureChartData::start()
{
    // The first to open the file at start: a damaged one is kept aside and
    // a fresh one started, told in the operator record as for the others.
    const QString moved = setAsideBrokenDatabase(kDatabaseFile, QString());
    if (!moved.isEmpty())
        ParameterManager::instance()->startupRecords << moved;

    readDb = namedConnection(QStringLiteral("ResDB"));
    historyThread();

    // Opening creates an empty file at the very first start.
    if (!readDb.isOpen() && !readDb.open()) {
        qWarning().noquote() << "结果数据库打不开，今天的数据不加载:" << readDb.lastError().text();
        // Rows still reach the table once it can be opened.
        m_flushAllowed.store(true, std::memory_order_release);
        return;
    }
    // The load runs on a pool thread with a connection of its own; this
    // one was only the open check and must not hold the file.
    readDb.close();
    // The loader must find the table even at a first start, before the
    // statistics store has made it.
    createResReportTable();

    const QDate today = recordsNow().date();
    query.from = QDateTime(today, QTime(0, 0, 0, 0));
    query.to = QDateTime(today, QTime(23, 59, 59, 999));
    makeTodayLabels();

    m_load = QtConcurrent::run(QThreadPool::globalInstance(), [this]() {
        loadToday();
        todayLoaded.store(true, std::memory_order_release);
        m_flushAllowed.store(true, std::memory_order_release);
    });
}

dataThread *TemperatureChartData::historyThread()
{
    if (!queryThread)
        queryThread = new dataThread(this);
    return queryThread;
}

void TemperatureChartData::loadToday()
{
    const QString name = QStringLiteral("ResDBLoad_%1").arg(quintptr(QThread::currentThreadId()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(kDatabaseFile);
        if (db.open()) {
            const QDate today = recordsNow().date();
            QSqlQuery q(db);
            // datetime() reduces both bounds to whole seconds; the text
            // comparison with the stored cycle start does the rest.
            const bool prepared = q.prepare(
                QStringLiteral("select roundstart, detectstart, idx_camera, idx_detect, roi_detail, roi_result "
                               "from res_report where roundstart between datetime(?) and datetime (?)"));
            if (prepared) {
                q.addBindValue(QDateTime(today, QTime(0, 0, 0, 0)).toString(kResultTimeFormat));
                q.addBindValue(QDateTime(today, QTime(23, 59, 59, 0)).toString(kResultTimeFormat));
            }
            if (!prepared || !q.exec())
                qInfo().noquote() << "今天的结果读不到:" << q.lastError().text();
            while (q.next()) {
                const QDateTime roundStart = QDateTime::fromString(q.value(0).toString(), kResultTimeFormat);
                const QDateTime detectStart = QDateTime::fromString(q.value(1).toString(), kResultTimeFormat);
                const int camera = q.value(2).toInt();
                const int group = q.value(3).toInt();
                const QJsonArray details = jsonArray(q.value(4).toString());
                const QJsonArray results = jsonArray(q.value(5).toString());
                const double x = pointTime(detectStart);

                QMutexLocker lock(&seriesMutex);
                for (int i = 0; i < details.size(); ++i) {
                    const QJsonArray detail = details.at(i).toArray();
                    if (!detail.isEmpty() && detail.at(0).toInt() == 9)
                        todaySeries[seriesKey(camera, group, i)].append(QPointF(x, detail.at(1).toDouble()));
                }
                for (int n = 0; n < results.size(); ++n)
                    todayResults.insert(roundResultKey(roundStart, camera, group, n),
                                        {results.at(n).toInt(), detectStart, roundStart});
            }
            q.finish();
            db.close();
        }
        qInfo() << "finish read";
    }
    QSqlDatabase::removeDatabase(name);
}

void TemperatureChartData::appendTemperaturePoints()
{
    const ResultRecord &r = m_currentRecord;
    const double x = pointTime(r.detectStart);
    const int count = qMin(r.regionDetails.size(), r.regionResults.size());
    QMutexLocker lock(&seriesMutex);
    for (int l = 0; l < count; ++l) {
        const QList<int> &detail = r.regionDetails.at(l);
        if (!detail.isEmpty() && detail.first() == 9) {
            const QPointF point(x, detail.size() > 1 ? detail.at(1) : 0);
            const QString key = seriesKey(r.camera, r.group, l);
            todaySeries[key].append(point);
            newPoints[key].append(point);
        }
        todayResults.insert(roundResultKey(r.roundStart, r.camera, r.group, l),
                            {r.regionResults.at(l), r.detectStart, r.roundStart});
    }
}

void TemperatureChartData::insertRecord()
{
    const bool regular = regularDue || regularMinutes <= 0;
    m_currentRecord.description = regular ? kRegularRecording : QString();

    PendingRow row;
    row.roundStart = m_currentRecord.roundStart.toString(kResultTimeFormat);
    row.detectStart = m_currentRecord.detectStart.toString(kResultTimeFormat);
    row.camera = m_currentRecord.camera;
    row.group = m_currentRecord.group;
    row.detail = detailListsToJson(m_currentRecord.regionDetails);
    row.result = resultListToJson(m_currentRecord.regionResults);
    row.groupResult = m_currentRecord.result;
    // An empty text, not a null: readers compare the column with a text.
    row.description = regular ? kRegularRecording : QStringLiteral("");
    pendingInserts.append(row);
    if (pendingInserts.size() > kMaxPendingRows) {
        pendingInserts.removeFirst();
        if (m_droppedRows++ % 1000 == 0)
            qWarning() << "结果数据库写不进去，丢弃最早的待写记录" << m_droppedRows;
    }

    if (m_flushAllowed.load(std::memory_order_acquire))
        flushPending();
}

void TemperatureChartData::flushPending()
{
    // Queued for the file's own thread: a database held by another process
    // keeps the rows waiting there, never the cycle.
    SqlWriteQueue::Batch batch;
    batch.reserve(pendingInserts.size());
    const QString statement = QStringLiteral(
        "INSERT INTO res_report (roundstart, detectstart, idx_camera, idx_detect, roi_detail, roi_result, "
        "result, description)values(?, ?, ?, ?, ?, ?, ?, ?)");
    for (const PendingRow &row : qAsConst(pendingInserts))
        batch.append({statement, {row.roundStart, row.detectStart, row.camera, row.group, row.detail, row.result,
                                  row.groupResult, row.description}});
    resultsWriteQueue().write(batch, QString(), {QStringLiteral("result rows"), int(batch.size())});
    pendingInserts.clear();
    m_droppedRows = 0;
    m_currentRecord.description.clear();
    regularDue = false;
}

void TemperatureChartData::setRegularInterval(int minutes)
{
    regularMinutes = minutes;
    if (minutes <= 0) {
        // Every row is regular; a 0 ms timer would only spin the event loop.
        regularTimer.stop();
        return;
    }
    const qint64 ms = qint64(minutes) * 60000;
    regularTimer.start(int(qMin<qint64>(ms, std::numeric_limits<int>::max())));
}

QMap<QString, QList<QPointF>> TemperatureChartData::currentSeries()
{
    QMutexLocker lock(&seriesMutex);
    if (temperatureMode == 0)
        return todaySeries;
    if (temperatureMode == 2)
        return historySeries;
    return {};
}

void TemperatureChartData::clearNewPoints()
{
    QMutexLocker lock(&seriesMutex);
    newPoints.clear();
}

void TemperatureChartData::clearTodaySeries()
{
    QMutexLocker lock(&seriesMutex);
    todaySeries.clear();
}

void TemperatureChartData::clearTodayResults()
{
    QMutexLocker lock(&seriesMutex);
    todayResults.clear();
}

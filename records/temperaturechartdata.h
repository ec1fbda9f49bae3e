#pragma once
// Owner of the result table res_report in ResStatistics.db: writes one row
// per camera and detection group of every cycle, and keeps today's
// temperature series and region results in memory for the charts.

#include "records/resultrecord.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QSqlDatabase>
#include <QTimer>
#include <atomic>

class TemperatureChartData : public QObject
{
    Q_OBJECT
public:
    // The process-wide object, created on the first call (GUI thread).
    static TemperatureChartData *instance();

    explicit TemperatureChartData(QObject *parent = nullptr);
    ~TemperatureChartData() override;

    // Once, from main: opens the database and loads today's rows on the
    // global thread pool.
    void start();
    // Every minutes the next inserted row is a regular recording; 0 (or less)
    // marks every row.
    void setRegularInterval(int minutes);

    ResultRecord currentRecord() const { return m_currentRecord; }
    void setCurrentRecord(const ResultRecord &record) { m_currentRecord = record; }
    // Adds the current record's temperature points and region results to
    // today's series (GUI thread).
    void appendTemperaturePoints();
    // Queues the current record as a row and writes the queue once today's
    // rows are loaded (GUI thread).
    void insertRecord();

    // The series the plot draws: today's (mode 0), the history (mode 2),
    // none while paused.
    QMap<QString, QList<QPointF>> currentSeries();
    void clearNewPoints();
    void clearTodaySeries();
    void clearTodayResults();

    // A row waiting to be written; every value is bound when it is.
    struct PendingRow {
        QString roundStart;
        QString detectStart;
        int camera = 0;
        int group = 0;
        QString detail;
        QString result;
        int groupResult = 0;
        QString description;
    };
    // Rows kept while the database cannot take them; the oldest go first.
    static constexpr int kMaxPendingRows = 20000;

    QSqlDatabase readDb;     // "ResDB": the open check at start (GUI thread)
    QSqlDatabase insertDb;   // "ResInsertDB": row inserts (GUI thread)
    QList<PendingRow> pendingInserts;
    int temperatureMode = 0; // 0 live, 1 paused, 2 history
    int resultMode = 0;      // 0 today, 1 history
    // Guarded by seriesMutex.
    QMap<QString, QList<QPointF>> todaySeries;
    QMap<QString, QList<QPointF>> historySeries;
    QMap<QString, QList<QPointF>> newPoints;
    QMap<QString, RoundRegionResult> todayResults;
    QMap<QString, RoundRegionResult> historyResults;
    ChartQuery query;
    // Set once today's rows are loaded (release), never cleared.
    std::atomic<bool> todayLoaded{false};
    bool exportBusy = false;
    QTimer regularTimer;
    bool regularDue = true;
    int regularMinutes = 30;
    QMutex seriesMutex;

signals:
    void exportFinish();

private:
    void loadToday();
    void flushPending();

    ResultRecord m_currentRecord;
    // Rows may be written: today's load has finished or could not run.
    std::atomic<bool> m_flushAllowed{false};
    int m_droppedRows = 0;
    QFuture<void> m_load;
};

extern TemperatureChartData *g_temperatureChartData;

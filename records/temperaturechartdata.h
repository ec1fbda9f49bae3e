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
#include <QThread>
#include <QPointF>
#include <QSqlDatabase>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <atomic>
#include <functional>

class QProcess;
class dataThread;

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

    // History queries over the day databases (the history thread).
    void setQuery(const ChartQuery &q) { query = q; }
    // Empties the history maps and starts the history thread on a copy of
    // the query and the two modes. Asked during a run, the search runs
    // right after it and the superseded run publishes nothing.
    void startHistoryQuery();
    // The one history thread, shared by the chart and the statistics
    // dialogs; made on first use, by whichever of them, start() or a
    // search comes first. start() alone loads today's rows.
    dataThread *historyThread();
    // Blocks until the history thread is idle (tests, shut-down).
    void waitForHistory();

    // One day's select: the statement with its placeholders and the values
    // to bind. A camera or group below -1 gives an empty statement.
    struct HistoryStatement {
        QString sql;
        QVariantList values;
    };
    static HistoryStatement buildHistoryQuery(const ChartQuery &filter, const QDateTime &from, const QDateTime &to);
    // The day walk of the window of q, on a connection of the calling
    // thread; cancelled is asked between days.
    using Cancelled = std::function<bool()>;
    static QMap<QString, QList<QPointF>> queryTemperatureHistory(const ChartQuery &q, const Cancelled &cancelled = {});
    static QMap<QString, RoundRegionResult> queryResultHistory(const ChartQuery &q, const Cancelled &cancelled = {});

    // The statistics fields: labels from today or the query's window, bins
    // counted from today's or the history results (resultMode).
    void makeTodayLabels();
    void makeRangeLabels();
    void countResults();
    QList<QList<int>> resultBins();

    // Starts heatledger on the query's window into a new folder under
    // chosenFolder; mode 2 exports only the regular recordings. Does
    // nothing while an export runs.
    void exportRecords(int mode, const QString &chosenFolder);
    // The folder and arguments of the last export started (or tried).
    QString lastExportFolder;
    QStringList lastExportArguments;
    bool lastExportSucceeded = false;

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
    // Rows kept until today's load has run; the oldest go first. Then they
    // go to the file's write queue (resultsWriteQueue), which keeps them
    // while the file is held.
    static constexpr int kMaxPendingRows = 20000;

    dataThread *queryThread = nullptr;
    QSqlDatabase readDb;     // "ResDB": the open check at start (GUI thread)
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
    // Result statistics, guarded by seriesMutex.
    int roundCount = 0;
    int ngRoundCount = 0;
    double ngRate = 0;
    double binSeconds = 0;
    QList<QStringList> binLabels;   // start labels, end labels: "MM-dd hh:mm:ss"
    QList<int> okPerBin;
    QList<int> ngPerBin;
    QDateTime binStart;
    QDateTime binEnd;
    QDateTime lastRoundTime;
    bool lastRoundNg = false;
    // Set once today's rows are loaded (release), never cleared.
    std::atomic<bool> todayLoaded{false};
    bool exportBusy = false;
    QTimer regularTimer;
    bool regularDue = true;
    int regularMinutes = 30;
    QMutex seriesMutex;

signals:
    // The export process has ended (or could not start); succeeded when it
    // exited normally with code 0 and its last line was "export finished".
    void exportFinish(bool succeeded);

private:
    friend class dataThread;
    struct HistoryRequest {
        ChartQuery query;
        int temperatureMode = 0;
        int resultMode = 0;
        quint64 generation = 0;
    };
    void loadToday();
    void flushPending();
    void runHistory();
    bool historySuperseded(quint64 generation);
    void makeRangeLabelsLocked(const ChartQuery &q);
    void countResultsLocked(const ChartQuery &q, const QMap<QString, RoundRegionResult> &source);
    void finishExport(QProcess *process, bool started);

    ResultRecord m_currentRecord;
    // Rows may be written: today's load has finished or could not run.
    std::atomic<bool> m_flushAllowed{false};
    int m_droppedRows = 0;
    QFuture<void> m_load;

    // History thread hand-over, guarded by m_historyMutex; the generation
    // also by seriesMutex, so a superseded run cannot publish.
    QMutex m_historyMutex;
    HistoryRequest m_historyRequest;
    bool m_historyRunning = false;
    bool m_historyAgain = false;
    std::atomic<bool> m_historyStop{false};
    quint64 m_historyGeneration = 0;

    QProcess *m_exportProcess = nullptr;
    QByteArray m_exportOutput;
};

// The history thread: one object for the whole run, living in the GUI
// thread, so its signals reach GUI receivers queued.
class dataThread : public QThread
{
    Q_OBJECT
public:
    explicit dataThread(TemperatureChartData *owner) : m_owner(owner) {}

signals:
    void readTempFinished();
    void readResFinished();

protected:
    void run() override { m_owner->runHistory(); }

private:
    TemperatureChartData *m_owner;
};

extern TemperatureChartData *g_temperatureChartData;

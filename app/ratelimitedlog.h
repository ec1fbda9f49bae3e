#pragma once
// Log lines that a lasting fault would repeat every second (a file that
// cannot be written, a link that drops at once): each kind is logged at most
// once a minute. The lines held back in a minute are counted, and when that
// minute ends the count is logged with the latest of them, so a burst that
// stops is told too, and a count never covers an older minute.

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RateLimitedLog
{
public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    // summaryThread: a thread of its own logs the counts when their minute
    // ends; without it they are logged by flushDue() or with the next line
    // of their kind.
    explicit RateLimitedLog(qint64 intervalMs = 60000, Clock clock = Clock(), bool summaryThread = true);
    ~RateLimitedLog();
    RateLimitedLog(const RateLimitedLog &) = delete;
    RateLimitedLog &operator=(const RateLimitedLog &) = delete;

    // Logs text with the given severity unless a line of the same key was
    // logged less than the interval ago; then it only counts. The count is
    // logged as the latest text followed by "(<n> more <what> in the last
    // minute)". Any thread.
    void log(QtMsgType type, const QString &key, const QString &text, const QString &what);
    // Logs the counts whose interval has ended.
    void flushDue();

    // The process-wide limiter (the monotonic clock, a minute).
    static RateLimitedLog &instance();
    // Ends the summary thread (at exit, before the log itself goes).
    void stopSummaries();

private:
    struct KeyState {
        qint64 windowStart = 0;
        int heldBack = 0;
        QtMsgType type = QtWarningMsg;
        QString lastText;
        QString what;
    };
    struct Line {
        QtMsgType type;
        QString text;
    };
    static Line summaryOf(const KeyState &state);
    static void emitLines(const std::vector<Line> &lines);
    std::vector<Line> takeDue(qint64 now);
    qint64 nextDue() const;
    void runSummaries();

    const qint64 m_interval;
    const Clock m_clock;
    const bool m_wantThread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QHash<QString, KeyState> m_keys;
    std::thread m_thread;
    bool m_stopping = false;
};

// RateLimitedLog::instance().log(...).
void logRateLimited(QtMsgType type, const QString &key, const QString &text, const QString &what);

/*
 * Thins out repeated log lines by key. log() prints the first line of a key and opens a window;
 * lines that follow within it only raise the key's count and replace its latest text. When a
 * window has ended, takeDue() turns its count into a summary, called by flushDue() or by a thread
 * that sleeps until nextDue(). m_mutex guards the keys, and printing happens after it is released.
 */
#include "app/ratelimitedlog.h"

#include "app/monotonic.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdlib>

RateLimitedLog::RateLimitedLog(qint64 intervalMs, Clock clock, bool summaryThread)
    : m_interval(intervalMs > 0 ? intervalMs : 60000),
      m_clock(clock ? std::move(clock) : Clock(&monotonicMs)),
      m_wantThread(summaryThread)
{
}

RateLimitedLog::~RateLimitedLog()
{
    stopSummaries();
}

void RateLimitedLog::stopSummaries()
{
    // Moved out under the mutex, so of two callers only one gets a joinable thread. The join waits
    // outside the mutex because runSummaries() needs it to finish.
    std::thread summaries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        summaries = std::move(m_thread);
    }
    m_wake.notify_all();
    if (!summaries.joinable())
        return;
    // A thread cannot join itself, which would happen if the program's exit ran on the summary
    // thread.
    if (summaries.get_id() != std::this_thread::get_id())
        summaries.join();
    else
        summaries.detach();
}

RateLimitedLog &RateLimitedLog::instance()
{
    // Never destroyed: worker threads may still log while the program ends.
    static RateLimitedLog *const limiter = [] {
        auto *made = new RateLimitedLog;
        // Before the log's own statics go, the summaries stop.
        std::atexit([] { RateLimitedLog::instance().stopSummaries(); });
        return made;
    }();
    return *limiter;
}

RateLimitedLog::Line RateLimitedLog::summaryOf(const KeyState &state)
{
    return {state.type, QStringLiteral("%1 (%2 more %3 in the last minute)")
                            .arg(state.lastText)
                            .arg(state.heldBack)
                            .arg(state.what)};
}

void RateLimitedLog::emitLines(const std::vector<Line> &lines)
{
    for (const Line &line : lines) {
        switch (line.type) {
        case QtDebugMsg:
            qDebug().noquote() << line.text;
            break;
        case QtInfoMsg:
            qInfo().noquote() << line.text;
            break;
        case QtWarningMsg:
            qWarning().noquote() << line.text;
            break;
        default:
            qCritical().noquote() << line.text;
            break;
        }
    }
}

void RateLimitedLog::log(QtMsgType type, const QString &key, const QString &text, const QString &what)
{
    const qint64 now = m_clock();
    std::vector<Line> lines;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_keys.find(key);
        if (it != m_keys.end() && now - it->windowStart < m_interval) {
            // Only the first line held back gives the key a due time, so only it has to start or
            // wake the thread; later ones are counted when that time comes.
            const bool first = it->heldBack == 0;
            ++it->heldBack;
            it->type = type;
            it->lastText = text;
            it->what = what;
            if (first && m_wantThread && !m_stopping) {
                if (!m_thread.joinable())
                    m_thread = std::thread([this] { runSummaries(); });
                m_wake.notify_all();
            }
            return;
        }
        // The summary thread was late (or there is none): the count of the
        // minute that ended goes first.
        if (it != m_keys.end() && it->heldBack > 0)
            lines.push_back(summaryOf(*it));
        KeyState &state = m_keys[key];
        // The summary above is already a copy, so the state can be wiped for the new window.
        state = KeyState();
        state.windowStart = now;
        lines.push_back({type, text});
    }
    emitLines(lines);
}

// The caller holds m_mutex.
std::vector<RateLimitedLog::Line> RateLimitedLog::takeDue(qint64 now)
{
    // Oldest minute first.
    std::vector<std::pair<qint64, QString>> due;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        if (it->heldBack > 0 && now - it->windowStart >= m_interval)
            due.emplace_back(it->windowStart, it.key());
    std::sort(due.begin(), due.end());
    std::vector<Line> lines;
    for (const auto &entry : due) {
        KeyState &state = m_keys[entry.second];
        lines.push_back(summaryOf(state));
        // The summary is a line of its kind: the next minute starts with it.
        state.windowStart = now;
        state.heldBack = 0;
    }
    return lines;
}

// The earliest end of a window with lines held back, -1 when there is none. The caller holds
// m_mutex.
qint64 RateLimitedLog::nextDue() const
{
    qint64 due = -1;
    for (const KeyState &state : m_keys)
        if (state.heldBack > 0 && (due < 0 || state.windowStart + m_interval < due))
            due = state.windowStart + m_interval;
    return due;
}

void RateLimitedLog::flushDue()
{
    std::vector<Line> lines;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lines = takeDue(m_clock());
    }
    emitLines(lines);
}

void RateLimitedLog::runSummaries()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const qint64 due = nextDue();
        if (due < 0) {
            m_wake.wait(lock);
            continue;
        }
        const qint64 now = m_clock();
        if (due > now) {
            // After a wakeup the due time is worked out anew, so an early or spurious one does no
            // more than repeat the loop.
            m_wake.wait_for(lock, std::chrono::milliseconds(due - now));
            continue;
        }
        const std::vector<Line> lines = takeDue(now);
        // Printing without the mutex lets other threads log meanwhile, and a message handler that
        // calls log() does not deadlock.
        lock.unlock();
        emitLines(lines);
        lock.lock();
    }
}

void logRateLimited(QtMsgType type, const QString &key, const QString &text, const QString &what)
{
    RateLimitedLog::instance().log(type, key, text, what);
}

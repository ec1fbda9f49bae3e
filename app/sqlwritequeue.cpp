/*
 * Makes the writes to one SQLite file on a worker thread, so callers need not wait for the disk.
 * write(), transact() and withFileClosed() queue items; run() takes them from the front, one at a
 * time, and runBatch() makes each write in a transaction. An item that meets a busy or unwritable
 * file returns to the front and is tried again, which keeps the order; one that fails for good is
 * dropped and logged. Worker::mutex guards the queue and the in-flight state, while the database
 * connection belongs to the worker thread alone.
 */
#include "app/sqlwritequeue.h"

#include "app/filesafety.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace {

// Short: the worker owns the wait, and a stop must not sit behind it.
const QString kConnectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=100");
// The pause between two tries of a held write; a stop cuts it short.
constexpr auto kRetryPause = std::chrono::milliseconds(200);
// What a stop still gives a held file before it leaves the writes.
constexpr auto kStopGrace = std::chrono::seconds(2);

// SQLite's primary result codes that pass: another connection's lock, a
// file that cannot be opened or written for now.
bool passes(const QSqlError &error)
{
    bool ok = false;
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 0xff = 5, SQLITE_BUSY.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return true; // an open failure carries no code of a statement
    switch (code) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL
    case 14: // SQLITE_CANTOPEN
    case 15: // SQLITE_PROTOCOL
        return true;
    default:
        return false;
    }
}

// Guards g_queues. It is taken before a queue's own mutex, so code that holds a Worker::mutex must
// not take it.
std::mutex g_queuesMutex;
QVector<SqlWriteQueue *> g_queues;

QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// The operating system's error behind SQLite's last failure on db, 0 when
// there is none: SQLite reports a write past a file-size limit (EFBIG) as
// a plain "disk I/O error".
int systemErrno(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return 0;
    const QVariant handle = db.driver()->handle();
    // The type name is compared because the cast below is valid only for a variant that holds a
    // sqlite3*.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return 0;
    // constData() points at the stored pointer, not at the connection, hence the extra
    // dereference.
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return connection ? sqlite3_system_errno(connection) : 0;
}

// Why a write that passes is held up, in words for the log.
QString holdCause(const QSqlError &error, int systemError)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // SQLite keeps the system's error only for these two.
    if (!ok || (code != 10 && code != 14)) // SQLITE_IOERR, SQLITE_CANTOPEN
        systemError = 0;
    const bool noSpace = systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT;
    // An I/O error counts as lack of space only when the system's error says so: code 10 with
    // EFBIG does, code 10 with EIO does not. Code 13 arrives with systemError already cleared and
    // takes the second wording.
    if (ok && (code == 13 || (code == 10 && noSpace))) { // SQLITE_FULL, SQLITE_IOERR
        return noSpace ? QStringLiteral("no space for the file (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)))
                       : QStringLiteral("no space for the file (the disk is full)");
    }
    if (!ok || code == 5 || code == 6 || code == 15) // BUSY, LOCKED, PROTOCOL
        return QStringLiteral("the database is busy");
    if (systemError != 0)
        return QStringLiteral("the file cannot be written (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    return QStringLiteral("the file cannot be written");
}

} // namespace

// The state behind one queue, shared by callers and the worker thread. file, openStatements and
// connection are set before the thread starts and then only read, so they need no lock. wake tells
// the worker of an item or a stop; done tells waiters that the queue has run empty.
struct SqlWriteQueue::Worker {
    // One job in one of three forms: a batch of statements, a work function that decides inside
    // the transaction, or a step run with the file closed. An item with none of these only opens
    // the file.
    struct Item {
        Batch batch;
        QString key;
        std::function<void()> step;
        Work work;
        Report report;
        Content content;
    };
    // Retry puts the item back in the queue; the other three settle it.
    enum class Outcome { Done, Retry, Failed, Refused };

    QString file;
    Batch openStatements;
    QString connection;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Item> queue;
    // True while the worker has an item out of the queue. "Done" therefore needs both an empty
    // queue and this false.
    bool inFlight = false;
    Content inFlightContent;
    bool stopping = false;
    // Atomic, so waiting() can read it without the mutex.
    std::atomic<bool> held{false};
    QString heldCause;  // why the file holds the writes up; empty when it does not
    int dropped = 0;
    std::thread thread;

    // Worker thread only.
    QSqlDatabase db;
    // Whether openStatements have run on the present connection. close() resets it, so they run at
    // each opening and must bear repetition.
    bool ready = false;
    QElapsedTimer heldFor;
    int waitedBatches = 0;

    void run();
    // Queues an item; a full queue drops its oldest write.
    void push(Item item);
    Outcome runBatch(const Batch &batch, const Work &work, QString *error, QString *cause);
    bool exec(QSqlQuery &q, const Statement &s, QSqlError *error);
    void close();
    // What is queued, in flight included, as "result rows 12, ..."; under
    // the mutex.
    QString contentLocked() const;
    QString describeLocked() const;
};
QString SqlWriteQueue::Worker::contentLocked() const
{
    QStringList order;
    QHash<QString, qint64> counts;
    const auto add = [&](const Content &c) {
        // Names keep the order of their first appearance while their counts add up: "rows" 5,
        // "events" 1, "rows" 7 gives "rows 12, events 1".
        if (!counts.contains(c.what))
            order << c.what;
        counts[c.what] += c.count;
    };
    if (inFlight)
        add(inFlightContent);
    for (const Item &item : queue)
        add(item.content);
    QStringList parts;
    // A count of 0 is left out, which keeps the bare reopening item from run() out of the text.
    for (const QString &what : qAsConst(order))
        if (counts.value(what) > 0)
            parts << QStringLiteral("%1 %2").arg(what).arg(counts.value(what));
    return parts.join(QStringLiteral(", "));
}

QString SqlWriteQueue::Worker::describeLocked() const
{
    const QString content = contentLocked();
    if (content.isEmpty())
        return QString();
    return heldCause.isEmpty() ? QStringLiteral("%1: %2").arg(file, content)
                               : QStringLiteral("%1, %2: %3").arg(file, heldCause, content);
}


void SqlWriteQueue::Worker::close()
{
    if (db.isValid() && db.isOpen())
        db.close();
    ready = false;
}

bool SqlWriteQueue::Worker::exec(QSqlQuery &q, const Statement &s, QSqlError *error)
{
    // A failed prepare must stop here: binding on it would only report a
    // parameter count mismatch and hide the real cause.
    if (!q.prepare(s.sql)) {
        *error = q.lastError();
        return false;
    }
    for (const QVariant &v : s.values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError();
        return false;
    }
    return true;
}

// Opens the file if needed, runs the opening statements once per opening, then batch and work in
// one transaction. With neither batch nor work it only opens. The error and cause are filled for
// Retry and Failed. Worker thread only.
SqlWriteQueue::Worker::Outcome SqlWriteQueue::Worker::runBatch(const Batch &batch, const Work &work, QString *errorOut,
                                                               QString *causeOut)
{
    if (!db.isValid()) {
        // Added here and not in the constructor, because Qt allows a connection to be used only in
        // the thread that created it.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(kConnectOptions);
    }
    if (!db.isOpen() && !db.open()) {
        *errorOut = errorText(db.lastError());
        *causeOut = holdCause(db.lastError(), 0);
        return Outcome::Retry;
    }
    QSqlError error;
    Outcome outcome = Outcome::Done;
    {
        QSqlQuery q(db);
        // Sorts the error into Retry or Failed and undoes the transaction. q is finished first, so
        // its statement is not active during the rollback. After a failed opening statement no
        // BEGIN has run, and the result of the ROLLBACK is ignored.
        const auto fail = [&]() {
            outcome = passes(error) ? Outcome::Retry : Outcome::Failed;
            *errorOut = errorText(error);
            // Read before the rollback, which has an outcome of its own.
            *causeOut = holdCause(error, systemErrno(db));
            q.finish();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        };
        if (!ready) {
            for (const Statement &s : openStatements)
                if (!exec(q, s, &error)) {
                    // The tables are needed by every batch: wait for them.
                    fail();
                    if (outcome == Outcome::Failed)
                        outcome = Outcome::Retry;
                    return outcome;
                }
            ready = true;
        }
        if (batch.isEmpty() && !work)
            return Outcome::Done;
        // IMMEDIATE: a held file shows at the start, not half-way.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            error = q.lastError();
            // fail() is not used here: no transaction has begun, so there is nothing to roll back.
            outcome = passes(error) ? Outcome::Retry : Outcome::Failed;
            *errorOut = errorText(error);
            *causeOut = holdCause(error, systemErrno(db));
            return outcome;
        }
        for (const Statement &s : batch)
            if (!exec(q, s, &error)) {
                fail();
                return outcome;
            }
        if (work) {
            // What work reads stays true until the commit, as the write lock is already held. A
            // later Retry runs the whole item again, so work must bear being called more than
            // once.
            const Decision decision = work(q);
            if (decision.kind == Decision::Error) {
                error = decision.error;
                fail();
                return outcome;
            }
            if (decision.kind == Decision::Refuse) {
                // A refusal is a decision, not an error: the changes are undone, and nothing is
                // logged or retried.
                q.finish();
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                return Outcome::Refused;
            }
        }
        q.finish();
        // The commit itself can meet a lock or a full disk. fail() then rolls back, so the next
        // try starts from an unchanged file.
        if (!q.exec(QStringLiteral("COMMIT"))) {
            error = q.lastError();
            fail();
            return outcome;
        }
    }
    return outcome;
}

void SqlWriteQueue::Worker::run()
{
    // Keeps its zero value until a stop is first seen, so the grace is set once and retries do not
    // prolong it.
    std::chrono::steady_clock::time_point giveUp{};
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping && giveUp == std::chrono::steady_clock::time_point{})
                giveUp = std::chrono::steady_clock::now() + kStopGrace;
            // A stop still works the queue off. The loop ends when nothing is left, or before the
            // next item once the two seconds are over.
            if (queue.empty() || (stopping && std::chrono::steady_clock::now() > giveUp))
                break;
            item = std::move(queue.front());
            queue.pop_front();
            // Set under the same lock as the pop, so waitUntilDone() cannot see an empty queue
            // while this item is still unmade.
            inFlight = true;
            inFlightContent = item.content;
        }

        Outcome outcome = Outcome::Done;
        QString error;
        QString cause;
        if (item.step) {
            // The step must find the file without a connection of this queue on it.
            close();
            item.step();
            // Open the file again at once: a fresh file gets its tables.
            outcome = runBatch({}, {}, &error, &cause);
            if (outcome == Outcome::Retry) {
                std::lock_guard<std::mutex> lock(mutex);
                // Only the reopening is left: nothing of anyone's to count.
                Item reopen;
                reopen.content = Content(QString(), 0);
                queue.push_front(std::move(reopen));
            }
            // The step has run and must not run twice, so it counts as done whatever the reopening
            // gave. Trouble with the file shows again when the reopening item is tried.
            outcome = Outcome::Done;
        } else {
            outcome = runBatch(item.batch, item.work, &error, &cause);
        }

        if (outcome == Outcome::Retry) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                heldCause = cause;
            }
            // exchange() gives one warning per hold instead of one for each try.
            if (!held.exchange(true)) {
                heldFor.start();
                waitedBatches = 0;
                qWarning().noquote() << QStringLiteral("%1: writes are waiting, %2: %3").arg(file, cause, error);
            }
            // A connection left open would keep its own lock.
            close();
        }
        if (outcome == Outcome::Failed)
            reportWriteFailure(file, QStringLiteral("write dropped: ") + error);
        // Called without the mutex, so a report may queue further writes. inFlight is still set,
        // so once waitUntilDone() returns true this report has run; a report that itself waits for
        // the queue would sit out the whole timeout.
        if (outcome != Outcome::Retry && item.report)
            item.report(outcome == Outcome::Done      ? SqlWriteQueue::Outcome::Written
                        : outcome == Outcome::Refused ? SqlWriteQueue::Outcome::Refused
                                                      : SqlWriteQueue::Outcome::Failed,
                        outcome == Outcome::Failed ? error : QString());

        std::unique_lock<std::mutex> lock(mutex);
        if (outcome == Outcome::Retry) {
            // At the front again, so later writes cannot overtake it. A keyed write can still be
            // replaced there by a newer one.
            queue.push_front(std::move(item));
            inFlight = false;
            wake.wait_for(lock, kRetryPause, [this] { return stopping; });
            continue;
        }
        // Made or dropped: the file holds nothing up at this moment.
        heldCause.clear();
        if (held.load())
            ++waitedBatches;
        inFlight = false;
        // A hold ends only when the backlog is gone, so a file that blocks again half-way through
        // it does not bring a second warning.
        if (queue.empty()) {
            if (held.exchange(false)) {
                const int batches = waitedBatches;
                const qint64 ms = heldFor.elapsed();
                lock.unlock();
                qInfo().noquote() << QStringLiteral("%1: writes through again after %2 s, %3 waiting writes made")
                                         .arg(file).arg(ms / 1000.0, 0, 'f', 1).arg(batches);
                lock.lock();
            }
            // Looked at again because the mutex was released for the log line and a caller may
            // have queued an item meanwhile. The same goes for the test after close().
            if (queue.empty()) {
                lock.unlock();
                // Nothing keeps the file open between writes.
                close();
                lock.lock();
                if (queue.empty())
                    done.notify_all();
            }
        }
    }

    QString left;
    std::deque<Item> unmade;
    {
        std::lock_guard<std::mutex> lock(mutex);
        inFlight = false;
        // The text is built before the swap below empties the queue. The reports then run without
        // the mutex.
        left = describeLocked();
        unmade.swap(queue);
    }
    done.notify_all();
    for (const Item &item : unmade)
        if (item.report)
            item.report(SqlWriteQueue::Outcome::NotMade, QString());
    if (!left.isEmpty())
        qCritical().noquote() << QStringLiteral("not written before the stop: %1").arg(left);
    close();
    // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member is
    // reset first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

SqlWriteQueue::SqlWriteQueue(const QString &file, Batch openStatements)
    : d(new Worker)
{
    d->file = file;
    d->openStatements = std::move(openStatements);
    // The worker's address makes the name unique among the queues alive, as Qt's connection names
    // are process-wide.
    d->connection = QStringLiteral("SqlWriteQueue_%1").arg(quintptr(d.get()), 0, 16);
    // Started after the fields above are set, since run() reads them without a lock. The bare
    // pointer holds because the destructor joins the thread before the worker goes.
    d->thread = std::thread([w = d.get()] { w->run(); });
    std::lock_guard<std::mutex> lock(g_queuesMutex);
    g_queues.append(this);
}

SqlWriteQueue::~SqlWriteQueue()
{
    {
        // Off the list first, so unwrittenOfAll() and waitUntilAllDone() cannot reach a queue that
        // is being destroyed. If one of them is running, this waits for it.
        std::lock_guard<std::mutex> lock(g_queuesMutex);
        g_queues.removeAll(this);
    }
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    // Blocks until run() has emptied the queue or used up the grace. Reports still run in that
    // time, so what they captured must outlive this call.
    d->thread.join();
}

QString SqlWriteQueue::file() const
{
    return d->file;
}

void SqlWriteQueue::write(Batch batch, const QString &replaceKey, Content content)
{
    // The values follow Item's fields: batch, key, step, work, report, content.
    d->push({std::move(batch), replaceKey, {}, {}, {}, std::move(content)});
}

// The report comes once, when the item is settled: on the worker thread, or on the thread of the
// caller whose push made a full queue drop it.
void SqlWriteQueue::transact(Work work, Report report, Content content)
{
    d->push({{}, {}, {}, std::move(work), std::move(report), std::move(content)});
}

void SqlWriteQueue::Worker::push(Item item)
{
    const QString &replaceKey = item.key;
    int droppedSoFar = 0;
    Report droppedReport;
    {
        std::lock_guard<std::mutex> lock(mutex);
        bool replaced = false;
        if (!replaceKey.isEmpty()) {
            // Searched from the newest back. The new batch takes the older one's place: k=1, j=1,
            // then k=2 leaves k=2, j=1. A step or work ends the search, because replacing a write
            // before it would let the new values run ahead of it.
            for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
                if (it->step || it->work)
                    break;
                if (it->key == replaceKey) {
                    it->batch = std::move(item.batch);
                    it->content = item.content;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            queue.push_back(std::move(item));
        if (int(queue.size()) > kMaxPending) {
            // Steps are passed over, so the oldest item with a write goes.
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (!it->step) {
                    droppedReport = std::move(it->report);
                    queue.erase(it);
                    break;
                }
            droppedSoFar = ++dropped;
        }
    }
    wake.notify_one();
    // Called after the mutex is released, so the report may queue a write without deadlock.
    if (droppedReport)
        droppedReport(SqlWriteQueue::Outcome::NotMade, QString());
    // Logs drop 1, 1001, 2001 and so on. With nothing dropped the number is 0 and the test fails.
    if (droppedSoFar % 1000 == 1)
        qCritical().noquote() << QStringLiteral("%1: the write queue is full, the oldest writes are dropped (%2 so far)")
                                     .arg(file).arg(droppedSoFar);
}

void SqlWriteQueue::withFileClosed(std::function<void()> step, const QString &what)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // The step keeps its place among the writes: those queued earlier come before it, later
        // ones after. It bypasses push(), so adding it drops nothing.
        d->queue.push_back({{}, {}, std::move(step), {}, {}, Content(what, 1)});
    }
    d->wake.notify_one();
}

int SqlWriteQueue::pending() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->queue.size()) + (d->inFlight ? 1 : 0);
}

bool SqlWriteQueue::waiting() const
{
    return d->held.load();
}

QString SqlWriteQueue::unwritten() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->describeLocked();
}

QString SqlWriteQueue::unwrittenOfAll()
{
    // Held for the whole walk, so no queue on the list can be destroyed while it is read.
    std::lock_guard<std::mutex> lock(g_queuesMutex);
    QStringList parts;
    for (const SqlWriteQueue *queue : qAsConst(g_queues)) {
        const QString left = queue->unwritten();
        if (!left.isEmpty())
            parts << left;
    }
    return parts.join(QStringLiteral("; "));
}

bool SqlWriteQueue::waitUntilDone(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // False when the time runs out. A held item is back in the queue between its tries, so it does
    // not pass for done.
    return d->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return d->queue.empty() && !d->inFlight; });
}

bool SqlWriteQueue::waitUntilAllDone(int timeoutMs)
{
    std::lock_guard<std::mutex> lock(g_queuesMutex);
    bool done = true;
    // The wait stands left of &&, so each queue is waited for even after one has timed out. The
    // timeout applies to each in turn: three stuck queues at 1000 ms take about 3000 ms, and no
    // queue can be made or destroyed meanwhile.
    for (SqlWriteQueue *queue : qAsConst(g_queues))
        done = queue->waitUntilDone(timeoutMs) && done;
    return done;
}

#pragma once
// Writes to one SQLite file on a thread of its own, so that a file another
// process holds locked never stalls the caller: every write is queued, kept
// while the file is busy and made, in order, when the lock goes. One log line
// when writes start waiting (naming the cause: another process's lock, no
// space for the file, a file that cannot be written; with SQLite's own error
// text), one when they are through. A transaction may also decide on what
// the file holds when it runs, and reports how it ended.

#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

class QSqlQuery;

class SqlWriteQueue
{
public:
    struct Statement {
        QString sql;
        QVariantList values;   // bound in order
    };
    // Run in one transaction: whole or not at all.
    using Batch = QVector<Statement>;
    // What a queued write holds, for the count of what a stop leaves
    // unwritten: a plural noun and how many ("result rows", 12).
    struct Content {
        Content(const QString &what = QStringLiteral("writes"), int count = 1) : what(what), count(count) {}
        QString what;
        int count;
    };

    // file: the database, as the worker opens it (relative to the working
    // folder). openStatements run after every open, before any batch (the
    // tables the batches need, made when missing).
    SqlWriteQueue(const QString &file, Batch openStatements = {});
    // Tries what is still queued for a short while, logs what it had to leave
    // (unwritten()).
    ~SqlWriteQueue();

    SqlWriteQueue(const SqlWriteQueue &) = delete;
    SqlWriteQueue &operator=(const SqlWriteQueue &) = delete;

    QString file() const;

    // Queues a batch; never waits on the database. A batch with a key
    // replaces a queued one of the same key not yet started (a snapshot that
    // a newer one makes stale), as long as no file step lies between them.
    void write(Batch batch, const QString &replaceKey = QString(), Content content = Content());
    // What a transaction's work decided.
    struct Decision {
        enum Kind { Commit, Refuse, Error };
        Kind kind = Commit;
        // Error: the statement's error; a held file is tried again later.
        QSqlError error;
    };
    // Runs on the worker inside BEGIN IMMEDIATE ... COMMIT: reads what it
    // needs and writes, on the query's connection. When the file was held it
    // is run again from the start, so it decides on what the file holds then.
    using Work = std::function<Decision(QSqlQuery &query)>;
    enum class Outcome {
        Written,  // committed
        Refused,  // the work refused; rolled back
        Failed,   // a statement or the commit failed for good; rolled back
        NotMade,  // the queue stopped or overflowed before it was made
    };
    // Called once on the worker thread when the transaction is over; error
    // is SQLite's text for Failed.
    using Report = std::function<void(Outcome outcome, const QString &error)>;
    // Queues a transaction that decides on what the file holds; never waits
    // on the database.
    void transact(Work work, Report report, Content content = Content());

    // Runs step on the worker with the connection closed, after every write
    // queued before it and before every write queued after it (a day roll
    // moving the file). Afterwards the file is opened again and the open
    // statements run, so a fresh file exists with its tables.
    void withFileClosed(std::function<void()> step, const QString &what = QStringLiteral("file steps"));

    // Batches and steps not yet done.
    int pending() const;
    // Whether the writes are currently held up by the file.
    bool waiting() const;
    // What is not written yet, by kind, with why the file holds it up:
    // "RECORD.db, no space for the file (File too large): operator
    // records 60"; empty when nothing is queued.
    QString unwritten() const;
    // unwritten() of every queue that has something queued, joined by "; ".
    static QString unwrittenOfAll();
    // Blocks until everything queued is done, or timeoutMs passed; true
    // when done. For tests and shut-down only.
    bool waitUntilDone(int timeoutMs);

    // waitUntilDone for every queue there is (tests reading the files).
    static bool waitUntilAllDone(int timeoutMs);

    // A queue holding more than this drops its oldest batch (logged).
    static constexpr int kMaxPending = 100000;

private:
    struct Worker;
    std::unique_ptr<Worker> d;
};

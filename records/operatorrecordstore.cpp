/*
 * Keeps the operator record in an SQLite file, passing rows, clearings and day rolls as jobs to
 * one write queue in the order of the calls. A roll moves the file away first and then queues the
 * opening row for its successor. createRecordDatabase works apart from that queue, on a named
 * connection of its own that it opens and drops within the call.
 */
#include "records/operatorrecordstore.h"

#include "app/filesafety.h"

#include <QDebug>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS RECORD(recordtime     VARCHAR(255),recordpassword VARCHAR(255),remarks        VARCHAR(1024))";
// Holds non-ASCII text, so it has to be decoded with fromUtf8; Latin-1 would garble the remark.
const char kFirstRow[] =
    "INSERT INTO RECORD ('recordtime', 'recordpassword', 'remarks')VALUES ('00.00.00', 'auto', '自动条目,生成新的数据库')";

} // namespace

bool createRecordDatabase()
{
    bool created = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recordCreate"));
        db.setDatabaseName(QStringLiteral("RECORD.db"));
        if (db.open()) {
            QSqlQuery q(db);
            created = q.exec(QString::fromUtf8(kCreateTable));
            if (!created)
                qWarning() << "RECORD.db: cannot create table RECORD:" << q.lastError().text();
            // Runs on every call, so a file that already has the table gains another such row. A
            // failure is logged but does not change the returned value.
            if (!q.exec(QString::fromUtf8(kFirstRow)))
                qWarning() << "RECORD.db: cannot insert the first row:" << q.lastError().text();
            db.close();
        } else {
            qWarning() << "RECORD.db: cannot create:" << db.lastError().text();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection being removed; the inner block
    // has destroyed both by now.
    QSqlDatabase::removeDatabase(QStringLiteral("recordCreate"));
    return created;
}

OperatorRecordStore::OperatorRecordStore(const QString &file, const QString &archiveFolder)
    : m_file(file)
    , m_archiveFolder(archiveFolder)
    , m_queue(file, {{QString::fromUtf8(kCreateTable), {}}})
{
}

void OperatorRecordStore::insert(const QString &time, const QString &level, const QString &text)
{
    m_queue.write({{QStringLiteral("INSERT INTO RECORD (recordtime, recordpassword, remarks) VALUES (?, ?, ?)"),
                    {time, level, text}}},
                  QString(), {QStringLiteral("operator records"), 1});
}

void OperatorRecordStore::clear()
{
    m_queue.write({{QStringLiteral("DELETE FROM RECORD"), {}}}, QString(), {QStringLiteral("clearings of the record"), 1});
}

void OperatorRecordStore::roll(const QString &endingDay)
{
    const QString file = m_file;
    const QString folder = QDir(m_archiveFolder).absolutePath();
    // The job captures copies because it is queued: it must not depend on the caller's endingDay
    // still existing.
    m_queue.withFileClosed([file, folder, endingDay]() {
        QDir().mkpath(folder);
        QString error;
        // A day already archived (the clock set back brought it twice) gets
        // a suffix: the rename never fails on it and the file never holds
        // more than one day.
        const QString target = archiveDayDatabase(file, folder, endingDay, &error);
        if (target.isEmpty())
            qWarning().noquote() << QStringLiteral("%1: cannot archive as %2/%3.db: %4").arg(file, folder, endingDay, error);
        else
            qInfo().noquote() << QStringLiteral("%1 archived as %2").arg(file, target);
    }, QStringLiteral("day archives"));
    // Has to be queued after the archive job, or this row would go into the ending day's file.
    m_queue.write({{QString::fromUtf8(kFirstRow), {}}}, QString(), {QStringLiteral("operator records"), 1});
}

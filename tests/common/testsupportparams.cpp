// Apart from testsupport.cpp so that only the tests that read the program's
// databases link the parameter and database code.
#include "tests/common/testsupport.h"

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sqlwritequeue.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace TestSupport {

bool loadFactoryParameters()
{
    loadMessageTable();
    g_languageIndex = 0;
    // A failed copy leaves g_liveParams and g_workingParams as they were, though the message table
    // and g_languageIndex are already set.
    if (!copyFactoryDatabases())
        return false;
    ParameterManager::instance()->loadParams();
    g_liveParams = ParameterManager::instance()->liveParams;
    g_workingParams = ParameterManager::instance()->workingParams;
    return true;
}

// An empty list can mean no records, a queue not done within 30 s, or a database that did not
// open.
QStringList recordRemarks()
{
    QStringList out;
    // The rows queued for the file are made first.
    if (!SqlWriteQueue::waitUntilAllDone(30000))
        return out;
    {
        // The inner block destroys the query and the handle before removeDatabase(), which
        // otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recordRead"));
        db.setDatabaseName(QStringLiteral("RECORD.db"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT remarks FROM RECORD"), db);
            while (q.next())
                out << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recordRead"));
    return out;
}

QStringList firstColumn(const QString &file, const QString &statement)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(file);
        // SQLite creates a missing file on open, so a mistyped path tends to show as a
        // missing-table error, not an empty list.
        if (db.open()) {
            QSqlQuery q(db);
            // After a failed exec(), next() returns false, so the error text stays the only entry.
            if (!q.exec(statement))
                out << QStringLiteral("error: ") + q.lastError().text();
            while (q.next())
                out << q.value(0).toString();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return out;
}

} // namespace TestSupport

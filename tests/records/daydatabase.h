/*
 * Builds a day database for the readers under test from a list of rows. write() opens the file on
 * a named connection of its own, creates the table if needed, inserts the rows in one transaction
 * and removes the connection again. A second call with the same path adds to the file. Row's
 * defaults describe a passed detection, so a test fills in just what matters to it.
 */
#pragma once
// Day databases with the monitor's res_report layout, written by the tests
// and the history benchmark (one transaction per file).

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace DayDatabase {

// idx is left out of the insert below; as an INTEGER PRIMARY KEY it is numbered by SQLite.
inline const char kCreateResReport[] =
    "CREATE TABLE IF NOT EXISTS res_report(idx                INTEGER PRIMARY KEY,"
    "roundstart         VARCHAR(32) NOT NULL,detectstart        VARCHAR(32) NOT NULL,"
    "idx_camera         INT NOT NULL,idx_detect         INT NOT NULL,"
    "roi_detail         TEXT NOT NULL,roi_result         TEXT NOT NULL,"
    "result             tinyint NOT NULL,description        TEXT)";

struct Row {
    QString roundStart;
    int camera = 0;
    int group = 0;
    QString detail = QStringLiteral("[[9,36,20,60,0]]");
    QString result = QStringLiteral("[1]");
    QString detectStart;   // empty: the cycle start
    QString description;
};

// Writes the rows into path (made with its folder when missing); false and
// the reason in error when a statement fails.
inline bool write(const QString &path, const QList<Row> &rows, QString *error = nullptr)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = QStringLiteral("dayDatabaseFixture");
    bool ok = true;
    {
        // The inner block destroys the database handle and the query before removeDatabase(); Qt
        // warns of a connection still in use otherwise. The name is fixed, so two calls must not
        // overlap.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // Each step runs only if the ones before succeeded, so ok keeps the first failure.
        ok = ok && q.exec(QString::fromLatin1(kCreateResReport)) && db.transaction();
        ok = ok && q.prepare(QStringLiteral("INSERT INTO res_report (roundstart, detectstart, idx_camera, idx_detect, "
                                            "roi_detail, roi_result, result, description) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Row &r : rows) {
            if (!ok)
                break;
            q.addBindValue(r.roundStart);
            q.addBindValue(r.detectStart.isEmpty() ? r.roundStart : r.detectStart);
            q.addBindValue(r.camera);
            q.addBindValue(r.group);
            q.addBindValue(r.detail);
            q.addBindValue(r.result);
            // The row's verdict is taken from the text: "[1,0]" holds a 0 and gives 0, "[1,1]"
            // gives 1. This works for entries of 0 and 1; a 10 would count as failed.
            q.addBindValue(r.result.contains(QLatin1Char('0')) ? 0 : 1);
            q.addBindValue(r.description);
            ok = q.exec();
        }
        // After a failed insert there is no commit, so closing the file discards the rows written
        // so far. The table stays, as it was created before the transaction began.
        ok = ok && db.commit();
        if (!ok && error)
            *error = q.lastError().text() + db.lastError().text();
        // Read the error texts before this line. The query lets go of its statement here so that
        // the file can be closed.
        q.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace DayDatabase

#pragma once
// Another process holding an SQLite file: a `sqlite3` shell takes
// BEGIN EXCLUSIVE and lets go by itself after a few seconds, as an engineer
// looking at the records does. While it holds, no connection of this
// process can read or write the file.

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

class DatabaseLock
{
public:
    DatabaseLock(const QString &file, int seconds)
    {
        m_shell.setProcessChannelMode(QProcess::MergedChannels);
        m_shell.start(QStringLiteral("sqlite3"), {file});
        if (!m_shell.waitForStarted(10000))
            return;
        m_shell.write(QStringLiteral("BEGIN EXCLUSIVE;\nSELECT 'held';\n.shell sleep %1\nCOMMIT;\nSELECT 'released';\n.quit\n")
                          .arg(seconds)
                          .toLatin1());
        while (!m_output.contains("held") && m_shell.waitForReadyRead(10000))
            m_output += m_shell.readAll();
    }

    ~DatabaseLock()
    {
        if (m_shell.state() != QProcess::NotRunning) {
            m_shell.kill();
            m_shell.waitForFinished(5000);
        }
    }

    // The shell has taken its lock.
    bool taken() const { return m_output.contains("held"); }

    // Whether a connection of this process is refused the file right now
    // (the lock is still there); error gets SQLite's text.
    static bool refused(const QString &file, QString *error = nullptr)
    {
        const QString name = QStringLiteral("lockProbe");
        bool locked = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            if (db.open()) {
                QSqlQuery q(db);
                locked = !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                if (error)
                    *error = q.lastError().text();
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return locked;
    }

    // Waits for the shell to let go and end; whether it did.
    bool released()
    {
        m_shell.waitForFinished(60000);
        m_output += m_shell.readAll();
        return m_output.contains("released");
    }

private:
    QProcess m_shell;
    QByteArray m_output;
};

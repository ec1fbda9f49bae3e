// The operator record: one RECORD.db per day, archived into ./RECORD at the
// first day check after midnight; every row also goes to the publishing
// manager.

#include "mainwindow/mojuwizard.h"

#include "app/filesafety.h"
#include "app/messagetable.h"
#include "machineio/publish/communicatemanager.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

const char kRecordConnection[] = "dbRecord";

QString accessLevelText(int level)
{
    switch (level) {
    case 2:
        return messageText(MSG_USER_ADVANCED);
    case 1:
        return messageText(MSG_USER_PRIMARY);
    default:
        return messageText(MSG_USER_NOT_LOGGED_IN);
    }
}

} // namespace

bool createRecordDatabase()
{
    bool created = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recordCreate"));
        db.setDatabaseName(QStringLiteral("RECORD.db"));
        if (db.open()) {
            QSqlQuery q(db);
            created = q.exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS RECORD(recordtime     VARCHAR(255),recordpassword VARCHAR(255),remarks        VARCHAR(1024))"));
            if (!created)
                qWarning() << "RECORD.db: cannot create table RECORD:" << q.lastError().text();
            if (!q.exec(QStringLiteral("INSERT INTO RECORD ('recordtime', 'recordpassword', 'remarks')VALUES ('00.00.00', 'auto', '自动条目,生成新的数据库')")))
                qWarning() << "RECORD.db: cannot insert the first row:" << q.lastError().text();
            db.close();
        } else {
            qWarning() << "RECORD.db: cannot create:" << db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recordCreate"));
    return created;
}

void MoJuWizard::InsertRecord(const QString &text)
{
    if (!dbRecord.isValid()) {
        dbRecord = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kRecordConnection));
        dbRecord.setDatabaseName(QStringLiteral("RECORD.db"));
    }
    if (!dbRecord.isOpen() && !dbRecord.open()) {
        reportWriteFailure(QStringLiteral("RECORD.db"), QStringLiteral("cannot open, entry dropped: ") + dbRecord.lastError().text());
        return;
    }
    const QString time = QTime::currentTime().toString(QStringLiteral("hh.mm.ss"));
    const QString level = accessLevelText(accessLevel);
    CommunicateManager::instance()->onOperateRecord(level, text, QStringLiteral("operator"));

    QSqlQuery q(dbRecord);
    q.prepare(QStringLiteral("INSERT INTO RECORD (recordtime, recordpassword, remarks) VALUES (?, ?, ?)"));
    q.addBindValue(time);
    q.addBindValue(level);
    q.addBindValue(text);
    if (!q.exec())
        reportWriteFailure(QStringLiteral("RECORD.db"), QStringLiteral("entry dropped: ") + q.lastError().text());
}

void MoJuWizard::ClearRecord()
{
    if (!dbRecord.isValid() || (!dbRecord.isOpen() && !dbRecord.open()))
        return;
    QSqlQuery q(dbRecord);
    if (!q.exec(QStringLiteral("DELETE FROM RECORD")))
        qWarning() << "RECORD.db: cannot clear:" << q.lastError().text();
}

void MoJuWizard::SlotCheckDate()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (today == recordDay)
        return;
    if (dbRecord.isValid())
        dbRecord.close();
    const QString archive = QStringLiteral("%1/%2.db").arg(recordDir.absolutePath(), recordDay);
    if (!QFile::rename(QStringLiteral("RECORD.db"), archive))
        qWarning().noquote() << "RECORD.db: cannot archive as" << archive;
    createRecordDatabase();
    QThread::msleep(300);
    recordDay = today;
    writeStateFile(QStringLiteral("time.txt"), today.toLatin1());
}

// The operator record: one RECORD.db per day, archived into ./RECORD at the
// first day check after midnight (OperatorRecordStore writes it); every row
// also goes to the publishing manager.

#include "mainwindow/mojuwizard.h"

#include "app/filesafety.h"
#include "app/messagetable.h"
#include "machineio/publish/communicatemanager.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>

namespace {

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

void MoJuWizard::InsertRecord(const QString &text)
{
    // A row after midnight belongs to the new day's file.
    SlotCheckDate();
    const QString time = QTime::currentTime().toString(QStringLiteral("hh.mm.ss"));
    const QString level = accessLevelText(m_accessLevel);
    CommunicateManager::instance()->onOperateRecord(level, text, QStringLiteral("operator"));
    if (!m_recordStore)
        m_recordStore = std::make_unique<OperatorRecordStore>(QStringLiteral("RECORD.db"), m_recordDir.absolutePath());
    // The record page reads today's rows through this one.
    if (!m_dbRecord.isValid()) {
        m_dbRecord = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbRecord"));
        m_dbRecord.setDatabaseName(QStringLiteral("RECORD.db"));
    }
    // Written on the file's own thread: a held RECORD.db keeps the row
    // waiting there, never the caller.
    m_recordStore->insert(time, level, text);
}

void MoJuWizard::ClearRecord()
{
    if (m_recordStore)
        m_recordStore->clear();
}

void MoJuWizard::SlotCheckDate()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Before the start-up reads the day, no file has one to end.
    if (today == m_recordDay || m_recordDay.isEmpty() || !m_recordStore)
        return;
    // The readers reopen on the new file.
    if (m_dbRecord.isValid())
        m_dbRecord.close();
    m_recordStore->roll(m_recordDay);
    m_recordDay = today;
    writeStateFile(QStringLiteral("time.txt"), today.toLatin1());
}

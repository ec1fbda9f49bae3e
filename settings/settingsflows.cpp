#include "settings/settingsflows.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "mainwindow/mojuwizard.h"
#include "settings/maintenance.h"
#include "settings/paramgroups.h"
#include "settings/recordwidget.h"
#include "settings/updatecatalog.h"
#include "settings/versiondownloaddialog.h"
#include "uikit/buttons.h"
#include "uikit/keypads.h"

#include <QDate>
#include <QDebug>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlTableModel>
#include <QThread>

#include <cstring>

namespace SettingsFlows {

// ---- operator record --------------------------------------------------------------

QDir recordFolder()
{
    return g_mainWindow ? g_mainWindow->recordDir : QDir(QStringLiteral("./RECORD"));
}

void fillDayList(QListWidget *days)
{
    days->clear();
    days->addItems(RecordWidget::dayNames(recordFolder(), QDate::currentDate()));
    days->setCurrentRow(0);
}

QSqlTableModel *openDay(QListWidget *days, QListWidgetItem *item, QSqlDatabase &archive, QObject *modelParent,
                        const char *who)
{
    if (!item)
        return nullptr;
    QSqlDatabase db;
    if (days->row(item) == 0) {
        db = g_mainWindow ? g_mainWindow->dbRecord : QSqlDatabase::database(QStringLiteral("dbRecord"));
    } else {
        archive.close();
        archive.setDatabaseName(QStringLiteral("%1//%2.db").arg(recordFolder().absolutePath(), item->text()));
        // Only looked at: never create or change an archive.
        archive.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!archive.open()) {
            qWarning().noquote() << QLatin1String(who) + QStringLiteral(": cannot open the day") << item->text() << ":"
                                 << archive.lastError().text();
            return nullptr;
        }
        db = archive;
    }
    auto *model = new QSqlTableModel(modelParent, db);
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    model->setTable(QStringLiteral("RECORD"));
    model->setSort(0, Qt::DescendingOrder);
    if (!model->select())
        qWarning().noquote() << QLatin1String(who) + QStringLiteral(": no rows for") << item->text() << ":"
                             << model->lastError().text();
    model->setHeaderData(0, Qt::Horizontal, messageText(MSG_RECORD_TIME_COLUMN));
    model->setHeaderData(1, Qt::Horizontal, messageText(MSG_RECORD_USER_COLUMN));
    model->setHeaderData(2, Qt::Horizontal, messageText(MSG_RECORD_CONTENT_COLUMN));
    return model;
}

} // namespace SettingsFlows

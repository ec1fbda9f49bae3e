/*
 * Carries out the longer operations of the settings screens: USB update, factory reset, parameter
 * groups, password, clock, language, touch calibration, exit and the record of past days.
 * Questions, messages and screen-specific steps come in as functions or in a form struct, so these
 * sequences hold the order of work and not the boxes. A declined question ends the flow at that
 * point, but steps already run stay done. Flows that end in a reboot flush the databases just
 * before it, and those that change settings apply and save them earlier still.
 */
#include "settings/settingsflows.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "mainwindow/settingshost.h"
#include "settings/maintenance.h"
#include "settings/paramgroups.h"
#include "settings/recordwidget.h"
#include "settings/updatecatalog.h"
#include "settings/versiondownloaddialog.h"
#include "uikit/buttons.h"
#include "uikit/keypads.h"

#include <QCoreApplication>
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

// A failed save is only logged, with the caller's word in front; the flow that called it carries
// on.
void saveLiveParams(const char *what)
{
    if (g_liveParams && !saveSysParams(g_liveParams, ParameterManager::instance()->paramQuery))
        qCritical() << what << ": PARAM.db was not written";
}

void record(SettingsHost *host, const QString &text)
{
    if (host)
        host->InsertRecord(text);
}

QString waitForDrive(const Ask &ask)
{
    // Repeats until a drive is mounted or the operator declines. An empty result therefore means
    // the operator gave up.
    for (;;) {
        const QString drive = mountUsbDisk();
        if (!drive.isEmpty())
            return drive;
        if (!ask(messageText(MSG_USB_DISK_NOT_FOUND)))
            return QString();
    }
}

// ---- update package and factory reset ------------------------------------------

void updateFromUsb(SettingsHost *host, const UpdateForm &form)
{
    const QString drive = waitForDrive(form.ask);
    if (drive.isEmpty())
        return;
    QFileDialog fileDialog(form.parent, QCoreApplication::translate("SettingsFlows", "选择投影数据文件目录"), QStringLiteral("../../ProjectData/"));
    // AnyFile lets a name be accepted that does not exist or is no package, so the name is checked
    // again below.
    fileDialog.setFileMode(QFileDialog::AnyFile);
    fileDialog.setViewMode(QFileDialog::List);
    fileDialog.setFixedSize(g_screenWidth - 50, g_screenHeight - 100);
    fileDialog.setNameFilter(QStringLiteral("*.[r,t]ar*"));
    fileDialog.setDirectory(drive);
    fileDialog.setFont(QFont(QStringLiteral("SimHei"), form.fontPointSize));
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return;
    const QString picked = fileDialog.selectedFiles().first();
    if (!form.ask(messageText(MSG_CONFIRM_UPDATE_PROGRAM)))
        return;
    waitOneSecond();
    // A name that maps to no update target ends the flow with a log entry and no message to the
    // operator.
    if (Maintenance::updateTargetName(picked).isEmpty()) {
        qInfo() << "not an update package, ignored:" << picked;
        return;
    }
    QString error;
    if (!Maintenance::placeUpdatePackage(picked, QDir::currentPath(), &error)) {
        form.tell(QCoreApplication::translate("SettingsFlows", "升级包未通过校验，未放置"));
        return;
    }
    QThread::msleep(300);
    // The program keeps running: the databases are opened again at once.
    Maintenance::flushDatabases(host);
    Maintenance::reopenDatabases();
}

void factoryReset(const Ask &ask)
{
    if (!ask(messageText(MSG_RESTORE_FACTORY_SETTINGS) + QStringLiteral("?")))
        return;
    QString error;
    // The factory package is looked for in the "default" group, taken relative to the current
    // directory as an absolute path. Placing it changes no setting in this run.
    const QString defaultGroup = QDir(ParamGroups::groupsFolder()).absoluteFilePath(ParamGroups::defaultGroupName());
    if (Maintenance::placeFactoryPackage(defaultGroup, UpdateSettings::programFolder(), &error))
        qInfo() << "factory package placed; it is applied at the next start";
    else
        qWarning().noquote() << "factory package not placed:" << error;
}

// ---- parameter groups ------------------------------------------------------------

void backupGroup(const GroupForm &form)
{
    if (gpNumCharInput)
        gpNumCharInput->HideUpdate();
    const QString name = form.name->text();
    if (name.isEmpty()) {
        form.tell(messageText(MSG_PARAM_GROUP_NAME_EMPTY));
        return;
    }
    // The name is checked here although ParamGroups::backupGroup checks it too: each refusal gets
    // its own message, and it comes before the operator is asked and before the settings are
    // applied.
    if (!ParamGroups::isValidGroupName(name)) {
        qWarning() << "parameter group name refused:" << name;
        form.tell(QCoreApplication::translate("SettingsFlows", "参数组名称无效"));
        return;
    }
    if (name == ParamGroups::defaultGroupName()) {
        form.tell(QCoreApplication::translate("SettingsFlows", "出厂参数组不能覆盖或删除"));
        return;
    }
    if (!form.ask(messageText(MSG_CONFIRM_PARAM_GROUP_BACKUP)))
        return;
    // Applied before the copy, so what this step saves to PARAM.db goes into the group. It has
    // already happened when the overwrite question comes, and declining that one does not undo it.
    form.apply();
    const bool existed = ParamGroups::groupNames(form.folder).contains(name);
    if (existed && !form.ask(messageText(MSG_PARAM_GROUP_NAME_EXISTS)))
        return;
    QString error;
    if (!ParamGroups::backupGroup(QDir::current(), form.folder, name, g_cameraCount, g_detectGroupCount, &error)) {
        qWarning().noquote() << "parameter group backup failed:" << error;
        form.tell(QCoreApplication::translate("SettingsFlows", "参数组备份失败"));
        return;
    }
    form.refill();
    // The index is looked up by name after the refill, because a new group can land in the middle
    // of the list and shift those behind it.
    const int index = form.list->findText(name);
    {
        // A blocker on a null object does nothing, so the selection change is signalled unless the
        // form asks for quiet.
        const QSignalBlocker blocker(form.selectQuietly ? form.list : nullptr);
        form.list->setCurrentIndex(index);
    }
    // -1 means the refilled list does not show the new name; the stored index then stays as it
    // was.
    if (g_liveParams && index >= 0) {
        g_liveParams->paramGroupIndex = index;
        saveParamGroupIndex(g_liveParams);
    }
    qInfo() << "parameter group backed up:" << name;
}

void restoreGroup(SettingsHost *host, const GroupForm &form)
{
    if (form.list->currentIndex() < 0)
        return;
    const QString name = form.list->currentText();
    const int index = form.list->currentIndex();
    if (!form.ask(messageText(MSG_CONFIRM_PARAM_GROUP_RESTORE)))
        return;
    QString error;
    // The databases are flushed from inside the restore, after its checks. A refused group thus
    // leaves them alone.
    if (!ParamGroups::restoreGroup(QDir::current(), form.folder, name, g_cameraCount, g_detectGroupCount,
                                   [host] { Maintenance::flushDatabases(host); }, &error)) {
        qWarning().noquote() << "parameter group restore failed:" << error;
        // The flush may already have run when the restore failed, and the program keeps running on
        // this path, so the databases are reopened before the operator is told.
        Maintenance::reopenDatabases();
        form.tell(QCoreApplication::translate("SettingsFlows", "参数组恢复失败"));
        return;
    }
    // sysadd.txt is written with the files.
    if (g_liveParams)
        g_liveParams->paramGroupIndex = index;
    // The record entry goes in before the flush. The live parameters are not saved here: they
    // still hold the values from before the restore and would be written over the restored
    // PARAM.db.
    record(host, messageText(MSG_REC_PARAM_GROUP_RESTORED).arg(name));
    Maintenance::flushDatabases(host);
    // The restored files come into force with the new run.
    form.afterRestore();
}

void deleteGroup(const GroupForm &form)
{
    if (form.list->currentIndex() < 0)
        return;
    const QString name = form.list->currentText();
    const int index = form.list->currentIndex();
    if (name == ParamGroups::defaultGroupName()) {
        form.tell(QCoreApplication::translate("SettingsFlows", "出厂参数组不能覆盖或删除"));
        return;
    }
    if (!form.ask(messageText(MSG_CONFIRM_PARAM_GROUP_DELETE)))
        return;
    QString error;
    if (!ParamGroups::deleteGroup(form.folder, name, &error)) {
        qWarning().noquote() << "parameter group delete failed:" << error;
        form.tell(QCoreApplication::translate("SettingsFlows", "参数组删除失败"));
        // A failed delete may have removed part of the folder, so the list is read again from
        // disk.
        form.refill();
        return;
    }
    form.refill();
    // The selection is an index into the list: it keeps naming the group
    // it named.
    if (g_liveParams) {
        // With the list A, B, default and the stored index 2, deleting A (index 0) gives 1, which
        // is still "default". The default index is looked up after the refill because it refers to
        // the shortened list. The file is written only when the number changed.
        const int selected = g_liveParams->paramGroupIndex;
        const int now =
            ParamGroups::indexAfterDelete(selected, index, form.list->findText(ParamGroups::defaultGroupName()));
        if (now != selected) {
            g_liveParams->paramGroupIndex = now;
            saveParamGroupIndex(g_liveParams);
        }
    }
    qInfo() << "parameter group deleted:" << name;
}

void fillGroupList(ComboBox *list, const QDir &folder)
{
    // Clearing and refilling would otherwise send index changes for selections the operator never
    // made.
    const QSignalBlocker blocker(list);
    list->clear();
    const QStringList names = ParamGroups::groupNames(folder);
    for (int i = 0; i < names.size(); ++i)
        list->addItem(names[i], i);
    // The first group is shown, not the one in force; a caller that wants that one has to select
    // it itself.
    list->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

// ---- password, version library ----------------------------------------------------

void changePassword(QLineEdit *typed, QLineEdit *again, const Tell &warn, const Tell &done)
{
    const QString first = typed->text();
    const QString second = again->text();
    if (first.isEmpty() || second.isEmpty()) {
        warn(messageText(MSG_WARN_PASSWORD_EMPTY));
        return;
    }
    if (first != second) {
        warn(messageText(MSG_PASSWORDS_DIFFER));
        return;
    }
    if (SysParams *w = g_workingParams) {
        // Only the stored form goes into the record, so the plain digits are
        // never in the working copy, nor in PARAM.db.
        const QString plain = QString::fromLatin1(first.toLatin1().left(32));
        // The plain text is cut to 32 Latin-1 bytes before hashing, so characters beyond that do
        // not affect the stored form. A comparison has to cut the typed password the same way to
        // match.
        const QByteArray stored = hashUserPassword(plain).toLatin1();
        // The field is zeroed first and at most its size minus one byte is copied, so the stored
        // text stays zero-terminated and no tail of a longer old value remains.
        std::memset(w->password, 0, sizeof(w->password));
        std::memcpy(w->password, stored.constData(), size_t(qMin(stored.size(), int(sizeof(w->password)) - 1)));
    }
    typed->clear();
    again->clear();
    done(messageText(MSG_PASSWORD_CHANGED));
}

void openVersionLibrary(QWidget *button, QWidget *dialogParent,
                        const std::function<int(const QString &text)> &unreachable)
{
    button->setEnabled(false);
    auto *dialog = new VersionDownloadDialog(dialogParent);
    int result = 0;
    // The dialog knows after construction whether the listing can be reached. If not, it is never
    // shown, and the caller's own box supplies the result instead.
    if (dialog->listingReachable)
        result = dialog->exec();
    else
        result = unreachable(VersionDownloadDialog::unreachableText());
    // Only the result 1, the value of QDialog::Accepted, enables the button again.
    if (result == 1)
        button->setEnabled(true);
    delete dialog;
}

// ---- exit, clock, language, counters, calibration ------------------------------

void exitMonitor(SettingsHost *host, const Ask &ask, const Step &apply, const Tell &tell)
{
    if (!ask(messageText(MSG_CONFIRM_EXIT_MONITOR)))
        return;
    // Recorded and saved before the closing message, so both are done by the time the operator
    // confirms; the host is shut down after that and the process ends last.
    record(host, messageText(MSG_REC_EXIT_MONITOR_MANUALLY));
    apply();
    saveLiveParams("exit");
    tell(messageText(MSG_CLICK_OK_TO_EXIT));
    // The same orderly end as a service stop: the board keeps the last
    // word it is sent.
    if (host)
        qInfo().noquote() << "exit:" << host->shutDown();
    exitAfterDelay(0);
}

void finishClockChange(SettingsHost *host, const Step &apply)
{
    // The settings are applied and saved and the entry is written before the flush; the reboot
    // comes last because nothing after it can be relied on to run.
    apply();
    saveLiveParams("clock");
    record(host, messageText(MSG_MODIFY_TIME));
    waitOneSecond();
    Maintenance::flushDatabases(host);
    QThread::msleep(1000);
    Maintenance::rebootComputer();
}

void switchLanguage(SettingsHost *host, int index, const Ask &ask, const Step &apply)
{
    if (!ask(messageText(MSG_CONFIRM_SWITCH_LANGUAGE)))
        return;
    // The entry's text is fetched before g_languageIndex changes. The new index is then set before
    // the apply and the save, so both run with the new language.
    record(host, messageText(MSG_SWITCH_LANGUAGE_RESTART));
    g_languageIndex = index;
    apply();
    saveLiveParams("language");
    waitOneSecond();
    Maintenance::flushDatabases(host);
    Maintenance::rebootComputer();
}

void zeroCounters(SettingsHost *host, const QString &recordText, bool publishNow)
{
    if (host)
        host->zeroCounters(recordText, publishNow);
}

void calibrateTouch(SettingsHost *host)
{
    runSystemCommand(QStringLiteral("./tsc"), {}, -1);
    QThread::msleep(500);
    Maintenance::flushDatabases(host);
    Maintenance::rebootComputer();
}

// ---- operator record --------------------------------------------------------------

QDir recordFolder(const SettingsHost *host)
{
    return host ? host->recordFolder() : QDir(QStringLiteral("./RECORD"));
}

void fillDayList(const SettingsHost *host, QListWidget *days)
{
    // Refilled from scratch, so after midnight the first row is the new day. Selecting row 0 does
    // not load it: the caller passes the item to openDay.
    days->clear();
    days->addItems(RecordWidget::dayNames(recordFolder(host), QDate::currentDate()));
    days->setCurrentRow(0);
}

// Returns a new model that belongs to modelParent, or null when there is no item or an archive
// does not open. The caller must have deleted its previous model on the archive connection,
// because that connection is closed here.
QSqlTableModel *openDay(const SettingsHost *host, QListWidget *days, QListWidgetItem *item, QSqlDatabase &archive,
                        QObject *modelParent, const char *who)
{
    if (!item)
        return nullptr;
    QSqlDatabase db;
    // Today is recognised by its place in the list, not by its text, so row 0 uses the connection
    // the program writes its record through and later rows use the archive connection.
    if (days->row(item) == 0) {
        db = host ? host->todaysRecord() : QSqlDatabase::database(QStringLiteral("dbRecord"));
        // Closed by the day roll: reopened on the new day's file.
        if (db.isValid() && !db.isOpen())
            db.open();
    } else {
        // Closed first because file name and connect options take effect when a connection is
        // opened. For the item "2024-03-05" the file is 2024-03-05.db in the record folder.
        archive.close();
        archive.setDatabaseName(QStringLiteral("%1//%2.db").arg(recordFolder(host).absolutePath(), item->text()));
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
    // With manual submit an edit would stay in the model's cache, and nothing here submits it.
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    model->setTable(QStringLiteral("RECORD"));
    // The sort order is applied by select(), so it is set before it. Column 0 holds the time,
    // which puts the latest entry on top.
    model->setSort(0, Qt::DescendingOrder);
    // A failed select is logged and the model is still returned, so the caller shows a table
    // without rows instead of treating the day as unopened.
    if (!model->select())
        qWarning().noquote() << QLatin1String(who) + QStringLiteral(": no rows for") << item->text() << ":"
                             << model->lastError().text();
    model->setHeaderData(0, Qt::Horizontal, messageText(MSG_RECORD_TIME_COLUMN));
    model->setHeaderData(1, Qt::Horizontal, messageText(MSG_RECORD_USER_COLUMN));
    model->setHeaderData(2, Qt::Horizontal, messageText(MSG_RECORD_CONTENT_COLUMN));
    return model;
}

} // namespace SettingsFlows

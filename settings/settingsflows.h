#pragma once
// The maintenance flows the settings dialog's pages and the paged settings
// screen both run. What differs between the two forms comes in as
// arguments: the box that asks, the box that tells, the apply step, the
// texts that differ and the few settings in which the forms differ.

#include <QDir>
#include <QString>

#include <functional>

class ComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QObject;
class QSqlDatabase;
class QSqlTableModel;
class QWidget;
class SettingsHost;

namespace SettingsFlows {

// True on OK.
using Ask = std::function<bool(const QString &text)>;
using Tell = std::function<void(const QString &text)>;
using Step = std::function<void()>;

// Writes the live record to PARAM.db; what names the action in the log.
void saveLiveParams(const char *what);
// A line in the operator record, when there is a main window.
void record(SettingsHost *host, const QString &text);

// The mounted USB drive, asking MSG_USB_DISK_NOT_FOUND again while none is
// found; empty when the operator gave up.
QString waitForDrive(const Ask &ask);

// ---- update package and factory reset ------------------------------------------

struct UpdateForm {
    QWidget *parent = nullptr;   // of the file dialog
    int fontPointSize = 20;      // the file dialog's "SimHei" size
    Ask ask;
    Tell tell;
};
// Drive, file dialog, question, then the package is placed in the working
// folder; the program keeps running with its databases opened again.
void updateFromUsb(SettingsHost *host, const UpdateForm &form);

// Asks, then places the factory package for the next start.
void factoryReset(const Ask &ask);

// ---- parameter groups ------------------------------------------------------------

struct GroupForm {
    ComboBox *list = nullptr;
    QLineEdit *name = nullptr;
    QDir folder;
    Ask ask;
    Tell tell;
    // Refills the list from the folder.
    Step refill;
    // The form's apply step before a backup.
    Step apply;
    // What ends the run after a restore (program restart or computer reboot).
    Step afterRestore;
    // The backed-up group is selected with the list's signals blocked.
    bool selectQuietly = false;
};
void backupGroup(const GroupForm &form);
void restoreGroup(SettingsHost *host, const GroupForm &form);
void deleteGroup(const GroupForm &form);
// The group names of the folder, signals blocked; the first is current.
void fillGroupList(ComboBox *list, const QDir &folder);

// ---- password, version library ----------------------------------------------------

// Checks the two fields, stores the hashed password in the working record
// and clears them; warn tells what is wrong, done that it was changed.
void changePassword(QLineEdit *typed, QLineEdit *again, const Tell &warn, const Tell &done);

// Runs the download dialog (parent dialogParent) with the button disabled;
// without a listing, unreachable shows the dialog's unreachable text and
// returns the box's result. The button is enabled again only on a result of 1.
void openVersionLibrary(QWidget *button, QWidget *dialogParent,
                        const std::function<int(const QString &text)> &unreachable);

// ---- exit, clock, language, counters, calibration ------------------------------

// Question, record, apply, save, the OK-to-exit box, the window's orderly
// end (SettingsHost::shutDown), then the process ends.
void exitMonitor(SettingsHost *host, const Ask &ask, const Step &apply, const Tell &tell);
// After the clock was set: apply, save, record, then the computer restarts.
void finishClockChange(SettingsHost *host, const Step &apply);
// Question, record (in the language that was active), switch, apply, save,
// then the computer restarts.
void switchLanguage(SettingsHost *host, int index, const Ask &ask, const Step &apply);
// Zeroes every counter, publishes them at once when asked to, records
// recordText and writes count.txt.
void zeroCounters(SettingsHost *host, const QString &recordText, bool publishNow);
// Runs the calibration program, then restarts the computer.
void calibrateTouch(SettingsHost *host);

// ---- operator record --------------------------------------------------------------

// The folder of the day archives: the main window's, else ./RECORD.
QDir recordFolder(const SettingsHost *host);
// Today and the archived days into the list; the first row is current.
void fillDayList(const SettingsHost *host, QListWidget *days);
// A model of the item's day, newest first, with the column captions: today
// from the record connection, an archive read-only through archive. Null
// when no item or the archive does not open. who prefixes the log lines.
QSqlTableModel *openDay(const SettingsHost *host, QListWidget *days, QListWidgetItem *item, QSqlDatabase &archive,
                        QObject *modelParent, const char *who);

} // namespace SettingsFlows

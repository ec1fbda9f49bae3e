#pragma once
// The maintenance flows the settings dialog's pages and the paged settings
// screen both run. What differs between the two forms comes in as
// arguments: the box that asks, the box that tells, the apply step, the
// texts (translated in the caller's own context) and the few settings in
// which the forms differ.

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

namespace SettingsFlows {

// ---- operator record --------------------------------------------------------------

// The folder of the day archives: the main window's, else ./RECORD.
QDir recordFolder();
// Today and the archived days into the list; the first row is current.
void fillDayList(QListWidget *days);
// A model of the item's day, newest first, with the column captions: today
// from the record connection, an archive read-only through archive. Null
// when no item or the archive does not open. who prefixes the log lines.
QSqlTableModel *openDay(QListWidget *days, QListWidgetItem *item, QSqlDatabase &archive, QObject *modelParent,
                        const char *who);

} // namespace SettingsFlows

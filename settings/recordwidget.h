#pragma once
// The operator record page of the settings dialog: the days at the left
// (today, then every archived day, newest first) and the selected day's
// rows, newest first. It edits nothing.

#include "settings/tabparamwidget.h"

#include <QDir>
#include <QSqlDatabase>

class QListWidget;
class QListWidgetItem;
class QSqlTableModel;
class QTableView;
class SettingsHost;

class RecordWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit RecordWidget(SettingsHost *host, QWidget *parent = nullptr);
    ~RecordWidget() override;

    void loadPage() override;
    void storePage() override;

    // Today first ("yyyy-MM-dd"), then the archive names of the folder's
    // "*.db" files without ".db", newest first.
    static QStringList dayNames(const QDir &recordFolder, const QDate &today);

    QTableView *table = nullptr;
    QSqlTableModel *model = nullptr;
    QListWidget *dayList = nullptr;
    // Archived days are opened read-only through a connection of this page alone.
    QSqlDatabase dbList;

public slots:
    void UpdateRecord(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;

private:
    SettingsHost *m_host = nullptr;
};

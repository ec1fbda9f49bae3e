/*
 * Shows the operator record one day at a time: a list of days beside a read-only table. On each
 * show the day list is refilled and its first entry, today, is loaded; a click on another day
 * takes the same path through UpdateRecord. SettingsFlows::openDay builds the model, and the page
 * owns it together with the archive connection, so the old model must be gone before that
 * connection is closed or pointed at another day.
 */
#include "settings/recordwidget.h"

#include "app/messagetable.h"
#include "settings/settingsflows.h"

#include <QDate>
#include <QDebug>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSqlTableModel>
#include <QTableView>

namespace {

// The paged settings screen lists days through a connection of its own.
const char kDayConnection[] = "recordPageDay";

} // namespace

RecordWidget::RecordWidget(SettingsHost *host, QWidget *parent)
    : TabParamWidget(parent)
    , m_host(host)
{
    const QFont font(QStringLiteral("SimHei"), 25);
    table = new QTableView(this);
    table->setFont(font);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    dayList = new QListWidget(this);
    dayList->setFont(font);
    dayList->setFixedWidth(200);
    dayList->setStyleSheet(QStringLiteral("QListView{background: #353D45;border: 1px solid #707070;}"
                                          "QListView::item{height: 40px;padding-left: 20px;}"));
    connect(dayList, &QListWidget::itemClicked, this, &RecordWidget::UpdateRecord);

    const QString name = QLatin1String(kDayConnection);
    // Qt keeps connections by name for the whole program, so a page built later picks up the
    // existing one; adding the same name again would replace it. The false argument fetches it
    // without opening it.
    dbList = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(dayList);
    row->addWidget(table);
}

RecordWidget::~RecordWidget()
{
    // The view lets go of the model first, then the model and its query go, and only then is the
    // connection closed.
    table->setModel(nullptr);
    delete model;
    model = nullptr;
    if (dbList.isOpen())
        dbList.close();
}

void RecordWidget::loadPage()
{
}

void RecordWidget::storePage()
{
}

QStringList RecordWidget::dayNames(const QDir &folder, const QDate &today)
{
    QStringList days{today.toString(QStringLiteral("yyyy-MM-dd"))};
    const QStringList files = folder.exists()
                                  ? folder.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)
                                  : QStringList();
    // The files arrive in ascending name order, so walking backwards puts the latest date first.
    // Dropping three characters turns "2024-03-05.db" into "2024-03-05".
    for (auto it = files.crbegin(); it != files.crend(); ++it)
        days << it->left(it->size() - 3);
    return days;
}

void RecordWidget::showEvent(QShowEvent *event)
{
    SettingsFlows::fillDayList(m_host, dayList);
    // Filling the list sends no itemClicked, so the first day is loaded by hand. Item 0 exists
    // even with no archives, because dayNames starts with today.
    UpdateRecord(dayList->item(0));
    TabParamWidget::showEvent(event);
}

void RecordWidget::UpdateRecord(QListWidgetItem *item)
{
    // The old model goes before openDay runs, since openDay closes the archive connection that
    // model may still be reading. If the day cannot be opened, model becomes null and the table
    // stays empty.
    table->setModel(nullptr);
    delete model;
    model = SettingsFlows::openDay(m_host, dayList, item, dbList, this, "operator record");
    if (!model)
        return;
    table->setModel(model);
    table->verticalHeader()->hide();
    // Widths are set after the model on each load, because the columns exist only once a model is
    // attached.
    table->setColumnWidth(0, 267);
    table->setColumnWidth(1, 250);
    table->setColumnWidth(2, 1030);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setSectionsClickable(false);
    table->verticalHeader()->setDefaultSectionSize(50);
    table->setStyleSheet(QStringLiteral(
        "QTableView{color: white;background-color: #262E34;alternate-background-color: #3D4449;font-size: 20px;}"
        "QTableView::item{padding-left: 10px;border: 1px solid #707070;}"
        "QHeaderView::section{font-size: 18px;color: #2687F2;background-color: rgba(38, 135, 242, 0.5);"
        "height: 40px;opacity: 0.2;}"));
}

/*
 * Turns the last evaluation of one camera's region group into table rows and shows them.
 * reportRowsFor copies names, values, verdicts and limits out of the view and its region set, so
 * the rows no longer depend on either. CameraReportForm::setRows hands such a list to the model,
 * which takes it over inside a model reset, and the table then asks the model for texts, colours
 * and alignment cell by cell. The form itself only styles the table and splits its width among the
 * columns.
 */
#include "mainwindow/camerareportform.h"

#include "app/messagetable.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchecks.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/panelresources.h"
#include "uikit/dialogframe.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Shared by columnCount and the width split. The cases in data and headerData, and the loops over
// the five set widths, have to change with it.
constexpr int kColumns = 6;
} // namespace

QList<ReportRow> reportRowsFor(const CammerWidget &view, int group)
{
    QList<ReportRow> rows;
    const CammerSingleton *set = view.liveSingleton;
    if (!set || group < 0 || group >= CammerSingleton::kGroups)
        return rows;
    // The stored count is clamped before it bounds the loop: a negative one gives no rows, and one
    // that is too large stays within the group's own slots.
    const int count = qBound(0, set->regionCount[group], CammerSingleton::kRegionsPerGroup);
    for (int j = 0; j < count; ++j) {
        // The per-region arrays are flat, one group after the other: the first region of group 2
        // stands at 2 * kRegionsPerGroup, behind the slots of groups 0 and 1.
        const int g = group * CammerSingleton::kRegionsPerGroup + j;
        ReportRow row;
        row.number = j + 1;
        row.tool = funcTypeName(set->funcType[g]);
        row.value = view.roiValues[g];
        row.ok = view.roiOk[g];
        // The skip is asked for by group, not by region number, so it applies to the rows of a
        // group together.
        row.skipped = view.regionSkipped(group);
        // The limits the check has; a missing one shows 0.
        const RegionChecks::RegionCheck &check = RegionChecks::regionCheck(set->funcType[g]);
        const RegionEditing::RegionParams words = RegionChecks::wordsOf(*set, g);
        row.lower = RegionChecks::shownValue(check.lowerShown, words);
        row.upper = RegionChecks::shownValue(check.upperShown, words);
        rows.append(row);
    }
    return rows;
}

CameraReportForm_Model::CameraReportForm_Model(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int CameraReportForm_Model::rowCount(const QModelIndex &parent) const
{
    // Cells of a table have no children, so a valid parent reports no rows.
    return parent.isValid() ? 0 : rows.size();
}

int CameraReportForm_Model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CameraReportForm_Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    const ReportRow &row = rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return row.number;
        case 1: return row.tool;
        case 2: return row.lower;
        case 3: return row.upper;
        case 4: return row.value;
        case 5:
            // The skip is tested before the verdict, here and in the colour below, so a skipped
            // row reads neither OK nor NG even though its ok flag still holds a value.
            if (row.skipped)
                return messageText(MSG_DONT_DETECT_THIS_MOLD);
            return row.ok ? QStringLiteral("OK") : QStringLiteral("NG");
        default: return QVariant();
        }
    case Qt::ForegroundRole:
        if (index.column() == 5)
            return QColor(row.skipped ? Qt::yellow : row.ok ? Qt::green : Qt::red);
        return QColor(Qt::white);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

QVariant CameraReportForm_Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
    switch (section) {
    case 0: return tr("序号");
    case 1: return tr("检测工具");
    case 2: return tr("下限");
    case 3: return tr("上限");
    case 4: return tr("检测值");
    case 5: return tr("结果");
    default: return QVariant();
    }
}

void CameraReportForm_Model::replaceRows(const QList<ReportRow> &newRows)
{
    // The reset runs even when the list is the same one, so an attached view reads its cells again
    // either way. The rows may only change between the begin and end calls.
    beginResetModel();
    // The same list (shared data) is not taken over again.
    if (!rows.isSharedWith(newRows))
        rows = newRows;
    endResetModel();
}

Qt::ItemFlags CameraReportForm_Model::flags(const QModelIndex &index) const
{
    Q_UNUSED(index);
    // Without the editable flag the cells stay read-only whatever edit triggers a view has.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

CameraReportForm::CameraReportForm(QWidget *parent)
    : QWidget(parent)
{
    initPanelResources();
    model = new CameraReportForm_Model(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("_tableView"));
    tableView->setModel(model);
    tableView->setMinimumHeight(200);
    tableView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Starting widths only; resizeEvent replaces them with equal shares.
    const int widths[] = {50, 60, 50, 50, 50};
    for (int c = 0; c < 5; ++c)
        tableView->setColumnWidth(c, widths[c]);
    tableView->setAlternatingRowColors(true);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->setShowGrid(false);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView->verticalHeader()->hide();
    tableView->verticalHeader()->setDefaultSectionSize(40);
    QHeaderView *header = tableView->horizontalHeader();
    // Fixed keeps the user from dragging the sections, while setColumnWidth still works, which
    // resizeEvent relies on.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    // The sixth column is never given a width; it takes what the other five leave.
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(60);
    tableView->resizeRowsToContents();

    layout->addWidget(tableView);
    tableView->show();
    update();

    setDarkStyleSheet(this,
                      QStringLiteral("QWidget{background-color:#262E34;outline:0px;border:none;}"
                                     "QHeaderView::section{border-style:none;outline:0px;color:white;"
                                     "font-size:16px;background-color:#2687F2;}"
                                     "QTableView{background-color: #262E34;alternate-background-color: #3D4449;"
                                     "font-size:14px;color: white;border-style:none;outline:0px;"
                                     "gridline-color: rgba(255, 255, 255, 0);}"
                                     "QTreeView::item { border: 0.5px ; border-style: solid ; "
                                     "border-color: lightgray ;}"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
}

void CameraReportForm::setRows(const QList<ReportRow> &newRows)
{
    model->replaceRows(newRows);
    tableView->viewport()->update();
    update();
}

void CameraReportForm::resizeEvent(QResizeEvent *event)
{
    // Integer division: a width of 620 gives five columns of 103, together 515, and the stretched
    // last one gets the remaining 105, less a visible scroll bar.
    const int column = event->size().width() / kColumns;
    for (int c = 0; c < 5; ++c)
        tableView->setColumnWidth(c, column);
    QWidget::resizeEvent(event);
}

#pragma once
// The report table of a camera panel: one read-only row per region of the
// group evaluated last (number, check, limits, measured value, OK/NG).

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QWidget>

class CammerWidget;
class QTableView;

struct ReportRow
{
    int number = 0;   // 1-based region number within the group
    QString tool;     // display name of the region's check
    double lower = 0;
    double upper = 0;
    double value = 0;
    bool ok = true;
    bool skipped = false; // the operator skipped the result: neither OK nor NG
};

// The rows of one camera for a group, from its live region set and the
// results of its last evaluation. Empty when the view has no region set or
// the group is outside 0..7.
QList<ReportRow> reportRowsFor(const CammerWidget &view, int group);

class CameraReportForm_Model : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CameraReportForm_Model(QObject *parent = nullptr);

    // Implicitly shared: taking a list over costs no copy of the rows.
    QList<ReportRow> rows;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A model reset around taking the list over.
    void replaceRows(const QList<ReportRow> &newRows);
};

class CameraReportForm : public QWidget
{
    Q_OBJECT
public:
    explicit CameraReportForm(QWidget *parent = nullptr);

    void setRows(const QList<ReportRow> &rows);

    QTableView *tableView = nullptr;
    CameraReportForm_Model *model = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

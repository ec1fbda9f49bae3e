/*
 * Builds the fixed-size chart page and turns its controls into plot filters, history searches,
 * exports and the recording interval. Each box is read as its index minus one, so the first entry
 * stands for all and becomes -1. A search hands its query to TemperatureChartData, whose thread
 * reports back through readTempFinished to finishSearch(); an export ends the same way through
 * exportFinish. The shared temperatureMode decides whether a changed box filters the plot at once
 * or waits for the next search.
 */
#include "records/temperaturechartwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "records/mcustomplot.h"
#include "records/recordsresources.h"
#include "records/temperaturechartdata.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"
#include "uikit/timeroller.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The override sits in a function-local static, made on the first call, so a setter may run at any
// time, even before a page exists. One value serves every page; an empty one means the platform
// dialog.
TemperatureChartWidget::FolderChooser &folderChooser()
{
    static TemperatureChartWidget::FolderChooser chooser;
    return chooser;
}

TemperatureChartWidget::BoxRunner &boxRunner()
{
    static TemperatureChartWidget::BoxRunner runner;
    return runner;
}

// An empty std::function tests false, so exec() runs until setBoxRunner() has stored a runner.
// Storing an empty one brings exec() back.
int runBox(QDialog *box)
{
    if (boxRunner())
        return boxRunner()(box);
    return box->exec();
}

// The box may live on the stack because runBox() returns only when the box is done with; its
// result is dropped.
void showTip(const QString &text, int buttons = 1)
{
    tipbox box(buttons, nullptr, 600, 420);
    box.setText(text);
    runBox(&box);
}

// Entry 0 is the all entry and entry k shows number k, so index - 1 gives the zero-based number,
// or -1 for all. A count of 3 makes four entries, and picking the last gives 2. A count of 0
// leaves just the all entry.
void fillBox(ComboBox *box, const QString &all, int message, int count)
{
    box->addItem(all);
    const QString form = messageText(message);
    for (int k = 1; k <= count; ++k)
        box->addItem(form.arg(k));
}

} // namespace

void TemperatureChartWidget::setFolderChooser(FolderChooser chooser) { folderChooser() = std::move(chooser); }

void TemperatureChartWidget::setBoxRunner(BoxRunner runner) { boxRunner() = std::move(runner); }

TemperatureChartWidget::TemperatureChartWidget(QWidget *parent)
    : QDialog(parent)
{
    initRecordsResources();
    setFixedSize(1850, 950);
    const QFont font(QStringLiteral("SimHei"), 15);

    auto *titleBar = new QWidget(this);
    titleBar->setFixedSize(1850, 40);
    titleBar->setStyleSheet(QStringLiteral("QWidget{background-color: #353D45;}"));
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 0, 0);
    auto *icon = new QLabel(titleBar);
    icon->setFixedSize(20, 20);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/TemperatureChart.png")));
    auto *title = new QLabel(tr("温度波形图"), titleBar);
    auto *closeButton = new QPushButton(titleBar);
    closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{width: 40px;height: 40px;background-color: red;border-image: url(:/Close.png);}"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(closeButton);

    auto makeBox = [&](int message, int count) {
        auto *box = new ComboBox(this);
        box->setFixedSize(120, 40);
        setComboBoxStyle(box, 40);
        ComboBox::setViewFont(box, font);
        box->setFont(font);
        fillBox(box, tr("全部"), message, count);
        // 120 wide, or as wide as the longest entry needs beside the arrow
        // (the English ones, and the tenth region's).
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = qMax(widest, QFontMetrics(font).horizontalAdvance(box->itemText(i)));
        // An entry 60 wide needs 104 and keeps the 120 minimum; one 90 wide makes the box 134.
        box->setFixedSize(qMax(120, widest + 44), 40);
        // Connected after filling: the first addItem() moves the index from -1 to 0, and
        // comboxChange() would then read boxes and a plot that are still null.
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TemperatureChartWidget::comboxChange);
        return box;
    };
    cameraBox = makeBox(MSG_CAMERA_N, g_cameraCount);
    groupBox = makeBox(MSG_DETECTION_NO_N, g_detectGroupCount);
    regionBox = makeBox(MSG_ROI_NO_N, 10);

    rangeField = new FromTimeToTime(this);
    auto *searchButton = new ColorButton(tr("确认"), this);
    searchButton->setFixedSize(120, 50);
    searchButton->setFont(font);
    connect(searchButton, &QPushButton::clicked, this, &TemperatureChartWidget::search);

    TemperatureChartData *data = TemperatureChartData::instance();
    // historyThread() makes the thread object if nothing has asked for it yet, so this connection
    // is in place before the first search.
    connect(data->historyThread(), &dataThread::readTempFinished, this, &TemperatureChartWidget::finishSearch);
    connect(data, &TemperatureChartData::exportFinish, this, &TemperatureChartWidget::finishExport);

    auto *regularLabel = new QLabel(tr("定时记录"), this);
    regularLabel->setFixedHeight(40);
    regularCheck = new QCheckBox(this);
    regularCheck->setFixedHeight(40);
    regularCheck->setChecked(false);
    regularCheck->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator::unchecked {width: 35px;height: 35px;image: url(:/Unchecked.png);}"
        "QCheckBox::indicator::checked {width: 35px;height: 35px;image: url(:/Checked.png);}"
        "QCheckBox::enabled::checked {color: #ffffff;}QCheckBox::enabled::unchecked {color: #999999;}"));
    // Kind 9: integer entry, keypad in the grandparent (the page, once the
    // tool bar holds the field).
    minutesEdit = new Edit(9, this, 1);
    minutesEdit->setFixedHeight(40);
    minutesEdit->setText(QString::number(g_liveParams ? g_liveParams->temperatureRecordMinutes : 0));
    minutesEdit->setAlignment(Qt::AlignCenter);
    // 0 is a valid entry: setRegularInterval() then marks every row as a regular recording.
    minutesEdit->validator->setRange(0, 100);
    minutesEdit->setStyleSheet(QStringLiteral("QLineEdit{   background:white;   font-size:30px;}"));
    connect(minutesEdit, &Edit::focusOut, this, &TemperatureChartWidget::applyRecordMinutes);
    auto *minutesLabel = new QLabel(tr("分钟"), this);
    minutesLabel->setFixedHeight(40);

    auto *exportButton = new ColorButton(tr("导出数据"), this);
    exportButton->setFixedSize(200, 50);
    connect(exportButton, &QPushButton::clicked, this, &TemperatureChartWidget::exportData);

    auto *toolBar = new QWidget(this);
    toolBar->setFixedSize(1850, 80);
    auto *toolRow = new QHBoxLayout(toolBar);
    toolRow->setContentsMargins(20, 0, 20, 0);
    auto addLabelled = [&](const QString &caption, QWidget *widget) {
        toolRow->addWidget(new QLabel(caption, toolBar));
        widget->setParent(toolBar);
        toolRow->addWidget(widget);
        toolRow->addSpacing(10);
    };
    addLabelled(tr("相机号"), cameraBox);
    addLabelled(tr("检测号"), groupBox);
    addLabelled(tr("区域号"), regionBox);
    addLabelled(tr("日期时间"), rangeField);
    searchButton->setParent(toolBar);
    toolRow->addWidget(searchButton);
    toolRow->addStretch();
    for (QWidget *w : {static_cast<QWidget *>(regularLabel), static_cast<QWidget *>(regularCheck),
                       static_cast<QWidget *>(minutesEdit), static_cast<QWidget *>(minutesLabel),
                       static_cast<QWidget *>(exportButton)}) {
        w->setParent(toolBar);
        toolRow->addWidget(w);
    }
    toolRow->addSpacing(10);

    // Made without a parent; the page takes ownership once plotRow joins the column layout below.
    plot = new mCustomPlot;
    auto *plotRow = new QHBoxLayout;
    plotRow->setSpacing(0);
    plotRow->addWidget(plot);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->addWidget(titleBar);
    column->addWidget(toolBar);
    column->addLayout(plotRow);

    // Shown with show() rather than run as a modal loop, so search() can carry on while it is up.
    loadingBox = new tipbox(1, this, 600, 420);
    loadingBox->setText(tr("数据加载中"));
    loadingBox->hide();
    connect(closeButton, &QPushButton::clicked, this, &TemperatureChartWidget::closeChart);

    // Centred on the main window's 1753 x 1017, but the page is wider than
    // that: kept from going past the screen's left and top edges.
    move(qMax(0, (g_screenWidth - width()) / 2), qMax(0, (g_screenHeight - height()) / 2));
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setStyleSheet(QStringLiteral("QWidget{background-color: #1E1E1E;}QLabel{color: white;font-size: 20px;}"));
}

// Every show event sets the range back to the last 24 hours, replacing what was picked before.
void TemperatureChartWidget::showEvent(QShowEvent *event)
{
    const QDateTime now = QDateTime::currentDateTime();
    rangeField->setStartTime(now.addDays(-1));
    rangeField->setEndTime(now);
    QDialog::showEvent(event);
}

// The timer starts last, when the window, graphs and legend are already set up for it to extend.
void TemperatureChartWidget::startRealTime()
{
    plot->setModeButton(mCustomPlot::tr("实时"), true);
    plot->setLiveWindow();
    plot->clearGraphs();
    plot->applyTimeRange();
    plot->rebuildGraphs();
    plot->updateLegend();
    plot->applyTimeRange();
    plot->startLiveTimer();
}

// Reads all three boxes, whichever changed, so the index argument is not needed. In modes 0 and 1
// the filter applies at once: camera index 3 with the others at 0 gives camera 2, group -1 and
// region -1.
void TemperatureChartWidget::comboxChange(int)
{
    if (TemperatureChartData::instance()->temperatureMode == 2)
        return; // the boxes take effect at the next search
    ChartQuery filter;
    filter.camera = cameraBox->currentIndex() - 1;
    filter.group = groupBox->currentIndex() - 1;
    filter.region = regionBox->currentIndex() - 1;
    plot->setFilter(filter);
    plot->applyFilter();
}

void TemperatureChartWidget::search()
{
    ChartQuery query;
    query.camera = cameraBox->currentIndex() - 1;
    query.group = groupBox->currentIndex() - 1;
    query.region = regionBox->currentIndex() - 1;
    query.from = rangeField->startTime;
    query.to = rangeField->endTime;
    // Checked before anything is touched, so a refused search leaves the mode, the live timer and
    // the graphs as they were.
    if (!query.from.isValid() || !query.to.isValid()) {
        Warnbox box;
        box.setText(tr("时间检索不能为空"));
        runBox(&box);
        return;
    }
    TemperatureChartData *data = TemperatureChartData::instance();
    loadingBox->show();
    plot->stopLiveTimer();
    // Must be set before startHistoryQuery(), which copies the mode together with the query; a
    // later change would miss that run.
    data->temperatureMode = 2;
    plot->setModeButton(mCustomPlot::tr("暂停"), false);
    data->setQuery(query);
    data->startHistoryQuery();
    // Clearing after the start cannot wipe the new result: finishSearch() is queued to this thread
    // and runs only after search() has returned to the event loop.
    plot->clearGraphs();
    plot->setFilter(query);
}

// Graphs are rebuilt before the range and legend, which are set from the new content, and the
// loading box goes last. closeChart() does not stop a running search, so this can also run on a
// closed page.
void TemperatureChartWidget::finishSearch()
{
    qInfo() << "finishSearch";
    qInfo() << "main_thread" << QThread::currentThread();
    plot->rebuildGraphs();
    plot->applyTimeRange();
    plot->updateLegend();
    loadingBox->close();
}

// Passes four gates in order: no export running, a valid range, a chosen folder, a confirmation.
// Each one returns before the shared query is changed.
void TemperatureChartWidget::exportData()
{
    TemperatureChartData *data = TemperatureChartData::instance();
    if (data->exportBusy) {
        showTip(tr("上一个导出任务未完成"));
        return;
    }
    ChartQuery query;
    query.camera = cameraBox->currentIndex() - 1;
    query.group = groupBox->currentIndex() - 1;
    query.region = regionBox->currentIndex() - 1;
    query.from = rangeField->startTime;
    query.to = rangeField->endTime;
    // An unset range would hand the tool two empty times; refuse it as the
    // search does.
    if (!query.from.isValid() || !query.to.isValid()) {
        Warnbox box;
        box.setText(tr("时间检索不能为空"));
        runBox(&box);
        return;
    }
    const QString folder = folderChooser()
        ? folderChooser()(this)
        : QFileDialog::getExistingDirectory(this, QStringLiteral("choose directory"), QString(),
                                            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // getExistingDirectory() returns an empty string when the user cancels, so cancelling ends
    // here too.
    if (folder.isEmpty()) {
        showTip(tr("请先选择导出路径"));
        return;
    }
    tipbox confirm(2, nullptr, 600, 420);
    confirm.setText(tr("确定是否导出"));
    // 1 is QDialog::Accepted; every other result, closing the box included, drops the export.
    if (runBox(&confirm) != 1)
        return;
    // exportRecords() takes its window, camera and group from the stored query, so this has to
    // come first.
    data->setQuery(query);
    data->exportRecords(regularCheck->isChecked() ? 2 : 1, folder);
}

// The box is shown without blocking, so it lives on the heap and deletes itself when closed.
void TemperatureChartWidget::finishExport(bool succeeded)
{
    auto *box = new tipbox(1, nullptr, 600, 420);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(succeeded ? tr("数据导出完成") : tr("数据导出失败"));
    lastFinishBox = box;
    connect(box, &QObject::destroyed, this, [this, box] {
        // With two finish boxes open, closing the older one must not clear the pointer to the
        // newer. The captured pointer is only compared, as the object is already being destroyed.
        if (lastFinishBox == box)
            lastFinishBox = nullptr;
    });
    box->show();
}

// An empty field is put back to the stored value instead of being read as a number. A failed save
// is only logged: the new interval still applies for this run.
void TemperatureChartWidget::applyRecordMinutes()
{
    if (!g_liveParams)
        return;
    if (minutesEdit->text().isEmpty()) {
        minutesEdit->setText(QString::number(g_liveParams->temperatureRecordMinutes));
        return;
    }
    g_liveParams->temperatureRecordMinutes = minutesEdit->intValue();
    if (!saveSysParams(g_liveParams, ParameterManager::instance()->paramQuery))
        qWarning() << "temperature chart: the recording interval could not be saved to PARAM.db";
    TemperatureChartData::instance()->setRegularInterval(g_liveParams->temperatureRecordMinutes);
    qInfo() << "set regularTime";
}

// Sees the presses that no child widget has accepted, and passes them on to QDialog afterwards.
bool TemperatureChartWidget::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        rangeField->closePopupsOnPress();
    return QDialog::event(event);
}

void TemperatureChartWidget::closeChart()
{
    // Each index that really changes calls comboxChange(), which in modes 0 and 1 also takes the
    // filter off the plot; in mode 2 just the boxes change.
    cameraBox->setCurrentIndex(0);
    groupBox->setCurrentIndex(0);
    regionBox->setCurrentIndex(0);
    loadingBox->close();
    plot->stopLiveTimer();
    close();
    // The open popups are tracked in globals, not as members, so closing the page has to close
    // them itself. Nulling the pointers keeps a second call from touching them again.
    if (g_openDateRangeDialog) {
        g_openDateRangeDialog->close();
        g_openDateRangeDialog = nullptr;
        rangeField->pressCount = 0;
    }
    if (g_openTimeRoller) {
        g_openTimeRoller->close();
        g_openTimeRoller = nullptr;
    }
}

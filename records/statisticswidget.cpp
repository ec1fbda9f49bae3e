/*
 * Draws the production statistics dialog and turns its filters into queries on the shared
 * TemperatureChartData. A filter choice, a search or the reset to today stores a ChartQuery there;
 * the counts are then read back, the totals under seriesMutex, and go to the side labels and the
 * Histogram. Today's counts are made at once in the calling thread, while a searched window goes
 * to the history thread and comes back through finishSearch. resultMode separates the two: 0 for
 * today, 1 for a search, in which case the filters wait for the next search.
 */
#include "records/statisticswidget.h"

#include "records/recordclock.h"
#include "records/recordsresources.h"
#include "records/temperaturechartdata.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"
#include "uikit/messagebox.h"
#include "uikit/timeroller.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

StatisticsWidget *g_statisticsWidget = nullptr;

namespace {

// Bars and legend swatches use the same two colours, so the legend cannot drift from the chart.
const QColor kOkColour(0, 255, 0, 200);
const QColor kNgColour(255, 0, 0, 200);

// instance() makes the object on first use, so callers need no null check.
TemperatureChartData *chartData()
{
    return TemperatureChartData::instance();
}

// Returns the start texts at index 0 and the end texts at index 1. The lists are copied under
// seriesMutex, so the caller can lay out and paint without holding the lock.
QList<QStringList> currentBinLabels()
{
    TemperatureChartData *data = chartData();
    QMutexLocker lock(&data->seriesMutex);
    return data->binLabels;
}

QLabel *makeFixedLabel(const QString &text, const QSize &size, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedSize(size);
    label->setFont(font);
    return label;
}

} // namespace

// ---------------------------------------------------------------- Histogram

Histogram::Histogram(QWidget *parent, const QStringList &starts, const QStringList &ends, const QList<int> &ok,
                     const QList<int> &ng)
    : QWidget(parent), okCounts(ok), ngCounts(ng), startLabels(starts), endLabels(ends)
{
    recount();
}

// Must run after each change of the lists, since painting relies on both results. The bar count is
// the shortest of OK counts, NG counts and start labels: 24 counts with 12 labels give 12 bars. An
// end label may be missing and is then painted as an empty text. One maximum covers both lists, so
// OK and NG bars share a scale.
void Histogram::recount()
{
    barCount = qMin(okCounts.size(), qMin(startLabels.size(), ngCounts.size()));
    maxCount = 0;
    for (int v : okCounts)
        maxCount = qMax(maxCount, v);
    for (int v : ngCounts)
        maxCount = qMax(maxCount, v);
}

// Takes the bin texts that the chart data holds now, so they must have been made before the call.
// A missing list becomes an empty one, which leaves no bars.
void Histogram::setLabels()
{
    const QList<QStringList> labels = currentBinLabels();
    startLabels = labels.value(0);
    endLabels = labels.value(1);
    recount();
    update();
}

// Call it after setLabels when the bins change too: update() only schedules a paint, so both calls
// normally end in one repaint with matching texts and counts.
void Histogram::setValues(const QList<int> &ok, const QList<int> &ng)
{
    okCounts = ok;
    ngCounts = ng;
    recount();
    update();
    // Sent when the repaint is scheduled, not when it is done. StatisticsWidget closes its loading
    // box on this signal, so every search has to end here.
    emit finishDraw();
}

Histogram::BinPlace Histogram::binPlace(int bin) const
{
    const int W = width();
    const int H = height();
    const int n = barCount;
    const int h = n / 2;
    BinPlace place;
    if (bin < h) {
        place.step = (W - 40) / (h + 1);
        place.x = (bin + 1) * place.step;
        place.baseY = H / 2 - 40;
    } else {
        place.step = (W - 40) / (n - h + 1);
        place.x = (bin - h + 1) * place.step;
        place.baseY = H - 40;
    }
    return place;
}

void Histogram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();

    QFont font(QStringLiteral("SimHei"));
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#707070")));
    // Gives the same height as the upper baseY in binPlace, 340 for a height of 760. The two
    // formulas must change together or the bars leave their axis.
    const int upperAxis = (H - 40) / 2 - 20;
    painter.drawLine(20, upperAxis, W - 20, upperAxis);
    painter.drawLine(20, 40, 20, upperAxis);
    painter.drawLine(20, H - 40, W - 20, H - 40);
    painter.drawLine(20, H / 2 + 40, 20, H - 40);

    // The highest count gets H / 2 - 120 pixels: at a height of 760 that is 260, so a maximum of
    // 130 draws 2 px per count. This leaves room above the bar for its number. An all-zero chart
    // takes scale 0 instead of dividing by zero.
    const double scale = maxCount == 0 ? 0.0 : double(H / 2 - 120) / double(maxCount);
    painter.setPen(QColor(QStringLiteral("#FFFFFF")));

    // One bar of a pair; a non-zero count never vanishes below one pixel.
    auto drawBar = [&](double left, double y0, int value, const QColor &colour) {
        if (value < 0)
            value = 0;
        double height = value == 0 ? 0.0 : value * scale;
        const double top = y0 - height;
        // int() would cut such a bar to nothing. A count of 1 at a maximum of 1000 is 0.26 px
        // high; raised to 1.26 it fills one pixel row. top was taken before the raise, so the bar
        // stays on the base line.
        if (value != 0 && height < 1)
            height += 1;
        painter.fillRect(QRect(int(left), int(top), 40, int(height)), colour);
        if (value != 0)
            painter.drawText(QRect(int(left), int(top - 20), 40, 20), Qt::AlignCenter, QString::number(value));
    };

    for (int i = 0; i < barCount; ++i) {
        const BinPlace place = binPlace(i);
        const double x = place.x;
        const double y0 = place.baseY;
        const double a = place.step;
        // The text box is one step wide and centred on the pair, so neighbouring texts do not
        // overlap. It is 40 px high, just what the lower base line leaves above the widget's
        // bottom edge.
        painter.drawText(QRectF(x - 0.5 * a, y0, a, 40), Qt::AlignCenter,
                         QStringLiteral("%1\n-\n%2").arg(startLabels.value(i), endLabels.value(i)));
        // The OK bar ends where the NG bar begins, at the pair's middle. A pair is 80 px wide, so
        // a step below 80 makes neighbouring pairs overlap.
        drawBar(x - 40, y0, okCounts.value(i), kOkColour);
        drawBar(x, y0, ngCounts.value(i), kNgColour);
    }

    // The legend boxes are 100 px wide: a text longer than that (English) is
    // wrapped, down to the scale lines' top at 40, and made smaller until it
    // fits with 2 px to spare, instead of being cut off by its box.
    const QString okText = messageText(MSG_QUALIFIED_COUNT);
    const QString ngText = messageText(MSG_ANOMALY_COUNT);
    const int legendFlags = Qt::AlignCenter | Qt::TextWordWrap;
    int legendSize = 15;
    int textHeight = 0;
    // Both texts are measured at each size, so the legend keeps a single font size. At 6 points
    // the loop ends even if a text still does not fit, which guarantees that it stops.
    for (;; --legendSize) {
        font.setPointSize(legendSize);
        const QFontMetrics metrics(font);
        const QRect ok = metrics.boundingRect(QRect(0, 0, 100, 40), legendFlags, okText);
        const QRect ng = metrics.boundingRect(QRect(0, 0, 100, 40), legendFlags, ngText);
        textHeight = qMax(ok.height(), ng.height());
        if (legendSize <= 6 || (qMax(ok.width(), ng.width()) <= 96 && textHeight <= 36))
            break;
    }
    // A text of one line stays centred on its 30 px swatch.
    const int legendHeight = textHeight > 30 ? 40 : 30;
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The legend is placed from the right edge: each text starts 5 px after its swatch, and the NG
    // text ends 5 px before the OK swatch. A change of the 100 px box means moving these offsets
    // and the measuring width above.
    painter.drawText(QRect(W - 140, 0, 100, legendHeight), legendFlags, okText);
    painter.fillRect(QRect(W - 203, 0, 58, 30), kOkColour);
    painter.drawText(QRect(W - 308, 0, 100, legendHeight), legendFlags, ngText);
    painter.fillRect(QRect(W - 371, 0, 58, 30), kNgColour);
}

// --------------------------------------------------- CameraStatisticsWidget

CameraStatisticsWidget::CameraStatisticsWidget(int, int, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CameraStatisticsWidget"));
    const QList<QStringList> labels = currentBinLabels();
    // Index 0 holds the OK counts and index 1 the NG counts, in the order the Histogram
    // constructor takes them.
    const QList<QList<int>> bins = chartData()->resultBins();
    histogram = new Histogram(this, labels.value(0), labels.value(1), bins.value(0), bins.value(1));
    histogram->setFixedHeight(760);

    QFont font(QStringLiteral("SimHei"));
    font.setPointSize(10);
    auto *title = makeFixedLabel(messageText(MSG_TOTAL), QSize(150, 35), font, this);
    auto valueLabel = [&](const QString &text, const char *name, const QString &style) {
        QLabel *label = makeFixedLabel(text, QSize(120, 25), font, this);
        // 120 wide, or wider where a caption (English) needs it: the
        // column takes the widest one.
        label->setMaximumWidth(QWIDGETSIZE_MAX);
        // Only the maximum width is lifted: the 120 px minimum and the 25 px height of the fixed
        // size remain.
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (name)
            label->setObjectName(QLatin1String(name));
        if (!style.isEmpty())
            label->setStyleSheet(style);
        return label;
    };

    auto *column = new QVBoxLayout;
    column->setSpacing(20);
    column->addWidget(title);
    column->addWidget(valueLabel(messageText(MSG_PRODUCTION_TOTAL), nullptr, QString()));
    // The object names of the three value labels are the keys for findChild below and in
    // changeLeftInfo. The lookups below do not test for null, so a renamed label would crash the
    // constructor.
    column->addWidget(valueLabel(QString(), "totalCount", QStringLiteral("color: #F2803F;")));
    column->addWidget(valueLabel(messageText(MSG_NG_TOTAL), nullptr, QString()));
    column->addWidget(valueLabel(QString(), "totalNGCount", QStringLiteral("color:red;")));
    column->addWidget(valueLabel(messageText(MSG_NG_RATE), nullptr, QString()));
    column->addWidget(valueLabel(QString(), "totalNGRate", QStringLiteral("color:red;")));

    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(30, 30, 0, 0);
    outer->addLayout(column);
    outer->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->addLayout(outer);
    row->addWidget(histogram, 1);

    TemperatureChartData *data = chartData();
    // Held to the end of the constructor, so the three figures belong to the same count.
    QMutexLocker lock(&data->seriesMutex);
    findChild<QLabel *>(QStringLiteral("totalCount"))->setText(QString::number(data->roundCount));
    findChild<QLabel *>(QStringLiteral("totalNGCount"))->setText(QString::number(data->ngRoundCount));
    // Four significant digits, so 12.3456 is shown as 12.35%. The stored rate is taken as a
    // percentage already and is not multiplied.
    findChild<QLabel *>(QStringLiteral("totalNGRate"))->setText(QString::number(data->ngRate, 'g', 4) + QLatin1Char('%'));
}

// --------------------------------------------------------- StatisticsWidget

StatisticsWidget::StatisticsWidget(QWidget *parent) : QDialog(parent)
{
    initRecordsResources();
    QFont font(QStringLiteral("SimHei"));
    font.setPointSize(15);
    setFixedSize(1800, 950);

    auto *titleBar = new QWidget(this);
    titleBar->setFixedSize(1800, 40);
    titleBar->setStyleSheet(QStringLiteral("QWidget{background-color: #353D45;}"));
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 0, 0);
    auto *icon = new QLabel(titleBar);
    icon->setFixedSize(20, 20);
    icon->setPixmap(QPixmap(QStringLiteral(":/Statistics.png")));
    icon->setScaledContents(true);
    titleRow->addWidget(icon);
    titleRow->addWidget(new QLabel(tr("生产统计"), titleBar));
    titleRow->addStretch();
    auto *closeButton = new QPushButton(titleBar);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{width: 40px;height: 40px;background-color: red;border-image: url(:/Close.png);}"));
    connect(closeButton, &QPushButton::clicked, this, &StatisticsWidget::closeStatistics);
    titleRow->addWidget(closeButton);

    auto *filterBar = new QWidget(this);
    filterBar->setFixedSize(1800, 80);
    auto makeCombo = [&](int message, int count) {
        auto *combo = new ComboBox(filterBar);
        combo->setFixedSize(180, 40);
        setComboBoxStyle(combo, 40);
        ComboBox::setViewFont(combo, font);
        combo->addItem(tr("全部"));
        for (int i = 1; i <= count; ++i)
            combo->addItem(messageText(message).arg(i));
        // Connected only after the items are in: adding the first item moves the current index
        // from -1 to 0, which would call comboxChange while the page is still null.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &StatisticsWidget::comboxChange);
        return combo;
    };
    // Item 0 stands for all, and item i for the number i. Queries therefore use the index minus
    // one: -1 means no filter, and the third camera becomes 2.
    cameraCombo = makeCombo(MSG_CAMERA_N, g_cameraCount);
    cameraCombo->setObjectName(QStringLiteral("cameraCombo"));
    groupCombo = makeCombo(MSG_DETECTION_NO_N, g_detectGroupCount);
    groupCombo->setObjectName(QStringLiteral("groupCombo"));
    regionCombo = makeCombo(MSG_ROI_NO_N, 10);
    regionCombo->setObjectName(QStringLiteral("regionCombo"));
    rangeField = new FromTimeToTime(filterBar);

    auto *searchButton = new ColorButton(tr("确定"), filterBar, 0);
    searchButton->setFixedSize(120, 50);
    connect(searchButton, &QPushButton::clicked, this, &StatisticsWidget::search);
    TemperatureChartData *data = chartData();
    // With the dialog as receiver, a signal emitted from the worker thread is queued into the GUI
    // thread, where widgets may be touched.
    connect(data->historyThread(), &dataThread::readResFinished, this, &StatisticsWidget::finishSearch);
    auto *exportButton = new ColorButton(tr("导出数据"), filterBar, 0);
    exportButton->setFixedSize(200, 50);
    connect(exportButton, &QPushButton::clicked, this, &StatisticsWidget::exportData);

    auto *filterRow = new QHBoxLayout(filterBar);
    filterRow->setContentsMargins(20, 0, 20, 0);
    filterRow->addWidget(new QLabel(tr("相机号"), filterBar));
    filterRow->addWidget(cameraCombo);
    filterRow->addSpacing(30);
    filterRow->addWidget(new QLabel(tr("检测号"), filterBar));
    filterRow->addWidget(groupCombo);
    filterRow->addSpacing(30);
    filterRow->addWidget(new QLabel(tr("区域号"), filterBar));
    filterRow->addWidget(regionCombo);
    filterRow->addSpacing(30);
    filterRow->addWidget(new QLabel(tr("日期时间"), filterBar));
    filterRow->addWidget(rangeField);
    filterRow->addSpacing(30);
    filterRow->addWidget(searchButton);
    filterRow->addStretch();
    filterRow->addWidget(exportButton);
    filterRow->addSpacing(10);

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pStackedWidget"));
    pages->setFixedSize(1760, 800);
    statisticsPage = new CameraStatisticsWidget(0, 0, this);
    pages->addWidget(statisticsPage);
    auto *pagesRow = new QHBoxLayout;
    pagesRow->setSpacing(0);
    pagesRow->addWidget(pages);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->addWidget(titleBar);
    column->addWidget(filterBar);
    column->addLayout(pagesRow);
    column->addStretch();

    // Has no parent, so it does not go away with the dialog; closeStatistics closes it explicitly.
    loadingBox = new tipbox(1, nullptr, 600, 420);
    loadingBox->setText(QStringLiteral("数据加载中"));
    loadingBox->hide();
    connect(statisticsPage->histogram, &Histogram::finishDraw, loadingBox, &QWidget::close);

    // Centred on the main window's 1753 x 1017, but the dialog is wider than
    // that: kept from going past the screen's left and top edges.
    move(qMax(0, (g_screenWidth - width()) / 2), qMax(0, (g_screenHeight - height()) / 2));
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    // The style sheet below selects the dialog by this name and the page area by pStackedWidget; a
    // renamed object loses its background.
    setObjectName(QStringLiteral("statisticswidget"));
    setStyleSheet(QStringLiteral("QWidget#statisticswidget{background-color: #1E1E1E;}"
                                 "QStackedWidget#pStackedWidget{background-color: #262E34;border: 1px solid #707070;}"
                                 "QLabel{color: white;font-size: 20px;}"));
}

// Returns filters, query and display to the whole of today. The combos go first because each index
// that really changes runs comboxChange; whatever that counts is replaced by the steps below.
void StatisticsWidget::resetToToday()
{
    cameraCombo->setCurrentIndex(0);
    groupCombo->setCurrentIndex(0);
    regionCombo->setCurrentIndex(0);
    rangeField->clearFields();

    TemperatureChartData *data = chartData();
    data->resultMode = 0;
    ChartQuery q;
    q.camera = -1;
    q.group = -1;
    q.region = -1;
    q.text.clear();
    // Read once, so both bounds lie on the same day even when midnight passes during the call.
    const QDate today = recordsNow().date();
    q.from = QDateTime(today, QTime(0, 0, 0, 0));
    q.to = QDateTime(today, QTime(23, 59, 59, 999));
    data->setQuery(q);
    // Labels and counts must both be ready in the chart data before the widgets below read them.
    data->makeTodayLabels();
    data->countResults();
    changeLeftInfo();
    statisticsPage->histogram->setLabels();
    const QList<QList<int>> bins = data->resultBins();
    statisticsPage->histogram->setValues(bins.value(0), bins.value(1));
}

void StatisticsWidget::changeLeftInfo()
{
    TemperatureChartData *data = chartData();
    int rounds, ngRounds;
    double rate;
    {
        // The three figures are copied together so that they match, and the lock is released
        // before the labels are touched, which keeps other users of the mutex from waiting on the
        // GUI.
        QMutexLocker lock(&data->seriesMutex);
        rounds = data->roundCount;
        ngRounds = data->ngRoundCount;
        rate = data->ngRate;
    }
    if (auto *label = statisticsPage->findChild<QLabel *>(QStringLiteral("totalCount")))
        label->setText(QString::number(rounds));
    if (auto *label = statisticsPage->findChild<QLabel *>(QStringLiteral("totalNGCount")))
        label->setText(QString::number(ngRounds));
    if (auto *label = statisticsPage->findChild<QLabel *>(QStringLiteral("totalNGRate")))
        label->setText(QString::number(rate, 'g', 4) + QLatin1Char('%'));
}

// All three combos share this slot, so the index passed in is ignored and each combo is read
// again.
void StatisticsWidget::comboxChange(int)
{
    TemperatureChartData *data = chartData();
    // A searched window keeps its counts until the next search.
    if (data->resultMode == 1)
        return;
    // Starts from the current query to keep its time window; only the three filters change, which
    // is why the bin labels are not reloaded.
    ChartQuery q = data->query;
    q.camera = cameraCombo->currentIndex() - 1;
    q.group = groupCombo->currentIndex() - 1;
    q.region = regionCombo->currentIndex() - 1;
    data->setQuery(q);
    data->countResults();
    changeLeftInfo();
    const QList<QList<int>> bins = data->resultBins();
    statisticsPage->histogram->setValues(bins.value(0), bins.value(1));
}

// Starts a search and returns at once; the result is shown by finishSearch. A missing start or end
// is refused before the mode or the query is changed, so the present display stays valid.
void StatisticsWidget::search()
{
    ChartQuery q;
    q.camera = cameraCombo->currentIndex() - 1;
    q.group = groupCombo->currentIndex() - 1;
    q.region = regionCombo->currentIndex() - 1;
    q.from = rangeField->startTime;
    q.to = rangeField->endTime;
    if (!q.from.isValid() || !q.to.isValid()) {
        Warnbox box(this);
        box.setText(tr("时间检索不能为空"));
        box.exec();
        return;
    }
    loadingBox->show();
    TemperatureChartData *data = chartData();
    // From here on comboxChange leaves the query alone, so a filter touched during the search does
    // not replace the one being run.
    data->resultMode = 1;
    data->setQuery(q);
    data->startHistoryQuery();
}

// Labels come before values, because setValues sends finishDraw, which closes the loading box; by
// then the new texts are in place.
void StatisticsWidget::finishSearch()
{
    changeLeftInfo();
    statisticsPage->histogram->setLabels();
    const QList<QList<int>> bins = chartData()->resultBins();
    statisticsPage->histogram->setValues(bins.value(0), bins.value(1));
}

// Only hides the dialog; unlike closeStatistics it leaves resultMode and open popups as they are.
void StatisticsWidget::SlotConfirm()
{
    hide();
}

void StatisticsWidget::exportData()
{
    // An unset window would hand the export tool two empty times; refused
    // as the search refuses it.
    if (!rangeField->startTime.isValid() || !rangeField->endTime.isValid()) {
        Warnbox box(this);
        box.setText(tr("时间检索不能为空"));
        box.exec();
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("choose directory"), QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled folder dialog returns an empty path.
    if (folder.isEmpty()) {
        tipbox box(1, this, 600, 420);
        box.setText(tr("请先选择导出路径"));
        box.exec();
        return;
    }
    tipbox confirm(2, this, 600, 420);
    confirm.setText(tr("确定是否导出"));
    // Only the result 1 starts the export; every other way of leaving the box ends here with the
    // query untouched.
    if (confirm.exec() != 1)
        return;
    ChartQuery q;
    q.camera = cameraCombo->currentIndex() - 1;
    q.group = groupCombo->currentIndex() - 1;
    q.region = regionCombo->currentIndex() - 1;
    q.from = rangeField->startTime;
    q.to = rangeField->endTime;
    TemperatureChartData *data = chartData();
    data->setQuery(q);
    data->exportRecords(1, folder);
}

// The date and time popups are reached through globals, so they are closed here along with the
// dialog. Their pointers are cleared so that a later call does not close them again.
void StatisticsWidget::closeStatistics()
{
    loadingBox->close();
    close();
    if (g_openDateRangeDialog) {
        g_openDateRangeDialog->close();
        g_openDateRangeDialog = nullptr;
        rangeField->pressCount = 0;
    }
    if (g_openTimeRoller) {
        g_openTimeRoller->close();
        g_openTimeRoller = nullptr;
    }
    // Back to today's mode, otherwise comboxChange would go on ignoring the filters.
    chartData()->resultMode = 0;
}

// Sees presses on the dialog's own surface and those its child widgets pass up; a press that a
// child accepts does not arrive here. The event still goes to QDialog, so normal handling
// continues.
bool StatisticsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        rangeField->closePopupsOnPress();
    return QDialog::event(event);
}

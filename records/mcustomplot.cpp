/*
 * Draws temperature series as coloured curves over a time axis, with a legend, a value tracer and
 * four buttons laid over the plot. Stored series become graphs in rebuildGraphs, and in live mode
 * a timer calls realTimeDataSlot, which slides the window and pulls new points in through
 * appendNewPoints. seriesIndex maps a series key to its graph index in the plot, count is the next
 * free index, and visibleGraphs holds the indices used for value scaling and tracing. These
 * indices have to agree with the plot's own numbering, so graphs are cleared before a rebuild.
 */
#include "records/mcustomplot.h"

#include "records/recordsresources.h"
#include "records/temperaturechartdata.h"
#include "uikit/buttons.h"

#include <QFontMetrics>
#include <QMutexLocker>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <qcustomplot.h>

namespace {

const QColor kGold(255, 215, 0);
const QColor kGrey(112, 112, 112);

TemperatureChartData *chartData() { return TemperatureChartData::instance(); }

} // namespace

// The first ten indices have fixed colours. A negative index or one from 10 up gets a random
// colour on each call, so such a series can change colour when its graph is built again.
QColor seriesColor(int index)
{
    static const QColor table[10] = {
        {255, 0, 0},   {0, 255, 0},  {0, 0, 255},   {255, 255, 0},   {255, 0, 255},
        {0, 255, 255}, {255, 69, 0}, {128, 0, 128}, {165, 42, 42},   {255, 128, 193},
    };
    if (index >= 0 && index < 10)
        return table[index];
    QRandomGenerator *r = QRandomGenerator::global();
    // The remainder keeps each channel within 0 to 254; the last argument makes the colour opaque.
    return QColor(int(r->generate() % 255), int(r->generate() % 255), int(r->generate() % 255), 255);
}

// Splits a key such as "C:0_D:1_F:2" into camera 0, group 1 and region 2; negative numbers match
// too. On a mismatch it returns false and leaves the outputs as they were, so callers set them
// beforehand.
bool parseSeriesKey(const QString &key, int *camera, int *group, int *region)
{
    static const QRegularExpression form(QStringLiteral("^C:(-?\\d+)_D:(-?\\d+)_F:(-?\\d+)$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch())
        return false;
    *camera = m.captured(1).toInt();
    *group = m.captured(2).toInt();
    *region = m.captured(3).toInt();
    return true;
}

// Builds the legend text. Camera and region count from 0 in the key but from 1 on screen:
// "C:0_D:1_F:2" becomes 相机:1_模腔检测_区域:3. Group 0 selects the first wording, other groups the
// second. A key that does not parse is named as if its three numbers were 0.
QString seriesName(const QString &key)
{
    int camera = 0, group = 0, region = 0;
    parseSeriesKey(key, &camera, &group, &region);
    initRecordsResources();
    const QString groupText = group == 0 ? mCustomPlot::tr("成品检测") : mCustomPlot::tr("模腔检测");
    return mCustomPlot::tr("相机:%1_%2_区域:%3").arg(camera + 1).arg(groupText).arg(region + 1);
}

mCustomPlot::mCustomPlot(QWidget *parent)
    : QWidget(parent)
{
    initRecordsResources();
    const QDateTime now = QDateTime::currentDateTime();
    // The window spans 900 seconds, from 890 seconds back to 10 seconds ahead, which leaves a
    // small gap right of the newest point.
    windowStart = now.addSecs(-890);
    windowEnd = now.addSecs(10);

    plot = new QCustomPlot(this);
    tracer = new QCPItemTracer(plot);
    label = new QCPItemText(plot);

    plot->setBackground(QColor(38, 46, 52));
    const QPen axisPen(kGrey, 1);
    for (QCPAxis *axis : {plot->xAxis, plot->yAxis, plot->xAxis2, plot->yAxis2}) {
        axis->setBasePen(axisPen);
        axis->setTickPen(axisPen);
        axis->setTickLabelColor(Qt::white);
        axis->setLabelColor(Qt::white);
        axis->setSubTicks(false);
    }
    plot->xAxis->grid()->setVisible(false);

    // This ticker reads axis coordinates as seconds since the epoch, so ranges and point keys on
    // the x axis must use that unit.
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ticker->setTickStepStrategy(QCPAxisTicker::tssMeetTickCount);
    plot->xAxis->setTicker(ticker);
    plot->yAxis->setLabel(tr("温度°C"));
    // Widens the range by a tenth about its centre; QCustomPlot's default of 0 to 5 becomes -0.25
    // to 5.25.
    plot->xAxis->scaleRange(1.1, plot->xAxis->range().center());
    plot->yAxis->scaleRange(1.1, plot->yAxis->range().center());

    plot->legend->setVisible(true);
    plot->legend->setBrush(Qt::NoBrush);
    plot->legend->setBorderPen(Qt::NoPen);
    plot->legend->setTextColor(Qt::white);
    // The new row 0 pushes the axis rect down to row 1, so the legend stands above the curves
    // instead of over them. The tiny stretch factor keeps that row from claiming spare height.
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(0, 0, plot->legend);
    plot->plotLayout()->setRowStretchFactor(0, 0.001);
    plot->legend->setMargins(QMargins(10, 15, 10, 300));
    plot->legend->setSelectableParts(QCPLegend::spItems);
    plot->legend->setSelectedIconBorderPen(Qt::NoPen);

    // Fixed margins stop the axis rect from shifting sideways when tick labels get wider or
    // narrower.
    plot->axisRect()->setAutoMargins(QCP::msNone);
    plot->axisRect()->setMargins(QMargins(60, 30, 20, 30));

    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectLegend);
    plot->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DashLine));
    plot->selectionRect()->setBrush(QColor(0, 0, 100, 50));
    plot->setSelectionRectMode(QCP::srmNone);

    tracer->setStyle(QCPItemTracer::tsCircle);
    tracer->setSize(5);
    tracer->setPen(QPen(kGold));
    tracer->setBrush(kGold);
    tracer->setInterpolating(true);
    tracer->setVisible(false);
    label->setLayer(QStringLiteral("overlay"));
    label->setFont(QFont(QStringLiteral("SimHei"), 10));
    label->setColor(Qt::white);
    label->setPadding(QMargins(5, 5, 5, 5));
    label->setBrush(kGrey);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Anchored to the tracer with no offset, the label follows it; the alignment puts the label's
    // lower left corner on the traced point.
    label->position->setParentAnchor(tracer->position);
    label->setVisible(false);

    realTimeButton = new customButton(plot);
    realTimeButton->setText(tr("实时"));
    realTimeButton->setChecked(true);
    realTimeButton->setGeometry(10, 600, 100, 40);
    restoreButton = new ColorButton(tr("还原"), plot);
    restoreButton->setGeometry(120, 600, 100, 40);
    areaButton = new customButton(plot);
    areaButton->setText(tr("区域移动"));
    areaButton->setChecked(true);
    areaButton->setGeometry(10, 650, 100, 40);
    labelButton = new customButton(plot);
    labelButton->setText(tr("显示标签"));
    labelButton->setChecked(true);
    labelButton->setGeometry(120, 650, 100, 40);

    connect(&realTimeTimer, &QTimer::timeout, this, &mCustomPlot::realTimeDataSlot);
    connect(plot, &QCustomPlot::selectionChangedByUser, this, &mCustomPlot::selectedShow);
    // The top axis mirrors the bottom one, whether the range changes by dragging, zooming or code.
    connect(plot->xAxis, QOverload<const QCPRange &>::of(&QCPAxis::rangeChanged), plot->xAxis2,
            QOverload<const QCPRange &>::of(&QCPAxis::setRange));
    connect(realTimeButton, &QPushButton::clicked, this, &mCustomPlot::toggleRealTime);
    connect(restoreButton, &QPushButton::clicked, this, &mCustomPlot::applyTimeRange);
    connect(areaButton, &QPushButton::clicked, this, &mCustomPlot::toggleAreaZoom);
    connect(labelButton, &QPushButton::clicked, this, &mCustomPlot::toggleLabels);

    setObjectName(QStringLiteral("wgt"));
    setStyleSheet(QStringLiteral("QWidget#wgt{border: 2px solid #707070;}"));
    plot->setGeometry(2, 2, 1760, 800);
    setFixedSize(1764, 804);

    // The y title runs along the axis, centred on it; a long one (English)
    // reaches down to the buttons at the left edge, which then stand right
    // of the axis instead of over its title (checked after each replot, as
    // the legend moves the axis).
    QPushButton *const buttons[] = {realTimeButton, restoreButton, areaButton, labelButton};
    connect(plot, &QCustomPlot::afterReplot, this, [this, buttons] {
        const QRect axis = plot->axisRect()->rect();
        const int length = QFontMetrics(plot->yAxis->labelFont()).horizontalAdvance(plot->yAxis->label());
        const QRect title(0, axis.center().y() - length / 2, axis.left(), length);
        // Positions are worked out from these base values, not from where the buttons stand now,
        // so repeated replots don't push them further right. With the axis at 60, a covered layout
        // moves 10 to 70 and 120 to 180.
        const int partX[4] = {10, 120, 10, 120};
        bool covered = false;
        for (int i = 0; i < 4; ++i)
            covered = covered || QRect(QPoint(partX[i], buttons[i]->y()), buttons[i]->size()).intersects(title);
        for (int i = 0; i < 4; ++i)
            buttons[i]->move(partX[i] + (covered ? axis.left() : 0), buttons[i]->y());
    });
    plot->replot();

    applyTimeRange();
}

mCustomPlot::~mCustomPlot() = default;

// The plot covers the widget except for a rim 2 pixels wide, so that is where this fill shows.
void mCustomPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(53, 61, 69));
    painter.drawRect(rect());
}

// Takes its colour from count, so the caller must raise count only after this returns. Point x is
// the time in seconds, y the temperature. setData sorts by key, so the points may come in any
// order.
void mCustomPlot::addSeriesGraph(const QString &key, const QList<QPointF> &points)
{
    QCPGraph *graph = plot->addGraph();
    graph->setPen(QPen(seriesColor(count)));
    graph->setName(seriesName(key));
    graph->setLineStyle(QCPGraph::lsLine);
    QVector<double> keys, values;
    keys.reserve(points.size());
    values.reserve(points.size());
    for (const QPointF &p : points) {
        keys.append(p.x());
        values.append(p.y());
    }
    graph->setData(keys, values);
}

// Fits the value axis to the graphs in visibleGraphs. The first one replaces the range and later
// ones can only enlarge it: 20 to 30 followed by 25 to 40 gives 20 to 40. Points outside the
// current time window count as well. With no graph to use, the range stays as it is.
void mCustomPlot::rescaleValueAxis()
{
    bool first = true;
    for (int index : qAsConst(visibleGraphs)) {
        if (QCPGraph *graph = plot->graph(index)) {
            graph->rescaleValueAxis(!first, false);
            first = false;
        }
    }
}

// Numbers the graphs from 0 in the map's key order, which is text order, so "C:10" comes before
// "C:2". The plot must hold no graphs on entry, or count would not match the index that addGraph
// gives.
void mCustomPlot::rebuildGraphs()
{
    count = 0;
    const QMap<QString, QList<QPointF>> series = chartData()->currentSeries();
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        // Empty series get no graph and use up no index; appendNewPoints adds one once points
        // arrive.
        if (it.value().isEmpty())
            continue;
        addSeriesGraph(it.key(), it.value());
        plot->graph(count)->rescaleAxes(false);
        seriesIndex.insert(it.key(), count);
        visibleGraphs.append(count);
        ++count;
    }
    if (seriesIndex.isEmpty()) {
        // A placeholder graph stands in when there is no data. It has no entry in seriesIndex, and
        // hasSeries set to false marks it for removal.
        plot->addGraph()->setName(tr("相机:0_没有检测_区域:0"));
        hasSeries = false;
    } else {
        hasSeries = true;
    }
    plot->replot();
}

// The map is emptied along with the graphs because its indices point into them.
void mCustomPlot::clearGraphs()
{
    plot->clearGraphs();
    seriesIndex.clear();
}

void mCustomPlot::appendNewPoints()
{
    TemperatureChartData *data = chartData();
    QMap<QString, QList<QPointF>> fresh;
    {
        // The lock covers only the copy, so the slower graph work below runs without holding it.
        QMutexLocker lock(&data->seriesMutex);
        fresh = data->newPoints;
    }
    if (!fresh.isEmpty() && !hasSeries) {
        // The placeholder occupies index 0. Left in place, it would put the first real series at
        // index 1 while count still says 0.
        plot->clearGraphs();
        hasSeries = true;
    }
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const auto known = seriesIndex.constFind(it.key());
        if (known != seriesIndex.cend()) {
            if (QCPGraph *graph = plot->graph(known.value()))
                for (const QPointF &p : it.value())
                    graph->addData(p.x(), p.y());
            continue;
        }
        seriesIndex.insert(it.key(), count);
        addSeriesGraph(it.key(), it.value());
        ++count;
    }
    data->clearNewPoints();
}

// Runs on each timer tick. It recomputes the window from the current time, so a range the user
// dragged or zoomed to on the time axis lasts only until the next tick.
void mCustomPlot::realTimeDataSlot()
{
    const QDateTime now = QDateTime::currentDateTime();
    windowStart = now.addSecs(-890);
    windowEnd = now.addSecs(10);
    plot->xAxis->setRange(windowStart.toMSecsSinceEpoch() / 1000.0, windowEnd.toMSecsSinceEpoch() / 1000.0);
    rescaleValueAxis();
    appendNewPoints();
    plot->legend->setVisible(!seriesIndex.isEmpty());
    plot->replot();
}

// Rebuilds visibleGraphs from the stored filter, where -1 lets every value of that part through. A
// key that does not parse never passes. The tracer and label are hidden first, since the graph
// they sit on may be filtered out.
void mCustomPlot::applyFilter()
{
    visibleGraphs.clear();
    tracer->setVisible(false);
    label->setVisible(false);
    plot->replot();
    for (auto it = seriesIndex.cbegin(); it != seriesIndex.cend(); ++it) {
        QCPGraph *graph = plot->graph(it.value());
        if (!graph)
            continue;
        int camera = 0, group = 0, region = 0;
        const bool parsed = parseSeriesKey(it.key(), &camera, &group, &region);
        const bool passes = parsed && (cameraFilter == -1 || cameraFilter == camera)
            && (groupFilter == -1 || groupFilter == group) && (regionFilter == -1 || regionFilter == region);
        graph->setVisible(passes);
        if (passes)
            visibleGraphs.append(it.value());
    }
    plot->replot();
}

// Only stores the values; the graphs change when applyFilter runs and the time axis when
// applyTimeRange runs.
void mCustomPlot::setFilter(const ChartQuery &filter)
{
    cameraFilter = filter.camera;
    groupFilter = filter.group;
    regionFilter = filter.region;
    windowStart = filter.from;
    windowEnd = filter.to;
}

void mCustomPlot::setLiveWindow()
{
    cameraFilter = -1;
    groupFilter = -1;
    const QDateTime now = QDateTime::currentDateTime();
    windowStart = now.addSecs(-890);
    windowEnd = now.addSecs(10);
}

void mCustomPlot::applyTimeRange()
{
    rescaleValueAxis();
    // An invalid start or end leaves the time axis where it was. Dividing milliseconds by 1000.0
    // keeps the fraction of a second.
    if (windowStart.isValid() && windowEnd.isValid())
        plot->xAxis->setRange(windowStart.toMSecsSinceEpoch() / 1000.0, windowEnd.toMSecsSinceEpoch() / 1000.0);
    plot->replot();
}

void mCustomPlot::updateLegend()
{
    plot->legend->setVisible(!seriesIndex.isEmpty());
    plot->replot();
}

void mCustomPlot::setModeButton(const QString &text, bool checked)
{
    realTimeButton->setText(text);
    realTimeButton->setChecked(checked);
}

void mCustomPlot::startLiveTimer() { realTimeTimer.start(1000); }

void mCustomPlot::stopLiveTimer() { realTimeTimer.stop(); }

// Keeps curve and legend entry in step: selecting either one highlights both in gold and extends
// the selection to the whole curve. selectedGraph remembers the index for the tracer; if several
// are selected, the highest index wins. With nothing selected it keeps its earlier value.
void mCustomPlot::selectedShow()
{
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph *graph = plot->graph(i);
        QCPPlottableLegendItem *item = plot->legend->itemWithPlottable(graph);
        if (!graph->selected() && !(item && item->selected()))
            continue;
        selectedGraph = i;
        graph->selectionDecorator()->setPen(QPen(kGold, 3));
        graph->setSelection(QCPDataSelection(graph->data()->dataRange()));
        if (item) {
            item->setSelectedTextColor(kGold);
            item->setSelected(true);
        }
    }
}

// Changes visibility only. visibleGraphs is untouched, so a graph hidden here still counts in
// rescaleValueAxis, and applyFilter sets its visibility anew.
void mCustomPlot::hideGraph()
{
    for (int i = 0; i < plot->graphCount(); ++i)
        if (plot->graph(i)->selected())
            plot->graph(i)->setVisible(false);
    plot->replot();
}

void mCustomPlot::showGraph()
{
    for (int i = 0; i < plot->graphCount(); ++i)
        if (plot->graph(i)->selected())
            plot->graph(i)->setVisible(true);
    plot->replot();
}

void mCustomPlot::mouseMove1(QMouseEvent *event)
{
    // The remembered index may be filtered out or lie beyond the present graphs, so it is checked
    // before the plot is asked for that graph.
    if (!visibleGraphs.contains(selectedGraph) || selectedGraph >= plot->graphCount()) {
        tracer->setVisible(false);
        label->setVisible(false);
        plot->replot();
        return;
    }
    tracer->setVisible(true);
    label->setVisible(true);
    const double x = plot->xAxis->pixelToCoord(event->pos().x());
    tracer->setGraph(plot->graph(selectedGraph));
    tracer->setInterpolating(true);
    // With interpolation on, the tracer reads the line between two points: 20 at second 100 and 22
    // at second 102 give 21 at second 101. A key outside the data lands on the nearest end point.
    tracer->setGraphKey(x);
    // The position is otherwise refreshed only on drawing, so without this call the lines below
    // would read the previous point.
    tracer->updatePosition();
    const double time = tracer->position->key();
    const double value = tracer->position->value();
    const QString when = QDateTime::fromSecsSinceEpoch(qint64(time)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    label->setText(tr("日期:%1\n温度:%2").arg(when).arg(value));
    plot->replot();
}

// Mode 0 is live and anything else is paused. Going live rebuilds the graphs from the stored
// series before the timer starts; pausing stops the timer and leaves the curves on screen.
void mCustomPlot::toggleRealTime()
{
    TemperatureChartData *data = chartData();
    if (data->temperatureMode != 0) {
        data->temperatureMode = 0;
        setModeButton(tr("实时"), true);
        clearGraphs();
        rebuildGraphs();
        plot->legend->setVisible(!seriesIndex.isEmpty());
        plot->replot();
        // rebuildGraphs leaves both axes fitted to the last series it added, so the time window
        // has to be applied after it.
        applyTimeRange();
        realTimeTimer.start(1000);
    } else {
        data->temperatureMode = 1;
        setModeButton(tr("暂停"), false);
        realTimeTimer.stop();
    }
}

// Switches what a mouse drag does: in zoom mode it draws a rectangle to zoom into, otherwise it
// moves the axis ranges.
void mCustomPlot::toggleAreaZoom()
{
    if (!zoomMode) {
        plot->setSelectionRectMode(QCP::srmZoom);
        zoomMode = true;
        areaButton->setText(tr("区域放大"));
        areaButton->setChecked(false);
    } else {
        plot->setSelectionRectMode(QCP::srmNone);
        zoomMode = false;
        areaButton->setText(tr("区域移动"));
        areaButton->setChecked(true);
    }
}

void mCustomPlot::toggleLabels()
{
    if (labelsOn) {
        tracer->setVisible(false);
        label->setVisible(false);
        plot->replot();
        labelsOn = false;
        // The null receiver and slot drop every connection to this plot's mousePress signal, not
        // just mouseMove1.
        disconnect(plot, &QCustomPlot::mousePress, nullptr, nullptr);
        labelButton->setText(tr("隐藏标签"));
        labelButton->setChecked(false);
    } else {
        tracer->setVisible(true);
        label->setVisible(true);
        plot->replot();
        labelsOn = true;
        connect(plot, &QCustomPlot::mousePress, this, &mCustomPlot::mouseMove1);
        labelButton->setText(tr("显示标签"));
        labelButton->setChecked(true);
    }
}

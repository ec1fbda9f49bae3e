#pragma once
// The curve widget of the temperature chart: one graph per temperature
// region of TemperatureChartData, live over the last 15 minutes or for a
// history query, with legend, selection, a tracer label and rectangle zoom.

#include "records/resultrecord.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>
#include <QWidget>

class QCustomPlot;
class QCPItemTracer;
class QCPItemText;
class QMouseEvent;
class QPushButton;
class customButton;

// Pen colour of the graph with this index: a fixed table for 0..9, random
// beyond.
QColor seriesColor(int index);
// Legend text of a series key "C:%1_D:%2_F:%3".
QString seriesName(const QString &key);
// The camera, group and region numbers of a series key; false when it is
// not one.
bool parseSeriesKey(const QString &key, int *camera, int *group, int *region);

class mCustomPlot : public QWidget
{
    Q_OBJECT
public:
    explicit mCustomPlot(QWidget *parent = nullptr);
    ~mCustomPlot() override;

    void rebuildGraphs();
    void clearGraphs();
    void applyFilter();
    void setFilter(const ChartQuery &filter);
    void setLiveWindow();
    void applyTimeRange();
    void updateLegend();
    void setModeButton(const QString &text, bool checked);
    void startLiveTimer();
    void stopLiveTimer();
    void appendNewPoints();

    void toggleRealTime();
    void toggleAreaZoom();
    void toggleLabels();

    QCustomPlot *plot = nullptr;
    QCPItemTracer *tracer = nullptr;
    QCPItemText *label = nullptr;
    customButton *realTimeButton = nullptr;
    QTimer realTimeTimer;
    int cameraFilter = -1;
    int groupFilter = -1;
    int regionFilter = -1;
    QDateTime windowStart;
    QDateTime windowEnd;
    QMap<QString, int> seriesIndex;
    QList<int> visibleGraphs;
    int count = 0;
    bool hasSeries = false;
    bool zoomMode = false;
    bool labelsOn = false;
    int selectedGraph = 0;

    QPushButton *restoreButton = nullptr;
    customButton *areaButton = nullptr;
    customButton *labelButton = nullptr;

public slots:
    void mouseMove1(QMouseEvent *event);
    void realTimeDataSlot();
    void showGraph();
    void hideGraph();
    void selectedShow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addSeriesGraph(const QString &key, const QList<QPointF> &points);
    void rescaleValueAxis();
};

#pragma once
// The production statistics dialog: OK/NG cycles per bin over today or a
// searched window, the cycle totals and the NG rate, and the export start.

#include <QDialog>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class ComboBox;
class FromTimeToTime;
class tipbox;

// OK/NG bar pairs; the first half of the bins in the upper half of the
// widget, the rest in the lower half.
class Histogram : public QWidget
{
    Q_OBJECT
public:
    Histogram(QWidget *parent, const QStringList &starts, const QStringList &ends, const QList<int> &ok,
              const QList<int> &ng);

    void setLabels();
    void setValues(const QList<int> &ok, const QList<int> &ng);

    QList<int> okCounts;
    QList<int> ngCounts;
    QStringList startLabels;
    QStringList endLabels;
    int barCount = 0;
    int maxCount = 0;

    // Where a bin's bar pair stands: the x of the pair's middle and the base
    // line (widget coordinates), as the painter uses them.
    struct BinPlace {
        int x = 0;
        int baseY = 0;
        int step = 0;
    };
    BinPlace binPlace(int bin) const;

signals:
    void finishDraw();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void recount();
};

class CameraStatisticsWidget : public QWidget
{
    Q_OBJECT
public:
    CameraStatisticsWidget(int camera, int group, QWidget *parent = nullptr);

    Histogram *histogram = nullptr;
};

class StatisticsWidget : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsWidget(QWidget *parent = nullptr);

    void resetToToday();
    void search();
    void exportData();
    void closeStatistics();

    QStackedWidget *pages = nullptr;
    ComboBox *cameraCombo = nullptr;
    ComboBox *groupCombo = nullptr;
    ComboBox *regionCombo = nullptr;
    FromTimeToTime *rangeField = nullptr;
    CameraStatisticsWidget *statisticsPage = nullptr;
    tipbox *loadingBox = nullptr;

public slots:
    void changeLeftInfo();
    void comboxChange(int);
    void finishSearch();
    void SlotConfirm();

protected:
    bool event(QEvent *event) override;
};

// The dialog, created by the main window on first use and kept.
extern StatisticsWidget *g_statisticsWidget;

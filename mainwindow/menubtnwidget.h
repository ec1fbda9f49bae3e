#pragma once
// The side menu right of the camera grid: the main buttons (page 0) and the
// region editing panel (page 1, NG review and area adjusting).

#include <QWidget>

class QPushButton;
class QStackedWidget;

// The column of main buttons. Each button reports its press through a
// signal; the main window connects them to its slots.
class Main_MenuBtnWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Main_MenuBtnWidget(QWidget *parent = nullptr);

    QPushButton *logoButton = nullptr;
    QPushButton *startStopButton = nullptr;

    // "开始检测" while stopped, else "停止检测" (property is_running).
    void updateStartStopCaption();

signals:
    void startStopClicked();
    void systemParaClicked();
    void reTrainClicked();
    void adjustAreaClicked();
    void statisticsClicked();
    void temperatureChartClicked();
    // 0 product group, 1 cavity group.
    void manualTrigClicked(int detect);

protected:
    void showEvent(QShowEvent *event) override;
};

class MenuBtnWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MenuBtnWidget(QWidget *parent = nullptr);

    // Page 1: the region editing panel, made by its own part of the main
    // window and handed over here (named "_DrawROI_MenuBtn").
    void setEditPanel(QWidget *panel);
    // Page 0 for mode 0, page 1 for modes 2 and 3; others keep the page.
    void SetShowMode(int mode);

    QStackedWidget *pages = nullptr;
    Main_MenuBtnWidget *mainButtons = nullptr;
    QWidget *editPanel = nullptr;
};

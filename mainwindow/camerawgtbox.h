#pragma once
// The camera grid left of the side menu: one panel per opened camera (title
// bar, camera view, report table), the enabled panels in rows of equal
// size, all cameras or one camera alone.

#include <QList>
#include <QMainWindow>
#include <QWidget>

class CameraInterface;
class CameraReportForm;
class CameraWgtBox;
class CameraWgt_DataWidget_Title;
class CameraWgt_DataWidget_Title_SetROI;
class CammerWidget;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;

class CameraWgt_DataWidget : public QWidget
{
    Q_OBJECT
public:
    // The parent must be the grid; it hands the panel its camera's driver.
    CameraWgt_DataWidget(int cameraIndex, QWidget *parent);

    int cameraIndex = 0;
    // Content arrangement: 0 stacked, 1 side by side.
    int sideBySide = 0;
    // SysParams.cameraEnabled of this camera.
    bool enabled = true;
    CameraInterface *driver = nullptr;
    CameraWgtBox *box = nullptr;
    QStackedWidget *titleStack = nullptr;
    CammerWidget *cammerWidget = nullptr;
    CameraReportForm *reportForm = nullptr;
    // Camera-view height remembered for the report table (0 none yet).
    int savedHeight = 0;
    QVBoxLayout *panelLayout = nullptr;
    QPushButton *hideButton = nullptr;

    // Puts the camera view and the report table below the title, stacked
    // (0) or side by side (1).
    void arrangeContent(int mode);
    // -1 shows the panel, a camera index shows it only when it is its own.
    void applyLayoutIndex(int index);
    // Title page and report table for the main window's show mode.
    void applyShowMode(int mode);
    CameraWgt_DataWidget_Title_SetROI *showSetRoiTitle();
    CameraWgt_DataWidget_Title *currentTitle() const;

signals:
    void sigChangeCameraLayout(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

class CameraWgtBox : public QMainWindow
{
    Q_OBJECT
public:
    // trainLater: the views' engines are built without their references,
    // which the window then builds aside.
    CameraWgtBox(const QList<CameraInterface *> &drivers, QWidget *parent = nullptr, bool trainLater = false);

    // Vertical splitter of the grid rows; each row a horizontal splitter.
    QSplitter *rows = nullptr;
    // The camera shown alone, -1 all cameras.
    int layoutIndex = -1;
    QList<CameraInterface *> drivers;
    QList<CameraWgt_DataWidget *> panels;
    bool trainLater = false;

    // Null outside 0 .. panel count - 1.
    CammerWidget *cammerWidget(int index) const;
    CameraWgt_DataWidget *panel(int index) const;
    // True for -1 (all cameras), else whether that camera is enabled.
    bool isCameraEnabled(int index) const;
    // Lays the enabled panels out in rows.
    void rebuildGrid();
    // Equal column widths and row heights.
    void equalizeSizes();

public slots:
    void slotChangeCameraLayout(int index);
};

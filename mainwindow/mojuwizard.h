#pragma once
// The full-screen main window. It shows the machine cycle (MouldCycle), with
// the camera views, the operator record, the production counters and the
// Modbus result registers, answers what the cycle asks of the cameras, and
// creates the process-wide objects of the user interface at start-up.

#include "app/appglobals.h"
#include "cycle/mouldcycle.h"
#include "inspection/regioneditsession.h"
#include "mainwindow/settingshost.h"
#include "records/operatorrecordstore.h"
#include "uikit/sharedboxes.h"
#include "uikit/touchkithost.h"

#include <QDir>
#include <QList>
#include <QPointF>
#include <QRgb>
#include <QSqlDatabase>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CameraInterface;
class CameraWgtBox;
class CammerWidget;
class CustomIONameWidget;
class DottomDockWidget;
class DrawROIWidget;
class HelpWidget;
class ImagePickForm;
class Edit;
class FloatSlider;
class HardwareConfigurationWidget;
class MenuBtnWidget;
class ModbusServer;
class ReferenceBuilds;
class inputbox;
class tipbox;
class Warnbox;
class TemperatureChartWidget;
class WidgetChangeCamera;
class MainScreenState;

typedef QList<int> chg_WriteData_index;

class MoJuWizard : public QWidget, public TouchKitHost, public SettingsHost, private CycleHost, private CycleCameras, private CyclePictures, private GroupEvaluator, private RegionEditCameras
{
    Q_OBJECT
public:
    // Monitor: the whole start-up (devices, cameras, files, timers).
    // WindowOnly: the window and its shared boxes and keyboards, nothing that
    // touches devices or files (widget tests and tools).
    enum class StartMode { Monitor, WindowOnly };
    explicit MoJuWizard(QWidget *parent = nullptr, StartMode mode = StartMode::WindowOnly);
    ~MoJuWizard() override;

    // The machine cycle this window shows: its state, timers and board.
    MouldCycle *cycle() const { return m_cycle; }
    // The view of each opened camera; null from g_cameraCount on.
    CammerWidget *cameraView(int camera) const override;
    // Camera c's group g: the references of the steps (ReferenceStep bits)
    // built again aside, in force once built; evaluations of the cycle wait
    // for them.
    void requestReferences(int camera, int group, unsigned steps);
    // The camera is switched on: as the camera box shows it, or as the live
    // record says before the box is made.
    bool cameraEnabled(int camera) const;
    // The region editing panel (page 1 of the side menu), the image picker
    // (a top-level window) and the paged settings screen (null while the
    // settings library has installed none), made at start-up.
    DrawROIWidget *regionEditor() const { return m_roiEditor; }
    ImagePickForm *imagePicker() const { return m_imagePicker; }
    QWidget *pagedScreen() const { return m_wizardScreen; }
    // Operator access level: 0 none, 1 user password, 2 advanced code.
    int accessLevel() const { return m_accessLevel; }
    // Where the NG (ng) or OK pictures of a camera's group are kept.
    QDir pictureFolder(int camera, int group, bool ng) const;
    // A press anywhere: the automatic logout and the screen-off timers start
    // again. True when the screen was dark: the press only lights it.
    bool screenPressed();
    // The window repaints 3 s after a region's preview, which takes its hint
    // off the view.
    void clearDrawHintLater();


    // What the operator edits (camera, group, source, tool, zoom) and the
    // save of the edits; the editing panel and the camera views work on it.
    RegionEditSession &editSession() { return m_editSession; }
    const RegionEditSession &editSession() const { return m_editSession; }

    void InsertRecord(const QString &text) override;
    void AddTemperatureValue(int value);
    int CheckOperator();
    bool CheckAdvancedUser() override;

    void FLushAll() override;
    // The end of the program (a service stop, the operator's exit), once:
    // detection stopped with the stopped state's outputs (an open NG review
    // ends as NG: the clamp withheld, the cycle counted, its pictures
    // written), the board sent the last output word, the pictures written,
    // count.txt written, the cameras closed and the databases closed.
    // Returns what was done, for the one log line of the stop.
    QString shutDown() override;

    // The paged screen and the I/O names page, hidden (start-up step; tools
    // and tests without the monitor's start-up may call it), made by the
    // factory the settings library installed (SettingsHost).
    void createPagedScreen();
    void RefreshCameraPanels() override;
    void SetShowMode(int mode);
    void ApplyFrameRate() override;
    void CloseCameras();
    void PublishCounters();
    void PublishTemperatures();
    void UpdateReportForms();
    // A drag on the zoomed camera shown alone moves the picture with it.
    void panBy(int x, int y);
    void setZoomSliderVisible(bool visible);

    // The touch kit's field is m_activeEdit.
    Edit *activeField() const override { return m_activeEdit; }
    void setActiveField(Edit *field) override { m_activeEdit = field; }
    // A dark screen is lit and the screen-off timer starts again.
    void wakeScreen() override;

public slots:
    // The visible camera titles follow the cycle's state.
    void refreshTitles();
    void MScale(double value);
    void MScaleSetToMin();
    void ChangeCammer();
    void SlotCheckDate();
    void SlotDrawHint();
    void TimerLogout();
    void TimerLCD();
    void ClearRecord() override;
    void SlotStartStop();
    void SlotAdjustArea();
    // Re-sampling: every template is taken anew by the next evaluations;
    // after the last one the area check opens (CheckArea), which the
    // editing panel's return ends (MouldCycle::areaCheckEnded).
    void SlotReTrain();
    void CheckArea(bool flag);
    void CheckArea() { CheckArea(false); }
    void SlotShowAlarmImgae();
    void SlotHelp();
    void SlotSystemPara();
    void SlotTemperatureChart();
    void SlotShowStatisticsWidget();
    void SlotManualTrig(int detect);
    void SlotReturn();
    void SlotFPS();
    void CountRead();
    void CountWrite();
    void SlotModbusDataChange(chg_WriteData_index indexes);

private:
    // What a settings page asks of the window besides the methods above.
    QWidget *hostWidget() override { return this; }
    int shownCamera() const override { return m_editSession.selectedCamera(); }
    void showCamera(int camera) override;
    bool lensOptimizedAtStart() const override;
    QDir recordFolder() const override { return m_recordDir; }
    QSqlDatabase todaysRecord() const override { return m_dbRecord; }
    void endAdvancedAccess() override;
    void releaseKeyboardField() override;
    void zeroCounters(const QString &recordText, bool publishNow) override;
    bool savesRawFrames() const override { return m_saveRawFrames; }
    void setSavesRawFrames(bool on) override { m_saveRawFrames = on; }
    MouldCycle *machineCycle() override { return m_cycle; }
    void showCameraOrder() override;
    void showIoNames() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Hides the shared keyboards on a press anywhere else.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pieces of a camera's evaluation (its steps 1-2, 3, 4-5, 6, 8 and
    // 9).
    CammerWidget *beginEvaluation(int camera, int detect);
    void completeResampling(CammerWidget *view, int detect);
    void evaluateFront(CammerWidget *view, int detect);
    void showInspected(CammerWidget *view);
    void setResultCamera(int camera);
    void keepNgFrame(int camera, int detect);
    void finishEvaluation(CammerWidget *view);

    void createSharedBoxesAndKeyboards();
    void startMonitor();
    void showStartupWarning(const QString &text, std::function<void()> confirmed);
    void buildLayout(const QList<CameraInterface *> &drivers);
    void connectMenu();
    // The editing panel, the image picker and the help viewer.
    void createEditingScreens();
    // The caption of what the selected view shows, on the picture titles.
    void showPictureInfo(const QString &text);
    void createZoomSlider();
    // The picture moved with a drag: repainted, the slider kept.
    void showPanned();
    void startPictureWriter();
    // The paged settings screen or the region editing panel is open.
    bool editingScreenVisible() const;
    // Also the camera-order dialog or the I/O names page.
    bool childScreenVisible() const;
    void switchParameterGroup(int index);
    void setLampPattern(int line1, int line0);

    // What the cycle asks of the window.
    const SysParams *cycleParams() const override;
    int cycleCameraCount() const override;
    int cycleGroupCount() const override;
    bool cameraResult(int camera, int group, CameraResult *result) const override;
    void setResultRegister(int address, int value) override;
    void blinkCameraAlarm(int camera) override;
    void clearResults() override;
    void setLamps(int line1, int line0) override;
    bool resultDisplayAllowed() const override;
    void showResult() override;
    void openReview() override;
    // What the window shows of the cycle, connected to its signals.
    void showReviewOpened();
    void showReviewClosed();
    void showCycleCounted();
    void picturesDone(bool cavity) override;
    // The result pictures on the camera views, for the cycle.
    int picturesKept(bool ok) const override;
    void composePicture(int camera, int group, bool ok) override;
    void countPicture(int hour, int camera, int group, bool ok) override;
    void markPicture(int camera, int group, bool ok) override;
    void handOff(const QVector<Ready> &pictures) override;
    void detectionStopped() override;
    void cycleMessage(CycleMessage message, bool shown) override;
    void cameraStalled(int camera, bool stalled) override;
    void startingCycle(int pos) override;
    void newCycleRecord() override;
    void publishTemperatures() override;
    void updateReportForms() override;
    void reviewRecheckAsked() override;
    void reviewRecheckDone() override;
    void retrainStep(int camera, int group, RetrainStep step) override;
    bool referencesPending(int camera, int group) const override;

    // Each camera slot as the cycle asks for it, from its view.
    bool present(int camera) const override;
    void whiteBalanceOnce(int camera) override;
    void grabFrame(int camera) override;
    bool connected(int camera) const override;
    int framesGrabbed(int camera) const override;
    bool simulated(int camera) const override;
    void loadNextPicture(int camera) override;
    bool skipped(int camera, int group) const override;
    void skip(int camera, int group) override;
    void forgetSkip(int camera, int group) override;
    void showCountdown(int camera) override;
    void keepRetrainPicture(int camera, int group) override;

    // Each camera's steps of a group's evaluation, as the cycle runs them;
    // side by side, the results, outputs and everything handed on come in
    // camera order, as the one-after-the-other evaluation gives them.
    void groupStarting(const QList<int> &cameras, int group) override;
    void groupFinished(int group) override;
    bool evaluateInOrder(int camera, int group, CameraResult *result) override;
    bool beginAside(int slot, int camera, int group) override;
    void startAside(int group) override;
    bool needsCallingThread(int slot, int camera, int group) override;
    bool alignsFrames(int slot, int camera, int group) override;
    void prepareAside(int slot, int camera, int group, bool callingThread) override;
    void evaluateAside(int slot, int camera, int group) override;
    CameraResult handOnAside(int slot, int camera, int group) override;

    // Tests reach the window's parts through tests/mainwindow/mainwindowaccess.h.
    friend class MainWindowAccess;

    CameraWgtBox *m_cameraBox = nullptr;
    // The view of each opened camera; entries from g_cameraCount on are null.
    CammerWidget *m_cameraViews[8] = {};
    DottomDockWidget *m_bottomDock = nullptr;
    MenuBtnWidget *m_sideMenu = nullptr;
    // The region editing panel, the image picker and the help viewer, made
    // with the layout.
    DrawROIWidget *m_roiEditor = nullptr;
    ImagePickForm *m_imagePicker = nullptr;
    HelpWidget *m_helpViewer = nullptr;
    // Made on the first opening and kept for the whole run.
    TemperatureChartWidget *m_temperatureChart = nullptr;
    ModbusServer *m_modbusServer = nullptr;
    MouldCycle *m_cycle = new MouldCycle(this);
    // NG ([0]) and OK ([1]) picture folder of each camera and group.
    QDir m_alarmDirs[8][8][2];
    QDir m_statisticsDir;
    QDir m_recordDir;
    // Day "yyyy-MM-dd" of the open RECORD.db.
    QString m_recordDay;

    QTimer *m_logoutTimer = nullptr;
    QTimer *m_backlightTimer = nullptr;
    QTimer *m_checkDateTimer = nullptr;
    QTimer *m_fpsTimer = nullptr;
    QTimer *m_drawHintTimer = nullptr;

    // 1 while the backlight is off.
    int m_backlightOff = 0;
    int m_accessLevel = 0;
    bool m_saveRawFrames = false;
    QSqlDatabase m_dbRecord;   // readers of today's record (GUI thread)
    // The writer of RECORD.db; made with m_dbRecord at construction.
    std::unique_ptr<OperatorRecordStore> m_recordStore;
    // Hidden child screens made at start-up: the camera-order dialog, the
    // hardware summary, the paged settings screen the summary leads to and
    // the I/O names page of that screen (null while the settings library
    // has installed no paged screen).
    WidgetChangeCamera *m_cameraOrderDialog = nullptr;
    HardwareConfigurationWidget *m_hardwareSummary = nullptr;
    QWidget *m_wizardScreen = nullptr;
    CustomIONameWidget *m_ioNamePage = nullptr;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    // The field the on-screen keyboards deliver to (null when none).
    Edit *m_activeEdit = nullptr;

    // The views and deferred results of the side-by-side evaluation running,
    // and those of the evaluations it runs inside.
    struct AsideRun;
    std::shared_ptr<AsideRun> m_aside;
    std::vector<std::shared_ptr<AsideRun>> m_outerAside;
    // The cameras' group references built on workers; put in force only
    // while no evaluation runs.
    std::unique_ptr<ReferenceBuilds> m_references;
    // At start-up: every enabled group of every view.
    void requestAllReferences();

    // The cameras as the region-editing session reaches them.
    CameraFrames *editedCamera(int camera) override;
    void rebuildRegionReferences(int camera, int group) override;
    void trainGroup(int camera, int group) override;
    void recordEdit(const QString &text) override { InsertRecord(text); }

    RegionEditSession m_editSession{this};
    FloatSlider *m_zoomSlider = nullptr;

    // The status sent to the publishing link every half second.
    QTimer m_statusTimer;
    KeyboardRenewal m_keyboardRenewal;
    MainScreenState *m_screenState = nullptr;
    int m_fpsBlink = 0;
    bool m_shutDown = false;
};

extern MoJuWizard *g_mainWindow;

// Start-up copies of settings that take effect at the next start.
extern int g_ngImageKeepCount;
extern int g_okImageKeepCount;
extern int g_ioPortIndex;
extern int g_grayChannel;
extern int g_lensOptimization;


// The shared boxes (uikit/messagebox.h, uikit/inputbox.h), made by the
// constructor.
extern Warnbox *g_msgBox;
extern tipbox *g_confirmBox;
extern inputbox *g_passwordBox;


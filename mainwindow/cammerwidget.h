#pragma once
// The view of one camera: the driver, the frames, templates, masks and
// results the inspection engine works on (CameraFrames), the display buffers,
// the inspection engine and the screen. Group-and-region arrays are indexed
// by G = group * 50 + region (0..399).

#include "app/appglobals.h"
#include "camera/camerasupervision.h"
#include "cycle/displaystate.h"
#include "inspection/cameraframes.h"
#include "inspection/regioneditsession.h"
#include "mainwindow/cameraviewcanvas.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class CameraInterface;
class CammerSingleton;
class CammerDetector;
class ColorButton;
class ComboBox;
class QLabel;
class QPainter;
class ROIInterface;
class Slider;
struct SysParams;


// The colour table of every 8-bit image file the program writes: entry i is
// the opaque grey (i, i, i).
const QVector<QRgb> &greyPalette();

// A frame (gap-free rows, 4 bytes a pixel in colour, 1 in grey) as an image
// to write to a file. Qt's writers read an image's rows rounded up to 4
// bytes, so grey rows are copied into an image of that stride (padding 0);
// colour rows are whole words and are used in place.
QImage frameImage(const uint8_t *frame, int width, int height, bool colour);

// The frame a view shows, held as a plain byte vector. Every write access
// (the non-const accessors, an assignment) counts as a change, as
// QImage::bits() does for its cache key, so the view samples it again only
// after one; reads through a const reference do not count.
class DisplayFrame
{
public:
    uint8_t *data() { ++m_version; return m_bytes.data(); }
    const uint8_t *data() const { return m_bytes.data(); }
    uint8_t &operator[](size_t i) { ++m_version; return m_bytes[i]; }
    const uint8_t &operator[](size_t i) const { return m_bytes[i]; }
    void assign(size_t count, uint8_t value) { ++m_version; m_bytes.assign(count, value); }
    DisplayFrame() = default;
    DisplayFrame(const DisplayFrame &) = default;
    DisplayFrame &operator=(const std::vector<uint8_t> &bytes)
    {
        ++m_version;
        m_bytes = bytes;
        return *this;
    }
    // Another frame's version says nothing of this one's.
    DisplayFrame &operator=(const DisplayFrame &other) { return *this = other.m_bytes; }
    size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    std::vector<uint8_t>::const_iterator begin() const { return m_bytes.begin(); }
    std::vector<uint8_t>::const_iterator end() const { return m_bytes.end(); }
    operator const std::vector<uint8_t> &() const { return m_bytes; }
    bool operator==(const std::vector<uint8_t> &bytes) const { return m_bytes == bytes; }
    // Moves on with every write access.
    quint64 version() const { return m_version; }

private:
    std::vector<uint8_t> m_bytes;
    quint64 m_version = 0;
};

class CammerWidget : public QWidget, public CameraFrames
{
    Q_OBJECT
public:
    // The driver is created and opened by the camera registry; the view owns
    // it from here on. A view without a driver only holds its buffers (tools
    // and tests fill them with allocateBuffers).
    // trainLater: the engine is made without its groups' references (see
    // CammerDetector::TrainLater).
    CammerWidget(QWidget *parent, int cameraIndex, CameraInterface *driver, bool trainLater = false);
    ~CammerWidget() override;

    // The region-editing session the view shows and edits for (the window's);
    // without one the view shows live frames and edits nothing.
    void setEditSession(RegionEditSession *session) { m_editSession = session; }
    RegionEditSession *editSession() const { return m_editSession; }

    // The engine's buffers, then the display buffers and the recent frames.
    void allocateBuffers(int width, int height, bool colour, int templateGroups = 8) override;

    // Frames from the driver. True when the driver delivered a new frame.
    bool GrabFrame();

    // Camera settings from the working (true) or live (false) record.
    void ApplyExposure(bool working);
    void ApplyGain(bool working);
    void ApplySharpness(bool working);
    void ApplyContrast(bool working);
    void ApplyGamma(bool working);
    void ApplyMirror(bool working);
    void ApplyWideDynamicRange(bool working);
    void ApplyTriggerMode(bool on);
    void WhiteBalanceOnce();
    void ReadCameraDefaults();
    void RestartGrab();
    void StopGrab();
    void CloseCamera();
    // Every setting from the live record, in the fixed order, with a stop
    // and start of grabbing (construction and reconnect).
    void ApplyCameraSettings();
    // Temperature of a region from a thermal driver; an empty object when
    // the driver gave no JSON object.
    QJsonObject QueryTemperature(int group, int region);
    // Thermal views: hands the live region set to the driver.
    void UpdateMeasureObjects();

    // Template and ignore-mask files ("./cammer<camera><group>/...", both
    // numbers 1-based).
    QString templateFileName(int group, int slot) const;
    QString ignoreMaskFileName(int group) const;
    void LoadTemplates();
    void LoadIgnoreMasks();
    // Writes the template slot to its file (32-bit with colour output, else
    // 8-bit with the grey table). False when it could not be written.
    bool SaveTemplateImage(int group, int slot);
    void SaveIgnoreMask(int group);
    // The slot a new template of the group goes into: the lowest free one
    // (marked used and counted), or with every slot in use the slot of the
    // oldest template file other than slot 0. -1 when the group has no slot
    // besides slot 0.
    int TakeNewTemplateSlot(int group);

    // The normal painting of the view (frame; overlays with region editing).
    void paintContent(QPainter &painter);
    // The session's zoom centre from a press or move on the camera shown
    // alone.
    void mapToZoomCentre(int x, int y);

    // Region editing on the edit set (template source only).
    // Removes a region of the edit group; clears the group's ignore mask
    // inside its rectangle and writes the mask file.
    void DeleteRoi(int region);
    // Ends any drawing and clears the selection and the tool.
    void ClearEditState();
    // Edit masks from the live masks, and back (the groups the station copy
    // derives are left out of the way back).
    void ResetEditMasks();
    void CommitEditMasks();
    // The selected shape of the edit group, or null.
    ROIInterface *findSelectedRoi() const;
    // The first region of the edit group, from the selection on, under the
    // point; -1 none.
    int hitTest(const QPoint &point) const;
    int defaultFuncType() const;
    // Places, fills and shows or hides the region parameter panel.
    void RefreshRegionControls();
    // The group being edited (the session's edit group, 0..7).
    int editGroup() const;
    // Vertices of the polygon being drawn; capacity of the store.
    static constexpr int kPolygonCapacity = 8096;

    CameraInterface *driver = nullptr;
    QString driverKey;
    char serialNumber[64] = {};
    bool cameraOpen = false;
    bool grabbing = false;
    bool connected = false;
    bool isThermal = false;

    DisplayFrame displayFrame;
    // 4 x pixelCount, RGB32: the frame-size canvas the result pictures are
    // composed on.
    std::vector<uint8_t> pictureBuffer;
    QImage picture;                      // over pictureBuffer
    // What the screen shows of displayFrame: sampled at the view's pixels,
    // with this paint's marks.
    ViewCanvas screenCanvas;

    CammerDetector *detector = nullptr;

    std::vector<std::vector<uint8_t>> recentFrames[8];  // 3 per group
    int recentFrameCount[8] = {};
    int recentFrameIndex = 0;
    bool resampled[8] = {};
    bool ngHandled[8] = {};
    // The group whose result the operator skipped (-1 none): the values it
    // measured stay shown, marked skipped when it was NG, until the camera
    // evaluates again or the skips are forgotten.
    int heldGroup = -1;
    bool heldSkipped = false;
    std::array<int, 50> heldValues{};
    // Keeps the group's measured values over the reset a skip makes.
    void holdResults(int group, bool skipped);
    void dropHeldResults() { heldGroup = -1; }
    // Puts the held values back after a reset.
    void restoreHeldResults();
    // The region's result was skipped rather than judged.
    bool regionSkipped(int group) const { return heldGroup == group && heldSkipped; }
    // The camera's last result was skipped rather than judged.
    bool resultSkipped() const { return heldGroup >= 0 && heldSkipped; }

    int framesGrabbed = 0;
    qint64 lastFrameTime = 0;
    int framesPerSecond = 0;
    // A connected camera that has sent no frame for several seconds.
    FrameSilence frameSilence;
    int lossCount = 1;
    int blinkState = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    QTimer *alarmTimer = nullptr;
    QTimer *fpsTimer = nullptr;

    // Touch-editing state.
    int selectedRoi = -1;
    int lastSelectedRoi = -1;
    // 0 idle, 1 drawing a new shape, 2 moving, 3 dragging a handle or
    // vertex, 5 new rectangle or circle pressed and not yet dragged.
    int editState = 0;
    bool shapeDragging = false;
    bool polygonActive = false;
    bool touchDown = false;
    int handleIndex = -1;
    QPoint dragStart;
    QPoint dragCurrent;
    QPoint pressPoint;
    ROIInterface *newShape = nullptr;
    std::vector<QPoint> polygonPoints;  // kPolygonCapacity
    int polygonCount = 0;
    QPoint panelAnchor;

    // Region parameter panel.
    int pointIndex = 0;
    // 0 single region with settings, 1 single region moved, 2 all regions.
    int moveMode = 0;
    bool showSecondParams = false;
    Slider *paramSlider = nullptr;
    Slider *lowerSlider = nullptr;
    Slider *upperSlider = nullptr;
    QLabel *funcLabel = nullptr;
    ColorButton *funcButton = nullptr;
    ColorButton *paramSwitch = nullptr;
    ComboBox *outputSelector = nullptr;
    ColorButton *regionSwitch = nullptr;
    ColorButton *pointButton = nullptr;
    ColorButton *stepButtons[4] = {};
    // Up, down, left, right.
    ColorButton *moveButtons[4] = {};
    ColorButton *moveModeButton = nullptr;

signals:
    void click(int cameraIndex);
    // A drag moved the zoomed picture (the session's offset).
    void panned();

public slots:
    // Takes the grabbed frame as template 0 of the group and writes its file.
    void SaveReTrainImage(int group);
    // Once a second: frame rate, loss of the camera and its reconnect.
    void TimerFPS();
    // The operator record of a loss of the camera or of its return (the
    // cycle's stalled stream counts as a loss too).
    void RecordLoss(bool lost);
    // Composes the OK (ok 1) or NG (ok 0) picture of the group into its
    // process-wide slot; the main window queues it for the writer.
    void SaveFailImage(int group, int ok);
    // Writes how an NG was cleared onto the held picture (slot 0 NG, 1 OK).
    void UpdateFailImage(int group, int slot);
    // Blink of the failing pixels while the camera is NG.
    void TimerShowAlarm();

    // The drawn rectangle or circle, or the traced polygon, becomes a region
    // of the edit group.
    void SaveNewROI();
    void SavePolygon();
    // Copy of the selected (or last) region centred on the point.
    void SlotCopyArea(QPoint point);
    // The second station's regions (or the cavity's) from the first's, on
    // the live set.
    void CopyPara();
    // Region parameter panel.
    void SlotMinWH(int value);
    void SlotSensitivity(int value);
    void SlotArea(int value);
    void SlotOutN(int index);
    void SlotChangeFunc();
    void SlotChangeParaShow();
    void SlotChangeObject();
    void SlotAdd10();
    void SlotAdd1();
    void SlotSub1();
    void SlotSub10();
    void SlotSize(int step);
    // The next region under the last pressed point.
    void SlotNextROI();
    void SlotMove(int dx, int dy);
    void SlotMoveT();
    void SlotMoveB();
    void SlotMoveL();
    void SlotMoveR();
    void SlotMoveAll();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The session's picture source (none without a session).
    RegionEditSession::ImageSource imageSource() const
    {
        return m_editSession ? m_editSession->imageSource() : RegionEditSession::NoSource;
    }
    RegionEditSession::DrawTool drawTool() const
    {
        return m_editSession ? m_editSession->drawTool() : RegionEditSession::Select;
    }
    RegionEditSession *m_editSession = nullptr;
    // The record in force for an Apply operation, or null when the camera
    // index has no words in it.
    const SysParams *settingsRecord(bool working) const;
    // displayFrame sampled into the screen canvas, the zoom of the window
    // applied when `zoomed`.
    void fillCanvas(bool zoomed);
    void markFailingPixels(const CammerSingleton &set, int group);
    void drawRegionOverlay(QPainter &painter, const CammerSingleton &set, int group, ShowMode showMode,
                           bool templateSource);
    // Cyan over the ignored pixels inside the regions, and over the
    // previewed pixels of the selected region (template source).
    void markEditingPixels(const CammerSingleton &set, int group);
    void drawSizeHints(QPainter &painter, const CammerSingleton &set, int G, const ROIInterface &shape);
    void drawShapeInProgress(QPainter &painter);
    void drawLegend(QPainter &painter);
    // The parameter panel's widgets, hidden (construction).
    void createRegionControls();
    void hideRegionControls();
    // The image point under a widget position (zoom of the camera shown
    // alone included).
    QPoint imagePointAt(const QPoint &widgetPos) const;
    bool shownAlone() const;
    bool thermalOrSimulated() const;
    // After a region's shape changed: geometry, its edit mask, the anchor.
    void shapeChanged(int region);
    // Selects a region of the edit group (deselecting the others).
    void selectRegion(int region);
    // A new shape stored by the session becomes the selected region.
    void storeNewRegion(ROIInterface *shape);
    // Gives the edit set its eight group lists when it has none yet.
    void ensureEditLists();
    // The group's regions count as full (50); the warning is shown.
    bool warnWhenGroupFull(int group);
    // Preview and the window's size-hint timer after a slider change.
    void previewSelected(bool startHint);
    // A slider of the parameter panel moved: the value into the selected
    // region's word (0 parameter A, 1 lower, 2 upper) as its check packs it.
    void storeSlider(int word, int value);
    // One operator-record entry through the main window.
    void record(const QString &text);
};

// The limit a region label shows: the lower one for similarity, both for
// blobs and temperatures (signed 16-bit), the alarm area for defects without
// details, else the upper one.
QString resultPictureLimitText(int funcType, int lower, int upper, bool details, int alarmArea);

// Where a region label goes: at `wanted`, the place its region's anchor
// gives it, or a line lower (higher where that leaves the picture above
// `bottom`) while its text, `textWidth` wide and `lineHeight` high around
// the box's middle, would cover the text of a label placed before it.
// `placed` holds those texts; this one is added.
QRect placeRegionLabel(const QRect &wanted, int textWidth, int lineHeight, int bottom, QVector<QRect> *placed);

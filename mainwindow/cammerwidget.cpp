#include "mainwindow/cammerwidget.h"

#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "camera/camerainterface.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"

#include <QDebug>

#include <algorithm>
#include <cstring>


CammerWidget::CammerWidget(QWidget *parent, int index, CameraInterface *cameraDriver, bool trainLater)
    : QWidget(parent)
    , CameraFrames(index)
    , driver(cameraDriver)
{
    connected = true;
    lossCount = 1;
    polygonPoints.assign(size_t(kPolygonCapacity), QPoint());
    if (!driver) {
        createRegionControls();
        return;
    }

    driverKey = driver->iid();
    const QByteArray serial = driver->serialNumber().toLocal8Bit();
    std::memset(serialNumber, 0, sizeof(serialNumber));
    std::memcpy(serialNumber, serial.constData(),
                size_t(std::min(serial.size(), int(sizeof(serialNumber)) - 1)));

    // Move events without a pressed button drive the hover cursors.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    cameraOpen = true;

    int width = 0, height = 0;
    driver->imageSize(&width, &height);
    if (width <= 0 || height <= 0) {
        qWarning() << "camera" << cameraIndex + 1 << "reports no frame size:" << width << height;
        width = std::max(width, 0);
        height = std::max(height, 0);
    }
    const bool colour = driver->isColorOutput();
    const int type = driver->cameraType();
    isThermal = (type & CAMERA_THERMAL) != 0;
    isSimulated = type == CAMERA_SIMULATE;

    driver->setDisplayWindow(this);
    ApplyCameraSettings();

    // Templates only for the groups of the machine type: a colour camera's
    // slots are the largest buffers of the program.
    allocateBuffers(width, height, colour, std::clamp(g_detectGroupCount, 1, 8));
    selectedRoi = lastSelectedRoi = -1;
    createRegionControls();
    cameraOk = true;
    blinkState = 0;
    std::fill(std::begin(resampled), std::end(resampled), false);

    LoadTemplates();
    templateIndex = 0;
    recentFrameIndex = 0;
    std::fill(std::begin(recentFrameCount), std::end(recentFrameCount), 0);
    std::fill(std::begin(ngHandled), std::end(ngHandled), false);
    LoadIgnoreMasks();

    liveSingleton = new CammerSingleton(cameraIndex);
    liveSingleton->load(ParameterManager::instance()->paramQuery, this);
    editSingleton = new CammerSingleton(cameraIndex);
    ensureEditLists();
    detector = new CammerDetector(liveSingleton, this, [this] { update(); },
                                  trainLater ? CammerDetector::TrainLater : CammerDetector::TrainNow);

    if (isThermal) {
        registerCammerSingletonMetaType();
        UpdateMeasureObjects();
    }

    if (cameraOpen) {
        grabbing = true;
        driver->startGrab();
    }

    alarmTimer = new QTimer(this);
    connect(alarmTimer, &QTimer::timeout, this, &CammerWidget::TimerShowAlarm);
    fpsTimer = new QTimer(this);
    fpsTimer->setInterval(1000);
    connect(fpsTimer, &QTimer::timeout, this, &CammerWidget::TimerFPS);
    fpsTimer->start();
    moveMode = 0;
    showSecondParams = false;
    show();
}

// Buffers, region sets, engine and driver live until the process ends; the
// shape being drawn is the view's own.
CammerWidget::~CammerWidget()
{
    delete newShape;
    // What the constructor made; the detector reads the live regions.
    delete detector;
    delete editSingleton;
    delete liveSingleton;
}

void CammerWidget::holdResults(int group, bool skipped)
{
    if (group < 0 || group >= 8)
        return;
    heldGroup = group;
    heldSkipped = skipped;
    std::copy_n(roiValues + group * 50, 50, heldValues.begin());
}

void CammerWidget::restoreHeldResults()
{
    if (heldGroup >= 0 && heldGroup < 8)
        std::copy_n(heldValues.begin(), 50, roiValues + heldGroup * 50);
}

void CammerWidget::allocateBuffers(int width, int height, bool colour, int templateGroups)
{
    CameraFrames::allocateBuffers(width, height, colour, templateGroups);
    displayFrame.assign(size_t(frameBytes), 0);
    pictureBuffer.assign(size_t(4) * size_t(pixelCount), 0);
    picture = QImage(pictureBuffer.data(), width, height, width * 4, QImage::Format_RGB32);
    for (int g = 0; g < 8; ++g) {
        recentFrames[g].resize(3);
        for (auto &frame : recentFrames[g]) {
            frame.assign(size_t(frameBytes), 0);
            releaseZeroPages(frame);
        }
        recentFrameCount[g] = 0;
    }
}

// The view's meta-object code lives with the view, not in the library's
// shared moc unit, so programs that use the main window but no view do not
// link the view's dependencies.
#include "moc_cammerwidget.cpp"

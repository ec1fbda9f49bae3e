#pragma once
// The view of one camera: the driver, the frame buffers through which a
// frame travels to the inspection engine and the screen, the templates and
// ignore masks, the live and edit region sets, the inspection engine and the
// results of the last evaluation. Group-and-region arrays are indexed by
// G = group * 50 + region (0..399).

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

class CameraInterface;
class CammerSingleton;
class CammerDetector;

// SysParams.maxTemplateCount taken once by the main window before the views
// are built.
extern int g_maxTemplateCount;

class CammerWidget : public QWidget
{
    Q_OBJECT
public:
    // The driver is created and opened by the camera registry. A view
    // without a driver only holds its buffers (tools and tests fill them).
    CammerWidget(QWidget *parent, int cameraIndex, CameraInterface *driver);
    ~CammerWidget() override;

    // Sizes every frame-sized buffer once (construction steps of the buffers).
    void allocateBuffers(int width, int height, bool colour);

    int cameraIndex = 0;
    CameraInterface *driver = nullptr;
    QString driverKey;
    char serialNumber[64] = {};
    bool cameraOpen = false;
    bool grabbing = false;
    bool connected = false;
    bool isThermal = false;
    bool isSimulated = false;
    bool colorOutput = false;
    int imageWidth = 0;
    int imageHeight = 0;
    int pixelCount = 0;
    int frameBytes = 0;

    std::vector<uint8_t> rawFrame;
    std::vector<uint8_t> alignedFrame;
    std::vector<uint8_t> compensatedFrame;
    std::vector<uint8_t> displayFrame;
    std::vector<uint8_t> grayFrame;      // colour cameras only
    std::vector<uint8_t> pictureBuffer;  // 4 x pixelCount, RGB32
    QImage picture;                      // over pictureBuffer
    std::vector<uint8_t> resultMask;

    std::vector<cv::Mat> liveMasks;      // 400
    std::vector<cv::Mat> editMasks;      // 400

    std::vector<std::vector<uint8_t>> templates[8];  // g_maxTemplateCount per group
    std::vector<int> templateValid[8];
    int templateCount[8] = {};
    int templateIndex = 0;
    std::vector<uint8_t> ignoreMasks[8];

    CammerSingleton *liveSingleton = nullptr;
    CammerSingleton *editSingleton = nullptr;
    CammerDetector *detector = nullptr;

    bool cameraOk = true;
    bool inspectionOk = true;
    bool temperatureOk = true;
    bool roiOk[400] = {};
    int roiValues[400] = {};
    // Per region 100 blocks of 4 ints: block 0 int 0 the box count (for a
    // temperature region ints 0 and 1 the measured point, -1 when not
    // reported); blocks 1..99 the boxes left, top, right, bottom.
    std::vector<std::array<int, 400>> roiFindings;  // 400

    std::vector<std::vector<uint8_t>> recentFrames[8];  // 3 per group
    int recentFrameCount[8] = {};
    int recentFrameIndex = 0;
    bool resampled[8] = {};
    bool ngHandled[8] = {};

    int framesGrabbed = 0;
    qint64 lastFrameTime = 0;
    int framesPerSecond = 0;
    int lossCount = 1;
    int blinkState = 0;
    bool previewShown = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    QTimer *alarmTimer = nullptr;
    QTimer *fpsTimer = nullptr;

signals:
    void click(int cameraIndex);
};

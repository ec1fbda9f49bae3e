#include "mainwindow/cammerwidget.h"

#include <algorithm>

int g_maxTemplateCount = 10;

CammerWidget::CammerWidget(QWidget *parent, int index, CameraInterface *cameraDriver)
    : QWidget(parent)
    , cameraIndex(index)
    , driver(cameraDriver)
{
    liveMasks.resize(400);
    editMasks.resize(400);
    roiFindings.resize(400);
    for (auto &f : roiFindings)
        f.fill(0);
    cameraOk = inspectionOk = temperatureOk = true;
    connected = true;
    lossCount = 1;
}

CammerWidget::~CammerWidget() = default;

void CammerWidget::allocateBuffers(int width, int height, bool colour)
{
    imageWidth = width;
    imageHeight = height;
    pixelCount = width * height;
    colorOutput = colour;
    frameBytes = colour ? 4 * pixelCount : pixelCount;

    grayFrame.assign(colour ? size_t(pixelCount) : 0, 0);
    displayFrame.assign(size_t(frameBytes), 0);
    pictureBuffer.assign(size_t(4) * size_t(pixelCount), 0);
    picture = QImage(pictureBuffer.data(), width, height, width * 4, QImage::Format_RGB32);
    rawFrame.assign(size_t(frameBytes), 0);
    compensatedFrame.assign(size_t(frameBytes), 0);
    alignedFrame.assign(size_t(frameBytes), 0);
    resultMask.assign(size_t(pixelCount), 0);

    const int slotCount = std::max(1, g_maxTemplateCount);
    for (int g = 0; g < 8; ++g) {
        templates[g].assign(size_t(slotCount), std::vector<uint8_t>(size_t(frameBytes), 0));
        templateValid[g].assign(size_t(slotCount), 0);
        templateCount[g] = 0;
        ignoreMasks[g].assign(size_t(pixelCount), 0);
        recentFrames[g].assign(3, std::vector<uint8_t>(size_t(frameBytes), 0));
        recentFrameCount[g] = 0;
    }
}

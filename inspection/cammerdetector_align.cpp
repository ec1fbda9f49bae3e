// Alignment and position compensation of the inspection engine. Until the
// frame aligner and the template locator are built these pass the frame on
// unchanged.

#include "inspection/cammerdetector.h"

#include "mainwindow/cammerwidget.h"

#include <QDebug>

#include <cstring>

namespace {

void copyFrame(const std::vector<uint8_t> &from, std::vector<uint8_t> &to, int frameBytes)
{
    if (frameBytes <= 0 || from.size() < size_t(frameBytes) || to.size() < size_t(frameBytes)) {
        qWarning() << "帧缓冲尺寸不符:" << from.size() << to.size() << frameBytes;
        return;
    }
    std::memcpy(to.data(), from.data(), size_t(frameBytes));
}

} // namespace

void CammerDetector::createAlignmentObjects()
{
    for (int g = 0; g < 8; ++g) {
        aligners[g] = nullptr;
        locators[g] = nullptr;
        locatorSearch[g] = cv::Rect(0, 0, 0, 0);
    }
}

void CammerDetector::releaseAlignmentObjects()
{
}

void CammerDetector::buildAlignReference(int)
{
}

bool CammerDetector::alignFrame(int)
{
    if (view)
        copyFrame(view->rawFrame, view->alignedFrame, view->frameBytes);
    return true;
}

void CammerDetector::initLocator(int)
{
}

void CammerDetector::compensatePosition()
{
    if (view)
        copyFrame(view->alignedFrame, view->compensatedFrame, view->frameBytes);
}

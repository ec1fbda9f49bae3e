// Alignment and position compensation of the inspection engine: the frame
// of a grey camera is registered onto the group's first template (when
// angle correction is on), then moved so that the group's target lies where
// it lay in that template (when motion correction is on).

#include "inspection/cammerdetector.h"

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammersingleton.h"
#include "inspection/framealigner.h"
#include "inspection/imageutils.h"
#include "inspection/inspectionsink.h"
#include "inspection/templatelocator.h"

#include <QDebug>

namespace {

constexpr int kPerGroup = 50;
// Fewer reference keypoints only lower the answer of setReference; the
// reference stays in use.
constexpr int kMinReferenceKeypoints = 300;
constexpr float kMatchConfidence = 0.4f;

cv::Mat greyHeader(std::vector<uint8_t> &buffer, int width, int height)
{
    if (width <= 0 || height <= 0 || buffer.size() < size_t(width) * size_t(height))
        return cv::Mat();
    return cv::Mat(height, width, CV_8UC1, buffer.data());
}

// The rectangle from (W/4, H/4) to the lower-right corner.
cv::Rect lowerRightRect(int width, int height)
{
    return cv::Rect(width / 4, height / 4, 3 * width / 4, 3 * height / 4);
}

// Template slot 0 of the group as an image of the view's size; empty when
// the slot holds no template.
cv::Mat firstTemplate(CameraFrames *view, int g)
{
    if (view->templates[g].empty() || view->templateValid[g].empty() || view->templateValid[g][0] == 0)
        return cv::Mat();
    return greyHeader(view->templates[g][0], view->imageWidth, view->imageHeight);
}

bool rotationAllowed(const SysParams *p)
{
    return p->maxAngle >= 1 && p->maxAngle <= 180;
}

} // namespace

// The aligner and the locator of a group are made when the group first
// gets a reference; until then (and while the group has no first template)
// the group has none, which aligns and compensates nothing, exactly as an
// empty reference and an empty shape model would.
void CammerDetector::createAlignmentObjects()
{
    for (int g = 0; g < 8; ++g) {
        aligners[g] = nullptr;
        locators[g] = nullptr;
        locatorCentreX[g] = locatorCentreY[g] = 0;
        locatorSearch[g] = cv::Rect(0, 0, 0, 0);
    }
}

void CammerDetector::releaseAlignmentObjects()
{
    for (int g = 0; g < 8; ++g) {
        delete aligners[g];
        aligners[g] = nullptr;
        delete locators[g];
        locators[g] = nullptr;
    }
}

void CammerDetector::buildAlignReference(int g)
{
    const std::shared_ptr<GroupReferences> r = prepareReferences(g, AlignStep);
    buildReferences(*r);
    installReferences(*r);
}

void CammerDetector::prepareAlignment(GroupReferences &r)
{
    const int g = r.group;
    if (!g_liveParams || g_liveParams->angleCorrection == 0 || view->colorOutput)
        return;
    r.steps |= AlignStep;
    GroupReferences::Aligning &a = r.align;
    const cv::Mat reference = firstTemplate(view, g);
    if (reference.empty()) {
        // No first template: nothing to register onto.
        a.none = true;
        return;
    }
    if (r.firstTemplate.empty())
        r.firstTemplate = reference.clone();
    a.reference = r.firstTemplate;
    a.width = view->imageWidth;
    a.height = view->imageHeight;
    bool anyRegion = false;
    bool lastUsable = false;
    for (int i = 0; i < regions->regionCount[g]; ++i) {
        if (regions->funcType[g * kPerGroup + i] != FUNC_ANGLE)
            continue;
        anyRegion = true;
        cv::Rect R;
        lastUsable = regionGeometry(g, i, &R, "角度校正区域");
        if (lastUsable)
            a.regions.emplace_back(R, view->liveMasks[size_t(g * kPerGroup + i)].clone());
    }
    a.lowerRight = !anyRegion || !lastUsable;
}

void CammerDetector::buildAlignment(GroupReferences &r)
{
    GroupReferences::Aligning &a = r.align;
    if (a.none)
        return;
    cv::Mat mask = cv::Mat::zeros(a.height, a.width, CV_8UC1);
    for (const GroupReferences::BoxMask &region : a.regions)
        region.second.copyTo(mask(region.first));
    if (a.lowerRight)
        mask(lowerRightRect(a.width, a.height)).setTo(255);
    a.aligner = std::make_unique<FrameAligner>();
    a.aligner->setReference(a.reference, mask, kMinReferenceKeypoints);
}

void CammerDetector::installAlignment(GroupReferences &r)
{
    GroupReferences::Aligning &a = r.align;
    if (!a.none && !a.aligner)
        return;  // not built
    delete aligners[r.group];
    aligners[r.group] = a.aligner.release();
}

bool CammerDetector::alignsFrames(int g) const
{
    return view && g >= 0 && g <= 7 && g_liveParams && g_liveParams->angleCorrection != 0 && !view->colorOutput
           && aligners[g];
}

bool CammerDetector::alignFrame(int g)
{
    if (!view)
        return true;
    // Not registered: the frame stays in the raw buffer.
    view->alignedIn = CameraFrames::RawBuffer;
    const bool align = g >= 0 && g <= 7 && g_liveParams && g_liveParams->angleCorrection != 0 && !view->colorOutput;
    if (!align || !aligners[g])
        return true;
    const cv::Mat frame = greyHeader(view->rawFrame, view->imageWidth, view->imageHeight);
    cv::Mat output = greyHeader(view->alignedFrame, view->imageWidth, view->imageHeight);
    if (!frame.empty() && !output.empty() && aligners[g]->align(frame, output, kMatchConfidence))
        view->alignedIn = CameraFrames::AlignedBuffer;
    return true;
}

void CammerDetector::initLocator(int g)
{
    const std::shared_ptr<GroupReferences> r = prepareReferences(g, LocatorStep);
    buildReferences(*r);
    installReferences(*r);
}

void CammerDetector::prepareLocator(GroupReferences &r)
{
    const int g = r.group;
    if (!g_liveParams || g_liveParams->motionCorrection == -1 || view->colorOutput)
        return;
    r.steps |= LocatorStep;
    GroupReferences::Locating &l = r.locate;
    const int W = view->imageWidth, H = view->imageHeight;
    const cv::Mat first = firstTemplate(view, g);
    if (first.empty()) {
        // No first template: no target to find.
        l.none = true;
        return;
    }

    cv::Rect R;
    cv::Mat mask;
    for (int i = 0; i < regions->regionCount[g]; ++i) {
        if (regions->funcType[g * kPerGroup + i] != FUNC_LOCATE)
            continue;
        // Only the first target region counts, usable or not.
        if (regionGeometry(g, i, &R, "定位区域"))
            mask = view->liveMasks[size_t(g * kPerGroup + i)].clone();
        break;
    }
    if (mask.empty())
        R = lowerRightRect(W, H);  // the whole of it counts: its mask is made by the build
    if (r.firstTemplate.empty())
        r.firstTemplate = first.clone();
    l.target = r.firstTemplate(R);
    l.mask = mask;
    l.centreX = R.x + R.width / 2;
    l.centreY = R.y + R.height / 2;
    l.angle = rotationAllowed(g_liveParams) ? g_liveParams->maxAngle : g_liveParams->motionCorrection;

    const int m = g_liveParams->maxOffset;
    const cv::Rect grown(R.x - m, R.y - m, R.width + 2 * m, R.height + 2 * m);
    const cv::Rect S = grown & cv::Rect(0, 0, W, H);
    l.search = S.empty() ? cv::Rect(0, 0, 0, 0) : S;
}

void CammerDetector::buildLocator(GroupReferences &r)
{
    GroupReferences::Locating &l = r.locate;
    if (l.none)
        return;
    if (l.mask.empty())
        l.mask = cv::Mat(l.target.size(), CV_8UC1, cv::Scalar(255));
    l.locator = std::make_unique<TemplateLocator>();
    l.locator->init(l.target, 0, 0, l.angle, l.centreX, l.centreY, 255, l.mask, 0);
}

void CammerDetector::installLocator(GroupReferences &r)
{
    const int g = r.group;
    GroupReferences::Locating &l = r.locate;
    if (!l.none && !l.locator)
        return;  // not built
    delete locators[g];
    locators[g] = l.locator.release();
    if (l.none) {
        locatorSearch[g] = cv::Rect(0, 0, 0, 0);
        return;
    }
    locatorCentreX[g] = l.centreX;
    locatorCentreY[g] = l.centreY;
    locatorSearch[g] = l.search;
}

void CammerDetector::compensatePosition()
{
    if (!view)
        return;
    // Not moved: the inspection reads the frame where alignment left it.
    view->inspectedIn = view->alignedIn == CameraFrames::RawBuffer ? CameraFrames::RawBuffer
                                                                   : CameraFrames::AlignedBuffer;
    const int g = resultSink()->currentGroup();
    const bool on = g >= 0 && g <= 7 && g_liveParams && g_liveParams->motionCorrection != -1
                    && locators[g] && locators[g]->ready && !view->colorOutput;
    if (!on)
        return;
    const cv::Mat aligned = greyHeader(view->frameBuffer(view->inspectedIn), view->imageWidth, view->imageHeight);
    cv::Mat compensated = greyHeader(view->compensatedFrame, view->imageWidth, view->imageHeight);
    const cv::Rect S = locatorSearch[g];
    if (aligned.empty() || compensated.empty() || S.empty() || (S & cv::Rect(0, 0, aligned.cols, aligned.rows)) != S)
        return;
    // The locator only reads the window: a header, no copy.
    const cv::Mat search = aligned(S);
    int dx = 0, dy = 0;
    double score = 0.0, angle = 0.0;
    if (!locators[g]->locate(search, &dx, &dy, &score, &angle))
        return;
    dx -= S.x;
    dy -= S.y;
    if (!rotationAllowed(g_liveParams))
        shiftImage(aligned, compensated, dx, dy);
    else
        rotateShiftImage(aligned, compensated, cv::Point(dx, dy), cv::Point(locatorCentreX[g], locatorCentreY[g]),
                         angle);
    view->inspectedIn = CameraFrames::CompensatedBuffer;
}

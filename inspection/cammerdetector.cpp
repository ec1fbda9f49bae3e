/*
 * Trains the reference data of a camera's region groups and installs it for the inspection.
 * Training runs in three stages that must keep their order: prepare copies masks, limits and
 * template cut-outs from the view and the region set into a GroupReferences, build computes the
 * models from those copies, and install swaps them into the detector. The constructor and
 * trainGroup run the stages back to back; callers can also run them one by one.
 */
#include "inspection/cammerdetector.h"

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammersingleton.h"
#include "inspection/framealigner.h"
#include "inspection/imageutils.h"
#include "inspection/roishapes.h"
#include "inspection/templatelocator.h"

#include <QDebug>

#include <algorithm>

// -1 means not decided yet, 1 selects the grey conversion and 0 the hue conversion.
int g_startGrayChannel = -1;

int startGrayChannel()
{
    // Decided on the first call and then kept, so that templates are not converted in two
    // different ways when the parameter changes later. Without parameters the choice is 0.
    if (g_startGrayChannel < 0)
        g_startGrayChannel = (g_liveParams && g_liveParams->grayChannel != 0) ? 1 : 0;
    return g_startGrayChannel;
}

namespace {

constexpr int kGroups = 8;
constexpr int kPerGroup = 50;

// Edge thresholds of the single-template band.
constexpr int kEdgeThreshold1 = 100;
constexpr int kEdgeThreshold2 = 150;

cv::Mat headerOver(std::vector<uint8_t> &buffer, int width, int height)
{
    if (width <= 0 || height <= 0 || buffer.size() < size_t(width) * size_t(height))
        return cv::Mat();
    // The Mat shares the buffer's memory and copies nothing: it is valid only while the vector
    // lives and is not reallocated.
    return cv::Mat(height, width, CV_8UC1, buffer.data());
}

} // namespace

CammerDetector::CammerDetector(CammerSingleton *regionSet, CameraFrames *cameraView, std::function<void()> repaintView,
                               Training training)
    : regions(regionSet)
    , view(cameraView)
    , repaint(std::move(repaintView))
    , templateModels(size_t(kGroups * kPerGroup))
    , similarityModels(size_t(kGroups * kPerGroup))
{
    // Created ahead of the early returns below, since the destructor releases them in every case.
    createAlignmentObjects();
    if (!view || !regions) {
        qWarning() << "检测引擎缺少相机视图或区域";
        return;
    }
    // These headers point into the view's buffers, so the view must have allocated them before the
    // detector is constructed.
    rawImage = headerOver(view->rawFrame, view->imageWidth, view->imageHeight);
    compensatedImage = headerOver(view->compensatedFrame, view->imageWidth, view->imageHeight);
    if (training == TrainLater)
        return;
    if (!g_liveParams) {
        qWarning() << "检测引擎缺少参数, 不训练";
        return;
    }
    for (int g = 0; g < kGroups; ++g) {
        if (g_liveParams->detectGroupEnabled[g] == 0)
            continue;
        const std::shared_ptr<GroupReferences> r = prepareReferences(g, AllReferenceSteps);
        buildReferences(*r);
        installReferences(*r);
    }
}

CammerDetector::~CammerDetector()
{
    releaseAlignmentObjects();
}

bool CammerDetector::regionGeometry(int group, int region, cv::Rect *rect, const char *what) const
{
    // Checks that a region can be used for cutting out images. The rectangle is written only on
    // success; callers skip the region otherwise.
    if (group >= regions->shapes.size() || region >= regions->shapes[group].size()) {
        qWarning() << what << "区域缺少形状:" << view->cameraIndex << group << region;
        return false;
    }
    const ROIInterface *shape = regions->shapes[group][region];
    const cv::Rect r(shape->x(), shape->y(), shape->width(), shape->height());
    // A region without area is skipped without a warning.
    if (r.width <= 0 || r.height <= 0)
        return false;
    const cv::Rect image(0, 0, view->imageWidth, view->imageHeight);
    const cv::Mat &mask = view->liveMasks[size_t(group * kPerGroup + region)];
    // The region must lie wholly inside the image: at x 600 with width 50 in a 640 wide image, the
    // intersection is only 40 wide and the region is refused. The mask must match the box exactly,
    // because it is later combined with a cut-out of the group mask pixel by pixel.
    if ((r & image) != r || mask.type() != CV_8UC1 || mask.cols != r.width || mask.rows != r.height) {
        qWarning() << what << "区域超出图像或掩膜不符:" << view->cameraIndex << group << region
                   << r.x << r.y << r.width << r.height << mask.cols << mask.rows;
        return false;
    }
    *rect = r;
    return true;
}

cv::Mat CammerDetector::templateAsGrey(int group, int slot) const
{
    std::vector<uint8_t> &buffer = view->templates[group][size_t(slot)];
    const int w = view->imageWidth, h = view->imageHeight;
    if (buffer.size() < size_t(view->frameBytes) || w <= 0 || h <= 0) {
        qWarning() << "模板缓冲尺寸不符:" << view->cameraIndex << group << slot;
        return cv::Mat();
    }
    // A mono template is returned as a header over the slot itself, without conversion.
    if (!view->colorOutput)
        return cv::Mat(h, w, CV_8UC1, buffer.data());
    if (view->grayFrame.size() < size_t(w) * size_t(h)) {
        qWarning() << "灰度缓冲尺寸不符:" << view->cameraIndex;
        return cv::Mat();
    }
    if (startGrayChannel())
        rgb32ToGray(view->grayFrame.data(), buffer.data(), w, h);
    else
        rgb32ToHue(view->grayFrame.data(), buffer.data(), w, h);
    // Every colour template is converted into the same grayFrame, so the next call overwrites this
    // result; clone whatever has to outlast it.
    return cv::Mat(h, w, CV_8UC1, view->grayFrame.data());
}

GroupReferences::GroupReferences() = default;
GroupReferences::~GroupReferences() = default;

void CammerDetector::trainGroup(int g)
{
    const std::shared_ptr<GroupReferences> r = prepareReferences(g, TrainStep);
    buildReferences(*r);
    installReferences(*r);
}

std::shared_ptr<GroupReferences> CammerDetector::prepareReferences(int g, unsigned steps)
{
    auto r = std::make_shared<GroupReferences>();
    r->group = g;
    // A group out of range yields an object that installReferences refuses by its number.
    if (g < 0 || g >= kGroups || !view || !regions)
        return r;
    // The order of the synchronous steps: each logs what it finds unusable.
    if (steps & AlignStep)
        prepareAlignment(*r);
    if (steps & LocatorStep)
        prepareLocator(*r);
    if (steps & TrainStep)
        prepareTraining(*r);
    return r;
}

void CammerDetector::buildReferences(GroupReferences &r)
{
    if (r.steps & AlignStep)
        buildAlignment(r);
    if (r.steps & LocatorStep)
        buildLocator(r);
    if (r.steps & TrainStep)
        buildTraining(r);
}

void CammerDetector::installReferences(GroupReferences &r)
{
    // After a failed build the group keeps the references it had.
    if (r.group < 0 || r.group >= kGroups || r.failed)
        return;
    if (r.steps & AlignStep)
        installAlignment(r);
    if (r.steps & LocatorStep)
        installLocator(r);
    if (r.steps & TrainStep)
        installTraining(r);
}

void CammerDetector::prepareTraining(GroupReferences &r)
{
    const int g = r.group;
    r.steps |= TrainStep;
    GroupReferences::Training &t = r.train;
    const int w = view->imageWidth, h = view->imageHeight;
    const cv::Mat ignore = headerOver(view->ignoreMasks[g], w, h);
    if (ignore.empty()) {
        // Left untrained: every evaluation of the group reports it.
        qWarning() << "忽略图尺寸不符, 检测组未训练:" << view->cameraIndex << g;
        t.untrained = true;
        return;
    }
    // Cloned because buildTraining stamps regions into the mask and inverts it; the view's own
    // ignore mask must stay as it is.
    t.groupMask = ignore.clone();
    const int count = std::max(0, std::min(regions->regionCount[g], kPerGroup));
    // Ignore regions are gathered in a pass of their own, so they apply to every trained region
    // whatever their order in the group.
    for (int i = 0; i < count; ++i) {
        const int G = g * kPerGroup + i;
        cv::Rect R;
        if (regions->funcType[G] != FUNC_IGNORE || !regionGeometry(g, i, &R, "忽略区域"))
            continue;
        t.ignoreRegions.emplace_back(R, view->liveMasks[size_t(G)].clone());
    }
    for (int i = 0; i < count; ++i) {
        const int G = g * kPerGroup + i;
        const int kind = regions->funcType[G];
        if (kind != FUNC_DEFECT && kind != FUNC_SIMILARITY)
            continue;
        GroupReferences::Training::Region region;
        if (!regionGeometry(g, i, &region.rect, kind == FUNC_DEFECT ? "缺陷区域" : "相似度区域"))
            continue;
        // Skipped regions leave gaps in the list, so each entry carries its region number to find
        // its model slot again.
        region.index = i;
        region.kind = kind;
        region.mask = view->liveMasks[size_t(G)].clone();
        region.lowerLimit = regions->lowerLimit[G];
        t.regions.push_back(std::move(region));
    }
    t.diffMultiple = g_liveParams ? g_liveParams->diffMultiple : 0;
    // Without a region to train, no template is converted and no norm is taken.
    if (t.regions.empty())
        return;

    // The same template slots for every region; each region keeps its box.
    const int slotCount = std::min({g_maxTemplateCount, int(view->templates[g].size()),
                                int(view->templateValid[g].size())});
    // Counts the slots really used, not those visited: with valid flags 1, 0, 1, 1 and a
    // templateCount of 2, slots 0 and 2 are taken and slot 3 is not.
    int used = 0;
    cv::Mat last;
    for (int s = 0; s < slotCount; ++s) {
        if (view->templateValid[g][size_t(s)] == 0)
            continue;
        const cv::Mat image = templateAsGrey(g, s);
        if (image.empty())
            continue;
        last = image;
        // The clone is needed: for a colour camera the image lies in grayFrame, which the next
        // slot overwrites.
        for (GroupReferences::Training::Region &region : t.regions)
            region.templates.push_back(image(region.rect).clone());
        ++used;
        // At least the first valid slot is used, whatever the count says.
        if (used >= view->templateCount[g])
            break;
    }
    // The norm is the last used template's.
    if (!last.empty()) {
        t.hasNorm = true;
        t.norm = cv::norm(last, cv::NORM_L2);
    }
}

void CammerDetector::buildTraining(GroupReferences &r)
{
    GroupReferences::Training &t = r.train;
    // All 50 places start with fresh models, also when the group is untrained, so that installing
    // replaces models of regions that were removed or changed kind.
    t.templateModels.assign(size_t(kPerGroup), TemplateModel());
    t.similarityModels.assign(size_t(kPerGroup), SimilarityModel());
    if (t.untrained)
        return;
    cv::Mat &groupMask = t.groupMask;
    // The whole bounding box is overwritten, corners outside the shape too.
    for (const GroupReferences::BoxMask &ignore : t.ignoreRegions)
        ignore.second.copyTo(groupMask(ignore.first));
    // Before this, non-zero marks ignored pixels; afterwards 255 has become 0 and 0 has become
    // 255, so the mask tells what to inspect. It happens in place, so build a GroupReferences only
    // once.
    cv::bitwise_not(groupMask, groupMask);

    for (GroupReferences::Training::Region &region : t.regions) {
        const cv::Rect &R = region.rect;
        cv::Mat M;
        // Keeps the pixels that are inside the region's shape and not ignored.
        cv::bitwise_and(groupMask(R), region.mask, M);
        TemplateModel &defect = t.templateModels[size_t(region.index)];
        SimilarityModel &similarity = t.similarityModels[size_t(region.index)];
        if (region.kind == FUNC_SIMILARITY)
            similarity.init(R.width, R.height, M.clone());
        else
            defect.init(R.width, R.height, M, TemplateModel::BandMode);
        for (const cv::Mat &image : region.templates) {
            if (region.kind == FUNC_SIMILARITY)
                similarity.addTemplate(image, 1);
            else
                defect.addFrame(image);
        }
        // A defect region without templates is initialised but not learned, while a similarity
        // region is built either way.
        if (region.kind == FUNC_SIMILARITY)
            similarity.build(0);
        else if (!region.templates.empty())
            defect.learn(region.lowerLimit, t.diffMultiple, kEdgeThreshold1, kEdgeThreshold2);
    }
}

void CammerDetector::installTraining(GroupReferences &r)
{
    const int g = r.group;
    GroupReferences::Training &t = r.train;
    // Only buildTraining gives these lists their 50 entries; without the check the swaps below
    // would index past the end.
    if (t.templateModels.size() != size_t(kPerGroup) || t.similarityModels.size() != size_t(kPerGroup))
        return;  // not built
    for (int i = 0; i < kPerGroup; ++i) {
        // Flat index over all groups: group 3, region 7 is 157.
        const size_t G = size_t(g * kPerGroup + i);
        // Swapping moves the new models in without copying; the old ones go into r and are freed
        // along with it.
        std::swap(templateModels[G], t.templateModels[size_t(i)]);
        std::swap(similarityModels[G], t.similarityModels[size_t(i)]);
    }
    if (t.untrained)
        groupMasks[g].release();
    else
        groupMasks[g] = t.groupMask;
    // With no usable template the group's previous norm stays.
    if (t.hasNorm)
        groupNorms[g] = t.norm;
    // Called last, once the group's new models and mask are in place.
    makeWindowMasks(g);
}

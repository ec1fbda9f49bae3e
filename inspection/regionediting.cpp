/*
 * Does the arithmetic of region editing on data the caller owns: choosing a check and its start
 * values, copying and deleting regions, moving masks between the edit and live sets, packing half
 * words, and converting between widget and image positions. What a check allows or starts with is
 * read from the RegionChecks table. A region's data lies in parallel arrays, a mask vector and a
 * shape list, so the functions that copy or delete regions have to treat them in step.
 */
#include "inspection/regionediting.h"

#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/imageutils.h"
#include "inspection/regionchecks.h"
#include "inspection/roishapes.h"

#include <algorithm>
#include <cstdint>

namespace RegionEditing {

namespace {

constexpr int kPerGroup = CammerSingleton::kRegionsPerGroup;

bool validGroup(int g) { return g >= 0 && g < CammerSingleton::kGroups; }

} // namespace

RegionParams newRegionDefaults(int funcType, const SysParams &p, RegionParams current)
{
    const RegionChecks::RegionCheck &check = RegionChecks::regionCheck(funcType);
    return check.defaults(check.newDefaults, p, current);
}

RegionParams changedCheckDefaults(int funcType, const SysParams &p, RegionParams current)
{
    const RegionChecks::RegionCheck &check = RegionChecks::regionCheck(funcType);
    return check.defaults(check.changedDefaults, p, current);
}

bool checkOffered(int funcType, const SysParams &p, bool thermalOrSimulated)
{
    return RegionChecks::regionCheck(funcType).offered(p, thermalOrSimulated);
}

int offeredCheckCount(const SysParams &p, bool thermalOrSimulated)
{
    int count = 0;
    for (const RegionChecks::RegionCheck &check : RegionChecks::all())
        count += check.offered(p, thermalOrSimulated) ? 1 : 0;
    return count;
}

// Walks from the current check round the cycle and stops at the first one offered. The last step
// comes back to the current check, so that one is returned if it is the sole one offered, and also
// when none is.
int nextOfferedCheck(int current, const SysParams &p, bool thermalOrSimulated)
{
    // The cycle: every check a switch can offer, in type order.
    static const std::vector<int> order = [] {
        std::vector<int> types;
        for (const RegionChecks::RegionCheck &check : RegionChecks::all())
            if (check.enabledBy)
                types.push_back(check.type);
        return types;
    }();
    const int n = int(order.size());
    // A type outside the cycle (8 or a damaged value) starts from the front.
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (order[size_t(i)] == current)
            start = i;
    for (int step = 1; step <= n; ++step) {
        const int type = order[size_t((start + step + n) % n)];
        if (checkOffered(type, p, thermalOrSimulated))
            return type;
    }
    return current;
}

int defaultFuncType(const CammerSingleton &set, int group, const SysParams &p, bool thermalOrSimulated)
{
    if (validGroup(group)) {
        const int count = std::clamp(set.regionCount[group], 0, kPerGroup);
        if (count > 0)
            return set.funcType[group * kPerGroup + count - 1];
    }
    for (const RegionChecks::RegionCheck &check : RegionChecks::all())
        if (check.firstRegionChoice && check.offered(p, thermalOrSimulated))
            return check.type;
    return FUNC_DEFECT;
}

void copyRegionGroup(CammerSingleton &set, std::vector<cv::Mat> &masks, int from, int to)
{
    // from == to must be refused, because the target's shapes are cleared before the source's are
    // read.
    if (!validGroup(from) || !validGroup(to) || from == to || from >= set.shapes.size() || to >= set.shapes.size())
        return;
    set.regionCount[to] = set.regionCount[from];
    clearROIList(set.shapes[to]);
    for (const ROIInterface *shape : set.shapes[from]) {
        ROIInterface *copy = cloneROIShape(shape);
        copy->updateGeometry();
        copy->setSelected(false);
        set.shapes[to].append(copy);
    }
    if (masks.size() < size_t(CammerSingleton::kRegions))
        masks.resize(size_t(CammerSingleton::kRegions));
    // The slots past the region count are copied too, so no old mask or limits of the target stay
    // behind the count.
    for (int i = 0; i < kPerGroup; ++i) {
        const int s = from * kPerGroup + i, d = to * kPerGroup + i;
        // clone() gives the copy its own pixels; plain assignment of a cv::Mat would let an
        // in-place change to one group's mask show in the other.
        masks[size_t(d)] = masks[size_t(s)].clone();
        set.shapeType[d] = set.shapeType[s];
        set.paramA[d] = set.paramA[s];
        set.lowerLimit[d] = set.lowerLimit[s];
        set.upperLimit[d] = set.upperLimit[s];
        set.funcType[d] = set.funcType[s];
    }
}

void copyStationRegions(CammerSingleton &set, std::vector<cv::Mat> &masks, int machineType)
{
    // Machine type 0 copies the product group to the mold group; types 1 and 2 copy the left pair
    // 0 and 1 to the right pair 2 and 3. Other types copy nothing.
    if (machineType == 0) {
        copyRegionGroup(set, masks, 0, 1);
    } else if (machineType == 1 || machineType == 2) {
        copyRegionGroup(set, masks, 1, 3);
        copyRegionGroup(set, masks, 0, 2);
    }
}

void resetEditMasks(std::vector<cv::Mat> &editMasks, const std::vector<cv::Mat> &liveMasks, int groupCount)
{
    // Both vectors must already hold 50 masks for each of these groups, as the loop does not check
    // their size.
    const int groups = std::clamp(groupCount, 0, CammerSingleton::kGroups);
    for (int i = 0; i < groups * kPerGroup; ++i)
        editMasks[size_t(i)] = liveMasks[size_t(i)];
}

void commitEditMasks(std::vector<cv::Mat> &liveMasks, const std::vector<cv::Mat> &editMasks, const SysParams &p,
                     int groupCount)
{
    const int groups = std::clamp(groupCount, 0, CammerSingleton::kGroups);
    for (int g = 0; g < groups; ++g) {
        // With syncing on, groups that are copies of others keep their live masks, for machine
        // type 0 only while group 0 is enabled. For type 1 and four groups, masks 0 to 99 are
        // taken over and 100 to 199 stay.
        if (p.syncCavityWithProduct) {
            if (p.machineType == 0 && p.detectGroupEnabled[0] && g % 2 == 1)
                continue;
            if ((p.machineType == 1 || p.machineType == 2) && g >= 2)
                continue;
        }
        for (int i = 0; i < kPerGroup; ++i)
            liveMasks[size_t(g * kPerGroup + i)] = editMasks[size_t(g * kPerGroup + i)];
    }
}

QRect removeRegion(CammerSingleton &set, std::vector<cv::Mat> &masks, int group, int region)
{
    if (!validGroup(group) || group >= set.shapes.size() || region < 0 || region >= set.shapes[group].size()
        || region >= kPerGroup)
        return QRect();
    if (masks.size() < size_t(CammerSingleton::kRegions))
        masks.resize(size_t(CammerSingleton::kRegions));
    const int base = group * kPerGroup;
    // Deleting region 1 of group 1 moves slot 52 to 51 and so on, up to 99 to 98. Running
    // downwards instead would spread the last slot over the others.
    for (int i = region; i < kPerGroup - 1; ++i) {
        const int d = base + i, s = d + 1;
        masks[size_t(d)] = masks[size_t(s)];
        set.paramA[d] = set.paramA[s];
        set.lowerLimit[d] = set.lowerLimit[s];
        set.upperLimit[d] = set.upperLimit[s];
        set.funcType[d] = set.funcType[s];
        set.shapeType[d] = set.shapeType[s];
        set.outputNo[d] = set.outputNo[s];
    }
    const int last = base + kPerGroup - 1;
    // After the shift the last slot still shares its pixels with the one before it, so it gets a
    // fresh empty mask.
    masks[size_t(last)] = cv::Mat();
    set.paramA[last] = set.lowerLimit[last] = set.upperLimit[last] = 0;
    set.funcType[last] = set.shapeType[last] = set.outputNo[last] = 0;
    ROIInterface *shape = set.shapes[group].takeAt(region);
    const QRect box = shape ? shape->rect() : QRect();
    delete shape;
    set.regionCount[group] = set.shapes[group].size();
    return box;
}

void clearMaskInRect(std::vector<uint8_t> &mask, int width, int height, const QRect &rect)
{
    if (width <= 0 || height <= 0 || mask.size() < size_t(width) * size_t(height))
        return;
    const QRect box = rect.intersected(QRect(0, 0, width, height));
    // QRect's bottom is the last row inside, hence the <=. On a mask 100 wide, a box from x -5
    // with width 20 clears columns 0 to 14.
    for (int y = box.top(); y <= box.bottom() && !box.isEmpty(); ++y)
        std::fill_n(mask.begin() + std::ptrdiff_t(y) * width + box.left(), box.width(), uint8_t(0));
}

int low16(int word) { return int(int16_t(uint16_t(uint32_t(word) & 0xFFFFu))); }
int high16(int word) { return int(int16_t(uint16_t(uint32_t(word) >> 16))); }
int lowU16(int word) { return int(uint32_t(word) & 0xFFFFu); }

int withLow16(int word, int value)
{
    // Masking the value keeps the sign bits of a negative number out of the upper half: -40 put
    // into 65616 gives 0x0001FFD8, with the upper half still 1.
    return int((uint32_t(word) & 0xFFFF0000u) | (uint32_t(value) & 0xFFFFu));
}

int withHigh16(int word, int value)
{
    return int((uint32_t(word) & 0xFFFFu) | ((uint32_t(value) & 0xFFFFu) << 16));
}

QPoint imagePoint(const QPoint &widgetPos, double offsetX, double offsetY, double factor, float scaleX,
                  float scaleY)
{
    const double f = factor > 0.0 ? factor : 1.0;
    const double sx = scaleX > 0.0f ? double(scaleX) : 1.0;
    const double sy = scaleY > 0.0f ? double(scaleY) : 1.0;
    return QPoint(int((widgetPos.x() - offsetX) / (sx * f)), int((widgetPos.y() - offsetY) / (sy * f)));
}

QPointF zoomCentre(int x, int y, double offsetX, double offsetY, double factor, int imageWidth, int imageHeight,
                   int viewWidth, int viewHeight)
{
    const double f = factor > 0.0 ? factor : 1.0;
    if (viewWidth <= 0 || viewHeight <= 0)
        return QPointF();
    return QPointF(int((x - offsetX) * imageWidth / (viewWidth * f)),
                   int((y - offsetY) * imageHeight / (viewHeight * f)));
}

QPointF viewPoint(const QPointF &imagePoint, double offsetX, double offsetY, double factor, float scaleX,
                  float scaleY)
{
    const double f = factor > 0.0 ? factor : 1.0;
    const double sx = scaleX > 0.0f ? double(scaleX) : 1.0;
    const double sy = scaleY > 0.0f ? double(scaleY) : 1.0;
    return QPointF(offsetX + imagePoint.x() * sx * f, offsetY + imagePoint.y() * sy * f);
}

void moveShapeInside(ROIInterface &shape, int dx, int dy, int imageWidth, int imageHeight)
{
    // The clamp works on the box; a polygon's box follows its vertices, so
    // the clamped shift is worked out first and applied to the shape.
    QRect target = shape.rect().normalized().translated(dx, dy);
    clampRectToImage(target, imageWidth, imageHeight, true);
    const QPoint shift = target.topLeft() - shape.rect().normalized().topLeft();
    shape.moveBy(shift.x(), shift.y(), imageWidth, imageHeight);
    if (shape.typeId() != 2) {
        QRect &box = shape;
        clampRectToImage(box, imageWidth, imageHeight, true);
    }
    shape.updateGeometry();
}

// Refuses a move instead of shortening it. In an image 640 wide, a box at 600 with width 30 may go
// 6 to the right, ending at 636, but not 7.
bool polygonMoveAllowed(const QRect &box, int dx, int dy, int imageWidth, int imageHeight)
{
    const QRect moved = box.translated(dx, dy);
    return moved.left() > 2 && moved.top() > 2 && moved.left() + moved.width() <= imageWidth - 4
           && moved.top() + moved.height() <= imageHeight - 4;
}

// Tries below the region, then above it, then settles at the limit. Screen height 1080 makes the
// limit 910: with scale 1 and a panel of 300, a region from 100 to 300 gives 305, one from 500 to
// 800 gives 200, and one from 100 to 900 gives 610.
int regionPanelTop(const QRect &region, float scaleY, int panelHeight, int screenHeight)
{
    const int limit = screenHeight - 170;
    const int below = int(float(region.y() + region.height()) * scaleY);
    if (below + panelHeight < limit)
        return below + 5;
    const int regionTop = int(float(region.y()) * scaleY);
    if (panelHeight < regionTop)
        return regionTop - panelHeight;
    return limit - panelHeight;
}

} // namespace RegionEditing

#pragma once
// The arithmetic of region editing, free of widgets: default parameters by
// check, the checks an operator is offered, the copy of a station's regions,
// the removal of a region with the shift of the per-region arrays, the
// packed 16-bit halves of temperature parameters, the zoom centre of a touch
// and the placement of the region parameter panel. The camera view calls
// these; tests call them directly.

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

class CammerSingleton;
class ROIInterface;
struct SysParams;

namespace RegionEditing {

// Parameter A and the two limits of one region.
struct RegionParams {
    int paramA = 0;
    int lower = 0;
    int upper = 0;
};

// The first region of a group (nothing to copy from) gets these values for
// its check; values a check leaves unchanged stay as given.
RegionParams newRegionDefaults(int funcType, const SysParams &p, RegionParams current);
// A region whose check is switched gets these; they differ from a new
// region's only for the white-spot count.
RegionParams changedCheckDefaults(int funcType, const SysParams &p, RegionParams current);

// Whether a check is switched on for this camera (the temperature check only
// on thermal or simulated cameras; "no check" is never offered).
bool checkOffered(int funcType, const SysParams &p, bool thermalOrSimulated);
// How many checks the operator can choose between.
int offeredCheckCount(const SysParams &p, bool thermalOrSimulated);
// The check after `current` in the operator's cycle 0, 1, 2, 3, 4, 5, 6, 7,
// 9, 10 (8 skipped), among the offered ones; `current` when none is offered.
int nextOfferedCheck(int current, const SysParams &p, bool thermalOrSimulated);
// The check of a new region: that of the group's last region, else the first
// offered of blob, black area, white area, similarity, white count, then the
// temperature alarm (thermal or simulated cameras), else defect.
int defaultFuncType(const CammerSingleton &set, int group, const SysParams &p, bool thermalOrSimulated);

// Group `to` becomes a copy of group `from`: count, cloned unselected
// shapes, masks, shape types, parameter A, limits and checks. Output numbers
// and group values stay.
void copyRegionGroup(CammerSingleton &set, std::vector<cv::Mat> &masks, int from, int to);
// The copy of a station's regions: machine type 0 group 0 onto 1; types 1
// and 2 group 1 onto 3, then 0 onto 2; other types nothing.
void copyStationRegions(CammerSingleton &set, std::vector<cv::Mat> &masks, int machineType);

// The edit masks of the first groupCount groups from the live masks.
void resetEditMasks(std::vector<cv::Mat> &editMasks, const std::vector<cv::Mat> &liveMasks, int groupCount);
// And back, leaving out the groups the station copy derives from their
// source group.
void commitEditMasks(std::vector<cv::Mat> &liveMasks, const std::vector<cv::Mat> &editMasks, const SysParams &p,
                     int groupCount);

// Removes region `region` of the group: the later ones move down by one
// (mask, parameter A, limits, check, shape type, output number), the shape is
// deleted, the count becomes the list size. Returns the removed shape's
// bounding rectangle (null when the index is out of range).
QRect removeRegion(CammerSingleton &set, std::vector<cv::Mat> &masks, int group, int region);
// Zeroes the pixels of an 8-bit image of width x height inside rect.
void clearMaskInRect(std::vector<uint8_t> &mask, int width, int height, const QRect &rect);

// Halves of a packed word: low 16 bits and high 16 bits, signed.
int low16(int word);
int high16(int word);
// Low 16 bits unsigned (the emissivity).
int lowU16(int word);
int withLow16(int word, int value);
int withHigh16(int word, int value);

// Image point under a widget position: (x - ox) / (scale x f), truncated.
QPoint imagePoint(const QPoint &widgetPos, double offsetX, double offsetY, double factor, float scaleX,
                  float scaleY);
// The zoom centre of a press on the camera shown alone, the image point
// under it: (x - ox) * imageWidth / (viewWidth * f), truncated, per axis.
QPointF zoomCentre(int x, int y, double offsetX, double offsetY, double factor, int imageWidth, int imageHeight,
                   int viewWidth, int viewHeight);
// Where an image point lies on a view scaled by (scaleX, scaleY), zoomed by
// factor and shifted by the offsets: the inverse of imagePoint.
QPointF viewPoint(const QPointF &imagePoint, double offsetX, double offsetY, double factor, float scaleX,
                  float scaleY);

// Moves a shape by (dx, dy), held 3 pixels inside the image with its size
// kept (a polygon's vertices move with its box), then updates its geometry.
void moveShapeInside(ROIInterface &shape, int dx, int dy, int imageWidth, int imageHeight);

// Whether a polygon whose bounding box is `box` may move by (dx, dy): the
// moved box keeps its top-left above 2 and its bottom-right at least 4
// pixels inside the right and bottom edges.
bool polygonMoveAllowed(const QRect &box, int dx, int dy, int imageWidth, int imageHeight);

// Top of the region parameter panel on the widget: below the region when the
// panel of height panelHeight fits above the limit (screenHeight - 170),
// else above the region when there is room, else ending at the limit.
int regionPanelTop(const QRect &region, float scaleY, int panelHeight, int screenHeight);

} // namespace RegionEditing

// Region inspection of a camera's detection group, the results it hands on,
// and the region editor's live preview.

#include "inspection/cammerdetector.h"

#include "app/localclock.h"
#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammersingleton.h"
#include "inspection/imageutils.h"
#include "inspection/inspectionsink.h"
#include "inspection/regionchecks.h"
#include "inspection/regionpasses.h"
#include "inspection/roishapes.h"

#include <QDebug>
#include <QJsonObject>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace {

// Regions sit in flat arrays at group * 50 + region: region 3 of group 2 is element 103, and the 8
// groups fill 400 elements.
constexpr int kPerGroup = 50;
// A region's findings hold the box count in element 0 and box j in the four elements from 4 * (j +
// 1). The last box, j = 98, therefore ends at element 399; raising this limit needs a longer
// findings array.
constexpr int kMaxBoxes = 99;

using RegionChecks::Packing;
using RegionChecks::Word;

// A value of a region word where the check table's slider packs it, so the
// panel and the judgement read the same bits.
int slotValue(int kind, Word word, bool secondPage, int stored)
{
    return RegionChecks::unpack(RegionChecks::regionCheck(kind).slot(word, secondPage).packing, stored);
}

// The grey level a whole-word limit stands for in a window: its low byte.
int greyOf(int limit)
{
    return RegionChecks::unpack(Packing::LowByte, limit);
}

// The opening size of a kind (below 1 taken as 1).
int openingSize(int kind, int paramA, const SysParams &p)
{
    int d;
    switch (kind) {
    // A defect region's own size counts while the algorithm details are shown; otherwise the
    // global filter size applies to it.
    case FUNC_DEFECT: d = p.showAlgorithmDetails ? paramA : p.filterSize; break;
    case FUNC_SIMILARITY:
    // An opening of size 1 leaves the image as it is.
    case FUNC_NONE: d = 1; break;
    case FUNC_WHITE_COUNT: d = paramA; break;
    default: d = p.minSpotSize; break;
    }
    return std::max(1, d);
}

// The grey window low..high (both ends included) as a table: 255 inside.
void windowTable(uint8_t table[256], int low, int high)
{
    // A low above high leaves the whole table 0, so no pixel passes. Limits beyond the byte range
    // need no clamping: -5..10 simply passes 0..10.
    for (int v = 0; v < 256; ++v)
        table[v] = (low <= v && v <= high) ? 255 : 0;
}

// The grey window of the grey-window kinds (blob, spot areas, white-spot
// count and any kind without its own check).
void windowRange(int kind, int paramA, int lowerLimit, int *lo, int *hi)
{
    switch (kind) {
    // The two grey limits are packed into one parameter word and may come in either order: 200 and
    // 50 give the window 50..200.
    case FUNC_BLOB: {
        const int first = slotValue(kind, RegionChecks::WordParamA, false, paramA);
        const int second = slotValue(kind, RegionChecks::WordParamA, true, paramA);
        *lo = std::min(first, second);
        *hi = std::max(first, second);
        break;
    }
    // Dark pixels count here: a limit of 60 gives the window 0..60.
    case FUNC_BLACK_AREA:
        *lo = 0;
        *hi = greyOf(lowerLimit);
        break;
    // Bright pixels count here: a limit of 200 gives the window 200..255.
    default:
        *lo = greyOf(lowerLimit);
        *hi = 255;
        break;
    }
}

// Selects the regions whose masks makeWindowMasks prepares ahead. windowMask also builds a mask on
// demand, so a kind left out here would cost time during the evaluation, not change its result.
bool usesWindow(int kind)
{
    return kind != FUNC_DEFECT && kind != FUNC_SIMILARITY && kind != FUNC_NONE && kind != FUNC_TEMPERATURE;
}

// A fraction of the image size as a pixel; a value that is not a number
// counts as the fraction -1.
int pointFromFraction(const QJsonValue &v, int size)
{
    // With a width of 640, the fraction 0.25 gives pixel 160, and a value that is not a number
    // gives -640, which lies outside the image.
    const double f = v.isDouble() ? v.toDouble() : -1.0;
    return int(f * size);
}

} // namespace

void inRangeMask(const cv::Mat &source, cv::Mat &destination, int low, int high)
{
    // The AND of the two inverse thresholds, 255 - s <= 255 - low and
    // s <= high, is the window low <= s <= high; one table look-up per pixel.
    CV_Assert(source.type() == CV_8UC1);
    // One row of 256 bytes is contiguous, so windowTable can fill it through a single row pointer.
    cv::Mat table(1, 256, CV_8UC1);
    windowTable(table.ptr<uint8_t>(), low, high);
    cv::LUT(source, table, destination);
}

void CammerDetector::clearDefectMask(cv::Mat &defectMask)
{
    size_t area = 0;
    for (const cv::Rect &r : m_maskRects)
        area += size_t(r.area());
    // The recorded boxes describe this buffer only if its address is the one they were recorded
    // for. Overlapping boxes are counted twice in the area, which merely favours the full clear.
    // On a mask of 1,000,000 pixels, boxes totalling 400,000 are cleared singly, while 500,000 or
    // more clear the whole mask.
    if (m_maskData == defectMask.data && area < defectMask.total() / 2) {
        for (const cv::Rect &r : m_maskRects)
            defectMask(r).setTo(0);
    } else {
        defectMask.setTo(0);
    }
    m_maskRects.clear();
    m_maskRectZero.clear();
    m_maskData = defectMask.data;
}

// Needs m_plan filled for the coming evaluation. It compares the boxes left by the last writer
// with the planned ones, zeroes those that no region will overwrite, and then replaces the
// recorded list with the planned boxes.
void CammerDetector::prepareDefectMask(cv::Mat &defectMask)
{
    const cv::Rect bounds(0, 0, defectMask.cols, defectMask.rows);
    // For another buffer the recorded boxes say nothing about its pixels, so the whole mask has to
    // be zeroed.
    const bool cleared = m_maskData != defectMask.data;
    if (cleared) {
        defectMask.setTo(0);
    } else {
        // A box this evaluation writes again is overwritten whole; one left
        // all 0 and not overlapped stays 0 until its region writes.
        for (size_t k = 0; k < m_maskRects.size(); ++k) {
            const cv::Rect &r = m_maskRects[k];
            bool rewritten = false;
            for (RegionPlan &plan : m_plan) {
                // Only an identical box counts as rewritten. A region moved from x = 10 to x = 12
                // no longer matches, so its old box is zeroed whole and the strip it has left does
                // not keep old blobs.
                if (plan.blobs && plan.rect == r) {
                    rewritten = true;
                    plan.zeroBefore = plan.zeroBefore || (k < m_maskRectZero.size() && m_maskRectZero[k]);
                }
            }
            // Clipped to the present mask, because OpenCV throws when a sub-rectangle reaches
            // outside its matrix.
            if (!rewritten && !(r & bounds).empty())
                defectMask(r & bounds).setTo(0);
        }
    }
    // Old boxes overlapping a planned one may have left pixels in it.
    for (RegionPlan &plan : m_plan) {
        if (!plan.blobs)
            continue;
        if (cleared) {
            plan.zeroBefore = true;
            continue;
        }
        for (size_t k = 0; k < m_maskRects.size() && plan.zeroBefore; ++k) {
            const bool zero = k < m_maskRectZero.size() && m_maskRectZero[k];
            // An old box counts here even if the loop above has already zeroed it. The price of a
            // false zeroBefore is one extra clear in inspectGroup, whereas true lets a region
            // without pixels skip that clear.
            if (!zero && m_maskRects[k] != plan.rect && !(m_maskRects[k] & plan.rect).empty())
                plan.zeroBefore = false;
        }
    }
    // The old lists may go only now, since both loops above read them. From here on there is one
    // entry per planned blob region, in region order, and maskIndex leads from the plan to its
    // entry.
    m_maskRects.clear();
    m_maskRectZero.clear();
    for (RegionPlan &plan : m_plan) {
        if (!plan.blobs)
            continue;
        plan.maskIndex = int(m_maskRects.size());
        m_maskRects.push_back(plan.rect);
        // Assumed to hold blobs until inspectGroup finds the region empty. If the evaluation is
        // cut short, the entry stays false and the next one does not take the box for zeros.
        m_maskRectZero.push_back(false);
    }
    m_maskData = defectMask.data;
}

void CammerDetector::clearWrittenOverlaps(cv::Mat &defectMask, int region)
{
    const cv::Rect R = m_plan[size_t(region)].rect;
    // Regions run in index order, so only lower indices can have written by now. With an earlier
    // blob box at (0, 0) of 100 x 100 and this one at (80, 80) of 40 x 40, the 20 x 20 pixels from
    // (80, 80) become 0.
    for (int j = 0; j < region; ++j) {
        const RegionPlan &earlier = m_plan[size_t(j)];
        const cv::Rect overlap = earlier.rect & R;
        if (earlier.blobs && !overlap.empty())
            defectMask(overlap).setTo(0);
    }
}

// May be asked only after prepareDefectMask has run for the current plan, because before that
// maskIndex is still -1. The zero flags of lower regions are final by then, as regions are
// evaluated in order.
bool CammerDetector::stillZero(int region) const
{
    const RegionPlan &plan = m_plan[size_t(region)];
    if (!plan.zeroBefore)
        return false;
    for (int j = 0; j < region; ++j) {
        const RegionPlan &earlier = m_plan[size_t(j)];
        if (earlier.blobs && !m_maskRectZero[size_t(earlier.maskIndex)] && !(earlier.rect & plan.rect).empty())
            return false;
    }
    return true;
}

void CammerDetector::makeWindowMasks(int g)
{
    m_windowMasks.resize(size_t(8 * kPerGroup));
    const cv::Rect image(0, 0, view->imageWidth, view->imageHeight);
    const int count = std::max(0, std::min(regions->regionCount[g], kPerGroup));
    // Runs over all 50 slots, not just the regions in use, so that a region removed since the last
    // training does not keep its mask.
    for (int i = 0; i < kPerGroup; ++i) {
        const size_t G = size_t(g * kPerGroup + i);
        // Dropping the entry is what brings a new group mask into effect: windowMask checks the
        // live mask's address and the box, but does not notice that the group mask has changed.
        m_windowMasks[G] = WindowMask();
        if (i >= count || !usesWindow(regions->funcType[G]) || i >= regions->shapes.value(g).size()
            || groupMasks[g].size() != image.size())
            continue;
        const ROIInterface *shape = regions->shapes[g][i];
        const cv::Rect R(shape->x(), shape->y(), shape->width(), shape->height());
        const cv::Mat &regionMask = view->liveMasks[G];
        // Regions the evaluation reports as errors get none.
        if (R.width > 0 && R.height > 0 && (R & image) == R && regionMask.size() == R.size()
            && regionMask.type() == CV_8UC1)
            windowMask(g, i, R);
    }
}

InspectionSink *CammerDetector::resultSink() const
{
    return sink ? sink : InspectionSink::instance();
}

// The returned matrix is a header over a shared buffer and still holds whatever the previous user
// left there. Another call with the same slot reuses the memory, and a larger size may move it, so
// matrices needed at the same time must come from different slots.
cv::Mat CammerDetector::regionBuffer(int which, cv::Size size)
{
    std::vector<uint8_t> &buffer = m_buffers[which];
    const size_t bytes = size_t(std::max(0, size.width)) * size_t(std::max(0, size.height));
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    return cv::Mat(size, CV_8UC1, buffer.data());
}

// Returns whether any pixel passed, which lets inspectGroup skip the opening and the contour
// search for an empty window. For the white-spot count the closing fills narrow gaps first, so
// that a spot broken by them is counted once.
bool CammerDetector::windowPixels(int kind, int paramA, int lowerLimit, const cv::Mat &source, const cv::Mat &mask,
                                  cv::Mat &W)
{
    int lo, hi;
    windowRange(kind, paramA, lowerLimit, &lo, &hi);
    const bool anySet = RegionPasses::window(source, mask, W, lo, hi);
    // A closing keeps every pixel set (its kernel holds its centre) and sets
    // none in an empty image.
    if (kind == FUNC_WHITE_COUNT && anySet)
        cv::morphologyEx(W, W, cv::MORPH_CLOSE, kernel(paramA), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                         cv::morphologyDefaultBorderValue());
    return anySet;
}

// Use the returned reference before asking for another size: growing the list can move its
// elements, and each size above 255 replaces the one kept in m_otherKernel.
const cv::Mat &CammerDetector::kernel(int d)
{
    d = std::max(1, d);
    if (d > 255) {
        m_otherKernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(d, d));
        return m_otherKernel;
    }
    // The size is its own index, so the list needs size + 1 elements; element 0 stays empty
    // because sizes start at 1.
    if (size_t(d) >= m_kernels.size())
        m_kernels.resize(size_t(d) + 1);
    cv::Mat &k = m_kernels[size_t(d)];
    if (k.empty())
        k = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(d, d));
    return k;
}

// The caller must have checked that the box lies inside the group mask and that the live mask has
// its size and type, since the AND throws otherwise. A live mask edited in place keeps its address
// and is not noticed here.
const CammerDetector::WindowMask &CammerDetector::windowMask(int g, int i, const cv::Rect &R)
{
    const size_t G = size_t(g * kPerGroup + i);
    if (m_windowMasks.size() < size_t(8 * kPerGroup))
        m_windowMasks.resize(size_t(8 * kPerGroup));
    WindowMask &w = m_windowMasks[G];
    const cv::Mat &regionMask = view->liveMasks[G];
    // The kept header holds the live mask's buffer: the same address is the
    // same mask.
    if (w.mask.empty() || w.source.data != regionMask.data || w.rect != R) {
        cv::bitwise_and(groupMasks[g](R), regionMask, w.mask);
        // Copying the header shares the pixels instead of duplicating them. While it is held, the
        // buffer is not freed, so a replacement mask cannot turn up at the same address and pass
        // for the old one.
        w.source = regionMask;
        w.rect = R;
        // Only 255 everywhere leaves the AND unchanged (other non-zero
        // values would show in the defect mask).
        cv::Mat other;
        cv::compare(w.mask, 255, other, cv::CMP_NE);
        w.full = cv::countNonZero(other) == 0;
    }
    return w;
}

const QString &CammerDetector::resultKey(int g, int i)
{
    const int c = view->cameraIndex;
    // A changed camera index invalidates all keys at once. The group keys are rebuilt immediately,
    // the region keys at their first use: camera 2, group 1, region 7 becomes "2;1;7". The
    // returned reference holds until the index changes again.
    if (m_keysCamera != c || m_regionKeys.empty()) {
        m_regionKeys.assign(size_t(8 * kPerGroup), QString());
        for (int k = 0; k < 8; ++k)
            m_groupKeys[k] = QStringLiteral("%1;%2").arg(c).arg(k);
        m_keysCamera = c;
    }
    if (i < 0)
        return m_groupKeys[g];
    QString &key = m_regionKeys[size_t(g * kPerGroup + i)];
    if (key.isEmpty())
        key = QStringLiteral("%1;%2;%3").arg(c).arg(g).arg(i);
    return key;
}

// Works in passes: reset the flags, find the grey image, check the geometry of all regions,
// prepare the defect mask, then measure and judge region by region, and finally publish. The
// geometry has to come first because prepareDefectMask must know every box that will be written.
void CammerDetector::inspectGroup(int g)
{
    if (!view || !regions || g < 0 || g >= 8)
        return;
    const int c = view->cameraIndex;
    const int count = std::max(0, std::min(regions->regionCount[g], kPerGroup));
    // Reset before the check for a disabled camera, so that such a camera leaves with good flags
    // instead of those of its last evaluation.
    view->cameraOk = view->inspectionOk = view->temperatureOk = true;
    for (int i = 0; i < count; ++i)
        view->roiOk[g * kPerGroup + i] = true;
    if (!g_liveParams || c < 0 || c >= 8 || g_liveParams->cameraEnabled[c] == 0)
        return;
    const SysParams &p = *g_liveParams;
    InspectionSink *sink = resultSink();

    // Worked on as a copy and handed back at the very end, so an evaluation that throws does not
    // put a half-filled record in force.
    ResultRecord row = sink->currentRecord();
    row.group = g;
    row.detectStart = currentLocalDateTime();

    const int w = view->imageWidth, h = view->imageHeight;
    const size_t pixels = size_t(std::max(0, w)) * size_t(std::max(0, h));
    std::vector<uint8_t> &frame = view->inspectedFrame();
    // Stays empty when a buffer is too small for the image size; the regions that pass the mask
    // checks then end with error -3 instead of reading past the buffer.
    cv::Mat I;
    if (view->colorOutput) {
        // Colour frames take four bytes per pixel: 640 x 480 needs 1,228,800 bytes of frame and
        // 307,200 of grey buffer.
        if (frame.size() >= 4 * pixels && view->grayFrame.size() >= pixels && pixels > 0) {
            if (startGrayChannel())
                rgb32ToGray(view->grayFrame.data(), frame.data(), w, h);
            else
                rgb32ToHue(view->grayFrame.data(), frame.data(), w, h);
            I = cv::Mat(h, w, CV_8UC1, view->grayFrame.data());
        }
    } else if (frame.size() >= pixels && pixels > 0) {
        I = cv::Mat(h, w, CV_8UC1, frame.data());
    }
    // A norm of 0 (group never trained with a template) would scale the
    // frame to black; the frame is used as it is then. normalize scales every
    // pixel by alpha / norm of the whole frame; only the regions are read, so
    // only they are scaled, pixel for pixel the same.
    bool scaleRegions = false;
    double brightnessScale = 1.0;
    if (!I.empty() && p.matchTemplateBrightness && groupNorms[g] > 0) {
        const double norm = cv::norm(I, cv::NORM_L2);
        // With a trained norm of 50000 and a frame norm of 40000 the scale is 1.25: grey 100
        // becomes 125, and 210 saturates at 255. An all-black frame has norm 0 and gets scale 0,
        // which avoids the division.
        brightnessScale = norm > DBL_EPSILON ? groupNorms[g] / norm : 0.0;
        scaleRegions = true;
    }
    const cv::Rect image(0, 0, std::max(0, w), std::max(0, h));
    const cv::Mat &groupMask = groupMasks[g];

    // Every region's geometry first, so that the defect mask is cleared only
    // where no region of this evaluation writes.
    m_plan.assign(size_t(count), RegionPlan());
    for (int i = 0; i < count; ++i) {
        const int G = g * kPerGroup + i;
        const int kind = regions->funcType[G];
        RegionPlan &plan = m_plan[size_t(i)];
        if (kind == FUNC_IGNORE || kind == FUNC_LOCATE || kind == FUNC_ANGLE)
            continue;
        plan.evaluated = true;
        const cv::Mat &regionMask = view->liveMasks[size_t(G)];
        cv::Rect R;
        // A region without a shape keeps an empty box, which the checks below turn into error -3
        // unless a mask error comes first.
        if (i < regions->shapes.value(g).size()) {
            const ROIInterface *shape = regions->shapes[g][i];
            R = cv::Rect(shape->x(), shape->y(), shape->width(), shape->height());
        }
        // The codes end up in the operator record: -1 is a region mask that is absent, of the
        // wrong size or not 8-bit, -2 a group mask that is absent or not of the image's size, -3 a
        // box outside the image or no image at all.
        if (regionMask.rows <= 0 || regionMask.cols <= 0)
            plan.error = -1;
        else if (groupMask.rows <= 0 || groupMask.cols <= 0 || groupMask.size() != image.size())
            plan.error = -2;
        else if (R.width <= 0 || R.height <= 0 || (R & image) != R || I.empty())
            plan.error = -3;
        else if (regionMask.size() != R.size() || regionMask.type() != CV_8UC1)
            plan.error = -1;
        plan.rect = R;
        // These are the regions that own an entry in m_maskRects. The evaluation loop branches on
        // this flag, so a new kind without blobs has to be excluded here too.
        plan.blobs = !plan.error && kind != FUNC_TEMPERATURE && kind != FUNC_SIMILARITY && kind != FUNC_NONE;
    }
    cv::Mat defectMask;
    // Without a large enough result buffer the matrix stays empty, and the regions are still
    // measured, in working memory instead of in the mask.
    if (view->resultMask.size() >= pixels && pixels > 0) {
        defectMask = cv::Mat(h, w, CV_8UC1, view->resultMask.data());
        prepareDefectMask(defectMask);
    }

    // Built fresh: the current record still holds the previous evaluation's lists.
    QList<QList<int>> details;
    QList<int> results;
    details.reserve(count);
    results.reserve(count);
    DetectionResultRecord published;
    published.time = 0;
    published.camera = c;
    published.group = g;
    published.ok = false;
    bool anyEntry = false;

    // Declared outside the try block so that the handler knows which region was being evaluated.
    int i = 0;
    try {
        for (; i < count; ++i) {
            const int G = g * kPerGroup + i;
            const int kind = regions->funcType[G];
            int *findings = view->roiFindings[size_t(G)].data();
            const RegionPlan &plan = m_plan[size_t(i)];
            if (!plan.evaluated) {
                view->roiValues[G] = 0;
                findings[0] = 0;
                continue;
            }
            if (plan.error) {
                view->cameraOk = false;
                sink->insertOperatorRecord(QStringLiteral("REG RUN ERROR = %1, %2, %3").arg(c).arg(g).arg(plan.error));
                continue;
            }

            const cv::Rect R = plan.rect;
            const int P = regions->paramA[G];
            const int Lo = regions->lowerLimit[G];
            const int Up = regions->upperLimit[G];
            cv::Mat L = I(R);
            if (scaleRegions) {
                cv::Mat scaled = regionBuffer(BufScaled, R.size());
                // The target already has the right size and type, so convertTo writes into the
                // working buffer. The frame itself must stay unscaled, because an overlapping
                // region reads the same pixels later.
                L.convertTo(scaled, CV_8U, brightnessScale, 0);
                L = scaled;
            }

            float score = 0;
            int boxCount = 0;
            if (kind == FUNC_TEMPERATURE) {
                const QJsonObject answer = sink->queryTemperature(view, g, i);
                // The fraction is cut off, so 36.9 counts as 36, and an answer without a value
                // counts as 0.
                int value = int(answer.value(QStringLiteral("value")).toDouble());
                // The simulated camera measures nothing: the offset is the test temperature.
                if (view->isSimulated)
                    value += slotValue(kind, RegionChecks::WordParamA, true, P);
                view->roiValues[G] = value;
                sink->addTemperatureValue(value);
                // The pair -1, -1 stands for no measuring point and remains unless the answer
                // carries both coordinates. Element 0 is therefore a coordinate for this kind, not
                // a box count.
                findings[0] = -1;
                findings[1] = -1;
                if (answer.contains(QStringLiteral("point_x")) && answer.contains(QStringLiteral("point_y"))) {
                    findings[0] = pointFromFraction(answer.value(QStringLiteral("point_x")), w);
                    findings[1] = pointFromFraction(answer.value(QStringLiteral("point_y")), h);
                }
            } else if (!plan.blobs) {
                // Similarity and no check leave no blob: the opened image, the
                // value and the boxes are 0, and so is the defect mask at R.
                if (kind == FUNC_SIMILARITY) {
                    cv::Mat none;
                    score = similarityModels[size_t(G)].score(L, none);
                }
                if (!defectMask.empty())
                    clearWrittenOverlaps(defectMask, i);
                findings[0] = 0;
                view->roiValues[G] = 0;
            } else {
                // The scaled image, the window and the opened image are in use together, hence a
                // buffer slot for each.
                cv::Mat W = regionBuffer(BufWindow, R.size());
                // Whether W has any pixel set comes with the pass that makes it.
                bool anySet = false;
                if (kind == FUNC_DEFECT) {
                    // An untrained model leaves the blob image 0.
                    TemplateModel &model = templateModels[size_t(G)];
                    // The working buffer may still hold an earlier region's pixels, so a model
                    // that is not ready or whose comparison fails must leave it zeroed.
                    if (!model.isReady() || !model.compare(L, W, &anySet)) {
                        W.setTo(0);
                        anySet = false;
                    }
                } else {
                    const WindowMask &M = windowMask(g, i, R);
                    anySet = windowPixels(kind, P, Lo, L, M.full ? cv::Mat() : M.mask, W);
                }
                // A header onto the mask's own pixels: what the opening writes here is already the
                // displayed result, with no copy afterwards.
                cv::Mat F = defectMask.empty() ? regionBuffer(BufOpened, R.size()) : defectMask(R);
                if (!anySet) {
                    // Nothing to open or trace: no blobs, no boxes, value 0.
                    if (defectMask.empty() || !stillZero(i))
                        F.setTo(0);
                    // Tells later overlapping regions, and the next evaluation, that this box
                    // holds no blobs.
                    if (!defectMask.empty())
                        m_maskRectZero[size_t(plan.maskIndex)] = true;
                    // The list is a member that outlives the region; left as it was, the previous
                    // region's contours would be measured again below.
                    m_contours.clear();
                } else {
                    // Opened straight into the defect mask, as a box of its own: the
                    // dilation does not read the mask beyond the rectangle, where an
                    // overlapping earlier region left its blobs.
                    cv::morphologyEx(W, F, cv::MORPH_OPEN, kernel(openingSize(kind, P, p)), cv::Point(-1, -1), 1,
                                     cv::BORDER_CONSTANT | cv::BORDER_ISOLATED, cv::morphologyDefaultBorderValue());
                    // The simple chain keeps every corner of a contour: the same areas
                    // and boxes as the full chain, with fewer points.
                    cv::findContours(F, m_contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
                }
                const std::vector<std::vector<cv::Point>> &contours = m_contours;
                int value = 0;
                for (size_t j = 0; j < contours.size(); ++j) {
                    // The sum is cut to an integer after each contour: two areas of 12.5 give 12
                    // and then 24, not 25. contourArea measures the outline through the pixel
                    // centres, so a filled block of 10 x 10 pixels counts 81 and a single pixel 0.
                    value = int(value + cv::contourArea(contours[j]));
                    // Contours beyond the first 99 still add to the area but get no box.
                    if (j < size_t(kMaxBoxes)) {
                        // Contours are relative to the region; adding its corner gives frame
                        // coordinates. The right and bottom edges stored below lie one past the
                        // last pixel.
                        const cv::Rect b = cv::boundingRect(contours[j]) + R.tl();
                        int *box = findings + 4 * (j + 1);
                        box[0] = b.x;
                        box[1] = b.y;
                        box[2] = b.x + b.width;
                        box[3] = b.y + b.height;
                    }
                }
                boxCount = int(std::min(contours.size(), size_t(kMaxBoxes)));
                findings[0] = boxCount;
                view->roiValues[G] = value;
            }

            // Decision.
            const int measured = view->roiValues[G];
            // The region's own upper limit applies while the algorithm details are shown, the
            // global alarm area otherwise. In the judgement only the default case uses it.
            const int limit = p.showAlgorithmDetails ? Up : p.alarmArea;
            bool ng;
            switch (kind) {
            case FUNC_BLOB:
                // Both limits are still good: with 100 and 500, the areas 100 and 500 pass and 501
                // fails.
                ng = measured < Lo || measured > Up;
                break;
            case FUNC_BLACK_AREA:
            case FUNC_WHITE_AREA:
                ng = measured > Up;
                break;
            case FUNC_WHITE_COUNT:
                // Replaces the area stored above by the number of spots, which is taken from the
                // boxes and so stops at 99.
                view->roiValues[G] = boxCount;
                ng = boxCount > Up;
                break;
            case FUNC_SIMILARITY:
                // The score is cut to an integer before it is compared: 79.9 becomes 79 and fails
                // a lower limit of 80.
                view->roiValues[G] = int(score);
                ng = view->roiValues[G] < Lo;
                break;
            case FUNC_TEMPERATURE: {
                const int low = slotValue(kind, RegionChecks::WordLower, false, Lo);
                const int high = slotValue(kind, RegionChecks::WordUpper, false, Up);
                // The order of the two limits does not matter: 60 and 10 accept 10 to 60, both
                // included.
                ng = measured < std::min(low, high) || measured > std::max(low, high);
                break;
            }
            default:
                // When the template shows a bad part, too little difference from it is the alarm.
                // With a limit of 200, an area of 150 fails in that mode and passes in the normal
                // one; exactly 200 passes in both.
                ng = p.templateIsNgImage ? measured < limit : measured > limit;
                break;
            }
            if (ng)
                view->roiOk[G] = false;

            if (kind == FUNC_TEMPERATURE)
                view->temperatureOk = view->temperatureOk && view->roiOk[G];
            else
                view->inspectionOk = view->inspectionOk && view->roiOk[G];
            // With temperatureAlarmNoStop set, a temperature alarm still marks the region and
            // temperatureOk but leaves the camera's overall result alone.
            if (ng && !(kind == FUNC_TEMPERATURE && p.temperatureAlarmNoStop))
                view->cameraOk = false;

            // Entries of the region.
            const int v = view->roiValues[G];
            // Stays empty for the area, count and similarity kinds but is appended all the same,
            // which keeps details and results in step.
            QList<int> detail;
            switch (kind) {
            case FUNC_BLOB:
                detail = {kind, v, Lo, Up, slotValue(kind, RegionChecks::WordParamA, false, P),
                          slotValue(kind, RegionChecks::WordParamA, true, P)};
                break;
            case FUNC_BLACK_AREA:
            case FUNC_WHITE_AREA:
            case FUNC_SIMILARITY:
            case FUNC_WHITE_COUNT: break;
            case FUNC_TEMPERATURE:
                // The records keep the low half of parameter A signed, as the
                // change log shows it.
                detail = {kind, v, slotValue(kind, RegionChecks::WordLower, false, Lo),
                          slotValue(kind, RegionChecks::WordUpper, false, Up), RegionChecks::unpack(Packing::Low16, P)};
                break;
            default: detail = {kind, v, Lo, limit, P}; break;
            }
            // Skipped and faulty regions add nothing, so positions are not region numbers: if
            // region 0 is an ignore region, element 0 belongs to region 1.
            details.append(detail);
            results.append(view->roiOk[G] ? 1 : 0);

            RegionResult entry;
            entry.region = i;
            entry.kind = kind;
            entry.value = measured;
            switch (kind) {
            case FUNC_BLACK_AREA:
            case FUNC_WHITE_AREA:
            case FUNC_WHITE_COUNT: entry.lower = 0; break;
            case FUNC_TEMPERATURE: entry.lower = -1; break;
            default: entry.lower = Lo; break;
            }
            entry.upper = (kind == FUNC_SIMILARITY || kind == FUNC_TEMPERATURE) ? -1 : Up;
            entry.extra = (kind == FUNC_BLOB || kind == FUNC_BLACK_AREA || kind == FUNC_WHITE_AREA
                           || kind == FUNC_SIMILARITY || kind == FUNC_WHITE_COUNT || kind == FUNC_TEMPERATURE)
                              ? -1
                              : P;
            // The camera's state up to this region, not the final one: if the second of three
            // regions fails, the entries carry 1, 0, 0.
            entry.cameraOk = view->cameraOk ? 1 : 0;
            published.regions.insert(resultKey(g, i), entry);
            anyEntry = true;
        }
    } catch (...) {
        // Regions not reached keep nothing of an earlier evaluation.
        if (!defectMask.empty())
            for (int k = i; k < count; ++k)
                if (m_plan[size_t(k)].blobs)
                    defectMask(m_plan[size_t(k)].rect).setTo(0);
        // Rethrown before anything is published, so neither the result nor a record of the broken
        // evaluation reaches the sink from here.
        throw;
    }

    sink->detectResult(resultKey(g, -1), published);
    // The result is published even when it has no regions, but a record is written only if at
    // least one region was judged.
    if (anyEntry) {
        row.regionDetails = details;
        row.regionResults = results;
        row.result = view->cameraOk ? 1 : 0;
        // The two calls below take no arguments, so the finished row has to be put in force before
        // them.
        sink->setCurrentRecord(row);
        sink->appendTemperaturePoints();
        sink->insertRecord();
    }
}

// Measures one region of the edit set in the way inspectGroup does, but judges nothing and hands
// nothing to the sink. The image is read without brightness scaling.
void CammerDetector::previewROI(int g, int r)
{
    if (!view || g < 0 || g >= 8 || r < 0 || r >= kPerGroup)
        return;
    const CammerSingleton *edit = view->editSingleton;
    const int w = view->imageWidth, h = view->imageHeight;
    const size_t pixels = size_t(std::max(0, w)) * size_t(std::max(0, h));

    cv::Mat source;
    if (!view->colorOutput) {
        const int t = view->templateIndex;
        if (t >= 0 && t < int(view->templates[g].size()) && view->templates[g][size_t(t)].size() >= pixels)
            source = cv::Mat(h, w, CV_8UC1, view->templates[g][size_t(t)].data());
    } else if (view->grayFrame.size() >= pixels) {
        source = cv::Mat(h, w, CV_8UC1, view->grayFrame.data());
    }
    cv::Mat defectMask;
    if (view->resultMask.size() >= pixels && pixels > 0) {
        defectMask = cv::Mat(h, w, CV_8UC1, view->resultMask.data());
        // The preview shows a single region, so the blobs of the last evaluation or preview have
        // to go first, even if the region turns out to have no preview.
        clearDefectMask(defectMask);
    }
    const int G = g * kPerGroup + r;
    // Zeroed ahead of the early returns below, so that a region that cannot be previewed does not
    // show an old value.
    view->roiValues[G] = 0;
    view->roiFindings[size_t(G)][0] = 0;
    if (!edit || r >= edit->regionCount[g])
        return;
    const int kind = edit->funcType[G];
    if (kind == FUNC_DEFECT || kind == FUNC_IGNORE || kind == FUNC_LOCATE || kind == FUNC_SIMILARITY
        || kind == FUNC_ANGLE) {
        // These kinds have no live value, but the view is still repainted because the mask and the
        // value have just been cleared.
        if (repaint)
            repaint();
        return;
    }
    if (r >= edit->shapes.value(g).size())
        return;
    const ROIInterface *shape = edit->shapes[g][r];
    const cv::Rect R(shape->x(), shape->y(), shape->width(), shape->height());
    if (R.width <= 0 || R.height <= 0)
        return;
    const cv::Mat &regionMask = view->editMasks[size_t(G)];
    const cv::Mat &groupMask = groupMasks[g];
    const cv::Rect image(0, 0, std::max(0, w), std::max(0, h));
    // Geometry the frame cannot give is not previewed (never an OpenCV throw).
    if ((R & image) != R || source.empty() || groupMask.size() != image.size()
        || regionMask.size() != R.size() || regionMask.type() != CV_8UC1) {
        qWarning() << "区域预览无法计算:" << view->cameraIndex << g << r;
        return;
    }
    const SysParams defaults = [] {
        SysParams s{};
        initSysParamDefaults(&s);
        return s;
    }();
    const SysParams &p = g_liveParams ? *g_liveParams : defaults;
    const int P = edit->paramA[G];

    cv::Mat M;
    // Computed afresh instead of through windowMask, whose entries belong to the live masks and
    // boxes; an edited region would displace the entry the evaluation uses.
    cv::bitwise_and(groupMask(R), regionMask, M);
    cv::Mat F = cv::Mat::zeros(R.size(), CV_8UC1);
    if (kind != FUNC_NONE && kind != FUNC_TEMPERATURE) {
        cv::Mat W = cv::Mat::zeros(R.size(), CV_8UC1);
        windowPixels(kind, P, edit->lowerLimit[G], source(R), M, W);
        cv::morphologyEx(W, F, cv::MORPH_OPEN, kernel(openingSize(kind, P, p)), cv::Point(-1, -1), 1,
                         cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
        if (!defectMask.empty()) {
            F.copyTo(defectMask(R));
            // Recorded so that the next preview or evaluation knows these pixels may be set and
            // clears them.
            m_maskRects.push_back(R);
            m_maskRectZero.push_back(false);
        }
    }
    if (kind != FUNC_TEMPERATURE) {
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(F, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        int value = 0;
        if (kind == FUNC_WHITE_COUNT) {
            // Here the spots are counted from the contours themselves, without the limit of 99
            // boxes.
            value = int(contours.size());
        } else {
            for (const auto &contour : contours)
                value = int(value + cv::contourArea(contour));
        }
        view->roiValues[G] = value;
    }
    view->previewShown = true;
    if (repaint)
        repaint();
}

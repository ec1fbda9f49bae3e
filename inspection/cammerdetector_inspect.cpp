// Region inspection of a camera's detection group, the results it hands on,
// and the region editor's live preview.

#include "inspection/cammerdetector.h"

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammersingleton.h"
#include "inspection/imageutils.h"
#include "inspection/inspectionsink.h"
#include "inspection/roishapes.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPerGroup = 50;
constexpr int kMaxBoxes = 99;

int low16(int v)
{
    return int(int16_t(uint16_t(uint32_t(v) & 0xFFFFu)));
}

int lowByte(int v)
{
    return int(uint32_t(v) & 0xFFu);
}

int secondByte(int v)
{
    return int((uint32_t(v) >> 8) & 0xFFu);
}

// The opening size of a kind (below 1 taken as 1).
int openingSize(int kind, int paramA, const SysParams &p)
{
    int d;
    switch (kind) {
    case FUNC_DEFECT: d = p.showAlgorithmDetails ? paramA : p.filterSize; break;
    case FUNC_SIMILARITY:
    case FUNC_NONE: d = 1; break;
    case FUNC_WHITE_COUNT: d = paramA; break;
    default: d = p.minSpotSize; break;
    }
    return std::max(1, d);
}

// The grey window low..high (both ends included) as a table: 255 inside.
void windowTable(uint8_t table[256], int low, int high)
{
    for (int v = 0; v < 256; ++v)
        table[v] = (low <= v && v <= high) ? 255 : 0;
}

// The grey window of the grey-window kinds (blob, spot areas, white-spot
// count and any kind without its own check).
void windowRange(int kind, int paramA, int lowerLimit, int *lo, int *hi)
{
    switch (kind) {
    case FUNC_BLOB:
        *lo = std::min(lowByte(paramA), secondByte(paramA));
        *hi = std::max(lowByte(paramA), secondByte(paramA));
        break;
    case FUNC_BLACK_AREA:
        *lo = 0;
        *hi = lowByte(lowerLimit);
        break;
    default:
        *lo = lowByte(lowerLimit);
        *hi = 255;
        break;
    }
}

// W := the window of L AND M (W has L's size; it may not be L). OpenCV's
// vectorised range test and AND beat a table look-up per pixel; an empty
// window (lo > hi) gives 0 as the table would.
void windowAndMask(const cv::Mat &L, const cv::Mat &M, cv::Mat &W, int lo, int hi)
{
    if (lo > hi) {
        W.setTo(0);
        return;
    }
    cv::inRange(L, cv::Scalar(lo), cv::Scalar(hi), W);
    cv::bitwise_and(W, M, W);
}

bool usesWindow(int kind)
{
    return kind != FUNC_DEFECT && kind != FUNC_SIMILARITY && kind != FUNC_NONE && kind != FUNC_TEMPERATURE;
}

// A fraction of the image size as a pixel; a value that is not a number
// counts as the fraction -1.
int pointFromFraction(const QJsonValue &v, int size)
{
    const double f = v.isDouble() ? v.toDouble() : -1.0;
    return int(f * size);
}

} // namespace

void inRangeMask(const cv::Mat &source, cv::Mat &destination, int low, int high)
{
    // The AND of the two inverse thresholds, 255 - s <= 255 - low and
    // s <= high, is the window low <= s <= high; one table look-up per pixel.
    CV_Assert(source.type() == CV_8UC1);
    cv::Mat table(1, 256, CV_8UC1);
    windowTable(table.ptr<uint8_t>(), low, high);
    cv::LUT(source, table, destination);
}

void CammerDetector::clearDefectMask(cv::Mat &defectMask)
{
    size_t area = 0;
    for (const cv::Rect &r : m_maskRects)
        area += size_t(r.area());
    if (m_maskData == defectMask.data && area < defectMask.total() / 2) {
        for (const cv::Rect &r : m_maskRects)
            defectMask(r).setTo(0);
    } else {
        defectMask.setTo(0);
    }
    m_maskRects.clear();
    m_maskData = defectMask.data;
}

InspectionSink *CammerDetector::resultSink() const
{
    return sink ? sink : InspectionSink::instance();
}

cv::Mat CammerDetector::regionBuffer(int which, cv::Size size)
{
    std::vector<uint8_t> &buffer = m_buffers[which];
    const size_t bytes = size_t(std::max(0, size.width)) * size_t(std::max(0, size.height));
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    return cv::Mat(size, CV_8UC1, buffer.data());
}

const cv::Mat &CammerDetector::kernel(int d)
{
    d = std::max(1, d);
    if (d > 255) {
        m_otherKernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(d, d));
        return m_otherKernel;
    }
    if (size_t(d) >= m_kernels.size())
        m_kernels.resize(size_t(d) + 1);
    cv::Mat &k = m_kernels[size_t(d)];
    if (k.empty())
        k = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(d, d));
    return k;
}

void CammerDetector::inspectGroup(int g)
{
    if (!view || !regions || g < 0 || g >= 8)
        return;
    const int c = view->cameraIndex;
    const int count = std::max(0, std::min(regions->regionCount[g], kPerGroup));
    view->cameraOk = view->inspectionOk = view->temperatureOk = true;
    for (int i = 0; i < count; ++i)
        view->roiOk[g * kPerGroup + i] = true;
    if (!g_liveParams || c < 0 || c >= 8 || g_liveParams->cameraEnabled[c] == 0)
        return;
    const SysParams &p = *g_liveParams;
    InspectionSink *sink = resultSink();

    ResultRecord row = sink->currentRecord();
    row.group = g;
    row.detectStart = QDateTime::currentDateTime();

    const int w = view->imageWidth, h = view->imageHeight;
    const size_t pixels = size_t(std::max(0, w)) * size_t(std::max(0, h));
    cv::Mat I;
    if (view->colorOutput) {
        if (view->compensatedFrame.size() >= 4 * pixels && view->grayFrame.size() >= pixels && pixels > 0) {
            if (startGrayChannel())
                rgb32ToGray(view->grayFrame.data(), view->compensatedFrame.data(), w, h);
            else
                rgb32ToHue(view->grayFrame.data(), view->compensatedFrame.data(), w, h);
            I = cv::Mat(h, w, CV_8UC1, view->grayFrame.data());
        }
    } else if (view->compensatedFrame.size() >= pixels && pixels > 0) {
        I = cv::Mat(h, w, CV_8UC1, view->compensatedFrame.data());
    }
    // A norm of 0 (group never trained with a template) would scale the
    // frame to black; the frame is used as it is then. normalize scales every
    // pixel by alpha / norm of the whole frame; only the regions are read, so
    // only they are scaled, pixel for pixel the same.
    bool scaleRegions = false;
    double brightnessScale = 1.0;
    if (!I.empty() && p.matchTemplateBrightness && groupNorms[g] > 0) {
        const double norm = cv::norm(I, cv::NORM_L2);
        brightnessScale = norm > DBL_EPSILON ? groupNorms[g] / norm : 0.0;
        scaleRegions = true;
    }
    cv::Mat defectMask;
    if (view->resultMask.size() >= pixels && pixels > 0) {
        defectMask = cv::Mat(h, w, CV_8UC1, view->resultMask.data());
        clearDefectMask(defectMask);
    }
    const cv::Rect image(0, 0, std::max(0, w), std::max(0, h));
    const cv::Mat &groupMask = groupMasks[g];

    // Built fresh: the current record still holds the previous evaluation's lists.
    QList<QList<int>> details;
    QList<int> results;
    DetectionResultRecord published;
    published.time = 0;
    published.camera = c;
    published.group = g;
    published.ok = false;
    bool anyEntry = false;

    for (int i = 0; i < count; ++i) {
        const int G = g * kPerGroup + i;
        const int kind = regions->funcType[G];
        int *findings = view->roiFindings[size_t(G)].data();
        if (kind == FUNC_IGNORE || kind == FUNC_LOCATE || kind == FUNC_ANGLE) {
            view->roiValues[G] = 0;
            findings[0] = 0;
            continue;
        }

        const cv::Mat &regionMask = view->liveMasks[size_t(G)];
        cv::Rect R;
        if (i < regions->shapes.value(g).size()) {
            const ROIInterface *shape = regions->shapes[g][i];
            R = cv::Rect(shape->x(), shape->y(), shape->width(), shape->height());
        }
        int error = 0;
        if (regionMask.rows <= 0 || regionMask.cols <= 0)
            error = -1;
        else if (groupMask.rows <= 0 || groupMask.cols <= 0 || groupMask.size() != image.size())
            error = -2;
        else if (R.width <= 0 || R.height <= 0 || (R & image) != R || I.empty())
            error = -3;
        else if (regionMask.size() != R.size() || regionMask.type() != CV_8UC1)
            error = -1;
        if (error) {
            view->cameraOk = false;
            sink->insertOperatorRecord(QStringLiteral("REG RUN ERROR = %1, %2, %3").arg(c).arg(g).arg(error));
            continue;
        }

        const int P = regions->paramA[G];
        const int Lo = regions->lowerLimit[G];
        const int Up = regions->upperLimit[G];
        cv::Mat L = I(R);
        if (scaleRegions) {
            cv::Mat scaled = regionBuffer(BufScaled, R.size());
            L.convertTo(scaled, CV_8U, brightnessScale, 0);
            L = scaled;
        }
        // The defect and similarity models carry their own masks.
        cv::Mat M = regionBuffer(BufMask, R.size());
        if (usesWindow(kind))
            cv::bitwise_and(groupMask(R), regionMask, M);
        cv::Mat W = regionBuffer(BufWindow, R.size());

        float score = 0;
        int boxCount = 0;
        if (kind == FUNC_TEMPERATURE) {
            const QJsonObject answer = sink->queryTemperature(view, g, i);
            int value = int(answer.value(QStringLiteral("value")).toDouble());
            // The simulated camera measures nothing: the offset is the test temperature.
            if (view->isSimulated)
                value += int(int16_t(uint16_t(uint32_t(P) >> 16)));
            view->roiValues[G] = value;
            sink->addTemperatureValue(value);
            findings[0] = -1;
            findings[1] = -1;
            if (answer.contains(QStringLiteral("point_x")) && answer.contains(QStringLiteral("point_y"))) {
                findings[0] = pointFromFraction(answer.value(QStringLiteral("point_x")), w);
                findings[1] = pointFromFraction(answer.value(QStringLiteral("point_y")), h);
            }
        } else {
            if (kind == FUNC_DEFECT) {
                W.setTo(0);
                TemplateModel &model = templateModels[size_t(G)];
                if (model.isReady())
                    model.compare(L, W);
            } else if (kind == FUNC_SIMILARITY) {
                // The model only reads the image: no copy needed.
                score = similarityModels[size_t(G)].score(L, W);
            } else if (usesWindow(kind)) {
                int lo, hi;
                windowRange(kind, P, Lo, &lo, &hi);
                windowAndMask(L, M, W, lo, hi);
                if (kind == FUNC_WHITE_COUNT)
                    cv::morphologyEx(W, W, cv::MORPH_CLOSE, kernel(P), cv::Point(-1, -1), 1,
                                     cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
            } else {
                W.setTo(0);
            }
            // Opened in a buffer of its own: opened straight into the defect
            // mask, the dilation would read the mask beyond the rectangle,
            // where an overlapping earlier region left its blobs.
            cv::Mat F = regionBuffer(BufOpened, R.size());
            cv::morphologyEx(W, F, cv::MORPH_OPEN, kernel(openingSize(kind, P, p)), cv::Point(-1, -1), 1,
                             cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
            if (!defectMask.empty()) {
                F.copyTo(defectMask(R));
                m_maskRects.push_back(R);
            }
            // The simple chain keeps every corner of a contour: the same
            // areas and boxes as the full chain, with fewer points.
            cv::findContours(F, m_contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
            const std::vector<std::vector<cv::Point>> &contours = m_contours;
            int value = 0;
            for (size_t j = 0; j < contours.size(); ++j) {
                value = int(value + cv::contourArea(contours[j]));
                if (j < size_t(kMaxBoxes)) {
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
        const int limit = p.showAlgorithmDetails ? Up : p.alarmArea;
        bool ng;
        switch (kind) {
        case FUNC_BLOB:
            ng = measured < Lo || measured > Up;
            break;
        case FUNC_BLACK_AREA:
        case FUNC_WHITE_AREA:
            ng = measured > Up;
            break;
        case FUNC_WHITE_COUNT:
            view->roiValues[G] = boxCount;
            ng = boxCount > Up;
            break;
        case FUNC_SIMILARITY:
            view->roiValues[G] = int(score);
            ng = view->roiValues[G] < Lo;
            break;
        case FUNC_TEMPERATURE:
            ng = measured < std::min(low16(Lo), low16(Up)) || measured > std::max(low16(Lo), low16(Up));
            break;
        default:
            ng = p.templateIsNgImage ? measured < limit : measured > limit;
            break;
        }
        if (ng)
            view->roiOk[G] = false;

        if (kind == FUNC_TEMPERATURE)
            view->temperatureOk = view->temperatureOk && view->roiOk[G];
        else
            view->inspectionOk = view->inspectionOk && view->roiOk[G];
        if (ng && !(kind == FUNC_TEMPERATURE && p.temperatureAlarmNoStop))
            view->cameraOk = false;

        // Entries of the region.
        const int v = view->roiValues[G];
        QList<int> detail;
        switch (kind) {
        case FUNC_BLOB: detail = {kind, v, Lo, Up, lowByte(P), secondByte(P)}; break;
        case FUNC_BLACK_AREA:
        case FUNC_WHITE_AREA:
        case FUNC_SIMILARITY:
        case FUNC_WHITE_COUNT: break;
        case FUNC_TEMPERATURE: detail = {kind, v, low16(Lo), low16(Up), low16(P)}; break;
        default: detail = {kind, v, Lo, limit, P}; break;
        }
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
        entry.cameraOk = view->cameraOk ? 1 : 0;
        published.regions.insert(QStringLiteral("%1;%2;%3").arg(c).arg(g).arg(i), entry);
        anyEntry = true;
    }

    sink->detectResult(QStringLiteral("%1;%2").arg(c).arg(g), published);
    if (anyEntry) {
        row.regionDetails = details;
        row.regionResults = results;
        row.result = view->cameraOk ? 1 : 0;
        sink->setCurrentRecord(row);
        sink->appendTemperaturePoints();
        sink->insertRecord();
    }
}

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
        clearDefectMask(defectMask);
    }
    const int G = g * kPerGroup + r;
    view->roiValues[G] = 0;
    view->roiFindings[size_t(G)][0] = 0;
    if (!edit || r >= edit->regionCount[g])
        return;
    const int kind = edit->funcType[G];
    if (kind == FUNC_DEFECT || kind == FUNC_IGNORE || kind == FUNC_LOCATE || kind == FUNC_SIMILARITY
        || kind == FUNC_ANGLE) {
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
    cv::bitwise_and(groupMask(R), regionMask, M);
    cv::Mat F = cv::Mat::zeros(R.size(), CV_8UC1);
    if (kind != FUNC_NONE && kind != FUNC_TEMPERATURE) {
        cv::Mat W = cv::Mat::zeros(R.size(), CV_8UC1);
        int lo, hi;
        windowRange(kind, P, edit->lowerLimit[G], &lo, &hi);
        windowAndMask(source(R), M, W, lo, hi);
        if (kind == FUNC_WHITE_COUNT)
            cv::morphologyEx(W, W, cv::MORPH_CLOSE, kernel(P), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                             cv::morphologyDefaultBorderValue());
        cv::morphologyEx(W, F, cv::MORPH_OPEN, kernel(openingSize(kind, P, p)), cv::Point(-1, -1), 1,
                         cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
        if (!defectMask.empty()) {
            F.copyTo(defectMask(R));
            m_maskRects.push_back(R);
        }
    }
    if (kind != FUNC_TEMPERATURE) {
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(F, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        int value = 0;
        if (kind == FUNC_WHITE_COUNT) {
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

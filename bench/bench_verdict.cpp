// Times the whole verdict of one detection group over 1, 2, 4 and 8
// simulated 1920 x 1080 grey cameras with 20 regions each (defect, blob,
// spot areas, similarity, white-spot count, no check) and a target-location
// region:
// per camera alignment, position compensation and the region inspection,
// with the results handed on camera after camera. Four set-ups: neither
// alignment nor compensation (the frames lie where the template does);
// rotated compensation (maximum angle 30, the factory value, offset 20; each
// camera's frame turned about the target and moved its own way); alignment
// and rotated compensation (the same moved frames); rotated compensation on
// the factory target (no target region: the lower-right 3/4 of the frame,
// +-30 degrees, offset 200; each frame turned about that target's centre
// and moved up and left, as a target flush with the frame's right and
// bottom edges can only move and stay found). Each is run one camera
// after the other and side by side as the cycle runs a group's cameras
// (runSideBySide: one task per camera, and when several of them align, each
// on one thread with OpenCV's loops serial inside it), each engine handing
// its results to a DeferredInspectionSink, replayed in camera order.
// Every camera's frame carries planted defects in a quarter of its regions
// (a spot in a defect region, a patch out of a blob's window, dark and
// bright discs, a half turned negative for similarity, extra white dots);
// the limits are set on the template itself. After the timing every
// verdict (per region and per camera), and the target's position and angle
// the compensation worked with, are checked against what was planted.
// Beside the engine, plain OpenCV doing the same job: cv::SIFT with the
// engine's settings at its working scale, on the engine's feature mask (the
// angle-correction area, here the lower-right rectangle) in the reference
// and the frame, the best-of-two-nearest ratio test at the engine's
// confidence both ways, findHomography (RANSAC, the engine's threshold,
// iterations and confidence) and warpPerspective; a coarse-to-fine
// matchTemplate over the same angles (bench/plainlocator.h, its coarsest
// level turned at teaching as the locator's scan is) and warpAffine;
// the region measurements of bench/plaininspection.h; checked the same way.
// The engine and OpenCV are timed in turns in one loop. Prints the median
// of the runs (ms), the ratio engine / OpenCV and the load average; exits
// non-zero when a verdict, a target position or angle of the engine is wrong.
// Usage: bench_verdict [runs] [last set-up] [first set-up] (set-ups 1 to 4;
// all by default)

#include "app/params/sysparams.h"
#include "bench/loadavg.h"
#include "bench/median.h"
#include "bench/mixedregions.h"
#include "bench/plaininspection.h"
#include "bench/plainlocator.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/deferredinspectionsink.h"
#include "inspection/inspectionsink.h"
#include "inspection/roishapes.h"
#include "inspection/sidebyside.h"
#include "inspection/templatelocator.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"

#include <QJsonObject>

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const int kW = 1920, kH = 1080;

const cv::Point kTargetCentre(kW / 2, kH / 2);
const int kRegions = 20;
// The factory target (no target region): the lower-right 3/4 of the frame.
const cv::Rect kFactoryTarget(kW / 4, kH / 4, 3 * kW / 4, 3 * kH / 4);
const cv::Point kFactoryCentre(kFactoryTarget.x + kFactoryTarget.width / 2,
                               kFactoryTarget.y + kFactoryTarget.height / 2);

// Where a set-up's target lies, and how each camera's frame is moved.
struct Target {
    bool factory = false;
    cv::Rect rect() const
    {
        return factory ? kFactoryTarget
                       : cv::Rect(kTargetCentre.x - 100, kTargetCentre.y - 75, 200, 150);
    }
    cv::Point centre() const { return factory ? kFactoryCentre : kTargetCentre; }
};

struct Camera {
    std::unique_ptr<CameraFrames> view;
    std::unique_ptr<CammerSingleton> regions;
    std::unique_ptr<CammerDetector> engine;
    cv::Mat defective;  // the template with this camera's planted defects
    bool planted[kRegions] = {};
    double angle = 0;   // the camera's turn about the target (model's sense)
    cv::Point shift;    // and its shift
    cv::Point factoryShift;  // its shift in the factory target's set-up
    // The plain OpenCV path's own buffers and references.
    cv::Mat plainAligned, plainCompensated;
    std::vector<PlainRegion> plain;
    bool plainOk[kRegions] = {};
    bool plainCameraOk = true;
    double plainAngle = 0;
    cv::Point plainShift;
};

// A quarter of the regions of each camera, another quarter per camera; the
// no-check regions (every tenth from the seventh) get nothing.
bool plantedIn(int c, int i)
{
    return i % 10 != 6 && (i + c) % 4 == 0;
}

// Per check of the bench: the defect its region must see, drawn into the
// template copy around c (60 pixels below the region's centre, inside a
// ring's band as well as a rectangle), and its limits from the template's
// own value v (what the planted defects move it by lies well beyond the
// margins, what compensation leaves behind well inside). A blob region (one
// blob over its ground, whose outer contour a hole would not shrink) is cut
// by a strip across it.
struct BenchCheck {
    int kind;
    void (*plant)(cv::Mat &img, cv::Rect R, cv::Point c);
    void (*limits)(CammerSingleton &regions, int i, int v);
};

const BenchCheck kBenchChecks[] = {
    {FUNC_DEFECT,
     [](cv::Mat &img, cv::Rect, cv::Point c) { cv::circle(img, c, 14, cv::Scalar(250), cv::FILLED); },
     [](CammerSingleton &r, int i, int) { r.upperLimit[i] = 150; }},
    {FUNC_BLOB,
     [](cv::Mat &img, cv::Rect R, cv::Point c) { img(cv::Rect(R.x, c.y - 20, R.width, 40)).setTo(200); },
     [](CammerSingleton &r, int i, int v) {
         r.lowerLimit[i] = std::max(0, v - 2000);
         r.upperLimit[i] = v + 2000;
     }},
    {FUNC_BLACK_AREA,
     [](cv::Mat &img, cv::Rect, cv::Point c) { cv::circle(img, c, 18, cv::Scalar(10), cv::FILLED); },
     [](CammerSingleton &r, int i, int v) { r.upperLimit[i] = v + 500; }},
    {FUNC_WHITE_AREA,
     [](cv::Mat &img, cv::Rect, cv::Point c) { cv::circle(img, c, 18, cv::Scalar(250), cv::FILLED); },
     [](CammerSingleton &r, int i, int v) { r.upperLimit[i] = v + 500; }},
    {FUNC_SIMILARITY,
     [](cv::Mat &img, cv::Rect R, cv::Point) {
         cv::Mat half = img(cv::Rect(R.x, R.y, R.width, R.height / 2));
         cv::bitwise_not(half, half);
     },
     [](CammerSingleton &r, int i, int) { r.lowerLimit[i] = 80; }},
    {FUNC_WHITE_COUNT,
     [](cv::Mat &img, cv::Rect, cv::Point c) {
         for (int k = 0; k < 10; ++k)
             img(cv::Rect(c.x - 70 + 16 * k, c.y, 6, 6)).setTo(250);
     },
     [](CammerSingleton &r, int i, int v) { r.upperLimit[i] = v + 3; }},
    {FUNC_NONE, [](cv::Mat &, cv::Rect, cv::Point) {},
     [](CammerSingleton &r, int i, int) { r.upperLimit[i] = 100; }},
};

const BenchCheck &benchCheck(int kind)
{
    for (const BenchCheck &check : kBenchChecks)
        if (check.kind == kind)
            return check;
    return kBenchChecks[std::size(kBenchChecks) - 1];
}

void plant(cv::Mat &img, int kind, cv::Rect R)
{
    benchCheck(kind).plant(img, R, cv::Point(R.x + R.width / 2, R.y + R.height / 2 + 60));
}

std::unique_ptr<Camera> makeCamera(int c, const cv::Mat &tpl)
{
    auto cam = std::make_unique<Camera>();
    cam->view.reset(new CameraFrames(c));
    CameraFrames &view = *cam->view;
    view.allocateBuffers(kW, kH, false, 1);
    cam->regions.reset(new CammerSingleton(c));
    CammerSingleton &regions = *cam->regions;
    for (int g = 0; g < 8; ++g)
        regions.shapes.append(QList<ROIInterface *>());
    std::memcpy(view.templates[0][0].data(), tpl.data, size_t(kW) * kH);
    view.templateValid[0][0] = 1;
    view.templateCount[0] = 1;

    const int kinds[] = {FUNC_DEFECT, FUNC_BLOB, FUNC_BLACK_AREA, FUNC_WHITE_AREA, FUNC_SIMILARITY,
                         FUNC_WHITE_COUNT, FUNC_NONE, FUNC_DEFECT, FUNC_BLOB, FUNC_SIMILARITY};
    cam->defective = tpl.clone();
    for (int i = 0; i < kRegions; ++i) {
        ROIInterface *shape;
        const int x = 60 + (i % 5) * 360, y = 60 + (i / 5) * 250;
        if (i % 3 == 1) {
            auto *ring = new Circle;
            ring->fromJson(QJsonObject{{"xc", x + 100}, {"yc", y + 100}, {"r", 100}, {"rn", 20}});
            shape = ring;
        } else {
            auto *rect = new ClustomRect;
            rect->setCoords(x, y, x + 299, y + 199);
            shape = rect;
        }
        const int kind = kinds[i % 10];
        regions.funcType[i] = kind;
        regions.paramA[i] = mixedRegionWords(kind).paramA;
        regions.lowerLimit[i] = mixedRegionWords(kind).lower;
        regions.upperLimit[i] = 500;  // set on the template below
        regions.shapes[0].append(shape);
        view.liveMasks[size_t(i)] = shape->mask();
        cam->planted[i] = plantedIn(c, i);
        if (cam->planted[i])
            plant(cam->defective, kind, cv::Rect(shape->x(), shape->y(), shape->width(), shape->height()));
    }
    // The target: 200 x 150 at the centre.
    auto *target = new ClustomRect;
    target->setCoords(kTargetCentre.x - 100, kTargetCentre.y - 75, kTargetCentre.x + 99, kTargetCentre.y + 74);
    regions.funcType[kRegions] = FUNC_LOCATE;
    regions.shapes[0].append(target);
    view.liveMasks[kRegions] = target->mask();
    regions.regionCount[0] = kRegions + 1;
    cam->angle = -1.5 + 0.4 * c;
    cam->shift = cv::Point(6 + c, -4 + c);
    cam->factoryShift = cv::Point(-3 - c, -2 - c / 2);
    return cam;
}

void setLimits(Camera &cam, const cv::Mat &tpl)
{
    CammerSingleton &regions = *cam.regions;
    for (int i = 0; i < kRegions; ++i) {
        const PlainRegion r = plainRegion(*cam.engine, *cam.view, regions, 0, i, {tpl}, *g_liveParams);
        benchCheck(regions.funcType[i]).limits(regions, i, plainMeasure(tpl, r));
    }
}

cv::Point frameShift(const Camera &cam, const Target &target)
{
    return target.factory ? cam.factoryShift : cam.shift;
}

void placeFrame(Camera &cam, bool moved, const Target &target)
{
    const cv::Mat frame = moved ? rotatedShifted(cam.defective, cv::Point2f(target.centre()), cam.angle,
                                                 cv::Point2f(frameShift(cam, target)))
                                : cam.defective;
    std::memcpy(cam.view->rawFrame.data(), frame.data, size_t(kW) * kH);
}

// The engine's decision of a region's value (showAlgorithmDetails on,
// templateIsNgImage off, as set in main).
bool plainNg(int kind, int v, int Lo, int Up)
{
    switch (kind) {
    case FUNC_BLOB: return v < Lo || v > Up;
    case FUNC_SIMILARITY: return v < Lo;
    default: return v > Up;
    }
}

// The engine's alignment settings: SIFT's parameters, the ratio test's
// confidence and RANSAC's threshold, iterations and confidence.
cv::Ptr<cv::SIFT> plainSift()
{
    return cv::SIFT::create(0, 3, 0.04, 10, 1.6);
}
const float kMatchConfidence = 0.4f;

// Plain OpenCV doing the camera's job.
struct PlainReference {
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
    double scale = 1;
    cv::Mat mask;  // at the working scale
    PlainSearch search;
    cv::Rect window;
    Target target;

    void init(const cv::Mat &tpl, int maxAngle, int maxOffset, const Target &t)
    {
        target = t;
        scale = double(std::min(1.0f, std::sqrt(500000.0f / float(tpl.total()))));
        // No angle-correction region: features in the rectangle from
        // (W/4, H/4) to the lower-right corner.
        cv::Mat full = cv::Mat::zeros(tpl.size(), CV_8UC1);
        full(cv::Rect(tpl.cols / 4, tpl.rows / 4, 3 * tpl.cols / 4, 3 * tpl.rows / 4)).setTo(255);
        cv::resize(full, mask, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
        cv::Mat small;
        cv::resize(tpl, small, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
        plainSift()->detectAndCompute(small, mask, keys, descriptors);
        const cv::Rect R = target.rect();
        search.init(tpl(R), maxAngle);
        window = cv::Rect(R.x - maxOffset, R.y - maxOffset, R.width + 2 * maxOffset, R.height + 2 * maxOffset)
                 & cv::Rect(0, 0, tpl.cols, tpl.rows);
    }
};

void plainEvaluate(Camera &cam, PlainReference &ref, bool align, bool compensate, int maxAngle)
{
    const cv::Mat raw(kH, kW, CV_8UC1, cam.view->rawFrame.data());
    cv::Mat aligned = raw;
    if (align) {
        cv::Mat small;
        cv::resize(raw, small, cv::Size(), ref.scale, ref.scale, cv::INTER_LINEAR_EXACT);
        std::vector<cv::KeyPoint> keys;
        cv::Mat descriptors;
        plainSift()->detectAndCompute(small, ref.mask, keys, descriptors);
        // Best of two nearest, frame to reference and back, each pair once.
        cv::BFMatcher matcher(cv::NORM_L2);
        std::vector<std::vector<cv::DMatch>> forth, back;
        std::vector<cv::Point2f> from, to;
        const float ratio = 1.0f - kMatchConfidence;
        if (!descriptors.empty() && !ref.descriptors.empty()) {
            matcher.knnMatch(descriptors, ref.descriptors, forth, 2);
            matcher.knnMatch(ref.descriptors, descriptors, back, 2);
        }
        std::vector<int> pairOf(keys.size(), -1);
        for (const auto &p : forth)
            if (p.size() == 2 && p[0].distance < ratio * p[1].distance) {
                pairOf[size_t(p[0].queryIdx)] = p[0].trainIdx;
                from.push_back(keys[size_t(p[0].queryIdx)].pt * float(1 / ref.scale));
                to.push_back(ref.keys[size_t(p[0].trainIdx)].pt * float(1 / ref.scale));
            }
        for (const auto &p : back)
            if (p.size() == 2 && p[0].distance < ratio * p[1].distance && pairOf[size_t(p[0].trainIdx)] != p[0].queryIdx) {
                from.push_back(keys[size_t(p[0].trainIdx)].pt * float(1 / ref.scale));
                to.push_back(ref.keys[size_t(p[0].queryIdx)].pt * float(1 / ref.scale));
            }
        if (from.size() >= 4) {
            const cv::Mat H = cv::findHomography(from, to, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
            if (!H.empty()) {
                cv::warpPerspective(raw, cam.plainAligned, H, raw.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                    cv::Scalar(0));
                aligned = cam.plainAligned;
            }
        }
    }
    cv::Mat I = aligned;
    cam.plainAngle = 0;
    cam.plainShift = cv::Point(0, 0);
    if (compensate) {
        cv::Point2f centre;
        double angle = 0, score = 0;
        ref.search.locate(aligned(ref.window), &centre, &angle, &score);
        const cv::Point found(int(std::lround(centre.x)) + ref.window.x, int(std::lround(centre.y)) + ref.window.y);
        cam.plainAngle = maxAngle > 0 ? angle : 0;
        cam.plainShift = found - ref.target.centre();
        // Turned back about the taught centre and moved onto it.
        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(ref.target.centre()), cam.plainAngle, 1.0);
        m.at<double>(0, 2) -= m.at<double>(0, 0) * cam.plainShift.x + m.at<double>(0, 1) * cam.plainShift.y;
        m.at<double>(1, 2) -= m.at<double>(1, 0) * cam.plainShift.x + m.at<double>(1, 1) * cam.plainShift.y;
        cv::warpAffine(aligned, cam.plainCompensated, m, aligned.size());
        I = cam.plainCompensated;
    }
    cam.plainCameraOk = true;
    for (int i = 0; i < kRegions; ++i) {
        const PlainRegion &r = cam.plain[size_t(i)];
        const int v = plainMeasure(I, r);
        cam.plainOk[i] = !plainNg(r.kind, v, cam.regions->lowerLimit[i], cam.regions->upperLimit[i]);
        cam.plainCameraOk = cam.plainCameraOk && cam.plainOk[i];
    }
}

void evaluate(Camera &cam)
{
    cam.engine->alignFrame(0);
    cam.engine->compensatePosition();
    cam.engine->inspectGroup(0);
}

// One camera after the other.
void sequential(std::vector<std::unique_ptr<Camera>> &cams, int n)
{
    for (int c = 0; c < n; ++c)
        evaluate(*cams[size_t(c)]);
}

// Side by side as the cycle schedules them, handed on in camera order.
void sideBySide(std::vector<std::unique_ptr<Camera>> &cams, int n)
{
    InspectionSink *target = InspectionSink::instance();
    const ResultRecord base = target->currentRecord();
    std::vector<std::unique_ptr<DeferredInspectionSink>> sinks(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        ResultRecord start = base;
        start.camera = c;
        sinks[size_t(c)].reset(new DeferredInspectionSink(start, 0, nullptr));
        cams[size_t(c)]->engine->sink = sinks[size_t(c)].get();
    }
    std::vector<SideBySideTask> tasks(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        tasks[size_t(c)].heavy = cams[size_t(c)]->engine->alignsFrames(0);
    runSideBySide(tasks, [&cams](int c) { evaluate(*cams[size_t(c)]); });
    for (int c = 0; c < n; ++c) {
        sinks[size_t(c)]->replay(target);
        cams[size_t(c)]->engine->sink = nullptr;
    }
}

// The truth against the engine's and the plain path's results of every
// camera: wrong verdicts and wrong positions (more than a pixel) or angles
// (more than 0.3 degrees) are counted and printed.
struct Check {
    int verdicts = 0, wrongEngine = 0, wrongPlain = 0;
    int positions = 0, wrongEnginePos = 0, wrongPlainPos = 0;
};

void check(std::vector<std::unique_ptr<Camera>> &cams, bool moved, bool align, bool compensate, const Target &target,
           Check *out)
{
    for (auto &camPtr : cams) {
        Camera &cam = *camPtr;
        evaluate(cam);
        bool truthCameraOk = true;
        for (int i = 0; i < kRegions; ++i) {
            const bool ok = !cam.planted[i];
            truthCameraOk = truthCameraOk && ok;
            ++out->verdicts;
            if (cam.view->roiOk[i] != ok) {
                ++out->wrongEngine;
                std::printf("  WRONG engine verdict: camera %d region %d kind %d value %d (limits %d..%d) planted %d\n",
                            cam.view->cameraIndex, i, cam.regions->funcType[i], cam.view->roiValues[i],
                            cam.regions->lowerLimit[i], cam.regions->upperLimit[i], int(cam.planted[i]));
            }
            if (cam.plainOk[i] != ok) {
                ++out->wrongPlain;
                std::printf("  wrong OpenCV verdict: camera %d region %d kind %d planted %d\n", cam.view->cameraIndex,
                            i, cam.regions->funcType[i], int(cam.planted[i]));
            }
        }
        ++out->verdicts;
        if (cam.view->cameraOk != truthCameraOk)
            ++out->wrongEngine;
        if (cam.plainCameraOk != truthCameraOk)
            ++out->wrongPlain;
        if (!compensate)
            continue;
        // What the compensation worked with: the locator on the aligned
        // frame's window, as compensatePosition runs it.
        const double angle = moved && !align ? cam.angle : 0.0;
        const cv::Point shift = moved && !align ? frameShift(cam, target) : cv::Point(0, 0);
        const cv::Rect S = cam.engine->locatorSearch[0];
        const cv::Mat aligned(kH, kW, CV_8UC1, cam.view->frameBuffer(cam.view->alignedIn).data());
        int dx = 0, dy = 0;
        double score = 0, a = 0;
        const bool found = cam.engine->locators[0]->locate(aligned(S), &dx, &dy, &score, &a);
        dx -= S.x;
        dy -= S.y;
        ++out->positions;
        if (!found || std::abs(dx + shift.x) > 1 || std::abs(dy + shift.y) > 1 || std::abs(a - angle) > 0.3) {
            ++out->wrongEnginePos;
            std::printf("  WRONG engine target: camera %d found %d shift %d %d angle %.2f, planted %d %d %.2f\n",
                        cam.view->cameraIndex, int(found), -dx, -dy, a, shift.x, shift.y, angle);
        }
        if (std::abs(cam.plainShift.x - shift.x) > 1 || std::abs(cam.plainShift.y - shift.y) > 1
            || std::abs(cam.plainAngle - angle) > 0.3) {
            ++out->wrongPlainPos;
            std::printf("  wrong OpenCV target: camera %d shift %d %d angle %.2f, planted %d %d %.2f\n",
                        cam.view->cameraIndex, cam.plainShift.x, cam.plainShift.y, cam.plainAngle, shift.x, shift.y,
                        angle);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int lastSetup = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 4) : 4;
    const int firstSetup = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, lastSetup) : 1;
    SysParams params{};
    initSysParamDefaults(&params);
    for (int &e : params.detectGroupEnabled)
        e = 0;
    params.detectGroupEnabled[0] = 1;
    for (int &e : params.cameraEnabled)
        e = 1;
    params.minSpotSize = 3;
    params.filterSize = 3;
    params.diffMultiple = 2;
    params.maxOffset = 20;
    params.showAlgorithmDetails = 1;  // the regions' own upper limits decide
    params.templateIsNgImage = 0;
    params.matchTemplateBrightness = 0;
    g_liveParams = &params;
    g_maxTemplateCount = 1;
    startGrayChannel();

    const cv::Mat tpl = mouldPlate(kW, kH, 2024, kBenchPlate);
    struct Setup {
        const char *name;
        int angleCorrection;
        int motionCorrection;
        int maxAngle;
        bool moved;
        int maxOffset;
        bool factory;
    };
    const Setup setups[] = {{"no alignment, no compensation", 0, -1, 0, false, 20, false},
                            {"rotated compensation (+-30, offset 20)", 0, 0, 30, true, 20, false},
                            {"alignment + rotated compensation", 1, 0, 30, true, 20, false},
                            {"factory target (3/4, +-30, offset 200)", 0, 0, 30, true, 200, true}};
    std::vector<std::unique_ptr<Camera>> cams;
    for (int c = 0; c < 8; ++c)
        cams.push_back(makeCamera(c, tpl));

    std::printf("verdict of one group, 1920 x 1080 grey cameras, 20 regions each, median of %d runs, ms"
                " (OpenCV threads %d)\n", runs, cv::getNumThreads());
    std::printf("%-40s %7s %10s %10s %6s %12s %12s %6s %14s  %s\n", "set-up", "cameras", "one by one", "cv 1 by 1",
                "ratio", "side by side", "cv side", "ratio", "side, cv 1 thr", "load");
    int wrong = 0;
    for (int k = firstSetup - 1; k < lastSetup; ++k) {
        const Setup &s = setups[k];
        params.angleCorrection = s.angleCorrection;
        params.motionCorrection = s.motionCorrection;
        params.maxAngle = s.maxAngle;
        params.maxOffset = s.maxOffset;
        Target target;
        target.factory = s.factory;
        // Without its target region a camera gets the factory target.
        for (auto &cam : cams)
            cam->regions->regionCount[0] = s.factory ? kRegions : kRegions + 1;
        PlainReference ref;
        ref.init(tpl, s.maxAngle, params.maxOffset, target);
        // References rebuilt as the settings screens do after a change.
        for (auto &cam : cams) {
            if (!cam->engine) {
                cam->engine.reset(new CammerDetector(cam->regions.get(), cam->view.get()));
                setLimits(*cam, tpl);
            } else {
                cam->engine->buildAlignReference(0);
                cam->engine->initLocator(0);
                cam->engine->trainGroup(0);
            }
            cam->plain.clear();
            for (int i = 0; i < kRegions; ++i)
                cam->plain.push_back(plainRegion(*cam->engine, *cam->view, *cam->regions, 0, i, {tpl}, params));
            placeFrame(*cam, s.moved, target);
        }
        const bool align = s.angleCorrection != 0, compensate = s.motionCorrection != -1;
        auto plainOne = [&](int n) {
            for (int c = 0; c < n; ++c)
                plainEvaluate(*cams[size_t(c)], ref, align, compensate, s.maxAngle);
        };
        // Scheduled as the engines are.
        auto plainSide = [&](int n) {
            std::vector<SideBySideTask> tasks(static_cast<size_t>(n), SideBySideTask{align, false});
            runSideBySide(tasks, [&](int c) { plainEvaluate(*cams[size_t(c)], ref, align, compensate, s.maxAngle); });
        };
        for (int n : {1, 2, 4, 8}) {
            double one = 0, cvOne = 0, side = 0, cvSide = 0;
            pairedMedians(runs, [&] { sequential(cams, n); }, [&] { plainOne(n); }, &one, &cvOne);
            if (n == 1) {
                side = one;
                cvSide = cvOne;
            } else {
                pairedMedians(runs, [&] { sideBySide(cams, n); }, [&] { plainSide(n); }, &side, &cvSide);
            }
            // The engines side by side with OpenCV's own parallel loops off.
            const int threads = cv::getNumThreads();
            cv::setNumThreads(1);
            const double single = n == 1 ? one : medianMs(runs, [&] { sideBySide(cams, n); });
            cv::setNumThreads(threads);
            std::printf("%-40s %7d %10.1f %10.1f %6.2f %12.1f %12.1f %6.2f %14.1f  %s\n", s.name, n, one, cvOne,
                        one / cvOne, side, cvSide, side / cvSide, single, loadAverage().c_str());
        }
        Check result;
        plainOne(8);
        check(cams, s.moved, align, compensate, target, &result);
        std::printf("  verdicts right: engine %d of %d, OpenCV %d of %d", result.verdicts - result.wrongEngine,
                    result.verdicts, result.verdicts - result.wrongPlain, result.verdicts);
        if (compensate)
            std::printf("; target position and angle right: engine %d of %d, OpenCV %d of %d",
                        result.positions - result.wrongEnginePos, result.positions,
                        result.positions - result.wrongPlainPos, result.positions);
        std::printf("\n");
        wrong += result.wrongEngine + result.wrongEnginePos;
    }
    std::printf("%d engine result(s) wrong\n", wrong);
    return wrong == 0 ? 0 : 1;
}

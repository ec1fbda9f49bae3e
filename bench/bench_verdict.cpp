// Times the whole verdict of one detection group over 1, 2 and 8 simulated
// 1920 x 1080 grey cameras with 20 regions each (defect, blob, spot areas,
// similarity, white-spot count, no check) and a target-location region:
// per camera alignment, position compensation and the region inspection,
// with the results handed on camera after camera. Three set-ups: neither
// alignment nor compensation; rotated compensation (maximum angle 30, the
// factory value, offset 20); alignment and rotated compensation. Each is
// run one camera after the other and side by side as the main window's
// RunAlgorithms does it: one task per camera on a pool, each engine handing
// its results to a DeferredInspectionSink, replayed in camera order (the
// cameras' frames differ: each is the template turned and shifted its own
// way). Prints the median of the runs, ms.
// Usage: bench_verdict [runs]

#include "app/params/sysparams.h"
#include "bench/median.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/deferredinspectionsink.h"
#include "inspection/inspectionsink.h"
#include "inspection/roishapes.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"

#include <QJsonObject>
#include <QThreadPool>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int kW = 1920, kH = 1080;

struct Camera {
    std::unique_ptr<CameraFrames> view;
    std::unique_ptr<CammerSingleton> regions;
    std::unique_ptr<CammerDetector> engine;
};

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
    for (int i = 0; i < 20; ++i) {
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
        regions.paramA[i] = kind == FUNC_BLOB ? 0x5078 : 3;
        regions.lowerLimit[i] = kind == FUNC_BLACK_AREA ? 60 : (kind == FUNC_DEFECT ? 20 : 170);
        regions.upperLimit[i] = 500;
        regions.shapes[0].append(shape);
        view.liveMasks[size_t(i)] = shape->mask();
    }
    // The target: 200 x 150 near the centre.
    auto *target = new ClustomRect;
    target->setCoords(kW / 2 - 100, kH / 2 - 75, kW / 2 + 99, kH / 2 + 74);
    regions.funcType[20] = FUNC_LOCATE;
    regions.shapes[0].append(target);
    view.liveMasks[20] = target->mask();
    regions.regionCount[0] = 21;

    // The frame: the template turned and shifted a little, differently per camera.
    const cv::Mat frame = rotatedShifted(tpl, cv::Point2f(kW / 2.0f, kH / 2.0f), -1.5 + 0.4 * c,
                                         cv::Point2f(float(6 + c), float(-4 + c)));
    std::memcpy(view.rawFrame.data(), frame.data, size_t(kW) * kH);
    return cam;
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

// Side by side, handed on in camera order.
void sideBySide(std::vector<std::unique_ptr<Camera>> &cams, int n, QThreadPool &pool)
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
    for (int c = 1; c < n; ++c)
        pool.start([&cams, c] { evaluate(*cams[size_t(c)]); });
    evaluate(*cams[0]);  // the calling thread takes one, as the GUI thread may
    pool.waitForDone();
    for (int c = 0; c < n; ++c) {
        sinks[size_t(c)]->replay(target);
        cams[size_t(c)]->engine->sink = nullptr;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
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
    g_liveParams = &params;
    g_maxTemplateCount = 1;
    startGrayChannel();

    const cv::Mat tpl = mouldPlate(kW, kH, 2024, kBenchPlate);
    struct Setup { const char *name; int angleCorrection; int motionCorrection; int maxAngle; };
    const Setup setups[] = {{"no alignment, no compensation", 0, -1, 0},
                            {"rotated compensation (+-30, offset 20)", 0, 0, 30},
                            {"alignment + rotated compensation", 1, 0, 30}};
    std::vector<std::unique_ptr<Camera>> cams;
    for (int c = 0; c < 8; ++c)
        cams.push_back(makeCamera(c, tpl));
    QThreadPool pool;
    pool.setMaxThreadCount(8);

    std::printf("verdict of one group, 1920 x 1080 grey cameras, 20 regions each, median of %d runs, ms"
                " (OpenCV threads %d)\n", runs, cv::getNumThreads());
    std::printf("%-40s %8s %12s %12s %14s\n", "set-up", "cameras", "one by one", "side by side",
                "side, cv 1 thr");
    for (const Setup &s : setups) {
        params.angleCorrection = s.angleCorrection;
        params.motionCorrection = s.motionCorrection;
        params.maxAngle = s.maxAngle;
        // References rebuilt as the settings screens do after a change.
        for (auto &cam : cams) {
            if (!cam->engine) {
                cam->engine.reset(new CammerDetector(cam->regions.get(), cam->view.get()));
            } else {
                cam->engine->buildAlignReference(0);
                cam->engine->initLocator(0);
                cam->engine->trainGroup(0);
            }
        }
        for (int n : {1, 2, 8}) {
            const double one = medianMs(runs, [&] { sequential(cams, n); });
            const double side = n == 1 ? one : medianMs(runs, [&] { sideBySide(cams, n, pool); });
            // The same with OpenCV's own parallel loops off while the
            // cameras run side by side.
            const int threads = cv::getNumThreads();
            cv::setNumThreads(1);
            const double single = n == 1 ? one : medianMs(runs, [&] { sideBySide(cams, n, pool); });
            cv::setNumThreads(threads);
            std::printf("%-40s %8d %12.1f %12.1f %14.1f\n", s.name, n, one, side, single);
        }
    }
    return 0;
}

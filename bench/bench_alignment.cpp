// Times the per-frame work of a camera's inspection engine before the
// region checks: CammerDetector::alignFrame (feature registration onto the
// group's first template) and CammerDetector::compensatePosition (target
// search and shift or rotate-shift), on synthetic 1920 x 1080 and
// 2448 x 2048 grey frames whose content is the template rotated by 1.5
// degrees and shifted. Median of 20 runs, single-threaded and with OpenCV's
// default threads. Beside alignFrame, in the same loop, plain OpenCV doing
// the same job prepared the same way: SIFT with the engine's mask, the
// brute-force matcher's two nearest both ways under the same ratio test,
// RANSAC and the warp. Then cameras aligning side by side: eight on eight
// threads of their own, and 1 to 8 as the evaluation schedules them
// (runSideBySide), each count also forced both ways (held: one thread a
// camera, OpenCV's loops serial inside; shared: OpenCV's threads taken by
// whichever camera's loop gets them), each beside plain OpenCV run the same
// way. Every table line ends with the load average read when it was
// measured.
// Usage: bench_alignment [runs]

#include "app/params/sysparams.h"
#include "bench/median.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/framealigner.h"
#include "inspection/imageutils.h"
#include "inspection/roishapes.h"
#include "inspection/sidebyside.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char *loadAverage()
{
    static char text[64];
    text[0] = 0;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, f))
            text[0] = 0;
        std::fclose(f);
    }
    // The three averages only.
    int spaces = 0;
    for (char *c = text; *c; ++c)
        if (*c == ' ' && ++spaces == 3)
            *c = 0;
        else if (*c == '\n')
            *c = 0;
    return text;
}

cv::Mat plate(int w, int h)
{
    return mouldPlate(w, h, 2024, kBenchPlate);
}

// The same registration in plain OpenCV: SIFT at the working scale with
// the scaled mask, the reference's features computed once, the two nearest
// of each descriptor both ways by brute force under the best-of-two-nearest
// ratio test at confidence 0.4 (each pair once), RANSAC and the warp.
struct BruteForcePipeline {
    cv::Ptr<cv::SIFT> sift = cv::SIFT::create(0, 3, 0.04, 10, 1.6);
    cv::BFMatcher bf{cv::NORM_L2};
    std::vector<cv::KeyPoint> refKeys;
    cv::Mat refDesc, mask;
    float scale = 1.0f;

    void setReference(const cv::Mat &ref, const cv::Mat &fullMask)
    {
        scale = FrameAligner::workingScale(double(ref.total()));
        cv::Mat work;
        cv::resize(ref, work, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
        cv::resize(fullMask, mask, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
        sift->detectAndCompute(work, mask, refKeys, refDesc);
    }
    bool align(const cv::Mat &frame, cv::Mat &out)
    {
        cv::Mat work;
        cv::resize(frame, work, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
        std::vector<cv::KeyPoint> keys;
        cv::Mat desc;
        sift->detectAndCompute(work, mask, keys, desc);
        if (desc.empty() || refDesc.empty())
            return false;
        std::vector<std::vector<cv::DMatch>> knn;
        std::vector<cv::Point2f> src, dst;
        std::set<std::pair<int, int>> listed;
        bf.knnMatch(desc, refDesc, knn, 2);
        for (const auto &m : knn)
            if (m.size() == 2 && m[0].distance < 0.6f * m[1].distance) {
                listed.insert({m[0].queryIdx, m[0].trainIdx});
                src.push_back(keys[size_t(m[0].queryIdx)].pt / scale);
                dst.push_back(refKeys[size_t(m[0].trainIdx)].pt / scale);
            }
        bf.knnMatch(refDesc, desc, knn, 2);
        for (const auto &m : knn)
            if (m.size() == 2 && m[0].distance < 0.6f * m[1].distance && !listed.count({m[0].trainIdx, m[0].queryIdx})) {
                src.push_back(keys[size_t(m[0].trainIdx)].pt / scale);
                dst.push_back(refKeys[size_t(m[0].queryIdx)].pt / scale);
            }
        if (src.size() < 4)
            return false;
        const cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
        if (H.empty())
            return false;
        cv::warpPerspective(frame, out, H, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
        return true;
    }
};

void runSize(int W, int H, int runs)
{
    SysParams params{};
    initSysParamDefaults(&params);
    for (int &e : params.detectGroupEnabled)
        e = 0;
    params.detectGroupEnabled[0] = 1;
    params.angleCorrection = 1;
    params.motionCorrection = 0;
    params.maxOffset = 20;
    params.maxAngle = 0;
    g_liveParams = &params;
    g_maxTemplateCount = 1;

    CameraFrames view(0);
    view.allocateBuffers(W, H, false);
    CammerSingleton regions(0);
    for (int g = 0; g < 8; ++g)
        regions.shapes.append(QList<ROIInterface *>());
    // The target: 200 x 150 at the centre.
    auto *target = new ClustomRect;
    target->setCoords(W / 2 - 100, H / 2 - 75, W / 2 + 99, H / 2 + 74);
    regions.regionCount[0] = 1;
    regions.funcType[0] = FUNC_LOCATE;
    regions.shapeType[0] = target->typeId();
    regions.shapes[0].append(target);
    view.liveMasks[0] = target->mask();

    const cv::Mat tpl = plate(W, H);
    std::memcpy(view.templates[0][0].data(), tpl.data, size_t(W) * H);
    view.templateValid[0][0] = 1;
    view.templateCount[0] = 1;

    // The frame: the template rotated by 1.5 degrees about the centre (as
    // cv::getRotationMatrix2D turns) and shifted.
    const cv::Mat frame = rotatedShifted(tpl, cv::Point2f(W / 2.0f, H / 2.0f), -1.5, cv::Point2f(14, -9));
    std::memcpy(view.rawFrame.data(), frame.data, size_t(W) * H);

    std::unique_ptr<CammerDetector> engine;
    const double build = medianMs(1, [&] { engine.reset(new CammerDetector(&regions, &view)); });

    BruteForcePipeline bf;
    cv::Mat fullMask = cv::Mat::zeros(H, W, CV_8UC1);
    fullMask(cv::Rect(W / 4, H / 4, 3 * W / 4, 3 * H / 4)).setTo(255);
    bf.setReference(tpl, fullMask);
    cv::Mat bfOut(H, W, CV_8UC1);

    std::printf("\n%d x %d (working scale %.4f, %zu reference keypoints; engine built and trained in %.0f ms)\n", W, H,
                double(engine->aligners[0]->scale), engine->aligners[0]->features[1].keypoints.size(), build);
    std::printf("%-44s %10s %10s\n", "step", "1 thread", "default");

    auto row = [&](const char *name, const std::function<void()> &work) {
        double t[2];
        for (int k = 0; k < 2; ++k) {
            cv::setNumThreads(k == 0 ? 1 : -1);
            t[k] = medianMs(runs, work);
        }
        cv::setNumThreads(-1);
        std::printf("%-44s %10.1f %10.1f   load %s\n", name, t[0], t[1], loadAverage());
    };
    // The engine and plain OpenCV in turn, in one loop.
    {
        double ours[2], plain[2];
        for (int k = 0; k < 2; ++k) {
            cv::setNumThreads(k == 0 ? 1 : -1);
            pairedMedians(runs, [&] { engine->alignFrame(0); }, [&] { bf.align(frame, bfOut); }, &ours[k], &plain[k]);
        }
        cv::setNumThreads(-1);
        std::printf("%-44s %10.1f %10.1f   load %s\n", "alignFrame", ours[0], ours[1], loadAverage());
        std::printf("%-44s %10.1f %10.1f\n", "plain OpenCV, the same job", plain[0], plain[1]);
        std::printf("%-44s %10.2f %10.2f\n", "  ratio", ours[0] / plain[0], ours[1] / plain[1]);
    }
    // Where alignFrame's time goes.
    FrameAligner *aligner = engine->aligners[0];
    cv::detail::ImageFeatures frameFeatures;
    row("  of which: frame features (SIFT)", [&] { aligner->computeFeatures(frame, frameFeatures, 0); });
    std::vector<cv::DMatch> matches;
    const cv::Mat frameDescriptors = frameFeatures.descriptors.getMat(cv::ACCESS_READ).clone();
    const cv::Mat referenceDescriptors = aligner->features[1].descriptors.getMat(cv::ACCESS_READ).clone();
    row("  of which: ratio test, both directions", [&] {
        aligner->matchRatio(frameDescriptors, referenceDescriptors, 0.4f, matches);
    });
    std::printf("%-44s %10zu\n", "  pairs", matches.size());
    const cv::Mat Hm = cv::getPerspectiveTransform(
        std::vector<cv::Point2f>{{0, 0}, {float(W), 0}, {0, float(H)}, {float(W), float(H)}},
        std::vector<cv::Point2f>{{3, 2}, {float(W) - 1, 4}, {2, float(H) - 3}, {float(W) - 2, float(H) - 1}});
    row("  of which: perspective warp", [&] {
        cv::warpPerspective(frame, bfOut, Hm, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    });

    // Compensation on the aligned frame: the target now sits near its place.
    engine->alignFrame(0);
    cv::Mat aligned(H, W, CV_8UC1, view.alignedFrame.data());
    const cv::Mat diff = cv::abs(aligned(cv::Rect(W / 4, H / 4, W / 2, H / 2)) - tpl(cv::Rect(W / 4, H / 4, W / 2, H / 2)));
    std::printf("%-44s %10.2f\n", "  mean |aligned - template|, centre half", cv::mean(diff)[0]);

    struct Variant { const char *name; int maxOffset; int maxAngle; };
    const Variant variants[] = {{"compensatePosition, shift, offset 20", 20, 0},
                                {"compensatePosition, +-5 deg, offset 20", 20, 5},
                                {"compensatePosition, shift, whole image", 8000, 0},
                                {"compensatePosition, +-5 deg, whole image", 8000, 5}};
    for (const Variant &v : variants) {
        params.maxOffset = v.maxOffset;
        params.maxAngle = v.maxAngle;
        engine->initLocator(0);
        row(v.name, [&] { engine->compensatePosition(); });
    }
    // The rotated move alone, into the compensated buffer.
    {
        cv::Mat compensated(H, W, CV_8UC1, view.compensatedFrame.data());
        row("rotateShiftImage 1.5 deg (the move alone)", [&] {
            rotateShiftImage(aligned, compensated, cv::Point(7, -5), cv::Point(W / 2, H / 2), 1.5);
        });
    }
    // The whole evaluation front: alignment, then compensation.
    params.maxOffset = 20;
    params.maxAngle = 5;
    engine->initLocator(0);
    row("alignFrame + compensatePosition (+-5, 20)", [&] {
        engine->alignFrame(0);
        engine->compensatePosition();
    });
}

// Eight cameras, each with its own engine and its own frame (the template
// turned and shifted its own way), aligned one after the other and side by
// side on eight threads, and 1 to 8 as the evaluation schedules them;
// beside them the plain OpenCV pipeline the same way.
void runEight(int W, int H, int runs)
{
    SysParams params{};
    initSysParamDefaults(&params);
    for (int &e : params.detectGroupEnabled)
        e = 0;
    params.detectGroupEnabled[0] = 1;
    params.angleCorrection = 1;
    params.motionCorrection = -1;
    g_liveParams = &params;
    g_maxTemplateCount = 1;

    const cv::Mat tpl = plate(W, H);
    cv::Mat fullMask = cv::Mat::zeros(H, W, CV_8UC1);
    fullMask(cv::Rect(W / 4, H / 4, 3 * W / 4, 3 * H / 4)).setTo(255);
    struct Camera {
        std::unique_ptr<CameraFrames> view;
        std::unique_ptr<CammerSingleton> regions;
        std::unique_ptr<CammerDetector> engine;
        cv::Mat frame, out;
        BruteForcePipeline plain;
    };
    std::vector<std::unique_ptr<Camera>> cams;
    for (int c = 0; c < 8; ++c) {
        auto cam = std::make_unique<Camera>();
        cam->view = std::make_unique<CameraFrames>(c);
        cam->view->allocateBuffers(W, H, false);
        cam->regions = std::make_unique<CammerSingleton>(c);
        for (int g = 0; g < 8; ++g)
            cam->regions->shapes.append(QList<ROIInterface *>());
        std::memcpy(cam->view->templates[0][0].data(), tpl.data, size_t(W) * H);
        cam->view->templateValid[0][0] = 1;
        cam->view->templateCount[0] = 1;
        cam->frame = rotatedShifted(tpl, cv::Point2f(W / 2.0f, H / 2.0f), -2.0 + 0.5 * c,
                                    cv::Point2f(float(3 * c - 10), float(8 - 2 * c)));
        std::memcpy(cam->view->rawFrame.data(), cam->frame.data, size_t(W) * H);
        cam->engine = std::make_unique<CammerDetector>(cam->regions.get(), cam->view.get());
        cam->plain.setReference(tpl, fullMask);
        cam->out.create(H, W, CV_8UC1);
        cams.push_back(std::move(cam));
    }
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    auto sideBySide = [&](const std::function<void(Camera &)> &work) {
        for (int c = 1; c < 8; ++c)
            pool.start([&work, &cams, c] { work(*cams[size_t(c)]); });
        work(*cams[0]);  // the calling thread takes one, as the GUI thread may
        pool.waitForDone();
    };
    const auto engine = [](Camera &cam) { cam.engine->alignFrame(0); };
    const auto opencv = [](Camera &cam) { cam.plain.align(cam.frame, cam.out); };

    std::printf("\n%d x %d, cameras aligning, ms (wall; cpu: the process's CPU time a run, all threads)\n", W, H);
    std::printf("%-52s %10s %10s %10s %10s %10s\n", "", "alignFrame", "OpenCV", "ratio", "cpu ours", "cpu OpenCV");
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    // The two in turn, in one loop: median wall and process CPU time.
    auto row = [&](const std::string &name, const std::function<void()> &ours, const std::function<void()> &theirs) {
        std::vector<double> ca, cb;
        auto withCpu = [&](const std::function<void()> &work, std::vector<double> &cpu) {
            return [&work, &cpu, &cpuNow] {
                const double a = cpuNow();
                work();
                cpu.push_back(cpuNow() - a);
            };
        };
        double a = 0, b = 0;
        pairedMedians(runs, withCpu(ours, ca), withCpu(theirs, cb), &a, &b);
        // The first of each is the warm-up.
        std::sort(ca.begin() + 1, ca.end());
        std::sort(cb.begin() + 1, cb.end());
        std::printf("%-52s %10.1f %10.1f %10.2f %10.0f %10.0f   load %s\n", name.c_str(), a, b, a / b,
                    ca[1 + (ca.size() - 1) / 2], cb[1 + (cb.size() - 1) / 2], loadAverage());
    };
    row("one camera alone", [&] { engine(*cams[0]); }, [&] { opencv(*cams[0]); });
    row("eight one after the other", [&] {
        for (auto &cam : cams)
            engine(*cam);
    }, [&] {
        for (auto &cam : cams)
            opencv(*cam);
    });
    row("eight side by side, a pool of their own", [&] { sideBySide(engine); }, [&] { sideBySide(opencv); });
    // As the evaluation runs a group whose cameras all align, then each
    // count both ways.
    for (int n : {1, 2, 3, 4, 6, 8}) {
        const std::vector<SideBySideTask> aligning(size_t(n), SideBySideTask{true, false});
        const std::string count = std::to_string(n) + (n == 1 ? " camera" : " cameras");
        row(count + " as the evaluation schedules them" + (holdsOpenCvThreads(aligning) ? " (held)" : " (shared)"),
            [&] { runSideBySide(aligning, [&](int c) { engine(*cams[size_t(c)]); }); },
            [&] { runSideBySide(aligning, [&](int c) { opencv(*cams[size_t(c)]); }); });
        if (n == 1)
            continue;
        for (bool held : {true, false})
            row("  " + count + (held ? ", held" : ", shared"),
                [&] { runSideBySideHeld(aligning, [&](int c) { engine(*cams[size_t(c)]); }, held); },
                [&] { runSideBySideHeld(aligning, [&](int c) { opencv(*cams[size_t(c)]); }, held); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("inspection engine front: alignment and position compensation, median of %d runs, ms"
                " (default threads = %d)\n", runs, cv::getNumberOfCPUs());
    runSize(1920, 1080, runs);
    runSize(2448, 2048, runs);
    runEight(1920, 1080, std::max(3, runs / 2));
    return 0;
}

// Times the per-region work of the inspection engine on synthetic grey
// frames: the template model's compare (band and nearest-frame mode), the
// similarity score, the training of a 1920 x 1080 group with 20 defect
// and similarity regions from 5 templates, and the inspection of a group of
// 20 mixed regions on a 1920 x 1080 frame (results handed to the base sink,
// which keeps none), beside plain OpenCV doing the same measurements with
// what the engine prepares once prepared once too (bench/plaininspection.h:
// the group-and-region masks, the band, the similarity templates' masked
// pixels and sums), in one thread and with OpenCV's default
// threads; the two are timed in turns and the ratio printed with the load
// average. Last, 50 overlapping spot and blob regions: the engine's values
// against plain OpenCV's on each region's own crop.
// Prints the median of the runs; exits non-zero when a value of the engine
// is not plain OpenCV's.
// Usage: bench_inspection [runs]

#include "app/params/sysparams.h"
#include "bench/loadavg.h"
#include "bench/median.h"
#include "bench/mixedregions.h"
#include "bench/plaininspection.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "inspection/similaritymodel.h"
#include "inspection/templatemodel.h"

#include <QJsonObject>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kW = 1920, kH = 1080;

cv::Mat noisyFrame(uint64 seed)
{
    cv::RNG rng(seed);
    cv::Mat img(kH, kW, CV_8UC1);
    rng.fill(img, cv::RNG::UNIFORM, 60, 190);
    cv::GaussianBlur(img, img, cv::Size(9, 9), 0);
    return img;
}

void report(const char *what, double ms)
{
    std::printf("%-58s %9.3f ms   %s\n", what, ms, loadAverage().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    cv::setNumThreads(1);

    std::vector<cv::Mat> templates;
    for (int i = 0; i < 5; ++i)
        templates.push_back(noisyFrame(10 + uint64(i)));
    const cv::Mat frame = noisyFrame(99);
    const cv::Rect region(400, 300, 400, 300);
    const cv::Mat mask(region.size(), CV_8UC1, cv::Scalar(255));

    TemplateModel band;
    band.init(region.width, region.height, mask, 0);
    for (const cv::Mat &t : templates)
        band.addFrame(t(region));
    band.learn(20, 2, 100, 150);
    cv::Mat out = cv::Mat::zeros(region.size(), CV_8UC1);
    report("TemplateModel::compare band, 400 x 300",
           medianMs(runs, [&] { band.compare(frame(region), out); }, WarmUp::Skip));

    TemplateModel nearest;
    nearest.init(region.width, region.height, mask, 0);
    for (const cv::Mat &t : templates)
        nearest.addFrame(t(region));
    nearest.learn(20, 4, 100, 150);
    report("TemplateModel::compare nearest frame, 5 frames, 400 x 300",
           medianMs(runs, [&] { nearest.compare(frame(region), out); }, WarmUp::Skip));

    SimilarityModel similarity;
    similarity.init(region.width, region.height, mask);
    for (const cv::Mat &t : templates)
        similarity.addTemplate(t(region).clone());
    similarity.build();
    report("SimilarityModel::score, 5 templates, 400 x 300",
           medianMs(runs, [&] { similarity.score(frame(region).clone(), out); }, WarmUp::Skip));

    // A camera view with 5 templates and 20 regions in group 0.
    SysParams params{};
    initSysParamDefaults(&params);
    for (int &e : params.detectGroupEnabled)
        e = 0;
    params.diffMultiple = 2;
    g_liveParams = &params;
    g_maxTemplateCount = 5;
    CameraFrames view(0);
    view.allocateBuffers(kW, kH, false);
    for (int s = 0; s < 5; ++s) {
        std::memcpy(view.templates[0][size_t(s)].data(), templates[size_t(s)].data, size_t(kW * kH));
        view.templateValid[0][size_t(s)] = 1;
    }
    view.templateCount[0] = 5;
    CammerSingleton regions(0);
    for (int g = 0; g < 8; ++g)
        regions.shapes.append(QList<ROIInterface *>());
    for (int i = 0; i < 20; ++i) {
        auto *shape = new ClustomRect;
        const int x = 50 + (i % 5) * 360, y = 50 + (i / 5) * 250;
        shape->setCoords(x, y, x + 299, y + 199);
        regions.funcType[i] = (i % 2) ? FUNC_SIMILARITY : FUNC_DEFECT;
        regions.lowerLimit[i] = 20;
        regions.shapes[0].append(shape);
        view.liveMasks[size_t(i)] = shape->mask();
    }
    regions.regionCount[0] = 20;
    CammerDetector engine(&regions, &view);
    report("CammerDetector::trainGroup, 10 defect + 10 similarity, 5 templates",
           medianMs(std::max(1, runs / 4), [&] { engine.trainGroup(0); }, WarmUp::Skip));

    // Group 1: 20 regions of the evaluated kinds, 300 x 200 each, on a frame
    // with spots, inspected as a cycle does.
    params.cameraEnabled[0] = 1;
    params.minSpotSize = 3;
    params.filterSize = 3;
    for (int s = 0; s < 5; ++s) {
        std::memcpy(view.templates[1][size_t(s)].data(), templates[size_t(s)].data, size_t(kW * kH));
        view.templateValid[1][size_t(s)] = 1;
    }
    view.templateCount[1] = 5;
    const int kinds[] = {FUNC_DEFECT, FUNC_BLOB, FUNC_BLACK_AREA, FUNC_WHITE_AREA, FUNC_SIMILARITY,
                         FUNC_WHITE_COUNT, FUNC_NONE, FUNC_TEMPERATURE, FUNC_DEFECT, FUNC_BLOB};
    for (int i = 0; i < 20; ++i) {
        const int G = 50 + i;
        ROIInterface *shape;
        const int x = 50 + (i % 5) * 360, y = 50 + (i / 5) * 250;
        if (i % 3 == 1) {
            auto *ring = new Circle;
            ring->fromJson(QJsonObject{{"xc", x + 100}, {"yc", y + 100}, {"r", 100}, {"rn", 20}});
            shape = ring;
        } else {
            auto *rect = new ClustomRect;
            rect->setCoords(x, y, x + 299, y + 199);
            shape = rect;
        }
        regions.funcType[G] = kinds[i % 10];
        regions.paramA[G] = mixedRegionWords(kinds[i % 10]).paramA;
        regions.lowerLimit[G] = mixedRegionWords(kinds[i % 10]).lower;
        regions.upperLimit[G] = 500;
        regions.shapes[1].append(shape);
        view.liveMasks[size_t(G)] = shape->mask();
    }
    regions.regionCount[1] = 20;
    engine.trainGroup(1);
    cv::Mat compensated(kH, kW, CV_8UC1, view.compensatedFrame.data());
    frame.copyTo(compensated);
    cv::RNG rng(5);
    for (int k = 0; k < 200; ++k)
        cv::circle(compensated, cv::Point(rng.uniform(0, kW), rng.uniform(0, kH)), rng.uniform(2, 9),
                   cv::Scalar(rng.uniform(0, 2) ? 240 : 15), cv::FILLED);

    // The same measurements in plain OpenCV calls, the references prepared
    // once from the trained engine (bench/plaininspection.h).
    std::vector<PlainRegion> plainRegions;
    for (int i = 0; i < 20; ++i)
        plainRegions.push_back(plainRegion(engine, view, regions, 1, i, templates, params));
    std::vector<int> plainValues(20, 0);
    auto plain = [&] {
        for (int i = 0; i < 20; ++i)
            plainValues[size_t(i)] = plainMeasure(compensated, plainRegions[size_t(i)]);
    };
    for (int threads : {1, -1}) {
        cv::setNumThreads(threads);
        double ours = 0, theirs = 0;
        pairedMedians(runs, [&] { engine.inspectGroup(1); }, plain, &ours, &theirs);
        std::printf("CammerDetector::inspectGroup, 20 mixed regions, 1920 x 1080, OpenCV threads %d\n",
                    cv::getNumThreads());
        std::printf("  engine %9.3f ms   plain OpenCV %9.3f ms   ratio %.2f   %s\n", ours, theirs, ours / theirs,
                    loadAverage().c_str());
    }
    cv::setNumThreads(1);
    engine.inspectGroup(1);
    int same = 0, compared = 0;
    for (int i = 0; i < 20; ++i) {
        if (regions.funcType[50 + i] == FUNC_TEMPERATURE)
            continue;
        ++compared;
        same += plainValues[size_t(i)] == view.roiValues[50 + i];
    }
    std::printf("  values equal to the engine's in %d of %d regions\n", same, compared);
    int wrong = compared - same;
    params.matchTemplateBrightness = 1;
    report("  the engine with brightness matching",
           medianMs(runs, [&] { engine.inspectGroup(1); }, WarmUp::Skip));
    params.matchTemplateBrightness = 0;

    // Group 2: 50 spot and blob regions lying over one another.
    {
        cv::RNG place(51);
        const int overlapKinds[] = {FUNC_WHITE_AREA, FUNC_BLACK_AREA, FUNC_BLOB};
        for (int i = 0; i < 50; ++i) {
            const int G = 100 + i;
            const int x = place.uniform(0, 600), y = place.uniform(0, 400);
            auto *shape = new ClustomRect;
            shape->setCoords(x, y, x + place.uniform(60, 240), y + place.uniform(60, 200));
            regions.funcType[G] = overlapKinds[i % 3];
            regions.paramA[G] = 0x5078;
            regions.lowerLimit[G] = mixedRegionWords(regions.funcType[G]).lower;
            regions.upperLimit[G] = 100000;
            regions.shapes[2].append(shape);
            view.liveMasks[size_t(G)] = shape->mask();
        }
        regions.regionCount[2] = 50;
        for (int s = 0; s < 5; ++s) {
            std::memcpy(view.templates[2][size_t(s)].data(), templates[size_t(s)].data, size_t(kW * kH));
            view.templateValid[2][size_t(s)] = 1;
        }
        view.templateCount[2] = 5;
        engine.trainGroup(2);
        engine.inspectGroup(2);
        int equal = 0;
        for (int i = 0; i < 50; ++i) {
            // Each region's crop copied on its own, measured there.
            PlainRegion r = plainRegion(engine, view, regions, 2, i, templates, params);
            const cv::Mat alone = compensated(r.rect).clone();
            r.rect = cv::Rect(0, 0, alone.cols, alone.rows);
            equal += plainMeasure(alone, r) == view.roiValues[100 + i];
        }
        std::printf("50 overlapping regions: values equal to plain OpenCV's on each region's own crop in %d of 50\n",
                    equal);
        wrong += 50 - equal;
    }
    std::printf("%d engine value(s) unlike plain OpenCV's\n", wrong);
    return wrong == 0 ? 0 : 1;
}

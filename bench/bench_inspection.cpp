// Times the per-region work of the inspection engine on synthetic grey
// frames: the template model's compare (band and nearest-frame mode), the
// similarity score, the training of a 1920 x 1080 group with 20 defect
// and similarity regions from 5 templates, and the inspection of a group of
// 20 mixed regions on a 1920 x 1080 frame (results handed to the base sink,
// which keeps none). Prints the median of the runs.
// Usage: bench_inspection [runs]

#include "app/params/sysparams.h"
#include "bench/median.h"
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
    std::printf("%-58s %9.3f ms\n", what, ms);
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
        regions.paramA[G] = kinds[i % 10] == FUNC_BLOB ? 0x5078 : 3;
        regions.lowerLimit[G] = kinds[i % 10] == FUNC_BLACK_AREA ? 60 : (kinds[i % 10] == FUNC_DEFECT ? 20 : 170);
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
    report("CammerDetector::inspectGroup, 20 mixed regions, 1920 x 1080",
           medianMs(runs, [&] { engine.inspectGroup(1); }, WarmUp::Skip));

    // The same measurements in plain OpenCV calls (the models' references
    // taken from the trained engine): crops, masks, inRange, compare,
    // morphology, findContours with contourArea and boundingRect, and the
    // similarity from masked means, deviations and mean products per template.
    std::vector<int> plainValues(20, 0);
    std::vector<cv::Mat> simTemplates[20];
    for (int i = 0; i < 20; ++i)
        if (regions.funcType[50 + i] == FUNC_SIMILARITY) {
            const ROIInterface *sh = regions.shapes[1][i];
            const cv::Rect R(sh->x(), sh->y(), sh->width(), sh->height());
            for (int t = 0; t < 5; ++t)
                simTemplates[i].push_back(templates[size_t(t)](R).clone());
        }
    auto plain = [&] {
        const cv::Mat &I = compensated;
        std::vector<std::vector<cv::Point>> contours;
        cv::Mat M, W, F, a, b, result;
        for (int i = 0; i < 20; ++i) {
            const int G = 50 + i, kind = regions.funcType[G];
            const ROIInterface *sh = regions.shapes[1][i];
            const cv::Rect R(sh->x(), sh->y(), sh->width(), sh->height());
            const cv::Mat L = I(R);
            cv::bitwise_and(engine.groupMasks[1](R), view.liveMasks[size_t(G)], M);
            int d = params.minSpotSize;
            float score = 0;
            if (kind == FUNC_DEFECT) {
                const TemplateModel &tm = engine.templateModels[size_t(G)];
                cv::compare(L, tm.lower, a, cv::CMP_LT);
                cv::compare(L, tm.upper, b, cv::CMP_GT);
                cv::bitwise_or(a, b, W);
                cv::bitwise_and(W, tm.mask, W);
                d = params.filterSize;
            } else if (kind == FUNC_SIMILARITY) {
                // Pearson's correlation over the masked pixels from masked
                // means, deviations and the mean product.
                double best = 0;
                cv::Scalar mL, sL, mT, sT;
                cv::meanStdDev(L, mL, sL, M);
                L.convertTo(a, CV_32F);
                for (const cv::Mat &t : simTemplates[i]) {
                    cv::meanStdDev(t, mT, sT, M);
                    t.convertTo(b, CV_32F);
                    cv::multiply(a, b, result);
                    const double cov = cv::mean(result, M)[0] - mL[0] * mT[0];
                    const double den = sL[0] * sT[0];
                    best = std::max(best, den > 0 ? cov / den : 0.0);
                }
                score = float(100 * best);
                W = cv::Mat::zeros(R.size(), CV_8UC1);
                d = 1;
            } else if (kind == FUNC_NONE) {
                W = cv::Mat::zeros(R.size(), CV_8UC1);
                d = 1;
            } else if (kind == FUNC_TEMPERATURE) {
                continue;
            } else {
                const int P = regions.paramA[G], Lo = regions.lowerLimit[G];
                int lo = Lo & 255, hi = 255;
                if (kind == FUNC_BLOB) {
                    lo = std::min(P & 255, (P >> 8) & 255);
                    hi = std::max(P & 255, (P >> 8) & 255);
                } else if (kind == FUNC_BLACK_AREA) {
                    lo = 0;
                    hi = Lo & 255;
                }
                cv::inRange(L, lo, hi, W);
                cv::bitwise_and(W, M, W);
                if (kind == FUNC_WHITE_COUNT) {
                    d = std::max(1, P);
                    cv::morphologyEx(W, W, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, {d, d}));
                }
            }
            cv::morphologyEx(W, F, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, {d, d}));
            cv::findContours(F, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
            int value = 0;
            for (size_t j = 0; j < contours.size(); ++j) {
                value = int(value + cv::contourArea(contours[j]));
                if (j < 99)
                    (void)cv::boundingRect(contours[j]);
            }
            if (kind == FUNC_WHITE_COUNT)
                value = int(std::min<size_t>(contours.size(), 99));
            if (kind == FUNC_SIMILARITY)
                value = int(score);
            plainValues[size_t(i)] = value;
        }
    };
    report("  the same measurements in plain OpenCV", medianMs(runs, plain, WarmUp::Skip));
    engine.inspectGroup(1);
    int same = 0, compared = 0;
    for (int i = 0; i < 20; ++i) {
        if (regions.funcType[50 + i] == FUNC_TEMPERATURE)
            continue;
        ++compared;
        same += plainValues[size_t(i)] == view.roiValues[50 + i];
    }
    std::printf("  values equal to the engine's in %d of %d regions\n", same, compared);
    params.matchTemplateBrightness = 1;
    report("  the same with brightness matching",
           medianMs(runs, [&] { engine.inspectGroup(1); }, WarmUp::Skip));
    return 0;
}

#pragma once
// The benchmarks' baseline for the region inspection: plain OpenCV calls
// doing the engine's measurements of one region (crop, masks, grey window,
// band compare, similarity, morphology, contours), with the references
// prepared once from the trained engine as its models hold theirs: the
// defect band, and each similarity template's float image, masked mean and
// deviation.

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

struct PlainTemplate {
    cv::Mat image;  // CV_32F
    double mean = 0, deviation = 0;
};

struct PlainRegion {
    int kind = FUNC_NONE;
    cv::Rect rect;
    cv::Mat regionMask;
    cv::Mat groupMask;  // the group mask's sub-image
    int paramA = 0, lowerLimit = 0, opening = 1;
    cv::Mat lower, upper, bandMask;  // defect
    std::vector<PlainTemplate> templates;  // similarity
};

// Region i of the group, its references taken from the trained engine and
// the group's template images (similarity).
inline PlainRegion plainRegion(const CammerDetector &engine, const CameraFrames &view, const CammerSingleton &regions,
                               int group, int i, const std::vector<cv::Mat> &templateImages, const SysParams &p)
{
    PlainRegion r;
    const int G = group * 50 + i;
    const ROIInterface *sh = regions.shapes[group][i];
    r.kind = regions.funcType[G];
    r.rect = cv::Rect(sh->x(), sh->y(), sh->width(), sh->height());
    r.regionMask = view.liveMasks[size_t(G)];
    r.groupMask = engine.groupMasks[group](r.rect);
    r.paramA = regions.paramA[G];
    r.lowerLimit = regions.lowerLimit[G];
    r.opening = std::max(1, r.kind == FUNC_DEFECT ? (p.showAlgorithmDetails ? r.paramA : p.filterSize)
                            : r.kind == FUNC_WHITE_COUNT ? r.paramA
                            : (r.kind == FUNC_SIMILARITY || r.kind == FUNC_NONE) ? 1
                                                                                    : p.minSpotSize);
    if (r.kind == FUNC_DEFECT) {
        const TemplateModel &tm = engine.templateModels[size_t(G)];
        r.lower = tm.lower;
        r.upper = tm.upper;
        r.bandMask = tm.mask;
    } else if (r.kind == FUNC_SIMILARITY) {
        cv::Mat M;
        cv::bitwise_and(r.groupMask, r.regionMask, M);
        for (const cv::Mat &t : templateImages) {
            PlainTemplate pt;
            cv::Scalar mT, sT;
            cv::meanStdDev(t(r.rect), mT, sT, M);
            t(r.rect).convertTo(pt.image, CV_32F);
            pt.mean = mT[0];
            pt.deviation = sT[0];
            r.templates.push_back(pt);
        }
    }
    return r;
}

// The region's value as the engine reports it (area, spot count or
// similarity score); temperature regions are not measured (0).
inline int plainMeasure(const cv::Mat &I, const PlainRegion &r)
{
    if (r.kind == FUNC_TEMPERATURE)
        return 0;
    const cv::Mat L = I(r.rect);
    cv::Mat M, W, F, a, b, result;
    cv::bitwise_and(r.groupMask, r.regionMask, M);
    float score = 0;
    if (r.kind == FUNC_DEFECT) {
        cv::compare(L, r.lower, a, cv::CMP_LT);
        cv::compare(L, r.upper, b, cv::CMP_GT);
        cv::bitwise_or(a, b, W);
        cv::bitwise_and(W, r.bandMask, W);
    } else if (r.kind == FUNC_SIMILARITY) {
        // Pearson's correlation over the masked pixels from masked means,
        // deviations and the mean product.
        double best = 0;
        cv::Scalar mL, sL;
        cv::meanStdDev(L, mL, sL, M);
        L.convertTo(a, CV_32F);
        for (const PlainTemplate &t : r.templates) {
            cv::multiply(a, t.image, result);
            const double cov = cv::mean(result, M)[0] - mL[0] * t.mean;
            const double den = sL[0] * t.deviation;
            best = std::max(best, den > 0 ? cov / den : 0.0);
        }
        score = float(100 * best);
        W = cv::Mat::zeros(r.rect.size(), CV_8UC1);
    } else if (r.kind == FUNC_NONE) {
        W = cv::Mat::zeros(r.rect.size(), CV_8UC1);
    } else {
        const int P = r.paramA, Lo = r.lowerLimit;
        int lo = Lo & 255, hi = 255;
        if (r.kind == FUNC_BLOB) {
            lo = std::min(P & 255, (P >> 8) & 255);
            hi = std::max(P & 255, (P >> 8) & 255);
        } else if (r.kind == FUNC_BLACK_AREA) {
            lo = 0;
            hi = Lo & 255;
        }
        cv::inRange(L, lo, hi, W);
        cv::bitwise_and(W, M, W);
        if (r.kind == FUNC_WHITE_COUNT)
            cv::morphologyEx(W, W, cv::MORPH_CLOSE,
                             cv::getStructuringElement(cv::MORPH_ELLIPSE, {r.opening, r.opening}));
    }
    cv::morphologyEx(W, F, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, {r.opening, r.opening}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(F, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    int value = 0;
    for (size_t j = 0; j < contours.size(); ++j) {
        value = int(value + cv::contourArea(contours[j]));
        if (j < 99)
            (void)cv::boundingRect(contours[j]);
    }
    if (r.kind == FUNC_WHITE_COUNT)
        return int(std::min<size_t>(contours.size(), 99));
    if (r.kind == FUNC_SIMILARITY)
        return int(score);
    return value;
}

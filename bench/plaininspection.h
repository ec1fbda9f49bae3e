#pragma once
// The benchmarks' baseline for the region inspection: plain OpenCV calls
// doing the engine's measurements of one region (crop, grey window, band
// compare, similarity, morphology, contours), with what the engine prepares
// once prepared once here too: the group mask ANDed with the region's mask
// (and whether it covers the whole box, where the AND changes nothing), the
// defect band, and per similarity template its pixels with 0 outside the
// mask, their sum and sum of squares. Similarity and no-check regions leave
// no blobs, so they are not opened nor traced.

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

struct PlainTemplate {
    cv::Mat masked;  // 8-bit, 0 outside the mask
    double sum = 0, squares = 0;
};

struct PlainRegion {
    int kind = FUNC_NONE;
    cv::Rect rect;
    cv::Mat mask;          // group mask AND region mask
    bool fullMask = false; // 255 everywhere
    int paramA = 0, lowerLimit = 0, opening = 1;
    cv::Mat kernel;
    cv::Mat lower, upper, bandMask;  // defect
    cv::Mat mask255;                 // similarity: 255 where the mask counts
    double count = 0;
    std::vector<PlainTemplate> templates;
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
    cv::bitwise_and(engine.groupMasks[group](r.rect), view.liveMasks[size_t(G)], r.mask);
    r.fullMask = cv::countNonZero(r.mask != 255) == 0;
    r.paramA = regions.paramA[G];
    r.lowerLimit = regions.lowerLimit[G];
    r.opening = std::max(1, r.kind == FUNC_DEFECT ? (p.showAlgorithmDetails ? r.paramA : p.filterSize)
                            : r.kind == FUNC_WHITE_COUNT ? r.paramA
                            : (r.kind == FUNC_SIMILARITY || r.kind == FUNC_NONE) ? 1
                                                                                    : p.minSpotSize);
    r.kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, {r.opening, r.opening});
    if (r.kind == FUNC_DEFECT) {
        const TemplateModel &tm = engine.templateModels[size_t(G)];
        r.lower = tm.lower;
        r.upper = tm.upper;
        r.bandMask = tm.mask;
    } else if (r.kind == FUNC_SIMILARITY) {
        // The similarity model's own mask (the region's, as trained).
        const cv::Mat &M = engine.similarityModels[size_t(G)].mask;
        r.mask255 = M != 0;
        r.fullMask = cv::countNonZero(r.mask255) == int(r.mask255.total());
        r.count = cv::countNonZero(r.mask255);
        for (const cv::Mat &t : templateImages) {
            PlainTemplate pt;
            cv::bitwise_and(t(r.rect), r.mask255, pt.masked);
            pt.sum = cv::sum(pt.masked)[0];
            pt.squares = pt.masked.dot(pt.masked);
            r.templates.push_back(pt);
        }
    }
    return r;
}

// The region's value as the engine reports it (area, spot count or
// similarity score); temperature regions are not measured (0).
inline int plainMeasure(const cv::Mat &I, const PlainRegion &r)
{
    if (r.kind == FUNC_TEMPERATURE || r.kind == FUNC_NONE)
        return 0;
    const cv::Mat L = I(r.rect);
    cv::Mat W, F, a, b;
    if (r.kind == FUNC_SIMILARITY) {
        // Pearson's correlation over the masked pixels from the sums.
        if (r.fullMask)
            a = L;
        else
            cv::bitwise_and(L, r.mask255, a);
        const double n = r.count, s = cv::sum(a)[0], ss = a.dot(a);
        double best = 0;
        for (const PlainTemplate &t : r.templates) {
            const double A = t.squares - t.sum * t.sum / n, B = ss - s * s / n;
            const double cov = a.dot(t.masked) - t.sum * s / n;
            best = std::max(best, A * B > 0 ? cov / std::sqrt(A * B) : 0.0);
        }
        return int(float(100 * best));
    }
    if (r.kind == FUNC_DEFECT) {
        cv::compare(L, r.lower, a, cv::CMP_LT);
        cv::compare(L, r.upper, b, cv::CMP_GT);
        cv::bitwise_or(a, b, W);
        cv::bitwise_and(W, r.bandMask, W);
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
        if (!r.fullMask)
            cv::bitwise_and(W, r.mask, W);
        if (r.kind == FUNC_WHITE_COUNT)
            cv::morphologyEx(W, W, cv::MORPH_CLOSE, r.kernel);
    }
    cv::morphologyEx(W, F, cv::MORPH_OPEN, r.kernel);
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
    return value;
}

/*
 * Learns from sample images which grey values a masked region may show and marks the pixels of
 * later frames that fall outside. The calls run init, addFrame for each sample, learn, then
 * compare. learn either condenses the samples into a lower and an upper limit per pixel and drops
 * them, or keeps them so that compare can pick the sample closest to the frame. sum gathers the
 * samples for the mean, and after init ready stays false until learn sets it.
 */
#include "inspection/templatemodel.h"

#include "inspection/regionpasses.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

void TemplateModel::init(int width, int height, const cv::Mat &regionMask, int newMode)
{
    const int w = std::max(0, width), h = std::max(0, height);
    sum = cv::Mat::zeros(h, w, CV_32FC1);
    mean = cv::Mat::zeros(h, w, CV_32FC1);
    spread = cv::Mat::zeros(h, w, CV_32FC1);
    upper = cv::Mat::zeros(h, w, CV_8UC1);
    lower = cv::Mat::zeros(h, w, CV_8UC1);
    if (regionMask.type() == CV_8UC1 && regionMask.cols == w && regionMask.rows == h) {
        mask = regionMask.clone();
    } else {
        // Nothing of the region counts rather than reading beside the mask.
        qWarning() << "缺陷模型掩膜尺寸不符:" << regionMask.cols << regionMask.rows << w << h;
        mask = cv::Mat::zeros(h, w, CV_8UC1);
    }
    mode = newMode;
    // A new init replaces every image, so an old model never compares
    // against the fresh zero band.
    frames.clear();
    frameDifferences.clear();
    ready = false;
}

void TemplateModel::addFrame(const cv::Mat &frame)
{
    if (frame.type() != CV_8UC1 || frame.size() != sum.size()) {
        qWarning() << "缺陷模型模板尺寸不符:" << frame.cols << frame.rows << sum.cols << sum.rows;
        return;
    }
    frames.push_back(frame.clone());
    // learn divides this running sum by the number of kept frames, so both must grow together; a
    // rejected frame enters neither.
    cv::accumulate(frame, sum);
}

void TemplateModel::learn(int tolerance, int k, int edgeThresholdOne, int edgeThresholdTwo)
{
    edgeThreshold2 = edgeThresholdTwo;
    edgeThreshold1 = edgeThresholdOne;
    // Here 4 selects the mode and is no band width. The frames stay, as compare needs their
    // pixels, and each gets its own difference image.
    if (k == 4) {
        mode = NearestFrameMode;
        ready = true;
        frameTolerance = tolerance;
        frameDifferences.clear();
        for (size_t i = 0; i < frames.size(); ++i)
            frameDifferences.push_back(cv::Mat::zeros(sum.size(), CV_8UC1));
        return;
    }
    mode = BandMode;
    const int n = int(frames.size());
    if (n == 0)
        return;  // stays untrained

    if (n == 1) {
        // One template: no spread to learn, so its edges (where a small shift
        // changes the grey value most) get the full range.
        cv::Mat edges;
        cv::Canny(frames[0], edges, edgeThreshold1, edgeThreshold2, 3, false);
        // k is both the size of the widening square and, further down, the factor on spread. At
        // least 1 keeps the square valid and turns an edge's 255 into a band of 0 to 255;
        // elsewhere spread is 0 and the tolerance alone counts.
        k = std::max(k, 1);
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k));
        cv::dilate(edges, edges, kernel, cv::Point(-1, -1), 1);
        edges.convertTo(spread, CV_32FC1);
        mean = sum.clone();
    } else {
        mean = sum / double(n);
        cv::Mat squares = cv::Mat::zeros(sum.size(), CV_32FC1);
        cv::Mat frameF, diff;
        for (const cv::Mat &f : frames) {
            f.convertTo(frameF, CV_32FC1);
            cv::subtract(mean, frameF, diff);
            cv::accumulateSquare(diff, squares);
        }
        // Grey values 100 and 110 have the mean 105 and squares of 25 + 25; divided by 2, the root
        // gives a spread of 5.
        cv::sqrt(squares / double(n), spread);
    }

    const bool minMax = (k == 0 && n >= 2);
    cv::Mat lo, hi;
    if (minMax) {
        lo = frames[0].clone();
        hi = frames[0].clone();
        for (int i = 1; i < n; ++i) {
            cv::min(lo, frames[size_t(i)], lo);
            cv::max(hi, frames[size_t(i)], hi);
        }
    }
    const float factor = float(k < 0 ? 2 : k);
    const float tol = float(tolerance);
    for (int y = 0; y < mask.rows; ++y) {
        const uint8_t *m = mask.ptr<uint8_t>(y);
        const float *mu = mean.ptr<float>(y);
        const float *sd = spread.ptr<float>(y);
        uint8_t *up = upper.ptr<uint8_t>(y);
        uint8_t *low = lower.ptr<uint8_t>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (!m[x])
                continue;
            if (minMax) {
                // Samples of 90 and 110 with a tolerance of 10 allow 80 to 120.
                up[x] = cv::saturate_cast<uint8_t>(std::min(int(hi.ptr<uint8_t>(y)[x]) + tolerance, 255));
                low[x] = cv::saturate_cast<uint8_t>(std::max(int(lo.ptr<uint8_t>(y)[x]) - tolerance, 0));
            } else {
                // The wider of the two wins: mean 105, spread 5 and factor 2 give 10, so a
                // tolerance of 15 sets 90 to 120. Fractions of the limits are cut off.
                const float u = std::max(factor * sd[x], tol);
                up[x] = cv::saturate_cast<uint8_t>(int(std::min(mu[x] + u, 255.0f)));
                low[x] = cv::saturate_cast<uint8_t>(int(std::max(mu[x] - u, 0.0f)));
            }
        }
    }
    // The pixels that count, once rather than per compare.
    cv::compare(mask, 0, m_counted, cv::CMP_NE);
    ready = true;
    frames.clear();
}

bool TemplateModel::compare(const cv::Mat &frame, cv::Mat &out, bool *anySet)
{
    if (!ready)
        return false;
    if (frame.type() != CV_8UC1 || frame.size() != mask.size() || out.type() != CV_8UC1
        || out.size() != mask.size()) {
        qWarning() << "缺陷模型比较尺寸不符:" << frame.cols << frame.rows << mask.cols << mask.rows;
        return false;
    }
    if (mode != NearestFrameMode) {
        // One pass: both compares, the mask and whether anything is set. Any
        // non-zero mask value counts.
        if (m_counted.size() != mask.size())
            cv::compare(mask, 0, m_counted, cv::CMP_NE);
        const bool any = RegionPasses::band(frame, lower, upper, m_counted, out);
        if (anySet)
            *anySet = any;
        return true;
    }

    int best = -1;
    long bestCount = 0;
    for (size_t t = 0; t < frames.size() && t < frameDifferences.size(); ++t) {
        const cv::Mat &kept = frames[t];
        cv::Mat &diff = frameDifferences[t];
        long count = 0;
        for (int y = 0; y < mask.rows; ++y) {
            const uint8_t *p = frame.ptr<uint8_t>(y);
            const uint8_t *q = kept.ptr<uint8_t>(y);
            const uint8_t *m = mask.ptr<uint8_t>(y);
            uint8_t *d = diff.ptr<uint8_t>(y);
            for (int x = 0; x < mask.cols; ++x) {
                // A difference equal to the tolerance still passes: with 10, 100 against 110 is
                // accepted and 111 is marked.
                const bool differs = m[x] && std::abs(int(p[x]) - int(q[x])) > frameTolerance;
                d[x] = differs ? 255 : 0;
                count += differs;
            }
        }
        // The sample with the fewest differing pixels wins, and a tie keeps the earlier one:
        // counts of 12, 7 and 7 choose the second.
        if (best < 0 || count < bestCount) {
            best = int(t);
            bestCount = count;
        }
    }
    if (best < 0)
        return false;
    frameDifferences[size_t(best)].copyTo(out);
    if (anySet)
        *anySet = bestCount > 0;
    return true;
}

void TemplateModel::reset()
{
    ready = false;
    // Band images stay allocated until the next init; without ready, compare does not use them.
    if (mode == NearestFrameMode) {
        frames.clear();
        frameDifferences.clear();
    }
}

#include "inspection/framealigner.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <cmath>
#include <limits>

FrameAligner::FrameAligner()
    : features(2)
{
}

float FrameAligner::workingScale(double pixelCount)
{
    if (pixelCount <= 0)
        return 1.0f;
    return std::min(1.0f, std::sqrt(500000.0f / float(pixelCount)));
}

void FrameAligner::computeFeatures(const cv::Mat &image, cv::detail::ImageFeatures &out, int index)
{
    if (image.empty())
        return;
    // One detector per aligner; its parameters never change.
    if (!m_sift)
        m_sift = cv::SIFT::create(0, 3, 0.04, 10, 1.6);
    cv::Mat grey;
    if (image.type() == CV_8UC3)
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    else
        grey = image;
    cv::Mat work;
    if (scale == 1.0f) {
        work = grey;  // resizing by 1 is the identity
    } else {
        // Into the kept buffer: resize reuses it when the size is the same.
        // The size comes from the factors (a given size would change them).
        cv::resize(grey, m_work, cv::Size(), double(scale), double(scale), cv::INTER_LINEAR_EXACT);
        work = m_work;
    }
    if (!mask.empty() && mask.type() == CV_8UC1 && mask.size() == work.size())
        cv::detail::computeImageFeatures(m_sift, work, out, mask);
    else
        cv::detail::computeImageFeatures(m_sift, work, out);
    out.img_idx = index;
}

bool FrameAligner::setReference(const cv::Mat &image, const cv::Mat &maskImage, int minimum)
{
    if (features.size() != 2) {
        features.clear();
        features.resize(2);
    }
    const double n = double(image.cols) * double(image.rows);
    if (n == 0)
        return false;
    if (!maskImage.empty() && (maskImage.type() != CV_8UC1 || maskImage.size() != image.size())) {
        qWarning() << "alignment reference: mask of another size or type refused";
        return false;
    }
    scale = workingScale(n);
    if (maskImage.empty())
        mask = cv::Mat();
    else if (scale == 1.0f)
        mask = maskImage.clone();
    else
        cv::resize(maskImage, mask, cv::Size(), double(scale), double(scale), cv::INTER_LINEAR_EXACT);
    features[1] = cv::detail::ImageFeatures();
    computeFeatures(image, features[1], 1);
    m_referenceDescriptors = features[1].descriptors.getMat(cv::ACCESS_READ).clone();
    return int(features[1].keypoints.size()) >= minimum;
}

bool FrameAligner::align(const cv::Mat &frame, cv::Mat &output, float confidence)
{
    if (frame.empty())
        return false;
    if (output.size() != frame.size() || output.type() != frame.type()) {
        qWarning() << "alignment: output of another size or type than the frame";
        return false;
    }
    if (features.size() != 2)
        return false;
    computeFeatures(frame, features[0], 0);
    if (features[0].keypoints.empty() || features[1].keypoints.empty())
        return false;

    matchRatio(features[0].descriptors.getMat(cv::ACCESS_READ), m_referenceDescriptors, confidence, m_matches);

    std::vector<cv::Point2f> &src = m_src, &dst = m_dst;
    src.clear();
    dst.clear();
    for (const cv::DMatch &m : m_matches) {
        if (m.queryIdx < 0 || m.trainIdx < 0 || size_t(m.queryIdx) >= features[0].keypoints.size()
            || size_t(m.trainIdx) >= features[1].keypoints.size())
            continue;
        src.push_back(features[0].keypoints[size_t(m.queryIdx)].pt / scale);
        dst.push_back(features[1].keypoints[size_t(m.trainIdx)].pt / scale);
    }
    if (src.size() < 4)
        return false;
    const cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
    if (H.empty())
        return false;
    cv::warpPerspective(frame, output, H, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return true;
}

namespace {

constexpr int kRowBlock = 64;   // frame descriptors per task
constexpr int kColBlock = 256;  // reference descriptors per tile (128 KB of SIFT: stays in cache)

inline void keepNearest(float d, int i, float &d0, int &i0, float &d1, int &i1)
{
    // Strictly nearer only: an equal distance keeps the lower index.
    if (d < d0) {
        d1 = d0;
        i1 = i0;
        d0 = d;
        i0 = i;
    } else if (d < d1) {
        d1 = d;
        i1 = i;
    }
}

} // namespace

void FrameAligner::matchRatio(const cv::Mat &a, const cv::Mat &b, float conf, std::vector<cv::DMatch> &matches)
{
    matches.clear();
    if (a.empty() || b.empty() || a.type() != CV_32F || b.type() != CV_32F || a.cols != b.cols)
        return;
    const int na = a.rows, nb = b.rows;
    const int blocks = (na + kRowBlock - 1) / kRowBlock;
    const float inf = std::numeric_limits<float>::infinity();
    m_rowBest.resize(size_t(na));
    if (m_colBest.size() < size_t(blocks))
        m_colBest.resize(size_t(blocks));
    if (m_tiles.size() < size_t(blocks))
        m_tiles.resize(size_t(blocks));

    // One pass over the distance matrix, tile by tile, gives both
    // directions: the two nearest per row and, per block of rows, per column.
    cv::parallel_for_(cv::Range(0, blocks), [&](const cv::Range &r) {
        for (int blk = r.start; blk < r.end; ++blk) {
            const int a0 = blk * kRowBlock, a1 = std::min(na, a0 + kRowBlock);
            std::vector<Nearest2> &cols = m_colBest[size_t(blk)];
            cols.assign(size_t(nb), Nearest2{inf, inf, -1, -1});
            for (int i = a0; i < a1; ++i)
                m_rowBest[size_t(i)] = Nearest2{inf, inf, -1, -1};
            cv::Mat &full = m_tiles[size_t(blk)];
            if (full.rows != kRowBlock || full.cols != kColBlock)
                full.create(kRowBlock, kColBlock, CV_32F);
            for (int b0 = 0; b0 < nb; b0 += kColBlock) {
                const int b1 = std::min(nb, b0 + kColBlock);
                // A header of the tile's size over the kept buffer.
                cv::Mat tile = full(cv::Rect(0, 0, b1 - b0, a1 - a0));
                cv::batchDistance(a.rowRange(a0, a1), b.rowRange(b0, b1), tile, CV_32F, cv::noArray(),
                                  cv::NORM_L2SQR);
                for (int i = a0; i < a1; ++i) {
                    const float *d = tile.ptr<float>(i - a0);
                    Nearest2 &row = m_rowBest[size_t(i)];
                    for (int j = b0; j < b1; ++j) {
                        const float v = d[j - b0];
                        keepNearest(v, j, row.d0, row.i0, row.d1, row.i1);
                        Nearest2 &col = cols[size_t(j)];
                        keepNearest(v, i, col.d0, col.i0, col.d1, col.i1);
                    }
                }
            }
        }
    });

    // The ratio test on the distances (square roots, as the matchers report them).
    const float ratio = 1.0f - conf;
    m_pairOf.assign(size_t(na), -1);
    if (nb >= 2) {
        for (int i = 0; i < na; ++i) {
            const Nearest2 &n = m_rowBest[size_t(i)];
            const float d0 = std::sqrt(n.d0), d1 = std::sqrt(n.d1);
            if (d0 < ratio * d1) {
                matches.emplace_back(i, n.i0, d0);
                m_pairOf[size_t(i)] = n.i0;
            }
        }
    }
    if (na >= 2) {
        for (int j = 0; j < nb; ++j) {
            // Blocks in row order: the first of equal distances stays.
            Nearest2 n{inf, inf, -1, -1};
            for (int blk = 0; blk < blocks; ++blk) {
                const Nearest2 &c = m_colBest[size_t(blk)][size_t(j)];
                keepNearest(c.d0, c.i0, n.d0, n.i0, n.d1, n.i1);
                keepNearest(c.d1, c.i1, n.d0, n.i0, n.d1, n.i1);
            }
            const float d0 = std::sqrt(n.d0), d1 = std::sqrt(n.d1);
            if (n.i0 >= 0 && d0 < ratio * d1 && m_pairOf[size_t(n.i0)] != j)
                matches.emplace_back(n.i0, j, d0);
        }
    }
}

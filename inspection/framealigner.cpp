#include "inspection/framealigner.h"

#include "inspection/siftdetector.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <cmath>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RUVO_DISTANCES_AVX2 1
#endif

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
        m_sift = SiftDetector::create(0, 3, 0.04, 10, 1.6);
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

#ifdef RUVO_DISTANCES_AVX2
// Squared L2 distances of row a to rows b[0..count) (b rows `step` floats
// apart), four rows at a time. Every distance is summed exactly as
// cv::batchDistance (cv::hal::normL2Sqr_) sums it: four groups of four lanes
// over blocks of 16, the groups added in order, the lanes as (0+2)+(1+3),
// then the rest one by one; no fused multiply-add. Equal bits, so the ratio
// test's pairs do not depend on which path ran.
__attribute__((target("avx2"))) inline float finishDistance(__m256 lo, __m256 hi, const float *a, const float *b,
                                                            int from, int len)
{
    const __m128 d0 = _mm256_castps256_ps128(lo), d1 = _mm256_extractf128_ps(lo, 1);
    const __m128 d2 = _mm256_castps256_ps128(hi), d3 = _mm256_extractf128_ps(hi, 1);
    __m128 s = _mm_add_ps(_mm_add_ps(_mm_add_ps(d0, d1), d2), d3);
    s = _mm_add_ps(s, _mm_movehl_ps(_mm_setzero_ps(), s));
    s = _mm_add_ss(s, _mm_shuffle_ps(s, s, 1));
    float d = _mm_cvtss_f32(s);
    for (int k = from; k < len; ++k) {
        const float t = a[k] - b[k];
        d += t * t;
    }
    return d;
}

__attribute__((target("avx2"))) void rowDistances(const float *a, const float *b, size_t step, int count, int len,
                                                  float *out)
{
    const int full = len >= 16 ? ((len - 16) / 16 + 1) * 16 : 0;
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const float *b0 = b + size_t(j) * step, *b1 = b0 + step, *b2 = b1 + step, *b3 = b2 + step;
        __m256 l0 = _mm256_setzero_ps(), h0 = l0, l1 = l0, h1 = l0, l2 = l0, h2 = l0, l3 = l0, h3 = l0;
        for (int k = 0; k < full; k += 16) {
            const __m256 x = _mm256_loadu_ps(a + k), y = _mm256_loadu_ps(a + k + 8);
            __m256 t;
            t = _mm256_sub_ps(x, _mm256_loadu_ps(b0 + k)), l0 = _mm256_add_ps(l0, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(y, _mm256_loadu_ps(b0 + k + 8)), h0 = _mm256_add_ps(h0, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(x, _mm256_loadu_ps(b1 + k)), l1 = _mm256_add_ps(l1, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(y, _mm256_loadu_ps(b1 + k + 8)), h1 = _mm256_add_ps(h1, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(x, _mm256_loadu_ps(b2 + k)), l2 = _mm256_add_ps(l2, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(y, _mm256_loadu_ps(b2 + k + 8)), h2 = _mm256_add_ps(h2, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(x, _mm256_loadu_ps(b3 + k)), l3 = _mm256_add_ps(l3, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(y, _mm256_loadu_ps(b3 + k + 8)), h3 = _mm256_add_ps(h3, _mm256_mul_ps(t, t));
        }
        out[j] = finishDistance(l0, h0, a, b0, full, len);
        out[j + 1] = finishDistance(l1, h1, a, b1, full, len);
        out[j + 2] = finishDistance(l2, h2, a, b2, full, len);
        out[j + 3] = finishDistance(l3, h3, a, b3, full, len);
    }
    for (; j < count; ++j) {
        const float *bj = b + size_t(j) * step;
        __m256 l = _mm256_setzero_ps(), h = l;
        for (int k = 0; k < full; k += 16) {
            __m256 t = _mm256_sub_ps(_mm256_loadu_ps(a + k), _mm256_loadu_ps(bj + k));
            l = _mm256_add_ps(l, _mm256_mul_ps(t, t));
            t = _mm256_sub_ps(_mm256_loadu_ps(a + k + 8), _mm256_loadu_ps(bj + k + 8));
            h = _mm256_add_ps(h, _mm256_mul_ps(t, t));
        }
        out[j] = finishDistance(l, h, a, bj, full, len);
    }
}

bool haveAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// The tile of squared distances of rows [a0, a1) of a to rows [b0, b1) of b.
void distanceTile(const cv::Mat &a, int a0, int a1, const cv::Mat &b, int b0, int b1, cv::Mat &tile)
{
#ifdef RUVO_DISTANCES_AVX2
    if (haveAvx2() && a.isContinuous() && b.isContinuous()) {
        for (int i = a0; i < a1; ++i)
            rowDistances(a.ptr<float>(i), b.ptr<float>(b0), b.step1(), b1 - b0, a.cols, tile.ptr<float>(i - a0));
        return;
    }
#endif
    cv::batchDistance(a.rowRange(a0, a1), b.rowRange(b0, b1), tile, CV_32F, cv::noArray(), cv::NORM_L2SQR);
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
                distanceTile(a, a0, a1, b, b0, b1, tile);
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

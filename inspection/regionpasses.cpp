#include "inspection/regionpasses.h"

#include <algorithm>

// The row loops are written for the compiler to vectorise; each is built
// twice, for AVX2 and for the baseline instruction set, and the loader picks
// the one the processor runs. Not under ThreadSanitizer: the loader runs the
// instrumented choosers of a shared library before the sanitizer is set up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define REGION_ROW __attribute__((target_clones("avx2", "default"), optimize("O3"), noinline))
#else
#define REGION_ROW
#endif

namespace RegionPasses {

namespace {

bool sameGrey(const cv::Mat &a, const cv::Mat &b)
{
    return a.type() == CV_8UC1 && b.type() == CV_8UC1 && a.size() == b.size();
}

// low <= v <= high is (v - low) mod 256 <= high - low: one subtraction and
// one unsigned compare per pixel. Returns the OR of what it wrote. The
// compares become byte masks rather than branches, so that the loops vectorise.
REGION_ROW uint8_t windowRow(const uint8_t *l, uint8_t *w, int n, uint8_t lo, uint8_t span)
{
    uint8_t seen = 0;
    for (int x = 0; x < n; ++x) {
        const uint8_t v = uint8_t(-int(uint8_t(l[x] - lo) <= span));
        w[x] = v;
        seen |= v;
    }
    return seen;
}

REGION_ROW uint8_t windowRowMasked(const uint8_t *l, const uint8_t *m, uint8_t *w, int n, uint8_t lo, uint8_t span)
{
    uint8_t seen = 0;
    for (int x = 0; x < n; ++x) {
        const uint8_t v = m[x] & uint8_t(-int(uint8_t(l[x] - lo) <= span));
        w[x] = v;
        seen |= v;
    }
    return seen;
}

REGION_ROW uint8_t bandRow(const uint8_t *l, const uint8_t *lo, const uint8_t *up, const uint8_t *c, uint8_t *o,
                           int n)
{
    uint8_t seen = 0;
    for (int x = 0; x < n; ++x) {
        const uint8_t v = c[x] & uint8_t(-int((l[x] < lo[x]) | (l[x] > up[x])));
        o[x] = v;
        seen |= v;
    }
    return seen;
}

// 32-bit sums of at most kBlock pixels: kBlock x 255 x 255 stays below 2^32.
constexpr int kBlock = 65536;

// The row's own sum and sum of squares (m: 0 or 255, or none).
REGION_ROW void ownRow(const uint8_t *l, const uint8_t *m, int n, int64_t *sum, int64_t *squares)
{
    for (int x0 = 0; x0 < n; x0 += kBlock) {
        const int end = std::min(n, x0 + kBlock);
        uint32_t s = 0, ss = 0;
        if (m) {
            for (int x = x0; x < end; ++x) {
                const uint32_t v = uint8_t(l[x] & m[x]);
                s += v;
                ss += v * v;
            }
        } else {
            for (int x = x0; x < end; ++x) {
                const uint32_t v = l[x];
                s += v;
                ss += v * v;
            }
        }
        *sum += s;
        *squares += ss;
    }
}

// The row's product with one template row, which is 0 outside the mask, so
// the frame needs no mask here.
REGION_ROW int64_t productRow(const uint8_t *l, const uint8_t *t, int n)
{
    int64_t total = 0;
    for (int x0 = 0; x0 < n; x0 += kBlock) {
        const int end = std::min(n, x0 + kBlock);
        uint32_t p = 0;
        for (int x = x0; x < end; ++x)
            p += uint32_t(l[x]) * uint32_t(t[x]);
        total += p;
    }
    return total;
}

} // namespace

bool window(const cv::Mat &L, const cv::Mat &M, cv::Mat &W, int low, int high)
{
    CV_Assert(sameGrey(L, W) && (M.empty() || sameGrey(L, M)) && L.data != W.data);
    if (low > high || high < 0 || low > 255) {
        W.setTo(0);
        return false;
    }
    low = std::max(low, 0);
    high = std::min(high, 255);
    const uint8_t lo = uint8_t(low), span = uint8_t(high - low);
    uint8_t seen = 0;
    for (int y = 0; y < L.rows; ++y) {
        if (M.empty())
            seen |= windowRow(L.ptr<uint8_t>(y), W.ptr<uint8_t>(y), L.cols, lo, span);
        else
            seen |= windowRowMasked(L.ptr<uint8_t>(y), M.ptr<uint8_t>(y), W.ptr<uint8_t>(y), L.cols, lo, span);
    }
    return seen != 0;
}

bool band(const cv::Mat &L, const cv::Mat &lower, const cv::Mat &upper, const cv::Mat &counted, cv::Mat &out)
{
    CV_Assert(sameGrey(L, lower) && sameGrey(L, upper) && sameGrey(L, counted) && sameGrey(L, out));
    uint8_t seen = 0;
    for (int y = 0; y < L.rows; ++y)
        seen |= bandRow(L.ptr<uint8_t>(y), lower.ptr<uint8_t>(y), upper.ptr<uint8_t>(y), counted.ptr<uint8_t>(y),
                        out.ptr<uint8_t>(y), L.cols);
    return seen != 0;
}

void maskedSums(const cv::Mat &L, const cv::Mat &mask255, const std::vector<cv::Mat> &templates, Sums *sums)
{
    CV_Assert(L.type() == CV_8UC1 && (mask255.empty() || sameGrey(L, mask255)));
    for (const cv::Mat &t : templates)
        CV_Assert(sameGrey(L, t));
    sums->sum = 0;
    sums->squares = 0;
    sums->products.assign(templates.size(), 0);
    // Row by row, so that the frame's row is read from the cache for every
    // template after the first.
    for (int y = 0; y < L.rows; ++y) {
        const uint8_t *l = L.ptr<uint8_t>(y);
        ownRow(l, mask255.empty() ? nullptr : mask255.ptr<uint8_t>(y), L.cols, &sums->sum, &sums->squares);
        for (size_t t = 0; t < templates.size(); ++t)
            sums->products[t] += productRow(l, templates[t].ptr<uint8_t>(y), L.cols);
    }
}

} // namespace RegionPasses

#include "inspection/regionpasses.h"

#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>

namespace RegionPasses {

namespace {

bool sameGrey(const cv::Mat &a, const cv::Mat &b)
{
    return a.type() == CV_8UC1 && b.type() == CV_8UC1 && a.size() == b.size();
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
    // low <= v <= high is (v - low) mod 256 <= high - low: one subtraction
    // and one unsigned compare per pixel.
    const uint8_t lo = uint8_t(low), span = uint8_t(high - low);
    uint8_t seen = 0;
    for (int y = 0; y < L.rows; ++y) {
        const uint8_t *l = L.ptr<uint8_t>(y);
        const uint8_t *m = M.empty() ? nullptr : M.ptr<uint8_t>(y);
        uint8_t *w = W.ptr<uint8_t>(y);
        int x = 0;
#if CV_SIMD128
        const cv::v_uint8x16 vlo = cv::v_setall_u8(lo), vspan = cv::v_setall_u8(span);
        cv::v_uint8x16 any = cv::v_setzero_u8();
        for (; x + 16 <= L.cols; x += 16) {
            const cv::v_uint8x16 d = cv::v_sub_wrap(cv::v_load(l + x), vlo);
            cv::v_uint8x16 inside = cv::v_min(d, vspan) == d;
            if (m)
                inside = inside & cv::v_load(m + x);
            cv::v_store(w + x, inside);
            any = any | inside;
        }
        seen |= uint8_t(cv::v_reduce_max(any));
#endif
        for (; x < L.cols; ++x) {
            const bool inside = uint8_t(l[x] - lo) <= span;
            w[x] = inside ? (m ? m[x] : uint8_t(255)) : uint8_t(0);
            seen |= w[x];
        }
    }
    return seen != 0;
}

bool band(const cv::Mat &L, const cv::Mat &lower, const cv::Mat &upper, const cv::Mat &counted, cv::Mat &out)
{
    CV_Assert(sameGrey(L, lower) && sameGrey(L, upper) && sameGrey(L, counted) && sameGrey(L, out));
    uint8_t seen = 0;
    for (int y = 0; y < L.rows; ++y) {
        const uint8_t *l = L.ptr<uint8_t>(y);
        const uint8_t *lo = lower.ptr<uint8_t>(y);
        const uint8_t *up = upper.ptr<uint8_t>(y);
        const uint8_t *c = counted.ptr<uint8_t>(y);
        uint8_t *o = out.ptr<uint8_t>(y);
        int x = 0;
#if CV_SIMD128
        cv::v_uint8x16 any = cv::v_setzero_u8();
        for (; x + 16 <= L.cols; x += 16) {
            const cv::v_uint8x16 v = cv::v_load(l + x);
            // Inside the band: v >= lower and v <= upper.
            const cv::v_uint8x16 inside = (cv::v_max(v, cv::v_load(lo + x)) == v) & (cv::v_min(v, cv::v_load(up + x)) == v);
            const cv::v_uint8x16 outside = cv::v_load(c + x) & ~inside;
            cv::v_store(o + x, outside);
            any = any | outside;
        }
        seen |= uint8_t(cv::v_reduce_max(any));
#endif
        for (; x < L.cols; ++x) {
            o[x] = (l[x] < lo[x] || l[x] > up[x]) ? c[x] : uint8_t(0);
            seen |= o[x];
        }
    }
    return seen != 0;
}

void maskedSums(const cv::Mat &L, const cv::Mat &mask255, const std::vector<cv::Mat> &templates, Sums *sums)
{
    CV_Assert(L.type() == CV_8UC1 && (mask255.empty() || sameGrey(L, mask255)));
    for (const cv::Mat &t : templates)
        CV_Assert(sameGrey(L, t));
    const size_t T = templates.size();
    sums->sum = 0;
    sums->squares = 0;
    sums->products.assign(T, 0);
    std::vector<const uint8_t *> rows(T);
#if CV_SIMD128
    // 32-bit lanes take at most 4 x 255 x 255 per step: blocks of 1024 steps
    // keep even the sum of the four lanes below 2^32.
    constexpr int kBlock = 16 * 1024;
    std::vector<cv::v_uint32x4> products(T);
#endif
    for (int y = 0; y < L.rows; ++y) {
        const uint8_t *l = L.ptr<uint8_t>(y);
        const uint8_t *m = mask255.empty() ? nullptr : mask255.ptr<uint8_t>(y);
        for (size_t t = 0; t < T; ++t)
            rows[t] = templates[t].ptr<uint8_t>(y);
        int x = 0;
#if CV_SIMD128
        const cv::v_uint8x16 ones = cv::v_setall_u8(1);
        while (x + 16 <= L.cols) {
            const int end = std::min(L.cols, x + kBlock);
            cv::v_uint32x4 sum = cv::v_setzero_u32(), squares = cv::v_setzero_u32();
            std::fill(products.begin(), products.end(), cv::v_setzero_u32());
            for (; x + 16 <= end; x += 16) {
                cv::v_uint8x16 v = cv::v_load(l + x);
                if (m)
                    v = v & cv::v_load(m + x);
                sum = cv::v_dotprod_expand(v, ones, sum);
                squares = cv::v_dotprod_expand(v, v, squares);
                for (size_t t = 0; t < T; ++t)
                    products[t] = cv::v_dotprod_expand(v, cv::v_load(rows[t] + x), products[t]);
            }
            sums->sum += int64_t(cv::v_reduce_sum(sum));
            sums->squares += int64_t(cv::v_reduce_sum(squares));
            for (size_t t = 0; t < T; ++t)
                sums->products[t] += int64_t(cv::v_reduce_sum(products[t]));
        }
#endif
        for (; x < L.cols; ++x) {
            const int64_t v = (m && !m[x]) ? 0 : l[x];
            sums->sum += v;
            sums->squares += v * v;
            for (size_t t = 0; t < T; ++t)
                sums->products[t] += v * rows[t][x];
        }
    }
}

} // namespace RegionPasses

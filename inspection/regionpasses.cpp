#include "inspection/regionpasses.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include <algorithm>

namespace RegionPasses {

namespace {

bool sameGrey(const cv::Mat &a, const cv::Mat &b)
{
    return a.type() == CV_8UC1 && b.type() == CV_8UC1 && a.size() == b.size();
}

// Templates taken per pass over the frame, their sums held in registers.
constexpr int kChunk = 8;

// The row kernels in 256-bit registers where the processor has them (x86
// with AVX2, asked at run time); each does the leading multiple of 32 pixels
// of a row and returns how many it did, the 128-bit loop and the scalar tail
// doing the rest.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define REGION_PASSES_AVX2 1

// Asked once per pass: OpenCV's switch (setUseOptimized) turns it off too.
bool haveAvx2()
{
    return cv::checkHardwareSupport(CV_CPU_AVX2);
}

// The row's 32-pixel steps of an op whose output pixels depend only on
// their own inputs, the last partial step done again as the 32 pixels ending
// the row. op(x) writes the step at x and returns what it wrote. Returns the
// pixels done.
template <class Op>
__attribute__((target("avx2"))) int rowStepsAvx2(int n, const Op &op, uint8_t *seen)
{
    __m256i any = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        any = _mm256_or_si256(any, op(x));
        if (x + 32 < n && x + 64 > n)
            x = n - 64;
    }
    if (!_mm256_testz_si256(any, any))
        *seen = 1;
    return x;
}

__attribute__((target("avx2"), always_inline)) inline __m256i load32(const uint8_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

__attribute__((target("avx2"))) int windowRowAvx2(const uint8_t *l, const uint8_t *m, uint8_t *w, int n, uint8_t lo,
                                                  uint8_t span, uint8_t *seen)
{
    const __m256i vlo = _mm256_set1_epi8(char(lo)), vspan = _mm256_set1_epi8(char(span));
    const auto step = [=](int x) __attribute__((target("avx2"), always_inline)) {
        const __m256i d = _mm256_sub_epi8(load32(l + x), vlo);
        __m256i inside = _mm256_cmpeq_epi8(_mm256_min_epu8(d, vspan), d);
        if (m)
            inside = _mm256_and_si256(inside, load32(m + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(w + x), inside);
        return inside;
    };
    return rowStepsAvx2(n, step, seen);
}

__attribute__((target("avx2"))) int bandRowAvx2(const uint8_t *l, const uint8_t *lo, const uint8_t *up,
                                                const uint8_t *c, uint8_t *o, int n, uint8_t *seen)
{
    const auto step = [=](int x) __attribute__((target("avx2"), always_inline)) {
        const __m256i v = load32(l + x);
        const __m256i atLeastLower = _mm256_cmpeq_epi8(_mm256_max_epu8(v, load32(lo + x)), v);
        const __m256i atMostUpper = _mm256_cmpeq_epi8(_mm256_min_epu8(v, load32(up + x)), v);
        const __m256i outside = _mm256_andnot_si256(_mm256_and_si256(atLeastLower, atMostUpper), load32(c + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + x), outside);
        return outside;
    };
    return rowStepsAvx2(n, step, seen);
}

__attribute__((target("avx2"))) int64_t sumLanes(__m256i v)
{
    alignas(32) int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), v);
    int64_t total = 0;
    for (int32_t lane : lanes)
        total += lane;
    return total;
}

// Pairs of 16-bit products of v's halves and the template's 32 pixels at t,
// summed into 32-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i productsAvx2(__m256i low, __m256i high,
                                                                        const uint8_t *t)
{
    // Widened straight from memory, half by half.
    const __m256i tl = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t)));
    const __m256i th = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t + 16)));
    return _mm256_add_epi32(_mm256_madd_epi16(low, tl), _mm256_madd_epi16(high, th));
}

// The sum in 64-bit lanes; squares and products in 32-bit lanes, to which a
// step adds at most 4 x 255 x 255: blocks of 8192 steps stay below 2^31.
// With own, the row's sum and squares too; C templates (the accumulators
// then stay in registers). Rows of at least 32 pixels are done whole.
template <int C>
__attribute__((target("avx2"))) int sumsRowAvx2(const uint8_t *l, const uint8_t *m, const uint8_t *const *rows,
                                                bool own, int n, int64_t *sum, int64_t *squares, int64_t *products)
{
    constexpr int kBlock = 32 * 8192;
    // loadu(kLast + r): 0 in the first 32 - r lanes, 255 in the last r.
    alignas(64) static const uint8_t kLast[64] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    while (x < n && n >= 32) {
        const int end = std::min(n, x + kBlock);
        __m256i s = zero, ss = zero, p0 = zero, p1 = zero, p2 = zero, p3 = zero, p4 = zero, p5 = zero, p6 = zero,
                p7 = zero;
        for (; x < end; x += 32) {
            int at = x;
            __m256i v;
            if (x + 32 <= n) {
                v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(l + x));
            } else {
                // The row's last partial step: the 32 pixels ending the row,
                // those already summed set to 0.
                at = n - 32;
                v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(l + at)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i *>(kLast + (n - x))));
            }
            if (m)
                v = _mm256_and_si256(v, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(m + at)));
            const __m256i low = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
            const __m256i high = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
            if (own) {
                s = _mm256_add_epi64(s, _mm256_sad_epu8(v, zero));
                ss = _mm256_add_epi32(ss, _mm256_add_epi32(_mm256_madd_epi16(low, low), _mm256_madd_epi16(high, high)));
            }
            // Written out: an array of accumulators goes to memory.
            if constexpr (C > 0)
                p0 = _mm256_add_epi32(p0, productsAvx2(low, high, rows[0] + at));
            if constexpr (C > 1)
                p1 = _mm256_add_epi32(p1, productsAvx2(low, high, rows[1] + at));
            if constexpr (C > 2)
                p2 = _mm256_add_epi32(p2, productsAvx2(low, high, rows[2] + at));
            if constexpr (C > 3)
                p3 = _mm256_add_epi32(p3, productsAvx2(low, high, rows[3] + at));
            if constexpr (C > 4)
                p4 = _mm256_add_epi32(p4, productsAvx2(low, high, rows[4] + at));
            if constexpr (C > 5)
                p5 = _mm256_add_epi32(p5, productsAvx2(low, high, rows[5] + at));
            if constexpr (C > 6)
                p6 = _mm256_add_epi32(p6, productsAvx2(low, high, rows[6] + at));
            if constexpr (C > 7)
                p7 = _mm256_add_epi32(p7, productsAvx2(low, high, rows[7] + at));
        }
        x = std::min(x, n);
        if (own) {
            alignas(32) int64_t lanes[4];
            _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), s);
            *sum += lanes[0] + lanes[1] + lanes[2] + lanes[3];
            *squares += sumLanes(ss);
        }
        const __m256i p[8] = {p0, p1, p2, p3, p4, p5, p6, p7};
        for (int t = 0; t < C; ++t)
            products[t] += sumLanes(p[t]);
    }
    return x;
}

int sumsRow(const uint8_t *l, const uint8_t *m, const uint8_t *const *rows, int count, bool own, int n,
            int64_t *sum, int64_t *squares, int64_t *products)
{
    static_assert(kChunk == 8, "one kernel per template count");
    switch (count) {
    case 0: return sumsRowAvx2<0>(l, m, rows, own, n, sum, squares, products);
    case 1: return sumsRowAvx2<1>(l, m, rows, own, n, sum, squares, products);
    case 2: return sumsRowAvx2<2>(l, m, rows, own, n, sum, squares, products);
    case 3: return sumsRowAvx2<3>(l, m, rows, own, n, sum, squares, products);
    case 4: return sumsRowAvx2<4>(l, m, rows, own, n, sum, squares, products);
    case 5: return sumsRowAvx2<5>(l, m, rows, own, n, sum, squares, products);
    case 6: return sumsRowAvx2<6>(l, m, rows, own, n, sum, squares, products);
    case 7: return sumsRowAvx2<7>(l, m, rows, own, n, sum, squares, products);
    default: return sumsRowAvx2<8>(l, m, rows, own, n, sum, squares, products);
    }
}
#endif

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
#ifdef REGION_PASSES_AVX2
    const bool avx2 = haveAvx2();
#endif
    for (int y = 0; y < L.rows; ++y) {
        const uint8_t *l = L.ptr<uint8_t>(y);
        const uint8_t *m = M.empty() ? nullptr : M.ptr<uint8_t>(y);
        uint8_t *w = W.ptr<uint8_t>(y);
        int x = 0;
#ifdef REGION_PASSES_AVX2
        if (avx2)
            x = windowRowAvx2(l, m, w, L.cols, lo, span, &seen);
#endif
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
#ifdef REGION_PASSES_AVX2
    const bool avx2 = haveAvx2();
#endif
    for (int y = 0; y < L.rows; ++y) {
        const uint8_t *l = L.ptr<uint8_t>(y);
        const uint8_t *lo = lower.ptr<uint8_t>(y);
        const uint8_t *up = upper.ptr<uint8_t>(y);
        const uint8_t *c = counted.ptr<uint8_t>(y);
        uint8_t *o = out.ptr<uint8_t>(y);
        int x = 0;
#ifdef REGION_PASSES_AVX2
        if (avx2)
            x = bandRowAvx2(l, lo, up, c, o, L.cols, &seen);
#endif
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
    const int T = int(templates.size());
    sums->sum = 0;
    sums->squares = 0;
    sums->products.assign(size_t(T), 0);
#ifdef REGION_PASSES_AVX2
    const bool avx2 = haveAvx2();
#endif
    // Up to kChunk templates per pass; the frame's own sums with the first.
    for (int first = 0; first == 0 || first < T; first += kChunk) {
        const int count = std::min(T - first, kChunk);
        const bool own = first == 0;
        int64_t *products = sums->products.data() + first;
        const uint8_t *rows[kChunk];
        for (int y = 0; y < L.rows; ++y) {
            const uint8_t *l = L.ptr<uint8_t>(y);
            const uint8_t *m = mask255.empty() ? nullptr : mask255.ptr<uint8_t>(y);
            for (int t = 0; t < count; ++t)
                rows[t] = templates[size_t(first + t)].ptr<uint8_t>(y);
            int x = 0;
#ifdef REGION_PASSES_AVX2
            if (avx2)
                x = sumsRow(l, m, rows, count, own, L.cols, &sums->sum, &sums->squares, products);
#endif
#if CV_SIMD128
            // 32-bit lanes take at most 4 x 255 x 255 per step: blocks of
            // 1024 steps keep even the sum of the four lanes below 2^32.
            constexpr int kBlock = 16 * 1024;
            const cv::v_uint8x16 ones = cv::v_setall_u8(1);
            // Four templates at a time over the row (it stays in the cache).
            const int x0 = x;
            for (int sub = 0; sub == 0 || sub < count; sub += 4) {
                const int subCount = std::min(count - sub, 4);
                const bool subOwn = own && sub == 0;
                const uint8_t *const *subRows = rows + sub;
                x = x0;
                while (x + 16 <= L.cols) {
                    const int end = std::min(L.cols, x + kBlock);
                    const cv::v_uint32x4 zero = cv::v_setzero_u32();
                    cv::v_uint32x4 s = zero, ss = zero, p0 = zero, p1 = zero, p2 = zero, p3 = zero;
                    for (; x + 16 <= end; x += 16) {
                        cv::v_uint8x16 v = cv::v_load(l + x);
                        if (m)
                            v = v & cv::v_load(m + x);
                        if (subOwn) {
                            s = cv::v_dotprod_expand(v, ones, s);
                            ss = cv::v_dotprod_expand(v, v, ss);
                        }
                        if (subCount > 0)
                            p0 = cv::v_dotprod_expand(v, cv::v_load(subRows[0] + x), p0);
                        if (subCount > 1)
                            p1 = cv::v_dotprod_expand(v, cv::v_load(subRows[1] + x), p1);
                        if (subCount > 2)
                            p2 = cv::v_dotprod_expand(v, cv::v_load(subRows[2] + x), p2);
                        if (subCount > 3)
                            p3 = cv::v_dotprod_expand(v, cv::v_load(subRows[3] + x), p3);
                    }
                    if (subOwn) {
                        sums->sum += int64_t(cv::v_reduce_sum(s));
                        sums->squares += int64_t(cv::v_reduce_sum(ss));
                    }
                    const cv::v_uint32x4 p[4] = {p0, p1, p2, p3};
                    for (int t = 0; t < subCount; ++t)
                        products[sub + t] += int64_t(cv::v_reduce_sum(p[t]));
                }
            }
#endif
            for (; x < L.cols; ++x) {
                const int64_t v = (m && !m[x]) ? 0 : l[x];
                if (own) {
                    sums->sum += v;
                    sums->squares += v * v;
                }
                for (int t = 0; t < count; ++t)
                    products[t] += v * rows[t][x];
            }
        }
    }
}

} // namespace RegionPasses

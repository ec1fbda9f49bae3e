#include "inspection/shapemodel.h"

#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

const double kPi = 3.141592653589793;
const float kNoBound = -std::numeric_limits<float>::infinity();

inline int mirror(int i, int n)
{
    return cv::borderInterpolate(i, n, cv::BORDER_REFLECT_101);
}

// Unit gradients of the image rows y0..y1-1 and columns x0..x1-1 (inside the
// image) into buffers whose element (x, y) lies at (y - oy) * stride + x - ox.
void gradientsOfArea(const cv::Mat &img, int x0, int x1, int y0, int y1, float *ux, float *uy, float *mag,
                     int stride, int ox, int oy)
{
    const int W = img.cols;
    const int H = img.rows;
    for (int y = y0; y < y1; ++y) {
        const uchar *a = img.ptr<uchar>(mirror(y - 1, H));
        const uchar *b = img.ptr<uchar>(y);
        const uchar *c = img.ptr<uchar>(mirror(y + 1, H));
        float *rx = ux + size_t(y - oy) * stride - ox;
        float *ry = uy + size_t(y - oy) * stride - ox;
        float *rm = mag ? mag + size_t(y - oy) * stride - ox : nullptr;
        auto one = [&](int x, int xm, int xp) {
            const int gx = (a[xp] + 2 * b[xp] + c[xp]) - (a[xm] + 2 * b[xm] + c[xm]);
            const int gy = (c[xm] + 2 * c[x] + c[xp]) - (a[xm] + 2 * a[x] + a[xp]);
            const float m = std::sqrt(float(gx * gx + gy * gy));
            if (m > 0.0f) {
                rx[x] = float(gx) / m;
                ry[x] = float(gy) / m;
            } else {
                rx[x] = 0.0f;
                ry[x] = 0.0f;
            }
            if (rm)
                rm[x] = m;
        };
        const int inner0 = std::max(x0, 1);
        const int inner1 = std::min(x1, W - 1);
        for (int x = x0; x < std::min(x1, inner0); ++x)
            one(x, mirror(x - 1, W), mirror(x + 1, W));
        for (int x = inner0; x < inner1; ++x)
            one(x, x - 1, x + 1);
        for (int x = std::max(inner1, inner0); x < x1; ++x)
            one(x, mirror(x - 1, W), mirror(x + 1, W));
        if (y == 0 || y == H - 1) {
            for (int x : {0, W - 1}) {
                if (x >= x0 && x < x1) {
                    rx[x] = ry[x] = 0.0f;
                    if (rm)
                        rm[x] = 0.0f;
                }
            }
        }
    }
}

// Sums of `count` candidates of one row starting at x0, point by point in
// model order. With a bound, a candidate is dropped (dead) once
// n * bound > (n - j) + sum after point j: even a perfect rest could not
// lift it to the bound.
void accumulateRow(const ShapeLevelPoints &p, const ShapeGradientField &f, int y, int x0, int count, float bound,
                   float *acc, uint8_t *dead)
{
    const int n = p.size();
    std::fill(acc, acc + count, 0.0f);
    std::fill(dead, dead + count, uint8_t(0));
    const float nf = float(n);
    const bool prune = bound != kNoBound;
    const float *UX = f.ux.data();
    const float *UY = f.uy.data();
    for (int i = 0; i < n; ++i) {
        const size_t at = size_t(y + p.dy[i] - f.y0) * size_t(f.width) + size_t(x0 + p.dx[i] - f.x0);
        const float *__restrict gx = UX + at;
        const float *__restrict gy = UY + at;
        float *__restrict s = acc;
        const float a = p.mx[i];
        const float b = p.my[i];
        for (int k = 0; k < count; ++k)
            s[k] += a * gx[k] + b * gy[k];
        if (prune && (i & 7) == 7) {
            const float lhs = nf * bound;
            const float rest = float(n - i);
            int alive = 0;
            for (int k = 0; k < count; ++k) {
                if (!dead[k] && lhs > rest + acc[k])
                    dead[k] = 1;
                alive += !dead[k];
            }
            if (alive == 0)
                return;
        }
    }
}

// Running maximum shared by the workers of one search level, used only as
// a pruning bound (every value in it is an exact score already reached).
struct SharedBest {
    std::atomic<float> value{0.0f};
    // The bound is factor x value: below 1 it keeps, exactly, every
    // candidate within that fraction of the best (the candidates a search
    // carries down), not only the best.
    float factor = 1.0f;
    void raise(float v)
    {
        float cur = value.load(std::memory_order_relaxed);
        while (v > cur && !value.compare_exchange_weak(cur, v, std::memory_order_relaxed)) {
        }
    }
};

// First maximum of one row above `floor`, scanning left to right.
struct RowBest {
    bool any = false;
    int x = 0;
    float score = 0.0f;
};

// Scores every row of the window; the rows' first maxima are combined in
// row order, which is the row-by-row first maximum of the whole window.
// greedy adds the fixed threshold to the bound and gives dropped
// candidates score 0.
ShapeCandidate scoreWindow(const ShapeLevelPoints &p, const ShapeGradientField &f, cv::Rect window, bool greedy,
                           float threshold, bool parallel, SharedBest *shared)
{
    ShapeCandidate best;  // (0, 0), score 0
    if (window.width <= 0 || window.height <= 0)
        return best;
    const int n = p.size();
    if (n == 0) {
        if (greedy) {
            best.x = window.x;
            best.y = window.y;
        }
        return best;
    }
    const float nf = float(n);
    std::vector<RowBest> rows(size_t(window.height));
    SharedBest localShared;
    SharedBest *bestSoFar = shared ? shared : &localShared;

    auto doRows = [&](const cv::Range &r) {
        std::vector<float> acc(size_t(window.width));
        std::vector<uint8_t> dead(size_t(window.width));
        for (int row = r.start; row < r.end; ++row) {
            const int y = window.y + row;
            float bound = bestSoFar->value.load(std::memory_order_relaxed) * bestSoFar->factor;
            if (greedy)
                bound = std::max(bound, threshold);
            accumulateRow(p, f, y, window.x, window.width, bound, acc.data(), dead.data());
            RowBest rb;
            for (int k = 0; k < window.width; ++k) {
                if (dead[k])
                    continue;  // below a score already reached: never the first maximum
                const float s = acc[k] / nf;
                if (s > rb.score) {
                    rb.any = true;
                    rb.score = s;
                    rb.x = window.x + k;
                }
            }
            rows[size_t(row)] = rb;
            if (rb.any)
                bestSoFar->raise(rb.score);
        }
    };
    if (parallel && window.height > 1)
        cv::parallel_for_(cv::Range(0, window.height), doRows);
    else
        doRows(cv::Range(0, window.height));

    bool found = false;
    for (int row = 0; row < window.height; ++row) {
        const RowBest &rb = rows[size_t(row)];
        if (rb.any && rb.score > best.score) {
            best.score = rb.score;
            best.x = rb.x;
            best.y = window.y + row;
            found = true;
        }
    }
    if (!found && greedy) {
        best.x = window.x;
        best.y = window.y;
    }
    return best;
}

ShapeLevelPoints unrotatedPoints(const ShapeModel &m, int level)
{
    ShapeLevelPoints p;
    const int n = m.pointCount[size_t(level)];
    const float hx = (m.cols[size_t(level)] & 1) ? 0.5f : 0.0f;
    const float hy = (m.rows[size_t(level)] & 1) ? 0.5f : 0.0f;
    p.dx.resize(size_t(n));
    p.dy.resize(size_t(n));
    p.mx = m.gradX[size_t(level)];
    p.my = m.gradY[size_t(level)];
    for (int i = 0; i < n; ++i) {
        // x + ox with ox = k - 0.5 rounds (away from zero) to x + k for
        // x + k >= 1 and leaves the image otherwise: column 0 is never read.
        p.dx[size_t(i)] = int(m.xOffsets[size_t(level)][size_t(i)] + hx);
        p.dy[size_t(i)] = int(m.yOffsets[size_t(level)][size_t(i)] + hy);
    }
    return p;
}

ShapeLevelPoints rotatedPoints(const ShapeModel &m, int level, float angle)
{
    const float c = float(std::cos(double(angle) * kPi / 180.0));
    const float s = float(std::sin(double(angle) * kPi / 180.0));
    ShapeLevelPoints p;
    const int n = m.pointCount[size_t(level)];
    p.dx.resize(size_t(n));
    p.dy.resize(size_t(n));
    p.mx.resize(size_t(n));
    p.my.resize(size_t(n));
    const float *ox = m.xOffsets[size_t(level)].data();
    const float *oy = m.yOffsets[size_t(level)].data();
    const float *gx = m.gradX[size_t(level)].data();
    const float *gy = m.gradY[size_t(level)].data();
    for (int i = 0; i < n; ++i) {
        const float rx = ox[i] * c - oy[i] * s;
        const float ry = ox[i] * s + oy[i] * c;
        p.dx[size_t(i)] = int(std::round(rx));
        p.dy[size_t(i)] = int(std::round(ry));
        p.mx[size_t(i)] = gx[i] * c - gy[i] * s;
        p.my[size_t(i)] = gx[i] * s + gy[i] * c;
    }
    return p;
}

// Largest distance of a point from the centre, rounded up, plus one: no
// rotation of the model reaches further.
int modelRadius(const ShapeModel &m, int level)
{
    float r = 0.0f;
    const auto &ox = m.xOffsets[size_t(level)];
    const auto &oy = m.yOffsets[size_t(level)];
    for (size_t i = 0; i < ox.size(); ++i)
        r = std::max(r, std::sqrt(ox[i] * ox[i] + oy[i] * oy[i]));
    return int(std::ceil(r)) + 1;
}

void extent(const ShapeLevelPoints &p, int *minX, int *maxX, int *minY, int *maxY)
{
    *minX = *maxX = *minY = *maxY = 0;
    for (int i = 0; i < p.size(); ++i) {
        *minX = std::min(*minX, p.dx[size_t(i)]);
        *maxX = std::max(*maxX, p.dx[size_t(i)]);
        *minY = std::min(*minY, p.dy[size_t(i)]);
        *maxY = std::max(*maxY, p.dy[size_t(i)]);
    }
}

std::vector<cv::Mat> searchPyramid(const cv::Mat &image, int levels)
{
    std::vector<cv::Mat> pyr(size_t(std::max(levels, 1)));
    pyr[0] = image;
    for (int k = 1; k < levels; ++k) {
        const cv::Mat &prev = pyr[size_t(k - 1)];
        pyr[size_t(k)].create(prev.rows / 2, prev.cols / 2, CV_8UC1);
        halveImage(prev, pyr[size_t(k)]);
    }
    return pyr;
}

cv::Rect levelWindow(const cv::Mat &img, int modelCols, int modelRows, bool top, int bx, int by, int half = 2)
{
    if (top) {
        const int x0 = modelCols / 2, x1 = img.cols - modelCols / 2;
        const int y0 = modelRows / 2, y1 = img.rows - modelRows / 2;
        return cv::Rect(x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1));
    }
    return cv::Rect(2 * bx - half, 2 * by - half, 2 * half + 1, 2 * half + 1);
}

// How far (pixels of a level, each way) a rotated search looks around a
// candidate's doubled position on the finer levels. On pictures of long
// straight or round edges the coarse levels place a target a few pixels
// off along its edges; a reach of 2 then never gets back to it.
const int kRefineReach = 4;

// A rotated search carries several candidates down from its top level,
// where a template of a few pixels tells angles apart poorly: every angle's
// best within this fraction of the top score may be one.
const float kCandidateShare = 0.9f;
const int kCandidates = 5;

struct RotatedCandidate {
    int x, y;
    float angle;
    float score;
};

// Up to kCandidates of the angles' bests, by falling score (the earlier
// angle first among equal scores), each at least kCandidateShare of the
// best, leaving out one whose refinement a better one already covers: an
// angle within two top steps at a position within one pixel.
std::vector<RotatedCandidate> topCandidates(const std::vector<RotatedCandidate> &perAngle, float topStep)
{
    std::vector<int> order(perAngle.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return perAngle[size_t(a)].score > perAngle[size_t(b)].score; });
    std::vector<RotatedCandidate> chosen;
    if (order.empty())
        return chosen;
    const RotatedCandidate &first = perAngle[size_t(order[0])];
    if (!(first.score > 0.0f)) {
        // Nothing scored: the level's answer is (0, 0), angle 0.
        chosen.push_back(RotatedCandidate{0, 0, 0.0f, 0.0f});
        return chosen;
    }
    const float floor = first.score * kCandidateShare;
    for (int k : order) {
        const RotatedCandidate &c = perAngle[size_t(k)];
        if (c.score < floor || int(chosen.size()) >= kCandidates)
            break;
        bool covered = false;
        for (const RotatedCandidate &p : chosen)
            covered = covered
                      || (std::abs(c.angle - p.angle) <= 2.0f * topStep + 1e-4f && std::abs(c.x - p.x) <= 1
                          && std::abs(c.y - p.y) <= 1);
        if (!covered)
            chosen.push_back(c);
    }
    return chosen;
}

// A coarse level with hardly any edge points that can score (a faint
// template halved until its edges fade; Canny's edges on the template's
// border, where the mirrored gradient is 0) scores nothing anywhere and
// places nothing; the searches start at the coarsest level with enough.
const int kMinSearchPoints = 30;

int searchLevels(const ShapeModel &m)
{
    int L = m.levels;
    while (L > 1) {
        const auto &gx = m.gradX[size_t(L - 1)];
        const auto &gy = m.gradY[size_t(L - 1)];
        int scoring = 0;
        for (size_t i = 0; i < gx.size(); ++i)
            scoring += gx[i] != 0.0f || gy[i] != 0.0f;
        if (scoring >= kMinSearchPoints)
            break;
        --L;
    }
    return L;
}

bool usableImage(const cv::Mat &image)
{
    return !image.empty() && image.type() == CV_8UC1;
}

// Each candidate refined on level i from its doubled position on level
// i + 1: 9 x 9 positions around it and the angles within two coarser steps
// of its angle.
void refineLevel(const cv::Mat &img, const ShapeModel &model, int i, const ShapeSearchParameters &params,
                 std::vector<RotatedCandidate> &candidates)
{
    const float step = params.angleStep * float(1 << i);
    const float coarse = params.angleStep * float(1 << (i + 1));
    const int R = modelRadius(model, i);
    const int nc = int(candidates.size());
    std::vector<ShapeGradientField> fields(static_cast<size_t>(nc));
    std::vector<int> fieldOf(static_cast<size_t>(nc));
    std::vector<cv::Rect> areas(static_cast<size_t>(nc));
    std::vector<cv::Rect> windows(static_cast<size_t>(nc));
    std::vector<float> starts(static_cast<size_t>(nc));
    std::vector<int> counts(static_cast<size_t>(nc));
    int count = 0;  // angles per candidate, at most
    for (int c = 0; c < nc; ++c) {
        windows[size_t(c)] = levelWindow(img, model.cols[size_t(i)], model.rows[size_t(i)], false,
                                         candidates[size_t(c)].x, candidates[size_t(c)].y, kRefineReach);
        const cv::Rect &w = windows[size_t(c)];
        areas[size_t(c)] = cv::Rect(w.x - R, w.y - R, w.width + 2 * R, w.height + 2 * R);
        const float start = candidates[size_t(c)].angle - 2.0f * coarse;
        const float end = candidates[size_t(c)].angle + 2.0f * coarse;
        // k = 0 .. trunc((end - start) / step)
        const int last = int((end - start) / step);
        starts[size_t(c)] = start;
        counts[size_t(c)] = last >= 0 ? last + 1 : 0;
        count = std::max(count, counts[size_t(c)]);
    }
    // Candidates near each other read one field: a pixel's gradient is
    // the same whatever area it is built for, and the candidates of a
    // small window overlap almost wholly. Far apart ones keep their own.
    {
        cv::Rect all;
        double apart = 0.0;
        for (const cv::Rect &a : areas) {
            all = all.empty() ? a : (all | a);
            apart += double(a.area());
        }
        const bool shared = double(all.area()) <= apart;
        for (int c = 0; c < nc; ++c) {
            fieldOf[size_t(c)] = shared ? 0 : c;
            if (!shared || c == 0)
                fields[size_t(c)].build(img, shared ? all : areas[size_t(c)]);
        }
    }
    std::vector<ShapeCandidate> results(static_cast<size_t>(nc * count));
    auto doPairs = [&](const cv::Range &r) {
        for (int t = r.start; t < r.end; ++t) {
            const int c = t / count, k = t % count;
            if (k >= counts[size_t(c)])
                continue;
            const float a = starts[size_t(c)] + float(k) * step;
            results[size_t(t)] = scoreWindow(rotatedPoints(model, i, a), fields[size_t(fieldOf[size_t(c)])],
                                             windows[size_t(c)],
                                             false, 0.0f, false, nullptr);
        }
    };
    if (nc * count > 1)
        cv::parallel_for_(cv::Range(0, nc * count), doPairs);
    else
        doPairs(cv::Range(0, nc * count));
    for (int c = 0; c < nc; ++c) {
        RotatedCandidate best{0, 0, 0.0f, 0.0f};  // the first angle strictly above 0 and the rest wins
        for (int k = 0; k < counts[size_t(c)]; ++k) {
            const ShapeCandidate &r = results[size_t(c * count + k)];
            if (r.score > best.score)
                best = RotatedCandidate{r.x, r.y, starts[size_t(c)] + float(k) * step, r.score};
        }
        candidates[size_t(c)] = best;
    }
}

} // namespace

// ---- gradients, edges, halving ---------------------------------------------

void unitGradients(const cv::Mat &image, cv::Mat &gx, cv::Mat &gy, cv::Mat &magnitude)
{
    CV_Assert(image.type() == CV_8UC1);
    gx.create(image.size(), CV_32F);
    gy.create(image.size(), CV_32F);
    magnitude.create(image.size(), CV_32F);
    if (image.empty())
        return;
    for (int y = 0; y < image.rows; ++y)
        gradientsOfArea(image, 0, image.cols, y, y + 1, gx.ptr<float>(y), gy.ptr<float>(y),
                        magnitude.ptr<float>(y), 0, 0, y);
}

void halveImage(const cv::Mat &src, cv::Mat &dst)
{
    CV_Assert(src.type() == CV_8UC1 && dst.type() == CV_8UC1);
    CV_Assert(dst.rows == src.rows / 2 && dst.cols == src.cols / 2);
    for (int y = 0; y < dst.rows; ++y) {
        const uchar *a = src.ptr<uchar>(2 * y);
        const uchar *b = src.ptr<uchar>(2 * y + 1);
        uchar *d = dst.ptr<uchar>(y);
        // (sum x 0.25) truncated is exactly sum / 4 for sums up to 1020.
        for (int x = 0; x < dst.cols; ++x)
            d[x] = uchar((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) >> 2);
    }
}

void shapeEdges(const cv::Mat &image, cv::Mat &edges, float high, float low)
{
    CV_Assert(image.type() == CV_8UC1);
    const int W = image.cols, H = image.rows;
    edges = cv::Mat::zeros(image.size(), CV_8UC1);
    if (W < 3 || H < 3)
        return;
    cv::Mat sx, sy;
    cv::Sobel(image, sx, CV_32F, 1, 0, 3, 1, 0);
    cv::Sobel(image, sy, CV_32F, 0, 1, 3, 1, 0);

    cv::Mat mag = cv::Mat::zeros(image.size(), CV_32F);
    cv::Mat dir(image.size(), CV_8SC1, cv::Scalar(-1));  // -1 none, 0..3 = 0, 45, 90, 135 degrees
    for (int y = 1; y < H - 1; ++y) {
        const float *gx = sx.ptr<float>(y);
        const float *gy = sy.ptr<float>(y);
        float *m = mag.ptr<float>(y);
        schar *d = dir.ptr<schar>(y);
        for (int x = 1; x < W - 1; ++x) {
            m[x] = std::sqrt(gx[x] * gx[x] + gy[x] * gy[x]);
            if (m[x] == 0.0f)
                continue;
            const float a = cv::fastAtan2(gy[x], gx[x]);
            if (a <= 22.5f || a >= 337.5f || (a >= 157.5f && a <= 202.5f))
                d[x] = 0;
            else if ((a >= 22.5f && a <= 67.5f) || (a >= 202.5f && a <= 247.5f))
                d[x] = 1;
            else if ((a >= 67.5f && a <= 112.5f) || (a >= 247.5f && a <= 292.5f))
                d[x] = 2;
            else
                d[x] = 3;
        }
    }

    // 0 none, 1 weak, 2 strong.
    cv::Mat cls = cv::Mat::zeros(image.size(), CV_8UC1);
    for (int y = 1; y < H - 1; ++y) {
        const float *m0 = mag.ptr<float>(y - 1);
        const float *m1 = mag.ptr<float>(y);
        const float *m2 = mag.ptr<float>(y + 1);
        const schar *d = dir.ptr<schar>(y);
        uchar *c = cls.ptr<uchar>(y);
        for (int x = 1; x < W - 1; ++x) {
            float n1, n2;
            switch (d[x]) {
            case 0: n1 = m1[x - 1]; n2 = m1[x + 1]; break;
            case 1: n1 = m0[x - 1]; n2 = m2[x + 1]; break;
            case 2: n1 = m0[x]; n2 = m2[x]; break;
            case 3: n1 = m0[x + 1]; n2 = m2[x - 1]; break;
            default: continue;
            }
            const float m = m1[x];
            if (m > n1 && m > n2 && m >= low)
                c[x] = m >= high ? 2 : 1;
        }
    }

    // A weak region survives when any of its pixels touches a strong one.
    std::vector<cv::Point> region, stack;
    for (int y = 1; y < H - 1; ++y) {
        for (int x = 1; x < W - 1; ++x) {
            if (cls.at<uchar>(y, x) != 1)
                continue;
            region.clear();
            stack.assign(1, cv::Point(x, y));
            cls.at<uchar>(y, x) = 3;  // collected
            bool touches = false;
            while (!stack.empty()) {
                const cv::Point q = stack.back();
                stack.pop_back();
                region.push_back(q);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = q.x + dx, v = q.y + dy;
                        if (u < 1 || v < 1 || u >= W - 1 || v >= H - 1)
                            continue;
                        uchar &k = cls.at<uchar>(v, u);
                        if (k == 2)
                            touches = true;
                        else if (k == 1) {
                            k = 3;
                            stack.emplace_back(u, v);
                        }
                    }
                }
            }
            for (const cv::Point &q : region)
                cls.at<uchar>(q) = touches ? 2 : 4;  // 4 dropped
        }
    }
    for (int y = 1; y < H - 1; ++y) {
        const uchar *c = cls.ptr<uchar>(y);
        uchar *e = edges.ptr<uchar>(y);
        for (int x = 1; x < W - 1; ++x)
            if (c[x] == 2)
                e[x] = 255;
    }
}

// ---- gradient field and candidate scoring -----------------------------------

void ShapeGradientField::build(const cv::Mat &level, cv::Rect area, bool zeroColumn0, bool zeroRow0)
{
    x0 = area.x;
    y0 = area.y;
    width = std::max(0, area.width);
    height = std::max(0, area.height);
    ux.assign(size_t(width) * size_t(height), 0.0f);
    uy.assign(size_t(width) * size_t(height), 0.0f);
    if (level.empty() || width == 0 || height == 0)
        return;
    const cv::Rect inside = cv::Rect(x0, y0, width, height) & cv::Rect(0, 0, level.cols, level.rows);
    if (inside.empty())
        return;
    gradientsOfArea(level, inside.x, inside.x + inside.width, inside.y, inside.y + inside.height, ux.data(),
                    uy.data(), nullptr, width, x0, y0);
    if (zeroColumn0 && inside.x == 0) {
        for (int y = inside.y; y < inside.y + inside.height; ++y) {
            ux[size_t(y - y0) * size_t(width) + size_t(-x0)] = 0.0f;
            uy[size_t(y - y0) * size_t(width) + size_t(-x0)] = 0.0f;
        }
    }
    if (zeroRow0 && inside.y == 0) {
        std::fill_n(ux.begin() + std::ptrdiff_t(size_t(-y0) * size_t(width)), width, 0.0f);
        std::fill_n(uy.begin() + std::ptrdiff_t(size_t(-y0) * size_t(width)), width, 0.0f);
    }
}

ShapeCandidate scoreShapeCandidates(const ShapeLevelPoints &points, const ShapeGradientField &field,
                                    cv::Rect window, bool greedy, float threshold)
{
    return scoreWindow(points, field, window, greedy, threshold, false, nullptr);
}

ShapeCandidate scoreShapePositions(const ShapeModel &model, int level, const ShapeGradientField &field,
                                   cv::Rect window)
{
    return scoreWindow(unrotatedPoints(model, level), field, window, false, 0.0f, false, nullptr);
}

// ---- the model --------------------------------------------------------------

void ShapeModel::clear()
{
    levels = 0;
    cols.clear();
    rows.clear();
    pointCount.clear();
    xOffsets.clear();
    yOffsets.clear();
    gradX.clear();
    gradY.clear();
}

void ShapeModel::create(cv::Mat &templ, const cv::Mat &mask, ShapeModel &model)
{
    model.clear();
    if (!usableImage(templ))
        return;
    const int d = std::min(templ.rows, templ.cols);
    int L = 1;
    while (15 * (1 << L) <= d)
        ++L;

    cv::medianBlur(templ, templ, 3);

    bool useMask = !mask.empty();
    if (useMask && (mask.type() != CV_8UC1 || mask.size() != templ.size())) {
        qWarning() << "shape model: mask of another size or type is not used" << mask.cols << mask.rows;
        useMask = false;
    }
    std::vector<cv::Mat> img(static_cast<size_t>(L)), msk(static_cast<size_t>(L));
    img[0] = templ;
    if (useMask)
        msk[0] = mask;
    for (int k = 1; k < L; ++k) {
        img[size_t(k)].create(img[size_t(k - 1)].rows / 2, img[size_t(k - 1)].cols / 2, CV_8UC1);
        halveImage(img[size_t(k - 1)], img[size_t(k)]);
        if (useMask) {
            msk[size_t(k)].create(img[size_t(k)].size(), CV_8UC1);
            halveImage(msk[size_t(k - 1)], msk[size_t(k)]);
        }
    }

    model.cols.assign(size_t(L), 0);
    model.rows.assign(size_t(L), 0);
    model.pointCount.assign(size_t(L), 0);
    model.xOffsets.assign(size_t(L), {});
    model.yOffsets.assign(size_t(L), {});
    model.gradX.assign(size_t(L), {});
    model.gradY.assign(size_t(L), {});

    for (int w = L - 1, j = 0; w >= 0; --w, ++j) {
        const cv::Mat &level = img[size_t(w)];
        cv::Mat E;
        if (w == L - 1) {
            shapeEdges(level, E, 50.0f, 25.0f);
        } else {
            float T = float(140 * j / (L - 1) + 60);
            cv::Canny(level, E, 2.0f * T / 3.0f, T, 3, false);
            if (cv::countNonZero(E) < 30) {
                const double H = (0.015 * w / L + 0.015) * (double(level.cols) * double(level.rows));
                while (cv::countNonZero(E) < H && T > 10.0f) {
                    T = 0.8f * T;
                    cv::Canny(level, E, 2.0f * T / 3.0f, T, 3, false);
                }
            }
        }
        auto &xo = model.xOffsets[size_t(w)];
        auto &yo = model.yOffsets[size_t(w)];
        auto &gx = model.gradX[size_t(w)];
        auto &gy = model.gradY[size_t(w)];
        for (int y = 0; y < level.rows; ++y) {
            const uchar *e = E.ptr<uchar>(y);
            const uchar *m = useMask ? msk[size_t(w)].ptr<uchar>(y) : nullptr;
            for (int x = 0; x < level.cols; ++x) {
                if (!e[x] || (m && !m[x]))
                    continue;
                // Only the edge points need their gradient: a large
                // template's level 0 is over a million pixels.
                float ux = 0.0f, uy = 0.0f;
                gradientsOfArea(level, x, x + 1, y, y + 1, &ux, &uy, nullptr, 0, x, y);
                xo.push_back(float(x) - float(level.cols) * 0.5f);
                yo.push_back(float(y) - float(level.rows) * 0.5f);
                gx.push_back(ux);
                gy.push_back(uy);
            }
        }
        model.cols[size_t(w)] = level.cols;
        model.rows[size_t(w)] = level.rows;
        model.pointCount[size_t(w)] = int(xo.size());
    }
    model.levels = L;
}

void ShapeModel::match(const cv::Mat &image, const ShapeModel &model, ShapeSearchParameters,
                       cv::Point2f *position, float *angle, float *score)
{
    *position = cv::Point2f(0.0f, 0.0f);
    *angle = 0.0f;
    *score = 0.0f;
    if (model.levels <= 0 || !usableImage(image))
        return;
    const int L = searchLevels(model);
    const std::vector<cv::Mat> pyr = searchPyramid(image, L);
    ShapeCandidate best;
    for (int i = L - 1; i >= 0; --i) {
        const cv::Mat &img = pyr[size_t(i)];
        const bool top = i == L - 1;
        const cv::Rect window = levelWindow(img, model.cols[size_t(i)], model.rows[size_t(i)], top, best.x, best.y);
        const ShapeLevelPoints pts = unrotatedPoints(model, i);
        int minX, maxX, minY, maxY;
        extent(pts, &minX, &maxX, &minY, &maxY);
        ShapeGradientField field;
        field.build(img,
                    cv::Rect(window.x + minX, window.y + minY, std::max(0, window.width + maxX - minX),
                             std::max(0, window.height + maxY - minY)),
                    model.cols[size_t(i)] & 1, model.rows[size_t(i)] & 1);
        SharedBest shared;
        best = scoreWindow(pts, field, window, false, 0.0f, top, &shared);
    }
    *position = cv::Point2f(float(best.x), float(best.y));
    *score = best.score;
}

std::vector<ShapeMatch> ShapeModel::matchRotatedCandidates(const cv::Mat &image, const ShapeModel &model,
                                                           ShapeSearchParameters params, int finest)
{
    std::vector<ShapeMatch> out;
    if (model.levels <= 0 || !usableImage(image) || !(params.angleStep > 0.0f))
        return out;
    const int L = searchLevels(model);
    const std::vector<cv::Mat> pyr = searchPyramid(image, L);
    finest = std::max(0, finest);

    // The top level: every angle's best position over the whole window.
    const int top = L - 1;
    const cv::Mat &topImage = pyr[size_t(top)];
    const float topStep = params.angleStep * float(1 << top);
    const int topLast = int((params.angleEnd - params.angleStart) / topStep);
    const int topCount = topLast >= 0 ? topLast + 1 : 0;
    std::vector<RotatedCandidate> perAngle(static_cast<size_t>(topCount));
    {
        const cv::Rect window = levelWindow(topImage, model.cols[size_t(top)], model.rows[size_t(top)], true, 0, 0);
        const int R = modelRadius(model, top);
        ShapeGradientField field;
        field.build(topImage, cv::Rect(window.x - R, window.y - R, std::max(0, window.width + 2 * R),
                                       std::max(0, window.height + 2 * R)));
        SharedBest shared;
        shared.factor = kCandidateShare;
        auto doAngles = [&](const cv::Range &r) {
            for (int k = r.start; k < r.end; ++k) {
                const float a = params.angleStart + float(k) * topStep;
                const ShapeCandidate c = scoreWindow(rotatedPoints(model, top, a), field, window, true, 0.0f,
                                                     false, &shared);
                perAngle[size_t(k)] = RotatedCandidate{c.x, c.y, a, c.score};
            }
        };
        if (topCount > 1)
            cv::parallel_for_(cv::Range(0, topCount), doAngles);
        else
            doAngles(cv::Range(0, topCount));
    }
    std::vector<RotatedCandidate> candidates = topCandidates(perAngle, topStep);

    for (int i = top - 1; i >= finest; --i)
        refineLevel(pyr[size_t(i)], model, i, params, candidates);

    for (const RotatedCandidate &c : candidates)
        out.push_back(ShapeMatch{cv::Point2f(float(c.x), float(c.y)), c.angle, c.score, std::min(finest, top)});
    return out;
}

ShapeMatch ShapeModel::refineRotatedCandidate(const cv::Mat &image, const ShapeModel &model,
                                              ShapeSearchParameters params, const ShapeMatch &candidate)
{
    if (candidate.level <= 0 || model.levels <= 0 || !usableImage(image))
        return candidate;
    const std::vector<cv::Mat> pyr = searchPyramid(image, candidate.level);
    std::vector<RotatedCandidate> one{RotatedCandidate{int(candidate.position.x), int(candidate.position.y),
                                                       candidate.angle, candidate.score}};
    for (int i = candidate.level - 1; i >= 0; --i)
        refineLevel(pyr[size_t(i)], model, i, params, one);
    return ShapeMatch{cv::Point2f(float(one[0].x), float(one[0].y)), one[0].angle, one[0].score, 0};
}

void ShapeModel::matchRotated(const cv::Mat &image, const ShapeModel &model, ShapeSearchParameters params,
                              cv::Point2f *position, float *angle, float *score)
{
    // The first candidate strictly above the others (the one the top level
    // ranked first keeps a tie).
    ShapeMatch best{cv::Point2f(0.0f, 0.0f), 0.0f, 0.0f};
    for (const ShapeMatch &c : matchRotatedCandidates(image, model, params))
        if (c.score > best.score)
            best = c;
    *position = best.position;
    *angle = best.angle;
    *score = best.score;
}

float ShapeModel::scoreAt(const cv::Mat &image, const ShapeModel &model, cv::Point position, float angle)
{
    if (model.levels <= 0 || !usableImage(image))
        return 0.0f;
    const ShapeLevelPoints pts = rotatedPoints(model, 0, angle);
    const int R = modelRadius(model, 0);
    ShapeGradientField field;
    field.build(image, cv::Rect(position.x - R, position.y - R, 2 * R + 1, 2 * R + 1));
    return scoreWindow(pts, field, cv::Rect(position.x, position.y, 1, 1), false, 0.0f, false, nullptr).score;
}

bool ShapeModel::find(const cv::Mat &image, const ShapeModel &model, ShapeSearchParameters params, bool rotate,
                      float position[2], float *angle)
{
    cv::Point2f p;
    float a = 0.0f;
    float best = -1.0f;
    if (rotate)
        matchRotated(image, model, params, &p, &a, &best);
    else
        match(image, model, params, &p, &a, &best);
    // The search's own window is the positions at which the whole template
    // lies in the image; the finer levels may step a few pixels past it when
    // the target lies beyond. A best past it is not the target (it left the
    // search window), however well its visible part scores.
    const bool inside = model.levels > 0 && p.x >= float(model.cols[0] / 2)
                        && p.x <= float(image.cols - model.cols[0] / 2) && p.y >= float(model.rows[0] / 2)
                        && p.y <= float(image.rows - model.rows[0] / 2);
    if (params.minScore > best || !inside) {
        position[0] = position[1] = 0.0f;
        *angle = 0.0f;
        return false;
    }
    position[0] = p.x;
    position[1] = p.y;
    *angle = a;
    return true;
}

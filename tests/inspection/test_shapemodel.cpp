// The shape model: its building blocks against OpenCV, its level count and
// edge points, and its searches against a plain, literal search written
// here point by point (rounding, bounds and the greedy cut-off as taught),
// which the fast search must reproduce exactly.

#include "inspection/shapemodel.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A grey scene of bright and dark shapes, one in every 32 x 32 cell, on a
// textured ground, so that every crop of it holds edges.
cv::Mat scene(int w, int h, uint64 seed)
{
    // The fixed seed makes a scene repeatable: the same size and seed give the same picture on
    // every run, so a failing row can be replayed.
    cv::RNG rng(seed);
    cv::Mat img(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at<uchar>(y, x) = uchar(90 + 20 * std::sin(x * 0.05) + 15 * std::cos(y * 0.07));
    for (int cy = 0; cy < h; cy += 32) {
        for (int cx = 0; cx < w; cx += 32) {
            const cv::Point c(cx + rng.uniform(8, 24), cy + rng.uniform(8, 24));
            const int r = rng.uniform(5, 16);
            // Bright shapes lie in 170..249 and dark ones in 10..59, as the upper bound of uniform
            // is left out. The ground runs from 55 to 125, so a bright shape stands at least 45
            // above it.
            const int v = rng.uniform(0, 2) ? rng.uniform(170, 250) : rng.uniform(10, 60);
            switch (rng.uniform(0, 3)) {
            case 0: cv::circle(img, c, r, cv::Scalar(v), cv::FILLED, cv::LINE_AA); break;
            case 1: cv::rectangle(img, cv::Rect(c.x - r, c.y - r / 2, 2 * r, r), cv::Scalar(v), cv::FILLED); break;
            default:
                cv::ellipse(img, c, cv::Size(r, r / 3 + 1), rng.uniform(0, 180), 0, 360, cv::Scalar(v), 3, cv::LINE_AA);
            }
        }
    }
    cv::Mat noise(h, w, CV_8UC1);
    // Noise of 0..5 on top of shapes of at most 249 stays at or below 254, so the sum does not
    // clip.
    rng.fill(noise, cv::RNG::UNIFORM, 0, 6);
    img += noise;
    return img;
}

// ---- the literal search -------------------------------------------------

struct Best {
    // The score starts at 0 and the searches replace it only by a larger one, so a search without
    // a positive score ends at (0, 0) with score 0.
    int x = 0, y = 0;
    float angle = 0.0f, score = 0.0f;
};

struct Grad {
    cv::Mat ux, uy;
};

// Runs the same unitGradients that unitGradientsMatchSobel checks against OpenCV; the magnitudes
// in m are dropped, as the scores need directions only.
Grad grads(const cv::Mat &img)
{
    Grad g;
    cv::Mat m;
    unitGradients(img, g.ux, g.uy, m);
    return g;
}

float roundHalfAway(float v) { return std::round(v); }

// The score is the mean dot product of the model's unit gradients with the image's at the shifted
// points: 1 when all directions agree, near 0 when they are unrelated.
float scoreUnrotated(const ShapeModel &m, int l, const Grad &g, int x, int y)
{
    const int n = m.pointCount[size_t(l)];
    // Without points the mean below would be 0 / 0, which is not a number and would spoil the
    // comparisons of scores.
    if (n == 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Here the sum of position and offset is rounded, while literalAngle rounds the turned
        // offset alone. The two differ at negative halves: position 10 with offset -2.5 gives
        // round(7.5) = 8 here, but 10 + round(-2.5) = 7 there.
        const int px = int(roundHalfAway(float(x) + m.xOffsets[size_t(l)][size_t(i)]));
        const int py = int(roundHalfAway(float(y) + m.yOffsets[size_t(l)][size_t(i)]));
        // Points outside the image add nothing but still count in n, so a cut target scores lower:
        // with 40 of 100 points outside, at most 0.6.
        if (px < 0 || py < 0 || px >= g.ux.cols || py >= g.ux.rows)
            continue;
        sum += m.gradX[size_t(l)][size_t(i)] * g.ux.at<float>(py, px) + m.gradY[size_t(l)][size_t(i)] * g.uy.at<float>(py, px);
    }
    return sum / float(n);
}

std::vector<cv::Mat> pyramid(const cv::Mat &image, int L)
{
    // Level 0 shares its pixels with the caller's image, which is only read here; the further
    // levels get pixels of their own.
    std::vector<cv::Mat> p{image};
    for (int k = 1; k < L; ++k) {
        // Sizes round down, so an odd last row or column drops out: 77 x 51 becomes 38 x 25, then
        // 19 x 12.
        cv::Mat d(p.back().rows / 2, p.back().cols / 2, CV_8UC1);
        halveImage(p.back(), d);
        p.push_back(d);
    }
    return p;
}

// Scans the whole coarsest level, then only a small window about the doubled position on each
// finer one. The result's score is that of level 0.
Best literalMatch(const cv::Mat &image, const ShapeModel &m)
{
    Best b;
    const std::vector<cv::Mat> p = pyramid(image, m.levels);
    for (int i = m.levels - 1; i >= 0; --i) {
        const Grad g = grads(p[size_t(i)]);
        int x0, x1, y0, y1;
        if (i == m.levels - 1) {
            // At the top the centre keeps half a template from the borders, both ends included.
            // For a 64 x 48 template in 320 x 240, level 1 scans x from 16 to 144. For 90 x 90 in
            // 60 x 70, level 2 has x0 = 11 and x1 = 4, so the loop is empty and the next level
            // starts about (0, 0).
            x0 = m.cols[size_t(i)] / 2; x1 = p[size_t(i)].cols - m.cols[size_t(i)] / 2;
            y0 = m.rows[size_t(i)] / 2; y1 = p[size_t(i)].rows - m.rows[size_t(i)] / 2;
        } else {
            // One coarse pixel covers two finer ones, so x = 37 leads to 72..76. The window is not
            // clipped to the image; it may reach negative positions, where the scoring skips the
            // points outside.
            x0 = 2 * b.x - 2; x1 = 2 * b.x + 2; y0 = 2 * b.y - 2; y1 = 2 * b.y + 2;
        }
        // Each level starts from an empty best, because scores of different levels do not compare.
        // If nothing scores above 0, the position falls back to (0, 0).
        Best lb;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float s = scoreUnrotated(m, i, g, x, y);
                // The strict comparison keeps the first of equal scores in row order. The fast
                // search has to break ties the same way to give the same position.
                if (s > lb.score) { lb.score = s; lb.x = x; lb.y = y; }
            }
        b = lb;
    }
    return b;
}

// One angle of one level: exhaustive, or greedy with threshold T.
Best literalAngle(const ShapeModel &m, int l, const Grad &g, float a, int x0, int x1, int y0, int y1, bool greedy,
                  float T)
{
    // The angle is turned to radians in double and rounded to float once, at the end; a last-bit
    // difference here could move an offset across a rounding border.
    const float c = float(std::cos(double(a) * 3.141592653589793 / 180.0));
    const float s = float(std::sin(double(a) * 3.141592653589793 / 180.0));
    const int n = m.pointCount[size_t(l)];
    std::vector<int> ox(static_cast<size_t>(n)), oy(static_cast<size_t>(n));
    std::vector<float> mx(static_cast<size_t>(n)), my(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float X = m.xOffsets[size_t(l)][size_t(i)], Y = m.yOffsets[size_t(l)][size_t(i)];
        const float gx = m.gradX[size_t(l)][size_t(i)], gy = m.gradY[size_t(l)][size_t(i)];
        // Offsets are turned about the centre and rounded once per angle, whatever the position:
        // (10, 0) at 30 degrees is (8.66, 5), so (9, 5).
        ox[size_t(i)] = int(std::round(X * c - Y * s));
        oy[size_t(i)] = int(std::round(X * s + Y * c));
        // The gradients turn by the same matrix as the offsets but are not rounded, so they keep
        // unit length and the score still tops out at 1.
        mx[size_t(i)] = gx * c - gy * s;
        my[size_t(i)] = gx * s + gy * c;
    }
    Best best;
    bool any = false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float sum = 0.0f;
            bool abandoned = false;
            for (int j = 0; j < n; ++j) {
                const int px = x + ox[size_t(j)], py = y + oy[size_t(j)];
                if (px < 0 || py < 0 || px >= g.ux.cols || py >= g.ux.rows)
                    continue;
                sum += mx[size_t(j)] * g.ux.at<float>(py, px) + my[size_t(j)] * g.uy.at<float>(py, px);
                if (greedy && float(n) * T > float(n - j) + sum) { abandoned = true; break; }
            }
            const float score = (n == 0 || abandoned) ? 0.0f : sum / float(n);
            if (score > best.score) { best.score = score; best.x = x; best.y = y; any = true; }
        }
    if (greedy && !any) { best.x = x0; best.y = y0; }
    // The angle is set even when no position scored, so the callers must go by the score, not by
    // the angle, to tell a hit.
    best.angle = a;
    return best;
}

// The rotated search as its rule reads: every angle's best at the top
// level; up to 5 of them by falling score (the earlier angle first), each at
// least 0.9 of the best, none within two top steps and one pixel of a better
// one; each refined down the levels; the first best of them at level 0.
Best literalMatchRotated(const cv::Mat &image, const ShapeModel &m, ShapeSearchParameters prm)
{
    const std::vector<cv::Mat> p = pyramid(image, m.levels);
    const int top = m.levels - 1;
    std::vector<Best> perAngle;
    // The angle step doubles with each level, as a pixel there spans twice the distance: 0.1
    // degrees becomes 0.4 at the top of three levels.
    const float topStep = prm.angleStep * float(1 << top);
    {
        const Grad g = grads(p[size_t(top)]);
        const int x0 = m.cols[size_t(top)] / 2, x1 = p[size_t(top)].cols - m.cols[size_t(top)] / 2;
        const int y0 = m.rows[size_t(top)] / 2, y1 = p[size_t(top)].rows - m.rows[size_t(top)] / 2;
        // Both ends of the range are tried where the step divides it: -5 to 5 in steps of 0.4
        // gives last = 25, so 26 angles.
        const int last = int((prm.angleEnd - prm.angleStart) / topStep);
        // Each angle is computed from k rather than by adding up steps, so rounding errors do not
        // pile up along the range.
        for (int k = 0; k <= last; ++k)
            perAngle.push_back(literalAngle(m, top, g, prm.angleStart + float(k) * topStep, x0, x1, y0, y1, false, 0));
    }
    std::vector<Best> candidates;
    std::vector<Best> sorted = perAngle;
    // The sort must be stable: perAngle runs by rising angle, and equal scores have to keep that
    // order for the earlier angle to come first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Best &a, const Best &b) { return a.score > b.score; });
    // Without a positive score one empty candidate still goes down the levels, about (0, 0) and
    // angle 0, instead of ending the search at the top.
    if (sorted.empty() || !(sorted[0].score > 0.0f)) {
        candidates.push_back(Best());
    } else {
        const float floor = sorted[0].score * 0.9f;
        for (const Best &c : sorted) {
            // The scores fall, so the first one below the floor ends the list: with a best of 0.8,
            // nothing under 0.72 gets in.
            if (c.score < floor || candidates.size() >= 5)
                break;
            bool covered = false;
            // Angle, x and y must all be close for a candidate to be covered. With a top step of
            // 0.2, one at 3.0 degrees covers 2.6 to 3.4; the 1e-4 keeps float rounding from
            // deciding at the ends. Covered ones do not use up a place among the five.
            for (const Best &q : candidates)
                covered = covered || (std::abs(c.angle - q.angle) <= 2.0f * topStep + 1e-4f
                                      && std::abs(c.x - q.x) <= 1 && std::abs(c.y - q.y) <= 1);
            if (!covered)
                candidates.push_back(c);
        }
    }
    for (int i = top - 1; i >= 0; --i) {
        const Grad g = grads(p[size_t(i)]);
        const float step = prm.angleStep * float(1 << i);
        const float coarse = prm.angleStep * float(1 << (i + 1));
        for (Best &b : candidates) {
            // Two coarse steps either way, not clipped to the search range: a candidate at the
            // range's end of -6 degrees is refined from -6.4 when the coarse step is 0.2.
            const float start = b.angle - 2.0f * coarse, end = b.angle + 2.0f * coarse;
            // The quotient is nominally 8, but rounding can leave it just under, and the cast then
            // drops the last angle. The order of these float operations therefore decides which
            // angles are tried.
            const int last = int((end - start) / step);
            Best lb;  // (0, 0), angle 0, score 0
            for (int k = 0; k <= last; ++k) {
                const Best r = literalAngle(m, i, g, start + float(k) * step, 2 * b.x - 2, 2 * b.x + 2, 2 * b.y - 2,
                                            2 * b.y + 2, false, 0.0f);
                if (r.score > lb.score)
                    lb = r;
            }
            // Replaced even by a lower score, or by an empty result: the old score belongs to a
            // coarser level.
            b = lb;
        }
    }
    Best best;
    // On equal scores at level 0 the earlier candidate wins, which is the one that ranked higher
    // at the top level.
    for (const Best &c : candidates)
        if (c.score > best.score)
            best = c;
    return best;
}

// The scene of a rotatedEqualsLiteral_data row: the world turned by the
// row's rotation and shifted by (7, -4), the model of the template at
// its centre and the search over the row's range.
struct RotatedScene {
    cv::Mat search;
    ShapeModel model;
    ShapeSearchParameters parameters;
};
// QFETCH reads the row of the running test, so only a test whose data function adds tw, th,
// rotation and range may call this.
RotatedScene rotatedScene()
{
    QFETCH(int, tw);
    QFETCH(int, th);
    QFETCH(float, rotation);
    QFETCH(float, range);
    const cv::Mat world = scene(260, 200, uint64(tw + 1000 * th));
    RotatedScene r;
    // The crop puts the template's centre, at (tw / 2, th / 2), on (130, 100), for odd sizes too:
    // 61 wide starts at 100, and 100 + 30 = 130. It is cloned because create filters its template
    // in place and would otherwise change the world before it is turned.
    cv::Mat t = world(cv::Rect(130 - tw / 2, 100 - th / 2, tw, th)).clone();
    r.search = rotatedShifted(world, cv::Point2f(130, 100), rotation, cv::Point2f(7, -4));
    ShapeModel::create(t, cv::Mat(), r.model);
    r.parameters.angleStart = -range;
    r.parameters.angleEnd = range;
    r.parameters.angleStep = 0.1f;
    return r;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without the ending.
class TestShapeModel : public QObject
{
    Q_OBJECT
private slots:
    // The smaller side decides. All the rows fit 15 x 2^(levels - 1) <= smaller side: 29 gives 1,
    // 30 and 59 give 2, 70 gives 3 and 120 gives 4.
    void levelCount_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("levels");
        QTest::newRow("40 x 25") << 40 << 25 << 1;
        QTest::newRow("100 x 70") << 100 << 70 << 3;
        QTest::newRow("30 x 30") << 30 << 30 << 2;
        QTest::newRow("29 x 300") << 29 << 300 << 1;
        QTest::newRow("59 x 59") << 59 << 59 << 2;
        QTest::newRow("120 x 200") << 120 << 200 << 4;
    }

    void levelCount()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        cv::Mat t = scene(w, h, 7);
        ShapeModel m;
        ShapeModel::create(t, cv::Mat(), m);
        QTEST(m.levels, "levels");
        QCOMPARE(int(m.cols.size()), m.levels);
        // Each level halves the one below, sizes rounded down.
        for (int l = 1; l < m.levels; ++l) {
            QCOMPARE(m.cols[size_t(l)], m.cols[size_t(l - 1)] / 2);
            QCOMPARE(m.rows[size_t(l)], m.rows[size_t(l - 1)] / 2);
        }
    }

    void unitGradientsMatchSobel_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("64 x 48") << 64 << 48;
        QTest::newRow("odd 37 x 23") << 37 << 23;
        // With a single row the reflected border repeats that row above and below, so the vertical
        // gradient is 0; its two end pixels count as corners.
        QTest::newRow("one row") << 9 << 1;
    }

    void unitGradientsMatchSobel()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        cv::Mat img(h, w, CV_8UC1);
        cv::RNG(3).fill(img, cv::RNG::UNIFORM, 0, 256);
        cv::Mat gx, gy, mag, sx, sy;
        unitGradients(img, gx, gy, mag);
        cv::Sobel(img, sx, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REFLECT_101);
        cv::Sobel(img, sy, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REFLECT_101);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The four corner pixels are expected to be zero, unlike Sobel's own result there;
                // the other border pixels follow the reflected border.
                const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
                const float ex = sx.at<float>(y, x), ey = sy.at<float>(y, x);
                const float m = corner ? 0.0f : std::sqrt(ex * ex + ey * ey);
                QCOMPARE(mag.at<float>(y, x), m);
                // A flat pixel must give (0, 0) and not the result of a division by zero.
                QCOMPARE(gx.at<float>(y, x), m > 0 ? ex / m : 0.0f);
                QCOMPARE(gy.at<float>(y, x), m > 0 ? ey / m : 0.0f);
            }
    }

    void halveImageIsTheTruncatedMean()
    {
        cv::Mat img(51, 77, CV_8UC1);
        cv::RNG(5).fill(img, cv::RNG::UNIFORM, 0, 256);
        cv::Mat half(25, 38, CV_8UC1), area;
        halveImage(img, half);
        // The crop to 76 x 50 leaves out the odd last column and row, so each output pixel
        // averages exactly one 2 x 2 block. INTER_AREA rounds where halveImage truncates, hence
        // the tolerance of 1: a sum of 7 is 1.75, so 2 against 1.
        cv::resize(img(cv::Rect(0, 0, 76, 50)), area, cv::Size(38, 25), 0, 0, cv::INTER_AREA);
        double worst = cv::norm(half, area, cv::NORM_INF);
        QVERIFY(worst <= 1.0);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 38; ++x) {
                const int sum = img.at<uchar>(2 * y, 2 * x) + img.at<uchar>(2 * y, 2 * x + 1)
                                + img.at<uchar>(2 * y + 1, 2 * x) + img.at<uchar>(2 * y + 1, 2 * x + 1);
                QCOMPARE(int(half.at<uchar>(y, x)), int(float(sum) * 0.25f));
            }
    }

    // A strong edge drags its weak continuation along; a weak edge alone
    // is dropped.
    void edgeHysteresis()
    {
        // A step along row 20 with a one-row ramp, its contrast falling
        // from 40 at the left (gradient peak 160, strong) to 8 at the right
        // (peak 32, weak): the weak part hangs on the strong one.
        cv::Mat img(40, 60, CV_8UC1, cv::Scalar(100));
        for (int x = 0; x < 60; ++x) {
            const int k = 40 - 32 * x / 59;
            // The half step puts the peak on row 20 alone: at k = 40 the Sobel response is 4 x 40
            // = 160 there and 4 x 20 = 80 on rows 19 and 21, so thinning leaves one row.
            img(cv::Rect(x, 20, 1, 1)).setTo(100 + k / 2);
            img(cv::Rect(x, 21, 1, 19)).setTo(100 + k);
        }
        // The same weak end alone.
        cv::Mat other(40, 60, CV_8UC1, cv::Scalar(100));
        other(cv::Rect(0, 20, 60, 1)).setTo(104);
        other(cv::Rect(0, 21, 60, 19)).setTo(108);
        cv::Mat e1, e2;
        // The strong threshold comes first, then the weak one. The peak falls to 50 at about
        // column 52; from there on the edge survives only through its link to the strong part.
        shapeEdges(img, e1, 50.0f, 25.0f);
        shapeEdges(other, e2, 50.0f, 25.0f);
        QCOMPARE(cv::countNonZero(e2), 0);
        for (int x = 1; x < 59; ++x)
            QCOMPARE(int(e1.at<uchar>(20, x)), 255);
        // 58 is the 60 columns less the two at the borders, so the count also shows that no other
        // row carries an edge.
        QCOMPARE(cv::countNonZero(e1), 58);
        // Borders never carry edges.
        for (int x = 0; x < 60; ++x) {
            QCOMPARE(int(e1.at<uchar>(0, x)), 0);
            QCOMPARE(int(e1.at<uchar>(39, x)), 0);
        }
    }

    void constantTemplateFindsNothing()
    {
        cv::Mat t(60, 80, CV_8UC1, cv::Scalar(128));
        ShapeModel m;
        ShapeModel::create(t, cv::Mat(), m);
        for (int l = 0; l < m.levels; ++l)
            QCOMPARE(m.pointCount[size_t(l)], 0);
        // The outputs start at -1 so that the zeros checked below must have been written by find
        // itself, although it reports no match.
        float pos[2] = {-1, -1}, angle = -1;
        ShapeSearchParameters p;
        p.minScore = 0.1f;
        QVERIFY(!ShapeModel::find(scene(200, 150, 1), m, p, false, pos, &angle));
        QCOMPARE(pos[0], 0.0f);
        QCOMPARE(pos[1], 0.0f);
        QCOMPARE(angle, 0.0f);
    }

    void selfMatchOfEvenTemplate()
    {
        cv::Mat t = scene(100, 70, 11);
        ShapeModel m;
        ShapeModel::create(t, cv::Mat(), m);  // t is now median-filtered
        cv::Point2f p;
        float a, s;
        ShapeModel::match(t, m, ShapeSearchParameters(), &p, &a, &s);
        // The position is the template's centre, 100 / 2 and 70 / 2, not its corner. The perfect
        // score depends on searching the filtered t, the very pixels the model was made from.
        QCOMPARE(p, cv::Point2f(50, 35));
        QCOMPARE(s, 1.0f);
        QCOMPARE(a, 0.0f);
    }

    // Edge points as offsets from the centre, only where the mask is set.
    void edgePointsFollowTheMask()
    {
        cv::Mat t = scene(80, 64, 13);
        cv::Mat mask = cv::Mat::zeros(t.size(), CV_8UC1);
        mask(cv::Rect(0, 0, 40, 64)).setTo(255);
        // Each model needs its own copy, as create would otherwise hand an already filtered
        // template to the next one.
        cv::Mat t1 = t.clone(), t2 = t.clone();
        ShapeModel full, half;
        ShapeModel::create(t1, cv::Mat(), full);
        ShapeModel::create(t2, mask, half);
        QVERIFY(half.pointCount[0] > 0);
        QVERIFY(half.pointCount[0] < full.pointCount[0]);
        for (float x : half.xOffsets[0])
            QVERIFY(x < 0.0f);  // columns 0..39 of 80
        for (size_t i = 0; i < full.gradX[0].size(); ++i) {
            const float n = std::hypot(full.gradX[0][i], full.gradY[0][i]);
            QVERIFY(std::abs(n - 1.0f) < 1e-5f);
        }
        // A mask of another size is not used.
        cv::Mat t3 = t.clone();
        ShapeModel other;
        // The mask is all zero, so using it would leave no points; counts equal to the full
        // model's show that it was ignored.
        ShapeModel::create(t3, cv::Mat::zeros(10, 10, CV_8UC1), other);
        QCOMPARE(other.pointCount, full.pointCount);
    }

    // k of n points on a unit edge: a best score of exactly 0.1 is found
    // with the minimum 0.1, one of 0.0999 is not.
    void minimumScoreBoundary_data()
    {
        QTest::addColumn<int>("matching");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("found");
        QTest::newRow("0.1") << 1 << 10 << true;
        QTest::newRow("0.0999") << 999 << 10000 << false;
        QTest::newRow("0.1001") << 1001 << 10000 << true;
    }

    void minimumScoreBoundary()
    {
        QFETCH(int, matching);
        QFETCH(int, total);
        cv::Mat img(40, 40, CV_8UC1, cv::Scalar(0));
        img(cv::Rect(20, 0, 20, 40)).setTo(200);  // vertical step: unit gradient (1, 0) beside it
        ShapeModel m;
        // The model is filled by hand so that the score can be chosen. All points sit at offset
        // (0, 0) and read the same pixel; those with gradient (1, 0) add 1 and the rest 0, which
        // makes the score beside the step matching / total.
        m.levels = 1;
        m.cols = {10};
        m.rows = {10};
        m.pointCount = {total};
        m.xOffsets = {std::vector<float>(size_t(total), 0.0f)};
        m.yOffsets = {std::vector<float>(size_t(total), 0.0f)};
        m.gradX = {std::vector<float>(size_t(total), 0.0f)};
        m.gradY = {std::vector<float>(size_t(total), 0.0f)};
        for (int i = 0; i < matching; ++i)
            m.gradX[0][size_t(i)] = 1.0f;
        cv::Point2f p;
        float a, s;
        ShapeModel::match(img, m, ShapeSearchParameters(), &p, &a, &s);
        QCOMPARE(s, float(matching) / float(total));
        // Columns 19 and 20 both touch the step and score the same; the first in scan order wins.
        QCOMPARE(p.x, 19.0f);
        ShapeSearchParameters prm;
        prm.minScore = 0.1f;
        float pos[2], angle;
        QTEST(ShapeModel::find(img, m, prm, false, pos, &angle), "found");
    }

    // The fast searches against the literal one, on scenes that exercise
    // odd sizes, targets cut by the border and a search image smaller than
    // the template.
    void unrotatedEqualsLiteral_data()
    {
        QTest::addColumn<int>("tw");
        QTest::addColumn<int>("th");
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::addColumn<int>("searchW");
        QTest::addColumn<int>("searchH");
        QTest::newRow("even template inside") << 64 << 48 << 100 << 60 << 320 << 240;
        QTest::newRow("odd template") << 61 << 47 << 37 << 81 << 300 << 220;
        QTest::newRow("target at the border") << 80 << 60 << 0 << 0 << 256 << 200;
        QTest::newRow("large, four levels") << 130 << 125 << 90 << 40 << 400 << 300;
        QTest::newRow("search smaller than template") << 90 << 90 << 0 << 0 << 60 << 70;
    }

    void unrotatedEqualsLiteral()
    {
        QFETCH(int, tw);
        QFETCH(int, th);
        QFETCH(int, sx);
        QFETCH(int, sy);
        QFETCH(int, searchW);
        QFETCH(int, searchH);
        // The world is large enough for both the search area and the template's crop, which may
        // reach beyond it: a 90 x 90 template with a 60 x 70 search needs a 90 x 90 world.
        const cv::Mat world = scene(std::max(searchW, sx + tw), std::max(searchH, sy + th), uint64(tw * 31 + th));
        cv::Mat t = world(cv::Rect(sx, sy, tw, th)).clone();
        // The search image is the world shifted a little and noisier.
        cv::Mat search = world(cv::Rect(0, 0, searchW, searchH)).clone();
        // The noise of 0..19 goes on the search image only, so the template no longer matches it
        // pixel for pixel.
        cv::Mat noise(search.size(), CV_8UC1);
        cv::RNG(9).fill(noise, cv::RNG::UNIFORM, 0, 20);
        search += noise;
        ShapeModel m;
        ShapeModel::create(t, cv::Mat(), m);
        cv::Point2f p;
        float a, s;
        ShapeModel::match(search, m, ShapeSearchParameters(), &p, &a, &s);
        const Best ref = literalMatch(search, m);
        QCOMPARE(p, cv::Point2f(float(ref.x), float(ref.y)));
        // QCOMPARE on floats allows a relative difference of about 1e-5, while the points above
        // are compared exactly.
        QCOMPARE(s, ref.score);
        // A second run on one thread must give the same result, so that the match does not depend
        // on how the work is split.
        cv::setNumThreads(1);
        ShapeModel::match(search, m, ShapeSearchParameters(), &p, &a, &s);
        // The default thread count comes back before the checks, because a failing QCOMPARE leaves
        // the function at once and later tests would run on one thread.
        cv::setNumThreads(-1);
        QCOMPARE(p, cv::Point2f(float(ref.x), float(ref.y)));
        QCOMPARE(s, ref.score);
    }

    void rotatedEqualsLiteral_data()
    {
        QTest::addColumn<int>("tw");
        QTest::addColumn<int>("th");
        QTest::addColumn<float>("rotation");
        QTest::addColumn<float>("range");
        QTest::newRow("even, +3 degrees") << 64 << 48 << 3.0f << 6.0f;
        QTest::newRow("odd, -4.3 degrees") << 61 << 47 << -4.3f << 8.0f;
        QTest::newRow("three levels, 2 degrees") << 100 << 72 << 2.0f << 5.0f;
    }

    void rotatedEqualsLiteral()
    {
        // Fetched again here, as the scene does not carry the row's rotation and the last checks
        // need it.
        QFETCH(float, rotation);
        const RotatedScene r = rotatedScene();
        const cv::Mat &search = r.search;
        const ShapeModel &m = r.model;
        const ShapeSearchParameters &prm = r.parameters;
        cv::Point2f p;
        float a, s;
        ShapeModel::matchRotated(search, m, prm, &p, &a, &s);
        const Best ref = literalMatchRotated(search, m, prm);
        QCOMPARE(p, cv::Point2f(float(ref.x), float(ref.y)));
        QCOMPARE(a, ref.angle);
        QCOMPARE(s, ref.score);
        // And the search is right, not only the same (the angle as close as
        // integer offsets of a small template allow).
        QVERIFY2(std::abs(a - rotation) <= 1.0f, qPrintable(QString::number(a)));
        // The template's centre (130, 100) moved by (7, -4) lies at (137, 96); turning about that
        // centre does not move it.
        QVERIFY(std::abs(p.x - 137) <= 1 && std::abs(p.y - 96) <= 1);
    }

    // Candidates stopped one level above the finest and then taken down
    // one by one are the full search's, each in its place; the first level
    // they stop at is reported with them.
    void stoppedCandidatesRefineAlike_data() { rotatedEqualsLiteral_data(); }

    void stoppedCandidatesRefineAlike()
    {
        const RotatedScene r = rotatedScene();
        const cv::Mat &search = r.search;
        const ShapeModel &m = r.model;
        const ShapeSearchParameters &prm = r.parameters;
        // Stopping at level 1 needs a level above the finest; with a single level the test would
        // mean nothing.
        QVERIFY(m.levels >= 2);
        const std::vector<ShapeMatch> whole = ShapeModel::matchRotatedCandidates(search, m, prm);
        const std::vector<ShapeMatch> stopped = ShapeModel::matchRotatedCandidates(search, m, prm, 1);
        QCOMPARE(stopped.size(), whole.size());
        for (size_t k = 0; k < whole.size(); ++k) {
            QCOMPARE(whole[k].level, 0);
            QCOMPARE(stopped[k].level, 1);
            const ShapeMatch down = ShapeModel::refineRotatedCandidate(search, m, prm, stopped[k]);
            QCOMPARE(down.level, 0);
            // Candidates are paired by index, so this also fails if stopping early changes their
            // order.
            QCOMPARE(down.position, whole[k].position);
            QCOMPARE(down.angle, whole[k].angle);
            QCOMPARE(down.score, whole[k].score);
        }
    }

    // Below the top level the edges are OpenCV's Canny with the L1 norm,
    // the finest level at thresholds 133.3 and 200.
    void finestLevelIsCannyL1()
    {
        cv::Mat t = scene(56, 48, 21);  // two levels
        // Copied before create, which overwrites t with its filtered form; the reference edges
        // must come from filtering once, not twice.
        const cv::Mat original = t.clone();
        ShapeModel m;
        ShapeModel::create(t, cv::Mat(), m);
        QCOMPARE(m.levels, 2);
        cv::Mat blurred, canny;
        cv::medianBlur(original, blurred, 3);
        // The last argument, false, selects the L1 norm |gx| + |gy|; with the L2 norm the same
        // thresholds would pick other pixels.
        cv::Canny(blurred, canny, 2.0f * 200.0f / 3.0f, 200.0f, 3, false);
        // Guards against a comparison that passes because there are hardly any edges.
        QVERIFY(cv::countNonZero(canny) >= 30);
        // The vectors are compared in order, so the model must hold its points row by row, left to
        // right, as offsets from the centre (28, 24) of the 56 x 48 template.
        std::vector<cv::Point2f> expected, got;
        for (int y = 0; y < canny.rows; ++y)
            for (int x = 0; x < canny.cols; ++x)
                if (canny.at<uchar>(y, x))
                    expected.emplace_back(float(x) - 28.0f, float(y) - 24.0f);
        for (size_t i = 0; i < m.xOffsets[0].size(); ++i)
            got.emplace_back(m.xOffsets[0][i], m.yOffsets[0][i]);
        QVERIFY(got == expected);
    }

    void medianFilterInPlace()
    {
        cv::Mat t = scene(50, 40, 17), expected;
        // The reference is computed before create changes t; a maximum difference of 0 then means
        // that every pixel agrees.
        cv::medianBlur(t, expected, 3);
        ShapeModel m;
        ShapeModel::create(t, cv::Mat(), m);
        QCOMPARE(cv::norm(t, expected, cv::NORM_INF), 0.0);
    }
};

RUVO_TEST_MAIN(TestShapeModel)
#include "test_shapemodel.moc"

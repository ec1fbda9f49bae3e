#include "inspection/templatelocator.h"

#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far (pixels, each way) the grey values may move a candidate: along a
// straight edge or a row of ribs the edge search places a target anywhere.
const int kCorrelationReach = 24;
// Candidates whose edge score is below this share of the best are not
// weighed by their grey values.
const float kCandidateShare = 0.8f;
// Placed candidates correlating this much below the best placed one are
// not turned: a turn of a degree or two gains far less.
const double kPlacedMargin = 0.1;
// How far (degrees) the grey values may turn a candidate: on smooth
// pictures the edge search's angle is a degree or two off.
const float kAngleReach = 3.0f;
const float kAngleStep = 0.1f;
// Candidates whose correlation after the turn on the halved images is this
// much below the best one's are not turned at full size.
const double kTurnedMargin = 0.05;
// Up to this reach (pixels each way) offsets are correlated one by one.
const int kDirectReach = 4;
// How much better the grey values' settled pose must correlate to replace
// the edges' refined one where the two agree: the edges' angle is the finer,
// a correlation peak sampled in steps is flat and lopsided.
const double kSettledMargin = 0.001;
// The step (degrees) of the last look over the turn's reach, and how much
// better an angle there must correlate to be turned.
const float kScanStep = 0.5f;
const double kScanMargin = 1e-3;
// The step (degrees) to either side of the edges' angle that tells it off.
const float kAngleCheck = 0.2f;
// How far (full-size pixels each way) a placement found on the halved
// images is looked around at full size.
const int kPlaceFinish = 1;

// Pixel (2u, 2v) of an 8-bit image at (u, v).
cv::Mat everyOtherPixel(const cv::Mat &m)
{
    cv::Mat out((m.rows + 1) / 2, (m.cols + 1) / 2, CV_8UC1);
    for (int v = 0; v < out.rows; ++v) {
        const uchar *from = m.ptr<uchar>(2 * v);
        uchar *to = out.ptr<uchar>(v);
        for (int u = 0; u < out.cols; ++u)
            to[u] = from[2 * u];
    }
    return out;
}

// Offset of a parabola's peak through three samples, within half a step.
double peakOffset(double before, double at, double after)
{
    const double curve = before - 2.0 * at + after;
    if (!(curve < 0.0))
        return 0.0;
    return std::max(-0.5, std::min(0.5, 0.5 * (before - after) / curve));
}

// Bilinear sample of a float image; 0 where the 2 x 2 block leaves it.
inline float sampleAt(const cv::Mat &m, float x, float y)
{
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = int(fx0), y0 = int(fy0);
    if (x0 < 0 || y0 < 0 || x0 + 1 >= m.cols || y0 + 1 >= m.rows)
        return 0.0f;
    const float fx = x - fx0, fy = y - fy0;
    const float *a = m.ptr<float>(y0) + x0;
    const float *b = m.ptr<float>(y0 + 1) + x0;
    return (a[0] + (a[1] - a[0]) * fx) * (1.0f - fy) + (b[0] + (b[1] - b[0]) * fx) * fy;
}

} // namespace

bool TemplateLocator::init(const cv::Mat &templ, double similarityPercent, int angleMinIn, int angleMaxIn,
                           int referenceX, int referenceY, int methodIn, const cv::Mat &mask, int levels)
{
    templatePyramid.clear();
    m_searchPyramid.clear();
    m_grey[0] = Grey();
    m_grey[1] = Grey();
    m_grey[2] = Grey();
    m_halfSearch.release();
    m_edgeX.clear();
    m_edgeY.clear();
    m_edgeGX.clear();
    m_edgeGY.clear();
    angleMin = angleMinIn;
    angleMax = angleMaxIn;
    refX = referenceX;
    refY = referenceY;
    method = methodIn;
    similarity = similarityPercent / 100.0;
    pyramidLevels = levels > 0 ? levels : 5;

    const bool still = angleMin == 0 && angleMax == 0;
    const bool range = angleMin < angleMax;
    const bool search = methodIn >= 1 && methodIn <= 254;
    if (still && methodIn == 0) {
        mode = 0;
        refX -= templ.cols / 2;
        refY -= templ.rows / 2;
        templatePyramid.push_back(templ.clone());
        for (int i = 0; i < pyramidLevels; ++i) {
            cv::Mat down;
            cv::pyrDown(templatePyramid.back(), down);
            templatePyramid.push_back(down);
        }
    } else if (still && search) {
        mode = 1;
    } else if (range && search) {
        mode = 2;
    } else if (still) {
        mode = 3;
        cv::Mat t = templ.clone();
        ShapeModel::create(t, mask.clone(), shapeModel);
    } else if (range) {
        mode = 4;
        cv::Mat t = templ.clone();
        cv::Mat greyMask;
        if (!mask.empty() && mask.size() == templ.size() && mask.type() == CV_8UC1
            && cv::countNonZero(mask) < mask.rows * mask.cols)
            greyMask = mask.clone();
        m_grey[0].prepare(templ.clone(), greyMask);
        cv::Mat halfTemplate, halfMask;
        cv::pyrDown(templ, halfTemplate);
        if (!greyMask.empty()) {
            cv::pyrDown(greyMask, halfMask);
            cv::threshold(halfMask, halfMask, 127, 255, cv::THRESH_BINARY);
        }
        m_grey[1].prepare(halfTemplate, halfMask);
        m_grey[2].prepare(everyOtherPixel(templ), greyMask.empty() ? cv::Mat() : everyOtherPixel(greyMask));
        ShapeModel::create(t, mask.clone(), shapeModel);
        buildEdgePoints(t);
    } else {
        ready = false;
        return false;
    }
    ready = true;
    return true;
}

bool TemplateLocator::locate(const cv::Mat &search, int *dx, int *dy, double *score, double *angle)
{
    switch (mode) {
    case 0: {
        const int levels = int(templatePyramid.size()) - 1;
        m_searchPyramid.assign(1, search);
        for (int i = 0; i < levels; ++i) {
            cv::Mat down;
            if (!m_searchPyramid.back().empty())
                cv::pyrDown(m_searchPyramid.back(), down);
            m_searchPyramid.push_back(down);
        }
        int x = 0, y = 0;
        double best = 0.0;
        bool usable = levels >= 0 && !search.empty() && search.type() == CV_8UC1;
        for (int i = levels; i >= 0 && usable; --i) {
            const cv::Mat &img = m_searchPyramid[size_t(i)];
            const cv::Mat &tpl = templatePyramid[size_t(i)];
            cv::Rect area(0, 0, img.cols, img.rows);
            if (i != levels) {
                const int r0 = std::max(0, 2 * y - 1);
                const int r1 = std::min(tpl.rows + r0 + 1, img.rows - 1);
                const int c0 = std::max(0, 2 * x - 1);
                const int c1 = std::min(tpl.cols + c0 + 1, img.cols - 1);
                area = cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
            }
            // An area smaller than the template has no position to test.
            if (tpl.empty() || area.width < tpl.cols || area.height < tpl.rows) {
                usable = false;
                break;
            }
            cv::Mat result;
            cv::matchTemplate(img(area), tpl, result, cv::TM_CCOEFF_NORMED);
            cv::Point at;
            cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
            x = area.x + at.x;
            y = area.y + at.y;
        }
        if (!usable) {
            x = y = 0;
            best = 0.0;
        }
        *dx = -(x - refX);
        *dy = -(y - refY);
        *score = best;
        *angle = 0.0;
        return usable && best >= similarity;
    }
    case 3: {
        ShapeSearchParameters p;
        p.minScore = 0.1f;
        p.angleStep = 0.1f;
        float pos[2] = {0.0f, 0.0f};
        float a = 0.0f;
        const bool found = ShapeModel::find(search, shapeModel, p, false, pos, &a);
        *dx = int(float(refX) - pos[0]);
        *dy = int(float(refY) - pos[1]);
        *angle = 0.0;
        *score = 0.0;
        return found;
    }
    case 4: {
        ShapeSearchParameters p;
        p.minScore = 0.1f;
        p.angleStep = 0.1f;
        p.angleStart = -float(angleMax);
        p.angleEnd = float(angleMax);
        float pos[2] = {0.0f, 0.0f};
        float a = 0.0f;
        bool found = false;
        if (shapeModel.levels > 0 && !search.empty() && search.type() == CV_8UC1) {
            m_fill = cv::mean(search)[0];
            cv::pyrDown(search, m_halfSearch);
            // The edge search's candidates stop one level above the finest:
            // the grey values place and turn them finer than its last level
            // would; only the edge best is taken down to it.
            const std::vector<ShapeMatch> candidates = ShapeModel::matchRotatedCandidates(search, shapeModel, p, 1);
            float top = 0.0f;
            for (const ShapeMatch &c : candidates)
                top = std::max(top, c.score);
            // Every candidate placed by the grey values at its angle; those
            // that land where an earlier one did are left out.
            std::vector<Pose> placed;
            double placedTop = -2.0;
            for (const ShapeMatch &c : candidates) {
                if (c.score < p.minScore || c.score < kCandidateShare * top)
                    continue;
                const float k = float(1 << c.level);
                const Pose q = place(search, k * c.position.x, k * c.position.y, c.angle);
                bool seen = false;
                for (const Pose &t : placed)
                    seen = seen || (std::abs(t.x - q.x) <= 1.0f && std::abs(t.y - q.y) <= 1.0f
                                    && std::abs(t.angle - q.angle) <= 0.5f);
                if (seen || !(q.correlation > -2.0))
                    continue;
                placed.push_back(q);
                placedTop = std::max(placedTop, q.correlation);
            }
            // Those near the best turned by the grey values on the halved
            // images, those still near the best then at full size, and
            // placed again at the new angle when that moves them by more
            // than a pixel (the turn's own search follows them within one).
            std::vector<Pose> turned;
            double turnedTop = -2.0;
            for (const Pose &q0 : placed) {
                if (q0.correlation < placedTop - kPlacedMargin)
                    continue;
                turned.push_back(turnHalved(q0));
                turned.back().origin = q0.angle;
                turnedTop = std::max(turnedTop, turned.back().correlation);
            }
            Pose best;
            for (const Pose &h : turned) {
                if (h.correlation < turnedTop - kTurnedMargin)
                    continue;
                Pose q = turnFull(search, h, h.origin);
                const Pose again = place(search, q.x, q.y, q.angle);
                if (again.correlation > q.correlation + 1e-6
                    && (std::abs(again.x - q.x) > 1.0f || std::abs(again.y - q.y) > 1.0f))
                    q = turnFull(search, turnHalved(again), again.angle);
                if (q.correlation > best.correlation)
                    best = q;
            }
            if (best.correlation > -2.0) {
                // The turns climb from their candidates' angles and may stop
                // on a side peak a degree or two off (a gear's flank, a
                // rounded corner): the halved images' correlation is read
                // over the turn's whole reach about the best's centre, and a
                // better angle there is turned at full size.
                Pose scanned;
                const Pose halfBest = [&] {
                    Pose h = best;
                    h.x *= 0.5f;
                    h.y *= 0.5f;
                    return h;
                }();
                for (float d = -kAngleReach; d <= kAngleReach + 1e-4f; d += kScanStep) {
                    const float a2 = best.angle + d;
                    if (std::abs(d) < 0.5f * kScanStep || std::abs(a2) > float(std::abs(angleMax)) + 1e-4f)
                        continue;
                    // Turned about the target's centre, which stays put.
                    const double v = correlationAt(1, m_halfSearch, halfBest.x, halfBest.y, a2);
                    if (v > scanned.correlation) {
                        scanned = halfBest;
                        scanned.angle = a2;
                        scanned.correlation = v;
                    }
                }
                Pose own = halfBest;
                own.correlation = correlationAt(1, m_halfSearch, halfBest.x, halfBest.y, best.angle);
                if (scanned.correlation > own.correlation + kScanMargin) {
                    scanned.x *= 2.0f;
                    scanned.y *= 2.0f;
                    const Pose q = turnFull(search, turnHalved(scanned), scanned.angle);
                    if (q.correlation > best.correlation)
                        best = q;
                }
            }
            if (best.correlation > -2.0) {
                // The edge search's own best, refined against the edge
                // points, beside the grey values' best.
                const ShapeMatch *edgeBest = nullptr;
                for (const ShapeMatch &c : candidates)
                    if (!edgeBest || c.score > edgeBest->score)
                        edgeBest = &c;
                const ShapeMatch finest = ShapeModel::refineRotatedCandidate(search, shapeModel, p, *edgeBest);
                float ex = finest.position.x, ey = finest.position.y, ea = finest.angle;
                refineRotated(search, &ex, &ey, &ea);
                // The found rule judges the position the search found: the
                // edge search's, to the pixel (its finer levels may step
                // past the window, and a target less than a pixel past the
                // edge rounds either way), or a grey-value place clear of
                // the window's edge. Refined positions are kept within the
                // window.
                const float hx = float(shapeModel.cols[0] / 2), hy = float(shapeModel.rows[0] / 2);
                const float highX = float(search.cols) - hx, highY = float(search.rows) - hy;
                auto within = [&](float v, float low, float high) { return std::max(low, std::min(high, v)); };
                const bool edgeInside = finest.position.x >= hx - 1.0f && finest.position.x <= highX + 1.0f
                                        && finest.position.y >= hy - 1.0f && finest.position.y <= highY + 1.0f;
                // Where the two agree (to 1.5 px and 0.3 degrees) the edge
                // points hold the angle finest; of the whole-pixel positions
                // around the refined one the best correlating is taken.
                // The grey values' settled pose replaces it only when it
                // correlates clearly better; where the two disagree, the
                // edges have been fooled (a straight edge, a blurred one) or
                // the grey values have, and both are settled.
                const bool agree = edgeInside && std::abs(ex - best.x) <= 1.5f && std::abs(ey - best.y) <= 1.5f
                                   && std::abs(ea - best.angle) <= 0.3f;
                Pose answer;
                if (agree) {
                    // Only a refined position near a half pixel tries both
                    // whole pixels beside it.
                    auto pixels = [](float v) {
                        const float f = v - std::floor(v);
                        return std::abs(f - 0.5f) < 0.25f ? std::vector<float>{std::floor(v), std::ceil(v)}
                                                          : std::vector<float>{std::round(v)};
                    };
                    for (const float x : pixels(ex))
                        for (const float y : pixels(ey)) {
                            const float cx = within(x, hx, highX), cy = within(y, hy, highY);
                            const double v = correlationAt(0, search, cx, cy, ea);
                            if (v > answer.correlation) {
                                answer.x = cx;
                                answer.y = cy;
                                answer.angle = ea;
                                answer.correlation = v;
                            }
                        }
                    // An edge angle a few tenths off (blurred flanks) shows
                    // as a better correlation a step to its side: then the
                    // angle is settled on the grey values.
                    const float limit = float(std::abs(angleMax));
                    for (const float a2 : {ea - kAngleCheck, ea + kAngleCheck}) {
                        if (std::abs(a2) > limit + 1e-4f)
                            continue;
                        if (correlationAt(0, search, answer.x, answer.y, a2) > answer.correlation) {
                            answer = settleAt(search, answer.x, answer.y, a2);
                            break;
                        }
                    }
                } else {
                    answer = settleAt(search, within(std::round(ex), hx, highX), within(std::round(ey), hy, highY),
                                      ea);
                }
                // Settling costs a score of turned read-backs: where the two
                // agree, the grey values' pose is settled only when it already
                // correlates better as it stands.
                const float gx = within(std::round(best.x), hx, highX), gy = within(std::round(best.y), hy, highY);
                Pose grey;
                if (!agree || correlationAt(0, search, gx, gy, best.angle) > answer.correlation + kSettledMargin)
                    grey = settleAt(search, gx, gy, best.angle);
                const double margin = agree ? kSettledMargin : 0.0;
                bool searchInside = edgeInside;
                if (grey.correlation > answer.correlation + margin || !(answer.correlation > -2.0)) {
                    answer = grey;
                    // The grey values place only inside the window: a place
                    // pressed against its edge may be a target beyond it,
                    // which the edge search then tells; one clear of the edge
                    // stands on its own (the edge search's best may be
                    // another candidate).
                    searchInside = searchInside
                                   || (best.x >= hx + 1.0f && best.x <= highX - 1.0f && best.y >= hy + 1.0f
                                       && best.y <= highY - 1.0f);
                }
                pos[0] = answer.x;
                pos[1] = answer.y;
                a = std::max(-float(angleMax), std::min(float(angleMax), answer.angle));
                found = searchInside
                        && ShapeModel::scoreAt(search, shapeModel, cv::Point(int(pos[0]), int(pos[1])), a)
                               >= p.minScore;
            }
            if (!found) {
                pos[0] = pos[1] = 0.0f;
                a = 0.0f;
            }
        }
        *dx = int(float(refX) - pos[0]);
        *dy = int(float(refY) - pos[1]);
        *angle = double(a);
        *score = 0.0;
        return found;
    }
    default:
        return false;
    }
}

// The image read back turned by -angle about (x, y), a margin of reach
// around the level's template: element (i, j) of the turned frame lies at
// offset (i - reach, j - reach) from the template's place.
cv::Mat TemplateLocator::readBack(int level, const cv::Mat &image, float x, float y, float angle, int reach) const
{
    const cv::Mat &t = m_grey[level].templ;
    const double r = double(angle) * CV_PI / 180.0, c = std::cos(r), s = std::sin(r);
    // Level 2 reads every other pixel of the full-size frame.
    const double k = level == 2 ? 2.0 : 1.0;
    const cv::Mat &full = level == 2 ? m_grey[0].templ : t;
    const double hx = double(full.cols / 2) + k * reach, hy = double(full.rows / 2) + k * reach;
    const cv::Mat m = (cv::Mat_<double>(2, 3) << k * c, -k * s, x - c * hx + s * hy, k * s, k * c,
                       y - s * hx - c * hy);
    cv::Mat back;
    // Beyond the search image a flat grey: repeating its border would draw
    // edges along it that a template's edge then matches.
    cv::warpAffine(image, back, m, cv::Size(t.cols + 2 * reach, t.rows + 2 * reach),
                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(m_fill));
    return back;
}

// The template's zero-mean grey values (over the mask, 0 outside it) and
// their energy, for correlating a few offsets directly: matchTemplate's
// transforms cost far more than a handful of dot products.
void TemplateLocator::Grey::prepare(const cv::Mat &t8, const cv::Mat &m)
{
    templ = t8;
    mask = m;
    cv::Mat t;
    templ.convertTo(t, CV_32F);
    if (!mask.empty()) {
        weights = cv::Mat::zeros(t.size(), CV_32F);
        weights.setTo(1.0f, mask);
        count = double(cv::countNonZero(mask));
    } else {
        count = double(t.total());
    }
    if (!(count > 0.0))
        return;
    t -= cv::mean(t, mask)[0];
    if (!weights.empty())
        t = t.mul(weights);
    zeroMean = t;
    energy = t.dot(t);
}

// Correlation coefficients (over the mask) of the template with every
// template-sized window of back, which is (template + 2 reach) large; NaN
// where the window or the template is flat.
cv::Mat TemplateLocator::Grey::correlations(const cv::Mat &back, int reach) const
{
    const int n = 2 * reach + 1;
    cv::Mat out(n, n, CV_32F, cv::Scalar(std::numeric_limits<float>::quiet_NaN()));
    if (zeroMean.empty() || !(energy > 0.0))
        return out;
    cv::Mat b;
    back.convertTo(b, CV_32F);
    const cv::Size size = zeroMean.size();
    cv::Mat sums, squares, b2;
    if (!weights.empty())
        b2 = b.mul(b);
    else if (reach > 0)
        cv::integral(b, sums, squares, CV_64F, CV_64F);
    for (int j = 0; j < n; ++j) {
        float *row = out.ptr<float>(j);
        for (int i = 0; i < n; ++i) {
            const cv::Rect w(i, j, size.width, size.height);
            double sb, sbb;
            if (weights.empty() && reach == 0) {
                sb = cv::sum(b)[0];
                sbb = b.dot(b);
            } else if (weights.empty()) {
                auto box = [&](const cv::Mat &in) {
                    return in.at<double>(j + size.height, i + size.width) - in.at<double>(j, i + size.width)
                           - in.at<double>(j + size.height, i) + in.at<double>(j, i);
                };
                sb = box(sums);
                sbb = box(squares);
            } else {
                sb = weights.dot(b(w));
                sbb = weights.dot(b2(w));
            }
            const double variance = sbb - sb * sb / count;
            if (!(variance > 1e-6 * count))
                continue;
            row[i] = float(zeroMean.dot(b(w)) / std::sqrt(energy * variance));
        }
    }
    return out;
}

// The level's image read back around (x, y, level coordinates) at the
// angle, correlated with its template: the best offset (sub-pixel, in the
// turned frame) taken back to level coordinates. Offsets that put the
// centre where the template would leave the image are not taken. A wide
// reach is left to matchTemplate, a narrow one correlated directly.
TemplateLocator::Pose TemplateLocator::correlateAround(int level, const cv::Mat &image, float x, float y,
                                                       float angle, int reach) const
{
    Pose out;
    const Grey &g = m_grey[level];
    if (g.templ.empty())
        return out;
    const double r = double(angle) * CV_PI / 180.0, c = std::cos(r), s = std::sin(r);
    const cv::Mat back = readBack(level, image, x, y, angle, reach);
    cv::Mat result;
    if (reach > kDirectReach)
        cv::matchTemplate(back, g.templ, result, cv::TM_CCOEFF_NORMED, g.mask);
    else
        result = g.correlations(back, reach);
    const float lowX = float(g.templ.cols / 2), highX = float(image.cols - g.templ.cols / 2);
    const float lowY = float(g.templ.rows / 2), highY = float(image.rows - g.templ.rows / 2);
    int bi = -1, bj = -1;
    float bestValue = -2.0f;
    for (int j = 0; j < result.rows; ++j) {
        const float *row = result.ptr<float>(j);
        for (int i = 0; i < result.cols; ++i) {
            if (!(row[i] > bestValue))  // NaN (a flat patch) never wins
                continue;
            const double ox = i - reach, oy = j - reach;
            const double px = x + c * ox - s * oy, py = y + s * ox + c * oy;
            if (px < lowX - 0.5 || px > highX + 0.5 || py < lowY - 0.5 || py > highY + 0.5)
                continue;
            bestValue = row[i];
            bi = i;
            bj = j;
        }
    }
    if (bi < 0)
        return out;
    auto at = [&](int i, int j) {
        const float v = result.at<float>(j, i);
        return std::isfinite(v) ? double(v) : -1.0;
    };
    double ox = bi - reach, oy = bj - reach;
    if (bi > 0 && bi + 1 < result.cols)
        ox += peakOffset(at(bi - 1, bj), at(bi, bj), at(bi + 1, bj));
    if (bj > 0 && bj + 1 < result.rows)
        oy += peakOffset(at(bi, bj - 1), at(bi, bj), at(bi, bj + 1));
    out.x = float(x + c * ox - s * oy);
    out.y = float(y + s * ox + c * oy);
    out.angle = angle;
    out.correlation = double(bestValue);
    return out;
}

// A candidate placed by the grey values at its angle: over the whole
// reach on the halved images, where the correlation is a quarter of the
// work, then to the pixel at full size.
TemplateLocator::Pose TemplateLocator::place(const cv::Mat &search, float x, float y, float angle) const
{
    const Pose half = correlateAround(1, m_halfSearch, 0.5f * x, 0.5f * y, angle, kCorrelationReach / 2);
    if (!(half.correlation > -2.0))
        return half;
    return correlateAround(0, search, 2.0f * half.x, 2.0f * half.y, angle, kPlaceFinish);
}

// The angle climbs to the best correlation (no further than kAngleReach
// from origin, never beyond the range), turning about the pose's place,
// which a turn of a step hardly moves: both sides tried once, then on along
// the better one. before and after are the last step's neighbours.
TemplateLocator::Pose TemplateLocator::climbAngle(int level, const cv::Mat &image, Pose best, float step,
                                                  float origin, Pose *before, Pose *after) const
{
    const float limit = float(std::abs(angleMax));
    auto tryAngle = [&](const Pose &from, float a) {
        Pose q;
        if (std::abs(a) > limit + 1e-4f || std::abs(a - origin) > kAngleReach + 1e-4f)
            return q;
        // The halved images' coarse steps let the place follow within a pixel.
        if (level == 1)
            return correlateAround(level, image, from.x, from.y, a, 1);
        q = from;
        q.angle = a;
        q.correlation = correlationAt(2, image, from.x, from.y, a);
        return q;
    };
    if (level == 1)
        best = correlateAround(level, image, best.x, best.y, best.angle, 1);
    else
        best.correlation = correlationAt(2, image, best.x, best.y, best.angle);
    *before = tryAngle(best, best.angle - step);
    *after = tryAngle(best, best.angle + step);
    int way = 0;
    if (before->correlation > best.correlation && before->correlation >= after->correlation)
        way = -1;
    else if (after->correlation > best.correlation)
        way = 1;
    for (int round = 0; way != 0 && round < 8; ++round) {
        Pose &ahead = way < 0 ? *before : *after;
        Pose &behind = way < 0 ? *after : *before;
        behind = best;
        best = ahead;
        ahead = tryAngle(best, best.angle + float(way) * step);
        if (!(ahead.correlation > best.correlation))
            break;
    }
    return best;
}

// A placed candidate turned in steps of 0.4 degrees on the halved images:
// full-size place and angle, the halved images' correlation.
TemplateLocator::Pose TemplateLocator::turnHalved(Pose pose) const
{
    Pose before, after;
    Pose half = pose;
    half.x *= 0.5f;
    half.y *= 0.5f;
    half = climbAngle(1, m_halfSearch, half, 4.0f * kAngleStep, pose.angle, &before, &after);
    if (!(half.correlation > -2.0))
        return pose;
    half.x *= 2.0f;
    half.y *= 2.0f;
    return half;
}

// Then in steps of 0.1 at full size; the last step's neighbours put the
// angle at the peak of a parabola, where the place is looked around once
// more.
TemplateLocator::Pose TemplateLocator::turnFull(const cv::Mat &search, Pose pose, float origin) const
{
    Pose before, after;
    Pose best = correlateAround(0, search, pose.x, pose.y, pose.angle, 2);
    if (!(best.correlation > -2.0))
        return pose;
    best = climbAngle(0, search, best, kAngleStep, origin, &before, &after);
    float a = best.angle;
    if (before.correlation > -2.0 && after.correlation > -2.0 && best.correlation > -2.0)
        a += float(peakOffset(before.correlation, best.correlation, after.correlation)) * kAngleStep;
    const Pose at = correlateAround(0, search, best.x, best.y, a, 1);
    return at.correlation > -2.0 ? at : best;
}

// The correlation at the exact pose, no offset searched.
double TemplateLocator::correlationAt(int level, const cv::Mat &image, float x, float y, float angle) const
{
    const float v = m_grey[level].correlations(readBack(level, image, x, y, angle, 0), 0).at<float>(0, 0);
    return std::isfinite(v) ? double(v) : -2.0;
}

// A whole-pixel position and the angle that correlates best with it: the
// frame is turned by this angle about the taught centre, so it must fit
// the position reported, not a sub-pixel one. The position moves to a
// neighbour while that correlates better, never out of the window.
TemplateLocator::Pose TemplateLocator::settleAt(const cv::Mat &search, float x, float y, float angle) const
{
    const float limit = float(std::abs(angleMax));
    Pose p;
    p.x = x;
    p.y = y;
    p.angle = angle;
    p.correlation = correlationAt(0, search, x, y, angle);
    if (!(p.correlation > -2.0))
        return p;
    const float hx = float(m_grey[0].templ.cols / 2), hy = float(m_grey[0].templ.rows / 2);
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const cv::Point d : {cv::Point(1, 0), cv::Point(-1, 0), cv::Point(0, 1), cv::Point(0, -1)}) {
            const float nx = p.x + float(d.x), ny = p.y + float(d.y);
            if (nx < hx || ny < hy || nx > float(search.cols) - hx || ny > float(search.rows) - hy)
                continue;
            const double v = correlationAt(0, search, nx, ny, p.angle);
            if (v > p.correlation) {
                p.correlation = v;
                p.x += float(d.x);
                p.y += float(d.y);
                moved = true;
            }
        }
        // On along the better side in steps of 0.05 degrees; the last
        // step's neighbours put the angle at the peak of a parabola.
        auto tryAngle = [&](float a) {
            return std::abs(a) > limit + 1e-4f ? -2.0 : correlationAt(0, search, p.x, p.y, a);
        };
        const float step = 0.05f;
        double before = tryAngle(p.angle - step), after = tryAngle(p.angle + step);
        int way = 0;
        if (before > p.correlation && before >= after)
            way = -1;
        else if (after > p.correlation)
            way = 1;
        for (int k = 0; way != 0 && k < 16; ++k) {
            double &ahead = way < 0 ? before : after;
            double &behind = way < 0 ? after : before;
            behind = p.correlation;
            p.correlation = ahead;
            p.angle += float(way) * step;
            moved = true;
            ahead = tryAngle(p.angle + float(way) * step);
            if (!(ahead > p.correlation))
                break;
        }
        if (before > -2.0 && after > -2.0) {
            const float a = p.angle + float(peakOffset(before, p.correlation, after)) * step;
            const double v = tryAngle(a);
            if (v > p.correlation) {
                p.correlation = v;
                p.angle = a;
            }
        }
        if (!moved)
            break;
    }
    return p;
}


// Canny keeps one of the two pixels beside a step edge, half a pixel off
// the edge itself; moved along its gradient to the peak of a parabola
// through the magnitudes before, at and after it, a point lies on the edge.
void TemplateLocator::buildEdgePoints(const cv::Mat &filtered)
{
    if (shapeModel.levels <= 0 || filtered.empty())
        return;
    cv::Mat sx, sy, magnitude;
    cv::Sobel(filtered, sx, CV_32F, 1, 0, 3);
    cv::Sobel(filtered, sy, CV_32F, 0, 1, 3);
    cv::magnitude(sx, sy, magnitude);
    const float hx = 0.5f * float(shapeModel.cols[0]), hy = 0.5f * float(shapeModel.rows[0]);
    const size_t n = size_t(shapeModel.pointCount[0]);
    m_edgeX.resize(n);
    m_edgeY.resize(n);
    m_edgeGX = shapeModel.gradX[0];
    m_edgeGY = shapeModel.gradY[0];
    for (size_t i = 0; i < n; ++i) {
        const float ox = shapeModel.xOffsets[0][i], oy = shapeModel.yOffsets[0][i];
        const float ux = m_edgeGX[i], uy = m_edgeGY[i];
        const float px = ox + hx, py = oy + hy;
        const float before = sampleAt(magnitude, px - ux, py - uy);
        const float at = sampleAt(magnitude, px, py);
        const float after = sampleAt(magnitude, px + ux, py + uy);
        const float curve = before - 2.0f * at + after;
        float shift = 0.0f;
        if (curve < 0.0f && at >= before && at >= after)
            shift = std::max(-0.5f, std::min(0.5f, 0.5f * (before - after) / curve));
        m_edgeX[i] = ox + shift * ux;
        m_edgeY[i] = oy + shift * uy;
    }
}

// The search scores whole-pixel offsets with unit gradients, which is flat
// over an edge's width: on smooth pictures its best angle wanders by a
// degree or more. Here the points, on their edges, sample the search
// image's gradient (not normalised, so that it peaks on the edge)
// bilinearly at their exact turned positions; angle and position climb to
// the best sum, in steps halved down to 1/8 pixel and 1/40 degree, no
// further than three pixels and 1.5 degrees (a few of the coarsest level's
// angle steps) from where the search ended, and never beyond the range.
void TemplateLocator::refineRotated(const cv::Mat &search, float *x, float *y, float *angle) const
{
    const size_t n = m_edgeX.size();
    if (n == 0 || search.empty())
        return;
    float radius = 0.0f;
    for (size_t i = 0; i < n; ++i)
        radius = std::max(radius, std::hypot(m_edgeX[i], m_edgeY[i]));
    const int reach = int(std::ceil(radius)) + 4;
    const cv::Rect area = cv::Rect(int(*x) - reach, int(*y) - reach, 2 * reach + 1, 2 * reach + 1)
                          & cv::Rect(0, 0, search.cols, search.rows);
    if (area.empty())
        return;
    cv::Mat gx, gy;
    cv::Sobel(search(area), gx, CV_32F, 1, 0, 3);
    cv::Sobel(search(area), gy, CV_32F, 0, 1, 3);
    const float ax = float(area.x), ay = float(area.y);
    auto score = [&](float cx, float cy, float a) {
        const double r = double(a) * CV_PI / 180.0;
        const float c = float(std::cos(r)), s = float(std::sin(r));
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const float px = cx - ax + m_edgeX[i] * c - m_edgeY[i] * s;
            const float py = cy - ay + m_edgeX[i] * s + m_edgeY[i] * c;
            const float mx = m_edgeGX[i] * c - m_edgeGY[i] * s;
            const float my = m_edgeGX[i] * s + m_edgeGY[i] * c;
            sum += double(mx * sampleAt(gx, px, py) + my * sampleAt(gy, px, py));
        }
        return sum;
    };
    const float x0 = *x, y0 = *y, a0 = *angle;
    const float limit = float(std::abs(angleMax));
    float bx = x0, by = y0, ba = a0;
    double best = score(bx, by, ba);
    for (float step : {1.0f, 0.5f, 0.25f, 0.125f}) {
        const float turn = 0.2f * step;
        for (int round = 0; round < 40; ++round) {
            bool moved = false;
            const float moves[6][3] = {{step, 0, 0}, {-step, 0, 0}, {0, step, 0},
                                       {0, -step, 0}, {0, 0, turn}, {0, 0, -turn}};
            for (const auto &m : moves) {
                const float nx = bx + m[0], ny = by + m[1], na = ba + m[2];
                if (std::abs(nx - x0) > 3.0f || std::abs(ny - y0) > 3.0f || std::abs(na - a0) > 1.5f
                    || std::abs(na) > limit)
                    continue;
                const double v = score(nx, ny, na);
                if (v > best) {
                    best = v;
                    bx = nx;
                    by = ny;
                    ba = na;
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }
    *x = bx;
    *y = by;
    *angle = ba;
}

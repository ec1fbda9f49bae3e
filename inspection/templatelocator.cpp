#include "inspection/templatelocator.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Edge candidates whose score is below this share of the best are not
// fitted, and at most kFitted of them, the best first.
const float kCandidateShare = 0.8f;
const size_t kFitted = 6;
// The grey-value scan: the angle step (degrees) at its coarse level, where
// the template is 15 to 30 px across, and how many of its poses are fitted
// beside the edge search's candidates (those within kScanMargin of its
// best). The edges miss targets of little contrast and may turn a gear by
// a tooth.
const float kScanStep = 1.2f;
const int kScanKept = 3;
const double kScanMargin = 0.1;
// How far the joint fit may take a pose from where it began: along a ridge
// of stripes a target slides far, and a round part turns freely.
const float kFitReach = 16.0f;  // pixels
const float kFitTurn = 30.0f;   // degrees
// How far beyond a start's template (turned any way) the fits' images
// reach in a large window: a fit, a jump to an alike place and a fit
// from there.
const int kFieldMargin = 64;
// Pixels weighed by the fits: blurred much, blurred less, and the latter
// for the angle reported.
const int kFitPixels[3] = {400, 800, 2500};
const int kFinalPixels = 8000;
// The fits' blurs (sigma, px). The stronger reaches further but may settle
// off a fine texture's best; with the weaker, the bilinear read-back the
// template never went through pulls a fit on sharp edges.
const double kFitBlur[2] = {1.5, 1.0};
// The fits' pixels are picked per cell of a grid this many cells across,
// from all pixels of a template of up to kRankAllPixels.
const int kPickGrid = 8;
const size_t kRankAllPixels = size_t(1) << 18;
// A blurred pixel this close to an image's border is read off the mirror
// image beyond it (template and search image alike): fits leave them out.
int blurMargin(int stage)
{
    return int(std::ceil(2.0 * kFitBlur[stage]));
}
// A field (grey value, and for the fits its two gradients; CV_32F) read
// between its pixels, the first `channels` of them; (x, y) lies inside
// the field.
inline void readField(const cv::Mat &field, float x, float y, int channels, float *out)
{
    const int cn = field.channels();
    const int ix = std::min(int(x), field.cols - 2), iy = std::min(int(y), field.rows - 2);
    const float fx = x - float(ix), fy = y - float(iy);
    const float *r0 = field.ptr<float>(iy) + cn * ix;
    const float *r1 = field.ptr<float>(iy + 1) + cn * ix;
    for (int q = 0; q < channels; ++q) {
        const float top = r0[q] + (r0[q + cn] - r0[q]) * fx;
        const float bottom = r1[q] + (r1[q + cn] - r1[q]) * fx;
        out[q] = top + (bottom - top) * fy;
    }
}
// Shifts (up to kAlikeReach px each way) at which the template resembles
// itself this well, the best kAlikeKept; and turns with a shift, from
// kAlikeTurnLeast to kAlikeTurnReach degrees each way, the nearest
// kAlikeTurnsKept / 2 each way.
const float kAlikeScore = 0.6f;
const int kAlikeReach = 16;
const int kAlikeKept = 6;
const float kAlikeTurnReach = 12.0f;
const float kAlikeTurnStep = 0.5f;
const float kAlikeTurnLeast = 1.5f;
const int kAlikeTurnsKept = 4;
// Half the side of the area about the template's centre they are looked
// for in.
const int kAlikeHalf = 100;
// Rounds of jumps by those shifts and turns, and in the first the turns
// (scan steps each way) tried from the best.
const int kJumpRounds = 8;
const int kJumpTurns = 3;
// Fitted poses within kRankMargin of the best on kRankPixels pixels drawn
// at random are weighed on every pixel; those within kSettleMargin of the
// best on every pixel (at most kSettled) are settled to the whole pixel.
// Half-pixel places on fine texture rank above the whole-pixel truth by
// a few thousandths, so the weighing margin is wider than the one jumps
// start within.
const double kRankMargin = 0.006;
const double kJumpMargin = 0.003;
const int kRankPixels = 2000;
const double kSettleMargin = 0.002;
const size_t kSettled = 6;
// A round target: poses that match alike within kRoundPlace pixels of one
// another, kRoundTurn degrees or more apart; the range is then read every
// kSweepStep degrees and the kSweepFitted best bumps fitted.
const float kRoundPlace = 2.0f;
const float kRoundTurn = 3.0f;
const float kSweepStep = 1.0f;
const size_t kSweepFitted = 3;
// A target up to kEdgeReach px past the window's edge (the part of the
// template that leaves it compared no more) is placed where it lies; a
// refined position further out, beyond the fit's own error kEdgeSlack,
// is a target outside the window: not found.
const float kEdgeReach = 1.0f;
const float kEdgeSlack = 0.25f;
// A target this far (px) or more off the whole pixel reported has the
// angle of a fit with its place free.
const float kWellOffPixel = 0.25f;

} // namespace

bool TemplateLocator::init(const cv::Mat &templ, double similarityPercent, int angleMinIn, int angleMaxIn,
                           int referenceX, int referenceY, int methodIn, const cv::Mat &mask, int levels)
{
    templatePyramid.clear();
    m_searchPyramid.clear();
    for (FitSet &f : m_fit)
        f = FitSet();
    m_final = FitSet();
    m_every = FitSet();
    m_rank = FitSet();
    m_coarseTurned.clear();
    m_coarseTurnedMask.clear();
    m_coarseAngles.clear();
    m_alike.clear();
    m_coarseSearch.release();
    for (cv::Mat &f : m_field)
        f.release();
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
        m_templateSize = templ.size();
        m_footprint = int(std::ceil(0.5 * std::hypot(double(templ.cols), double(templ.rows))));
        // The fits' pixels: the strongest of the template blurred much, and
        // of it blurred less (three sets of those).
        for (int stage = 0; stage < 2; ++stage) {
            cv::Mat blurred;
            cv::GaussianBlur(templ, blurred, cv::Size(0, 0), kFitBlur[stage]);
            const int most = stage == 0 ? kFitPixels[0] : kFinalPixels;
            const auto ranked = strongestPixels(blurred, greyMask, most, blurMargin(stage));
            if (stage == 0) {
                m_fit[0].pick(blurred, ranked, kFitPixels[0]);
            } else {
                m_fit[1].pick(blurred, ranked, kFitPixels[1]);
                m_fit[2].pick(blurred, ranked, kFitPixels[2]);
                m_final.pick(blurred, ranked, kFinalPixels);
            }
        }
        m_every.every(templ, greyMask, 1.0);
        m_rank.every(templ, greyMask, std::min(0.25, double(kRankPixels) / double(std::max<size_t>(1, templ.total()))));
        findAlikeShifts(templ);
        // The scan's level: halved while the template stays 15 px or more
        // across at the next level down.
        m_coarseLevel = 1;
        while (15 * (1 << (m_coarseLevel + 1)) <= std::min(templ.cols, templ.rows))
            ++m_coarseLevel;
        cv::Mat coarse = templ, coarseMask = greyMask;
        for (int i = 0; i < m_coarseLevel; ++i) {
            cv::pyrDown(coarse, coarse);
            if (!coarseMask.empty()) {
                cv::pyrDown(coarseMask, coarseMask);
                cv::threshold(coarseMask, coarseMask, 127, 255, cv::THRESH_BINARY);
            }
        }
        // Turned once here, not per frame: the template about its centre,
        // in the model's sense; the corners turned in repeat its border
        // (alike at every place, they move no match), the mask's are left
        // out.
        const int steps = int(std::floor(float(std::abs(angleMax)) / kScanStep));
        const cv::Point2f middle(0.5f * float(coarse.cols - 1), 0.5f * float(coarse.rows - 1));
        for (int k = -steps; k <= steps; ++k) {
            const float a = float(k) * kScanStep;
            const cv::Mat m = cv::getRotationMatrix2D(middle, -double(a), 1.0);
            cv::Mat turned, turnedMask;
            cv::warpAffine(coarse, turned, m, coarse.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            if (!coarseMask.empty())
                cv::warpAffine(coarseMask, turnedMask, m, coarse.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT);
            m_coarseTurned.push_back(turned);
            m_coarseTurnedMask.push_back(turnedMask);
            m_coarseAngles.push_back(a);
        }
        ShapeModel::create(t, mask.clone(), shapeModel);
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
            prepareSearch(search);
            // The edge search's candidates, stopped one level above the
            // finest (the grey values fit them finer than its last level
            // would); only the edge best is taken down to it, for the found
            // rule.
            const std::vector<ShapeMatch> candidates = ShapeModel::matchRotatedCandidates(search, shapeModel, p, 1);
            float top = 0.0f;
            const ShapeMatch *edgeBest = nullptr;
            for (const ShapeMatch &c : candidates) {
                top = std::max(top, c.score);
                if (!edgeBest || c.score > edgeBest->score)
                    edgeBest = &c;
            }
            const float hx = float(m_templateSize.width / 2), hy = float(m_templateSize.height / 2);
            const float highX = float(search.cols) - hx, highY = float(search.rows) - hy;
            std::vector<Pose> starts;
            bool edgeInside = false;
            if (edgeBest) {
                // The found rule judges the position the search found: the
                // edge search's, to the pixel (its finer levels may step past
                // the window, and a target less than a pixel past the edge
                // rounds either way), or a grey-value place clear of the
                // window's edge.
                const ShapeMatch finest = ShapeModel::refineRotatedCandidate(search, shapeModel, p, *edgeBest);
                edgeInside = finest.position.x >= hx - kEdgeReach && finest.position.x <= highX + kEdgeReach
                             && finest.position.y >= hy - kEdgeReach && finest.position.y <= highY + kEdgeReach;
                starts.push_back(Pose{finest.position.x, finest.position.y, finest.angle, -2.0});
            }
            std::vector<Pose> edges;
            for (const ShapeMatch &c : candidates) {
                if (c.score < p.minScore || c.score < kCandidateShare * top)
                    continue;
                const float k = float(1 << c.level);
                const Pose q{k * c.position.x, k * c.position.y, c.angle, double(c.score)};
                bool seen = false;
                for (const Pose &t : edges)
                    seen = seen || (std::abs(t.x - q.x) <= 1.0f && std::abs(t.y - q.y) <= 1.0f
                                    && std::abs(t.angle - q.angle) <= 0.5f);
                if (!seen)
                    edges.push_back(q);
            }
            std::sort(edges.begin(), edges.end(), bestFirst);
            for (size_t i = 0; i < edges.size() && i < kFitted; ++i)
                starts.push_back(edges[i]);
            const std::vector<Pose> scanned = greyScan();
            for (const Pose &g : scanned)
                if (g.correlation >= scanned.front().correlation - kScanMargin)
                    starts.push_back(g);
            prepareFields(search, starts);

            std::vector<Pose> fitted;
            for (const Pose &q : starts)
                fitBoth(q, highX, highY, &fitted);
            jumpFromBest(highX, highY, &fitted);
            sweepAngles(highX, highY, &fitted);

            // Poses a period apart on a row of alike stripes differ by less
            // than the ranking pixels can tell: those near the best are
            // weighed on every pixel, and the few best of those settled to
            // the whole pixel reported. The frame is moved by that whole
            // pixel, so the settled match decides.
            std::sort(fitted.begin(), fitted.end(), bestFirst);
            std::vector<Pose> weighed;
            for (const Pose &q : fitted)
                if (q.correlation >= fitted.front().correlation - kRankMargin) {
                    weighed.push_back(q);
                    weighed.back().correlation = windowCorrelation(m_every, q.x, q.y, q.angle);
                }
            std::sort(weighed.begin(), weighed.end(), bestFirst);
            // A place pressed against the window's edge may be a target
            // beyond it: where the edge search found none inside, the best
            // place clear of the edge stands instead.
            auto clear = [&](const Pose &q) {
                return q.x >= hx + 1.0f && q.x <= highX - 1.0f && q.y >= hy + 1.0f && q.y <= highY - 1.0f;
            };
            Pose best, bestClear;
            bool bestIsClear = false;
            for (size_t i = 0; i < weighed.size() && i < kSettled; ++i) {
                if (weighed[i].correlation < weighed.front().correlation - kSettleMargin)
                    break;
                const Pose q = settle(weighed[i], highX, highY);
                if (q.correlation > best.correlation) {
                    best = q;
                    bestIsClear = clear(weighed[i]);
                }
                if (clear(weighed[i]) && q.correlation > bestClear.correlation)
                    bestClear = q;
            }
            if (!edgeInside && !bestIsClear && bestClear.correlation > -2.0) {
                best = bestClear;
                bestIsClear = true;
            }
            if (best.correlation > -2.0) {
                // The frame is turned by the angle about the taught centre:
                // far from the target a thousandth of a degree shows, so the
                // answer's angle is fitted on every pixel, and robustly (a
                // defect in the window would pull it). Held at the whole
                // pixel reported it fits the frame as moved; but where the
                // target lies well off that pixel (up to half of one), the
                // fit would make up a turn that moves the far side of the
                // frame more than that: there the place is left free.
                Pose free = best;
                const bool freed = fitPose(1, m_final, false, &free, true);
                const float offX = std::abs(free.x - best.x), offY = std::abs(free.y - best.y);
                if (freed && std::max(offX, offY) > kWellOffPixel && offX <= kEdgeReach && offY <= kEdgeReach)
                    best.angle = free.angle;
                else
                    fitPose(1, m_final, true, &best, true);
                pos[0] = best.x;
                pos[1] = best.y;
                a = std::max(-float(angleMax), std::min(float(angleMax), best.angle));
                found = (edgeInside || bestIsClear) && best.past <= kEdgeReach + kEdgeSlack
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

// Per search image: its size, and the image at the scan's coarse level.
void TemplateLocator::prepareSearch(const cv::Mat &search)
{
    m_searchSize = search.size();
    m_coarseSearch = search;
    for (int i = 0; i < m_coarseLevel; ++i)
        cv::pyrDown(m_coarseSearch, m_coarseSearch);
}

// The fits read the search image blurred twice, with its gradients, and
// the weighing reads it as given, over the part of it the starts may lead
// to: a whole frame
// costs tens of milliseconds, a target's surroundings a fraction of one.
// Poses that leave that part are dropped (weigh).
void TemplateLocator::prepareFields(const cv::Mat &search, const std::vector<Pose> &starts)
{
    const cv::Rect whole(0, 0, search.cols, search.rows);
    m_fieldArea = whole;
    if (!starts.empty()) {
        const int reach = m_footprint + kFieldMargin;
        cv::Rect area;
        for (const Pose &q : starts) {
            const cv::Rect around(int(std::floor(q.x)) - reach, int(std::floor(q.y)) - reach, 2 * reach + 1,
                                  2 * reach + 1);
            area = area.empty() ? around : (area | around);
        }
        area &= whole;
        // Barely smaller than the window, it saves nothing.
        if (!area.empty() && 2.0 * area.area() < double(whole.area()))
            m_fieldArea = area;
    }
    cv::Mat f;
    search(m_fieldArea).convertTo(f, CV_32F);
    // The grey values as given are only correlated: no gradients.
    m_field[2] = f;
    for (int k = 0; k < 2; ++k) {
        cv::Mat b, gx, gy;
        cv::GaussianBlur(f, b, cv::Size(0, 0), kFitBlur[k]);
        cv::Sobel(b, gx, CV_32F, 1, 0, 3, 0.125);
        cv::Sobel(b, gy, CV_32F, 0, 1, 3, 0.125);
        cv::merge(std::vector<cv::Mat>{b, gx, gy}, m_field[k]);
    }
}

// Whether a pose's template, turned any way, lies in the part of the
// search image the fields cover, with a pixel or two to spare (settling
// and the angle sweep read beside it); an edge of the search image itself
// is the window's, where the pixels inside count.
bool TemplateLocator::inFields(const Pose &q) const
{
    const float r = float(m_footprint + 2);
    const cv::Rect &a = m_fieldArea;
    const int cols = m_searchSize.width, rows = m_searchSize.height;
    return (a.x == 0 || q.x - r >= float(a.x)) && (a.y == 0 || q.y - r >= float(a.y))
           && (a.x + a.width == cols || q.x + r <= float(a.x + a.width - 1))
           && (a.y + a.height == rows || q.y + r <= float(a.y + a.height - 1));
}

// A pose kept to centres within kEdgeReach of the window, with its
// correlation on the ranking pixels and how far past the window it lay.
TemplateLocator::Pose TemplateLocator::weigh(Pose q, float highX, float highY) const
{
    const float hx = float(m_templateSize.width / 2), hy = float(m_templateSize.height / 2);
    q.past = std::max({0.0f, hx - q.x, q.x - highX, hy - q.y, q.y - highY});
    q.x = std::max(hx - kEdgeReach, std::min(highX + kEdgeReach, q.x));
    q.y = std::max(hy - kEdgeReach, std::min(highY + kEdgeReach, q.y));
    q.correlation = inFields(q) ? windowCorrelation(m_rank, q.x, q.y, q.angle) : -2.0;
    return q;
}

bool TemplateLocator::bestFirst(const Pose &l, const Pose &r)
{
    return l.correlation > r.correlation;
}

bool TemplateLocator::nearAny(const std::vector<Pose> &poses, const Pose &q)
{
    for (const Pose &o : poses)
        if (std::abs(o.x - q.x) <= 0.5f && std::abs(o.y - q.y) <= 0.5f && std::abs(o.angle - q.angle) <= 0.1f)
            return true;
    return false;
}

// A start fitted blurred much, then less: of the start and the two fits
// the one that matches best is added to the fitted poses, unless one of
// them is there already. A first fit landing on a pose already fitted
// adds nothing.
void TemplateLocator::fitBoth(const Pose &start, float highX, float highY, std::vector<Pose> *fitted) const
{
    Pose best = weigh(start, highX, highY), q = start;
    for (int stage = 0; stage < 2; ++stage) {
        if (!fitPose(stage, m_fit[stage], false, &q))
            break;
        if (stage == 0 && nearAny(*fitted, q))
            return;
        q = weigh(q, highX, highY);
        if (q.correlation > best.correlation)
            best = q;
    }
    if (!nearAny(*fitted, best))
        fitted->push_back(best);
}

// A target on a row of alike stripes or teeth may be found a period or a
// tooth off, where no fit crosses to it: from the best fitted pose, the
// shifts and turns at which the template resembles itself are fitted too,
// and in the first round a few plain turns; then from the best of those
// not yet jumped from (a target several periods off), a few rounds.
void TemplateLocator::jumpFromBest(float highX, float highY, std::vector<Pose> *fitted) const
{
    std::vector<Pose> jumpedFrom;
    for (int round = 0; round < kJumpRounds && !fitted->empty(); ++round) {
        double top = -2.0;
        for (const Pose &q : *fitted)
            top = std::max(top, q.correlation);
        const Pose *from = nullptr;
        for (const Pose &q : *fitted) {
            bool done = false;
            // Poses within a pixel and a degree of one jumped from lie in
            // its valley: the same jumps land where its did.
            for (const Pose &o : jumpedFrom)
                done = done
                       || (std::abs(o.x - q.x) <= 1.0f && std::abs(o.y - q.y) <= 1.0f
                           && std::abs(o.angle - q.angle) <= 1.0f);
            if (!done && q.correlation >= top - kJumpMargin && (!from || q.correlation > from->correlation))
                from = &q;
        }
        if (!from)
            break;
        const Pose base = *from;
        jumpedFrom.push_back(base);
        const double r = double(base.angle) * CV_PI / 180.0;
        const float c = float(std::cos(r)), s = float(std::sin(r));
        std::vector<cv::Point3f> jumps = m_alike;
        if (round == 0)
            for (int k = 1; k <= kJumpTurns; ++k) {
                jumps.emplace_back(0.0f, 0.0f, float(k) * kScanStep);
                jumps.emplace_back(0.0f, 0.0f, -float(k) * kScanStep);
            }
        for (const cv::Point3f &d : jumps) {
            Pose q = base;
            q.x += c * d.x - s * d.y;
            q.y += s * d.x + c * d.y;
            q.angle += d.z;
            if (std::abs(q.angle) <= float(std::abs(angleMax)))
                fitBoth(q, highX, highY, fitted);
        }
    }
}

// A round target turns on its own place, and a fit from any angle stays
// in the bump of fine detail it started in: where poses at one place
// that match almost alike lie degrees apart, the whole range is read
// there every degree, at the whole pixels around it (read between pixels
// fine detail blurs), and the best bumps not met yet are fitted.
void TemplateLocator::sweepAngles(float highX, float highY, std::vector<Pose> *fitted) const
{
    if (fitted->empty())
        return;
    const Pose *best = &fitted->front();
    for (const Pose &q : *fitted)
        if (q.correlation > best->correlation)
            best = &q;
    bool round = false;
    for (const Pose &q : *fitted)
        round = round
                || (q.correlation >= best->correlation - kJumpMargin && std::abs(q.x - best->x) <= kRoundPlace
                    && std::abs(q.y - best->y) <= kRoundPlace && std::abs(q.angle - best->angle) >= kRoundTurn);
    if (!round)
        return;
    const Pose at = *best;
    const int steps = int(std::floor(float(std::abs(angleMax)) / kSweepStep));
    std::vector<Pose> read;
    for (int k = -steps; k <= steps; ++k) {
        Pose q = at;
        q.angle = float(k) * kSweepStep;
        q.correlation = -2.0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const float px = std::round(at.x) + float(dx), py = std::round(at.y) + float(dy);
                const double v = windowCorrelation(m_rank, px, py, q.angle);
                if (v > q.correlation) {
                    q.correlation = v;
                    q.x = px;
                    q.y = py;
                }
            }
        read.push_back(q);
    }
    std::vector<Pose> bumps;
    for (size_t k = 0; k < read.size(); ++k) {
        const bool left = k == 0 || read[k].correlation >= read[k - 1].correlation;
        const bool right = k + 1 == read.size() || read[k].correlation >= read[k + 1].correlation;
        if (!left || !right)
            continue;
        bool met = false;
        for (const Pose &o : *fitted)
            met = met
                  || (std::abs(o.x - at.x) <= kRoundPlace && std::abs(o.y - at.y) <= kRoundPlace
                      && std::abs(o.angle - read[k].angle) <= 0.5f * kSweepStep);
        if (!met)
            bumps.push_back(read[k]);
    }
    std::sort(bumps.begin(), bumps.end(), bestFirst);
    for (size_t k = 0; k < bumps.size() && k < kSweepFitted; ++k)
        fitBoth(bumps[k], highX, highY, fitted);
}

// Every angle of the range correlated over the whole window at the coarse
// level, as a plain correlation search starts: the best poses at angles
// apart (full-size centre and angle), the best first.
std::vector<TemplateLocator::Pose> TemplateLocator::greyScan() const
{
    std::vector<Pose> out;
    const size_t n = m_coarseTurned.size();
    if (n == 0 || m_coarseSearch.cols < m_coarseTurned[0].cols || m_coarseSearch.rows < m_coarseTurned[0].rows)
        return out;
    std::vector<Pose> perAngle(n);
    cv::parallel_for_(cv::Range(0, int(n)), [&](const cv::Range &r) {
        cv::Mat result;
        for (int k = r.start; k < r.end; ++k) {
            cv::matchTemplate(m_coarseSearch, m_coarseTurned[size_t(k)], result, cv::TM_CCOEFF_NORMED,
                              m_coarseTurnedMask[size_t(k)]);
            double v = 0.0;
            cv::Point at;
            cv::minMaxLoc(result, nullptr, &v, nullptr, &at);
            Pose &q = perAngle[size_t(k)];
            const float f = float(1 << m_coarseLevel);
            q.x = f * float(at.x) + float(m_templateSize.width / 2);
            q.y = f * float(at.y) + float(m_templateSize.height / 2);
            q.angle = m_coarseAngles[size_t(k)];
            q.correlation = std::isfinite(v) ? v : -2.0;
        }
    });
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](size_t l, size_t r) { return perAngle[l].correlation > perAngle[r].correlation; });
    // A pose a step or two beside a kept one at the same place is its peak's
    // flank.
    const float f = float(1 << m_coarseLevel);
    for (const size_t k : order) {
        const Pose &q = perAngle[k];
        if (!(q.correlation > -2.0) || int(out.size()) >= kScanKept)
            break;
        bool near = false;
        for (const Pose &o : out)
            near = near
                   || (std::abs(o.x - q.x) <= 2.0f * f && std::abs(o.y - q.y) <= 2.0f * f
                       && std::abs(o.angle - q.angle) <= 3.0f * kScanStep + 1e-3f);
        if (!near)
            out.push_back(q);
    }
    return out;
}

// The template pixels of the strongest gradient (inside the mask, off the
// border), where a pose's error shows most, per cell of an 8 x 8 grid and
// the strongest first: of a large template only as many as a pick of
// `most` takes from each cell, so that it sorts a few of its pixels, not
// all.
std::vector<std::vector<cv::Point>> TemplateLocator::strongestPixels(const cv::Mat &templ, const cv::Mat &mask,
                                                                     int most, int margin)
{
    const int grid = kPickGrid;
    std::vector<std::vector<cv::Point>> ranked(size_t(grid * grid));
    margin = std::max(1, margin);
    if (templ.rows <= 2 * margin || templ.cols <= 2 * margin)
        return ranked;
    cv::Mat gx, gy;
    cv::Sobel(templ, gx, CV_16S, 1, 0, 3);
    cv::Sobel(templ, gy, CV_16S, 0, 1, 3);
    // (squared magnitude, row-major index): the strongest first.
    using Strength = std::pair<int, int>;
    std::vector<std::vector<Strength>> cells(ranked.size());
    for (auto &cell : cells)
        cell.reserve(templ.total() / cells.size() + 16);
    std::vector<int> cellOfColumn(size_t(templ.cols));
    for (int x = 0; x < templ.cols; ++x)
        cellOfColumn[size_t(x)] = x * grid / templ.cols;
    for (int y = margin; y + margin < templ.rows; ++y) {
        const short *rx = gx.ptr<short>(y), *ry = gy.ptr<short>(y);
        const uchar *rm = mask.empty() ? nullptr : mask.ptr<uchar>(y);
        std::vector<Strength> *row = &cells[size_t((y * grid / templ.rows) * grid)];
        for (int x = margin; x + margin < templ.cols; ++x) {
            const int m2 = int(rx[x]) * rx[x] + int(ry[x]) * ry[x];
            if (m2 > 0 && (!rm || rm[x]))
                row[cellOfColumn[size_t(x)]].emplace_back(m2, y * templ.cols + x);
        }
    }
    // Taken in turns, a rank from every cell that has it: the deepest rank
    // a pick of `most` reaches.
    size_t depth = 0, taken = 0, longest = 0;
    for (const auto &cell : cells)
        longest = std::max(longest, cell.size());
    while (depth < longest && taken < size_t(most)) {
        for (const auto &cell : cells)
            if (cell.size() > depth)
                ++taken;
        ++depth;
    }
    // A template of up to kRankAllPixels ranks all its pixels, as the fits
    // were tuned with: how a sort leaves equal ones moves its fits.
    if (templ.total() <= kRankAllPixels)
        depth = longest;
    const auto stronger = [](const Strength &l, const Strength &r) { return l.first > r.first; };
    for (size_t c = 0; c < cells.size(); ++c) {
        auto &cell = cells[c];
        const size_t keep = std::min(depth, cell.size());
        std::nth_element(cell.begin(), cell.begin() + std::ptrdiff_t(keep), cell.end(), stronger);
        std::sort(cell.begin(), cell.begin() + std::ptrdiff_t(keep), stronger);
        for (size_t i = 0; i < keep; ++i)
            ranked[c].emplace_back(cell[i].second % templ.cols, cell[i].second / templ.cols);
    }
    return ranked;
}

// The first `count` of the ranked pixels, a rank of every cell in turn, so
// that every part of the template has its say: the strongest edges alone
// (a row of stripes) may not hold the place along them.
void TemplateLocator::FitSet::pick(const cv::Mat &templ, const std::vector<std::vector<cv::Point>> &ranked,
                                   int count)
{
    u.clear();
    v.clear();
    t.clear();
    std::vector<cv::Point> all;
    for (size_t rank = 0; int(all.size()) < count; ++rank) {
        bool any = false;
        for (const auto &cell : ranked)
            if (rank < cell.size() && int(all.size()) < count) {
                all.push_back(cell[rank]);
                any = true;
            }
        if (!any)
            break;
    }
    // In row order: a fit then reads the search image along its rows.
    std::sort(all.begin(), all.end(),
              [](const cv::Point &l, const cv::Point &r) { return l.y < r.y || (l.y == r.y && l.x < r.x); });
    const float hx = float(templ.cols / 2), hy = float(templ.rows / 2);
    for (const cv::Point &p : all) {
        u.push_back(float(p.x) - hx);
        v.push_back(float(p.y) - hy);
        t.push_back(float(templ.at<uchar>(p)));
    }
}

// The shifts (up to kAlikeReach px each way, 3 px or more) at which the
// template's middle matches the template itself nearly as well as
// unshifted: local peaks of its correlation, the best kAlikeKept. Looked
// for in a bounded area about the template's centre (the whole of a small
// template): a search needs the alike poses near its best, and over a
// whole frame they cost seconds.
void TemplateLocator::findAlikeShifts(const cv::Mat &templ)
{
    m_alike.clear();
    const int m = kAlikeReach;
    const cv::Point centre(templ.cols / 2, templ.rows / 2);
    const cv::Rect area = cv::Rect(centre.x - kAlikeHalf, centre.y - kAlikeHalf, 2 * kAlikeHalf, 2 * kAlikeHalf)
                          & cv::Rect(0, 0, templ.cols, templ.rows);
    if (area.width <= 2 * m + 8 || area.height <= 2 * m + 8)
        return;
    const cv::Mat part = templ(area);
    const cv::Rect middle(m, m, area.width - 2 * m, area.height - 2 * m);
    cv::Mat result;
    cv::matchTemplate(part, part(middle), result, cv::TM_CCOEFF_NORMED);
    std::vector<std::pair<float, cv::Point2f>> peaks;
    for (int j = 1; j + 1 < result.rows; ++j)
        for (int i = 1; i + 1 < result.cols; ++i) {
            const float v = result.at<float>(j, i);
            if (!(v >= kAlikeScore) || std::abs(i - m) + std::abs(j - m) < 3)
                continue;
            bool peak = true;
            for (int dj = -1; dj <= 1 && peak; ++dj)
                for (int di = -1; di <= 1 && peak; ++di)
                    peak = (di == 0 && dj == 0) || result.at<float>(j + dj, i + di) <= v;
            if (peak)
                peaks.emplace_back(v, cv::Point2f(float(i - m), float(j - m)));
        }
    std::sort(peaks.begin(), peaks.end(), [](const auto &l, const auto &r) { return l.first > r.first; });
    for (size_t k = 0; k < peaks.size() && int(k) < kAlikeKept; ++k)
        m_alike.push_back(cv::Point3f(peaks[k].second.x, peaks[k].second.y, 0.0f));
    // The same turned: a gear resembles itself a tooth on, which is a turn
    // about the template's centre and a shift. The template turned by d
    // (the model's sense), its middle matched against the template at
    // shift t: T(R_d u + t) ~ T(u), so a pose (p, a) may as well be
    // (p + R_a t, a + d); and the other way round. Only the area is
    // turned, from the whole template.
    std::vector<std::pair<float, cv::Point3f>> turns;
    const cv::Point2f pivot(float(centre.x), float(centre.y));
    const int steps = int(std::floor(kAlikeTurnReach / kAlikeTurnStep + 1e-3f));
    std::vector<std::pair<float, cv::Point3f>> perTurn(size_t(2 * steps + 1));
    cv::parallel_for_(cv::Range(-steps, steps + 1), [&](const cv::Range &r) {
        for (int k = r.start; k < r.end; ++k) {
            const float d = float(k) * kAlikeTurnStep;
            auto &out = perTurn[size_t(k + steps)];
            if (std::abs(d) < kAlikeTurnLeast - 1e-3f) {
                out = {-2.0f, cv::Point3f(0.0f, 0.0f, d)};
                continue;
            }
            cv::Mat turn = cv::getRotationMatrix2D(pivot, -double(d), 1.0), turned, match;
            turn.at<double>(0, 2) -= double(area.x);
            turn.at<double>(1, 2) -= double(area.y);
            cv::warpAffine(templ, turned, turn, area.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            cv::matchTemplate(part, turned(middle), match, cv::TM_CCOEFF_NORMED);
            double v = 0.0;
            cv::Point at;
            cv::minMaxLoc(match, nullptr, &v, nullptr, &at);
            out = {float(v), cv::Point3f(float(at.x - m), float(at.y - m), d)};
        }
    });
    for (size_t k = 1; k + 1 < perTurn.size(); ++k)
        if (perTurn[k].first >= kAlikeScore && perTurn[k].first >= perTurn[k - 1].first
            && perTurn[k].first >= perTurn[k + 1].first)
            turns.push_back(perTurn[k]);
    // The nearest each way: along a valley of such poses the jumps go on
    // from where the last one landed.
    std::sort(turns.begin(), turns.end(),
              [](const auto &l, const auto &r) { return std::abs(l.second.z) < std::abs(r.second.z); });
    int kept[2] = {0, 0};
    for (const auto &t : turns) {
        int &k = kept[t.second.z > 0.0f ? 1 : 0];
        if (k < kAlikeTurnsKept / 2) {
            m_alike.push_back(t.second);
            ++k;
        }
    }
}

// Every template pixel inside the mask, or a share of them drawn at random
// (always the same ones).
void TemplateLocator::FitSet::every(const cv::Mat &templ, const cv::Mat &mask, double share)
{
    u.clear();
    v.clear();
    t.clear();
    cv::RNG draw(0x5eed);
    const size_t expected = size_t(share * double(templ.total())) + 16;
    u.reserve(expected);
    v.reserve(expected);
    t.reserve(expected);
    const float hx = float(templ.cols / 2), hy = float(templ.rows / 2);
    for (int y = 0; y < templ.rows; ++y)
        for (int x = 0; x < templ.cols; ++x) {
            if ((!mask.empty() && !mask.at<uchar>(y, x)) || (share < 1.0 && draw.uniform(0.0, 1.0) >= share))
                continue;
            u.push_back(float(x) - hx);
            v.push_back(float(y) - hy);
            t.push_back(float(templ.at<uchar>(y, x)));
        }
}

// Gauss-Newton (damped) on the grey values: a gain and an offset of the
// search image's grey values, and the template's place and angle (or the
// angle alone), so that the set's pixels match. Only pixels inside the
// search image count. False, the pose untouched, when the fit leaves its
// reach or too few pixels fall inside.
bool TemplateLocator::fitPose(int stage, const FitSet &set, bool angleOnly, Pose *pose, bool robust) const
{
    const cv::Mat &field = m_field[stage];
    const size_t n = set.u.size();
    if (field.empty() || n < 16)
        return false;
    const int np = angleOnly ? 3 : 5;  // (x, y,) angle, gain, offset
    const double limit = double(std::abs(angleMax)) * CV_PI / 180.0;
    // In the fields' own pixels.
    const double ox = double(m_fieldArea.x), oy = double(m_fieldArea.y);
    double x = pose->x - ox, y = pose->y - oy, th = double(pose->angle) * CV_PI / 180.0, gain = 1.0, offset = 0.0;
    const double x0 = x, y0 = y, th0 = th;
    // Near the search image's border its blur reads the mirror image.
    const float lowXY = float(blurMargin(stage));
    const float maxX = float(field.cols - 1) - lowXY, maxY = float(field.rows - 1) - lowXY;
    // The normal equations and the mean squared error at a pose, summed in
    // single precision over a few hundred pixels (parameters x, y, angle,
    // gain, offset; the angle-only fit uses the last three).
    // With a cut, residuals beyond it weigh less and less (Huber): a defect
    // or a stain in the window then pulls the pose no further.
    float cut = 0.0f;
    auto build = [&](double px, double py, double pth, double pg, double po, cv::Matx<double, 5, 5> &H,
                     cv::Vec<double, 5> &g, double *error) {
        const float c = float(std::cos(pth)), s = float(std::sin(pth));
        const float gx0 = float(px), gy0 = float(py), fg = float(pg), fo = float(po);
        float h[15] = {0.0f}, b[5] = {0.0f}, sum = 0.0f;  // h[14]: the weights
        size_t used = 0;
        for (size_t k = 0; k < n; ++k) {
            const float u = set.u[k], v = set.v[k];
            const float wx = gx0 + c * u - s * v, wy = gy0 + s * u + c * v;
            if (!(wx >= lowXY && wy >= lowXY && wx < maxX && wy < maxY))
                continue;
            float at[3];
            readField(field, wx, wy, 3, at);
            const float j0 = fg * at[1], j1 = fg * at[2];
            const float j2 = j0 * (-s * u - c * v) + j1 * (c * u - s * v), j3 = at[0];
            const float e = fg * at[0] + fo - set.t[k];
            const float size = std::abs(e);
            float w = 1.0f;
            if (cut > 0.0f && size > cut) {
                w = cut / size;
                sum += 2.0f * cut * size - cut * cut;
            } else {
                sum += e * e;
            }
            const float wj0 = w * j0, wj1 = w * j1, wj2 = w * j2, wj3 = w * j3;
            h[0] += wj0 * j0;
            h[1] += wj0 * j1;
            h[2] += wj0 * j2;
            h[3] += wj0 * j3;
            h[4] += wj0;
            h[5] += wj1 * j1;
            h[6] += wj1 * j2;
            h[7] += wj1 * j3;
            h[8] += wj1;
            h[9] += wj2 * j2;
            h[10] += wj2 * j3;
            h[11] += wj2;
            h[12] += wj3 * j3;
            h[13] += wj3;
            h[14] += w;
            b[0] += wj0 * e;
            b[1] += wj1 * e;
            b[2] += wj2 * e;
            b[3] += wj3 * e;
            b[4] += w * e;
            ++used;
        }
        const float hn = h[14];
        const double full[5][5] = {{h[0], h[1], h[2], h[3], h[4]},
                                   {h[1], h[5], h[6], h[7], h[8]},
                                   {h[2], h[6], h[9], h[10], h[11]},
                                   {h[3], h[7], h[10], h[12], h[13]},
                                   {h[4], h[8], h[11], h[13], hn}};
        // The angle-only fit drops x and y: its parameters are the last three.
        const int first = angleOnly ? 2 : 0;
        H = cv::Matx<double, 5, 5>::zeros();
        g = cv::Vec<double, 5>::all(0.0);
        for (int a = 0; a < np; ++a) {
            g[a] = b[a + first];
            for (int q = 0; q < np; ++q)
                H(a, q) = full[a + first][q + first];
        }
        *error = used * 3 >= n ? double(sum) / double(used) : std::numeric_limits<double>::infinity();
        return used * 3 >= n;
    };
    cv::Matx<double, 5, 5> H;
    cv::Vec<double, 5> g;
    double error = 0.0;
    if (!build(x, y, th, gain, offset, H, g, &error))
        return false;
    auto iterate = [&](int rounds) {
        double damping = 1e-4;
        for (int round = 0; round < rounds; ++round) {
            cv::Matx<double, 5, 5> A = H;
            for (int a = 0; a < 5; ++a)
                A(a, a) = a < np ? A(a, a) * (1.0 + damping) + 1e-9 : 1.0;
            cv::Vec<double, 5> step;
            if (!cv::solve(A, -g, step, cv::DECOMP_CHOLESKY))
                return false;
            int j = 0;
            const double sx = angleOnly ? 0.0 : step[j++], sy = angleOnly ? 0.0 : step[j++];
            const double st = step[j++], sg = step[j++], so = step[j++];
            const double nx = x + sx, ny = y + sy, nt = std::max(-limit, std::min(limit, th + st));
            cv::Matx<double, 5, 5> H2;
            cv::Vec<double, 5> g2;
            double e2 = 0.0;
            if (build(nx, ny, nt, gain + sg, offset + so, H2, g2, &e2) && e2 <= error) {
                x = nx;
                y = ny;
                th = nt;
                gain += sg;
                offset += so;
                H = H2;
                g = g2;
                const bool small = std::abs(sx) < 0.01 && std::abs(sy) < 0.01 && std::abs(st) < 1e-4;
                error = e2;
                damping = std::max(1e-7, damping / 10.0);
                if (small)
                    break;
            } else {
                damping *= 8.0;
                if (damping > 1e3)
                    break;
            }
        }
        return true;
    };
    if (!iterate(robust ? 3 : stage == 0 ? 16 : 8))
        return false;
    if (robust) {
        // The cut from the spread of the residuals where the plain fit
        // ended (their median absolute value, as a standard deviation).
        std::vector<float> sizes;
        sizes.reserve(n);
        const float c = float(std::cos(th)), sn = float(std::sin(th));
        for (size_t k = 0; k < n; ++k) {
            const float u = set.u[k], v = set.v[k];
            const float wx = float(x) + c * u - sn * v, wy = float(y) + sn * u + c * v;
            if (!(wx >= lowXY && wy >= lowXY && wx < maxX && wy < maxY))
                continue;
            float at = 0.0f;
            readField(field, wx, wy, 1, &at);
            sizes.push_back(std::abs(float(gain) * at + float(offset) - set.t[k]));
        }
        if (!sizes.empty()) {
            std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
            cut = 3.0f * 1.4826f * sizes[sizes.size() / 2];
        }
        if (cut > 1e-3f) {
            if (!build(x, y, th, gain, offset, H, g, &error) || !iterate(4))
                return false;
        }
    }
    if (std::abs(x - x0) > kFitReach || std::abs(y - y0) > kFitReach
        || std::abs(th - th0) > double(kFitTurn) * CV_PI / 180.0 || !(gain > 0.0))
        return false;
    pose->x = float(x + ox);
    pose->y = float(y + oy);
    pose->angle = float(th * 180.0 / CV_PI);
    return true;
}

// The correlation coefficient of the template (over its mask) with the
// search image read back at a pose, over the pixels that fall inside the
// search image: beyond it there is nothing to compare, and a fill would
// count against a target whose turned corners leave the window.
double TemplateLocator::windowCorrelation(const FitSet &set, float x, float y, float angle) const
{
    const cv::Mat &image = m_field[2];
    const size_t n = set.u.size();
    if (image.empty() || n < 2)
        return -2.0;
    const double r = double(angle) * CV_PI / 180.0;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    const float maxX = float(image.cols - 1), maxY = float(image.rows - 1);
    x -= float(m_fieldArea.x);
    y -= float(m_fieldArea.y);
    double count = 0.0, st = 0.0, sb = 0.0, stt = 0.0, sbb = 0.0, stb = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const float u = set.u[k], v = set.v[k];
        const float px = x + c * u - s * v, py = y + s * u + c * v;
        if (!(px >= 0.0f && py >= 0.0f && px <= maxX && py <= maxY))
            continue;
        float at = 0.0f;
        readField(image, px, py, 1, &at);
        const double b = double(at), tv = double(set.t[k]);
        count += 1.0;
        st += tv;
        sb += b;
        stt += tv * tv;
        sbb += b * b;
        stb += tv * b;
    }
    if (count < 2.0)
        return -2.0;
    const double vt = stt - st * st / count, vb = sbb - sb * sb / count;
    if (!(vt > 1e-6 * count) || !(vb > 1e-6 * count))
        return -2.0;
    return (stb - st * sb / count) / std::sqrt(vt * vb);
}

// The whole-pixel position reported and the angle that fits it: the frame
// is turned by this angle about the taught centre, so it must fit the
// position reported, not a sub-pixel one. Of the pixels around the fitted
// place (within kEdgeReach of the window) the one whose fitted angle
// matches best.
TemplateLocator::Pose TemplateLocator::settle(const Pose &fitted, float highX, float highY) const
{
    const float hx = float(m_templateSize.width / 2), hy = float(m_templateSize.height / 2);
    auto within = [](float v, float low, float high) { return std::max(low, std::min(high, v)); };
    // The fit's place may lie a pixel or more off the best whole pixel (its
    // blur weighs a ridge's bumps otherwise, and along stripes the place
    // is loosely held): the nearest whole pixel and those beside it are
    // weighed at its angle, on the ranking pixels, and the best one's
    // angle is fitted.
    Pose best;
    const float rx = std::round(fitted.x), ry = std::round(fitted.y);
    for (const float x : {rx, rx - 1.0f, rx + 1.0f})
        for (const float y : {ry, ry - 1.0f, ry + 1.0f}) {
            Pose q = fitted;
            q.x = within(x, hx - kEdgeReach, highX + kEdgeReach);
            q.y = within(y, hy - kEdgeReach, highY + kEdgeReach);
            if (best.correlation > -2.0 && q.x == best.x && q.y == best.y)
                continue;
            q.correlation = windowCorrelation(m_rank, q.x, q.y, q.angle);
            if (q.correlation > best.correlation)
                best = q;
        }
    if (!(best.correlation > -2.0))
        return fitted;
    fitPose(1, m_fit[2], true, &best);
    best.correlation = windowCorrelation(m_every, best.x, best.y, best.angle);
    return best;
}

#include "inspection/rotatedsearch.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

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
// so many sigmas.
const double kBlurReach = 2.0;
int blurMargin(int stage)
{
    return int(std::ceil(kBlurReach * kFitBlur[stage]));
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
// A target more than this (px) off the whole pixel reported has the
// angle of a fit with its place free.
const float kWellOffPixel = 0.25f;

// The edge search (the shape model's rotated search): its minimum score
// and its finest angle step (degrees).
const float kMinEdgeScore = 0.1f;
const float kFinestStep = 0.1f;
// A place clear of the window's edge lies this far (px) inside it.
const float kClearOfEdge = 1.0f;
// The scan's level: the template halved while it stays this many px or
// more across at the next level down.
const int kScanLeastSide = 15;
// The random ranking pixels: at most this share of the template.
const double kRankShareMost = 0.25;
// Alike shifts are this many px (city-block) or more, in an area at least
// this much wider than twice their reach.
const int kAlikeLeastShift = 3;
const int kAlikeLeastMiddle = 8;
// The joint fit (damped Gauss-Newton): a set of fewer pixels is not
// fitted, and a pose where less than one in kFitLeastInside of them falls
// inside the search image fails; the damping it starts with, its least and
// most, and how it falls on a step that lowers the error and rises on one
// that does not; the ridge that keeps the equations solvable; the step
// (px, radians) below which it has arrived; its rounds per stage, and the
// robust fit's before its cut and after.
const size_t kFitLeastPixels = 16;
const size_t kFitLeastInside = 3;
const double kDampingStart = 1e-4;
const double kDampingLeast = 1e-7;
const double kDampingMost = 1e3;
const double kDampingFall = 10.0;
const double kDampingRise = 8.0;
const double kFitRidge = 1e-9;
const double kArrivedPlace = 0.01;
const double kArrivedTurn = 1e-4;
const int kFitRounds[2] = {16, 8};
const int kRobustRoundsBefore = 3;
const int kRobustRoundsAfter = 4;
// The robust fit's cut: so many standard deviations of the residuals,
// taken from their median absolute value (times kMadToSigma); a cut below
// kLeastCut grey levels (a perfect fit) is not used.
const float kRobustCut = 3.0f;
const float kMadToSigma = 1.4826f;
const float kLeastCut = 1e-3f;
// Grey values that vary less than this (per pixel, squared) over a
// weighing's pixels correlate with nothing.
const double kFlatVariance = 1e-6;
// The same pose: edge candidates, fitted poses, poses in one valley of
// jumps, flanks of one scan peak (in scan-level px and scan steps), bumps
// of a round target's sweep.
const RotatedSearch::Nearness kSameCandidate{1.0f, 0.5f};
const RotatedSearch::Nearness kSameFitted{0.5f, 0.1f};
const RotatedSearch::Nearness kSameValley{1.0f, 1.0f};
const float kScanPeakPlace = 2.0f;
const float kScanPeakSteps = 3.0f;
const RotatedSearch::Nearness kSameBump{kRoundPlace, 0.5f * kSweepStep};
// Slack on float comparisons of angles stepped in floats.
const float kStepSlack = 1e-3f;

// The joint fit's parameters: place (in the field's pixels), angle
// (radians), and gain and offset of the search image's grey values.
struct FitParameters {
    double x = 0.0, y = 0.0, th = 0.0, gain = 1.0, offset = 0.0;
};

// Damped Gauss-Newton on one field's grey values over a set's pixels: the
// parameters x, y, angle, gain and offset, or the last three alone.
class GreyFit
{
public:
    GreyFit(const cv::Mat &field, const RotatedSearch::FitSet &set, bool angleOnly, float border, double turnLimit)
        : m_field(field), m_set(set), m_angleOnly(angleOnly), m_np(angleOnly ? 3 : 5), m_low(border),
          m_maxX(float(field.cols - 1) - border), m_maxY(float(field.rows - 1) - border), m_limit(turnLimit)
    {
    }
    const FitParameters &at() const { return m_at; }
    bool begin(const FitParameters &p)
    {
        m_at = p;
        return equations(m_at, m_H, m_g, &m_error);
    }
    // At most `rounds` steps; false when the equations cannot be solved.
    bool iterate(int rounds)
    {
        double damping = kDampingStart;
        for (int round = 0; round < rounds; ++round) {
            cv::Matx<double, 5, 5> A = m_H;
            for (int a = 0; a < 5; ++a)
                A(a, a) = a < m_np ? A(a, a) * (1.0 + damping) + kFitRidge : 1.0;
            cv::Vec<double, 5> step;
            if (!cv::solve(A, -m_g, step, cv::DECOMP_CHOLESKY))
                return false;
            int j = 0;
            const double sx = m_angleOnly ? 0.0 : step[j++], sy = m_angleOnly ? 0.0 : step[j++];
            const double st = step[j++], sg = step[j++], so = step[j++];
            FitParameters next;
            next.x = m_at.x + sx;
            next.y = m_at.y + sy;
            next.th = std::max(-m_limit, std::min(m_limit, m_at.th + st));
            next.gain = m_at.gain + sg;
            next.offset = m_at.offset + so;
            cv::Matx<double, 5, 5> H2;
            cv::Vec<double, 5> g2;
            double e2 = 0.0;
            if (equations(next, H2, g2, &e2) && e2 <= m_error) {
                m_at = next;
                m_H = H2;
                m_g = g2;
                const bool small =
                    std::abs(sx) < kArrivedPlace && std::abs(sy) < kArrivedPlace && std::abs(st) < kArrivedTurn;
                m_error = e2;
                damping = std::max(kDampingLeast, damping / kDampingFall);
                if (small)
                    break;
            } else {
                damping *= kDampingRise;
                if (damping > kDampingMost)
                    break;
            }
        }
        return true;
    }
    // Residuals beyond a cut from their spread where the plain fit ended
    // (their median absolute value, as a standard deviation) then weigh
    // less and less (Huber): a defect or a stain in the window pulls the
    // pose no further. `rounds` more steps with it.
    bool robustly(int rounds)
    {
        std::vector<float> sizes;
        sizes.reserve(m_set.u.size());
        const float c = float(std::cos(m_at.th)), sn = float(std::sin(m_at.th));
        for (size_t k = 0; k < m_set.u.size(); ++k) {
            const float u = m_set.u[k], v = m_set.v[k];
            const float wx = float(m_at.x) + c * u - sn * v, wy = float(m_at.y) + sn * u + c * v;
            if (!inside(wx, wy))
                continue;
            float at = 0.0f;
            readField(m_field, wx, wy, 1, &at);
            sizes.push_back(std::abs(float(m_at.gain) * at + float(m_at.offset) - m_set.t[k]));
        }
        if (!sizes.empty()) {
            std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
            m_cut = kRobustCut * kMadToSigma * sizes[sizes.size() / 2];
        }
        if (!(m_cut > kLeastCut))
            return true;
        return equations(m_at, m_H, m_g, &m_error) && iterate(rounds);
    }

private:
    bool inside(float wx, float wy) const { return wx >= m_low && wy >= m_low && wx < m_maxX && wy < m_maxY; }
    // The normal equations and the mean squared error at p, summed in
    // single precision over a few hundred pixels; false (the error
    // infinite) when too few of them fall inside.
    bool equations(const FitParameters &p, cv::Matx<double, 5, 5> &H, cv::Vec<double, 5> &g, double *error) const
    {
        const size_t n = m_set.u.size();
        const float c = float(std::cos(p.th)), s = float(std::sin(p.th));
        const float gx0 = float(p.x), gy0 = float(p.y), fg = float(p.gain), fo = float(p.offset);
        const float cut = m_cut;
        float h[15] = {0.0f}, b[5] = {0.0f}, sum = 0.0f;  // h[14]: the weights
        size_t used = 0;
        for (size_t k = 0; k < n; ++k) {
            const float u = m_set.u[k], v = m_set.v[k];
            const float wx = gx0 + c * u - s * v, wy = gy0 + s * u + c * v;
            if (!inside(wx, wy))
                continue;
            float at[3];
            readField(m_field, wx, wy, 3, at);
            const float j0 = fg * at[1], j1 = fg * at[2];
            const float j2 = j0 * (-s * u - c * v) + j1 * (c * u - s * v), j3 = at[0];
            const float e = fg * at[0] + fo - m_set.t[k];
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
        const int first = m_angleOnly ? 2 : 0;
        H = cv::Matx<double, 5, 5>::zeros();
        g = cv::Vec<double, 5>::all(0.0);
        for (int a = 0; a < m_np; ++a) {
            g[a] = b[a + first];
            for (int q = 0; q < m_np; ++q)
                H(a, q) = full[a + first][q + first];
        }
        const bool enough = used * kFitLeastInside >= n;
        *error = enough ? double(sum) / double(used) : std::numeric_limits<double>::infinity();
        return enough;
    }

    const cv::Mat &m_field;
    const RotatedSearch::FitSet &m_set;
    const bool m_angleOnly;
    const int m_np;  // parameters fitted
    const float m_low, m_maxX, m_maxY;
    const double m_limit;  // the turn's reach (radians)
    float m_cut = 0.0f;    // 0: no cut
    FitParameters m_at;
    cv::Matx<double, 5, 5> m_H;
    cv::Vec<double, 5> m_g;
    double m_error = 0.0;
};

} // namespace

bool RotatedSearch::samePlace(const Pose &a, const Pose &b, float place)
{
    return std::abs(a.x - b.x) <= place && std::abs(a.y - b.y) <= place;
}

bool RotatedSearch::samePose(const Pose &a, const Pose &b, Nearness near)
{
    return samePlace(a, b, near.place) && std::abs(a.angle - b.angle) <= near.turn;
}

bool RotatedSearch::bestFirst(const Pose &l, const Pose &r)
{
    return l.correlation > r.correlation;
}

void RotatedSearch::clear()
{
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
}

void RotatedSearch::teach(const cv::Mat &templ, const cv::Mat &mask, int angleMax)
{
    clear();
    m_angleMax = angleMax;
    m_halfX = float(templ.cols / 2);
    m_halfY = float(templ.rows / 2);
    m_templateSize = templ.size();
    m_footprint = int(std::ceil(0.5 * std::hypot(double(templ.cols), double(templ.rows))));
    // The fits' pixels: the strongest of the template blurred much, and
    // of it blurred less (three sets of those).
    for (int stage = 0; stage < 2; ++stage) {
        cv::Mat blurred;
        cv::GaussianBlur(templ, blurred, cv::Size(0, 0), kFitBlur[stage]);
        const int most = stage == 0 ? kFitPixels[0] : kFinalPixels;
        const auto ranked = strongestPixels(blurred, mask, most, blurMargin(stage));
        if (stage == 0) {
            m_fit[0].pick(blurred, ranked, kFitPixels[0]);
        } else {
            m_fit[1].pick(blurred, ranked, kFitPixels[1]);
            m_fit[2].pick(blurred, ranked, kFitPixels[2]);
            m_final.pick(blurred, ranked, kFinalPixels);
        }
    }
    m_every.every(templ, mask, 1.0);
    m_rank.every(templ, mask,
                 std::min(kRankShareMost, double(kRankPixels) / double(std::max<size_t>(1, templ.total()))));
    findAlikeShifts(templ);
    // The scan's level: halved while the template stays kScanLeastSide px or more
    // across at the next level down.
    m_coarseLevel = 1;
    while (kScanLeastSide * (1 << (m_coarseLevel + 1)) <= std::min(templ.cols, templ.rows))
        ++m_coarseLevel;
    cv::Mat coarse = templ, coarseMask = mask;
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
    const int steps = int(std::floor(float(std::abs(m_angleMax)) / kScanStep));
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
}

ShapeSearchParameters RotatedSearch::edgeParameters() const
{
    ShapeSearchParameters p;
    p.minScore = kMinEdgeScore;
    p.angleStep = kFinestStep;
    p.angleStart = -float(m_angleMax);
    p.angleEnd = float(m_angleMax);
    return p;
}

bool RotatedSearch::locate(const cv::Mat &search, const ShapeModel &model, cv::Point2f *centre, float *angle)
{
    *centre = cv::Point2f(0.0f, 0.0f);
    *angle = 0.0f;
    if (model.levels <= 0 || search.empty() || search.type() != CV_8UC1)
        return false;
    const Starts s = starts(search, model);
    std::vector<Pose> fitted = jointFit(s.poses);
    jumps(&fitted);
    roundTargets(&fitted);
    const Settled settled = settling(weighing(fitted), s.edgeInside);
    if (!(settled.pose.correlation > kNoCorrelation))
        return false;
    return found(search, model, s.edgeInside, settled, finalAngle(settled.pose), centre, angle);
}

// The edge search's candidates near its best, its own best taken down to
// the finest level, and the grey-value scan's best poses.
RotatedSearch::Starts RotatedSearch::starts(const cv::Mat &search, const ShapeModel &model)
{
    Starts out;
    prepareSearch(search);
    const ShapeSearchParameters p = edgeParameters();
    // The edge search's candidates, stopped one level above the finest
    // (the grey values fit them finer than its last level would); only the
    // edge best is taken down to it, for the found rule.
    const std::vector<ShapeMatch> candidates = ShapeModel::matchRotatedCandidates(search, model, p, 1);
    float top = 0.0f;
    const ShapeMatch *edgeBest = nullptr;
    for (const ShapeMatch &c : candidates) {
        top = std::max(top, c.score);
        if (!edgeBest || c.score > edgeBest->score)
            edgeBest = &c;
    }
    if (edgeBest) {
        // The found rule judges the position the search found: the edge
        // search's, to the pixel (its finer levels may step past the
        // window, and a target less than a pixel past the edge rounds
        // either way), or a grey-value place clear of the window's edge.
        const ShapeMatch finest = ShapeModel::refineRotatedCandidate(search, model, p, *edgeBest);
        out.edgeInside = finest.position.x >= m_halfX - kEdgeReach && finest.position.x <= m_highX + kEdgeReach
                         && finest.position.y >= m_halfY - kEdgeReach && finest.position.y <= m_highY + kEdgeReach;
        out.poses.push_back(Pose{finest.position.x, finest.position.y, finest.angle, kNoCorrelation});
    }
    std::vector<Pose> edges;
    for (const ShapeMatch &c : candidates) {
        if (c.score < p.minScore || c.score < kCandidateShare * top)
            continue;
        const float k = float(1 << c.level);
        const Pose q{k * c.position.x, k * c.position.y, c.angle, double(c.score)};
        bool seen = false;
        for (const Pose &t : edges)
            seen = seen || samePose(t, q, kSameCandidate);
        if (!seen)
            edges.push_back(q);
    }
    std::sort(edges.begin(), edges.end(), bestFirst);
    for (size_t i = 0; i < edges.size() && i < kFitted; ++i)
        out.poses.push_back(edges[i]);
    const std::vector<Pose> scanned = greyScan();
    for (const Pose &g : scanned)
        if (g.correlation >= scanned.front().correlation - kScanMargin)
            out.poses.push_back(g);
    prepareFields(search, out.poses);
    return out;
}

// Every start fitted, blurred much and then less.
std::vector<RotatedSearch::Pose> RotatedSearch::jointFit(const std::vector<Pose> &starts) const
{
    std::vector<Pose> fitted;
    for (const Pose &q : starts)
        fitBoth(q, &fitted);
    return fitted;
}

// Poses a period apart on a row of alike stripes differ by less than the
// ranking pixels can tell: those near the best are weighed on every
// pixel, the best first.
std::vector<RotatedSearch::Pose> RotatedSearch::weighing(const std::vector<Pose> &fitted) const
{
    std::vector<Pose> sorted = fitted, weighed;
    std::sort(sorted.begin(), sorted.end(), bestFirst);
    for (const Pose &q : sorted)
        if (q.correlation >= sorted.front().correlation - kRankMargin) {
            weighed.push_back(q);
            weighed.back().correlation = windowCorrelation(m_every, q.x, q.y, q.angle);
        }
    std::sort(weighed.begin(), weighed.end(), bestFirst);
    return weighed;
}

bool RotatedSearch::clearOfEdge(const Pose &q) const
{
    return q.x >= m_halfX + kClearOfEdge && q.x <= m_highX - kClearOfEdge && q.y >= m_halfY + kClearOfEdge
           && q.y <= m_highY - kClearOfEdge;
}

// The few best weighed settled to the whole pixel reported (the frame is
// moved by that whole pixel, so the settled match decides), the best of
// them. A place pressed against the window's edge may be a target beyond
// it: where the edge search found none inside, the best place clear of
// the edge stands instead.
RotatedSearch::Settled RotatedSearch::settling(const std::vector<Pose> &weighed, bool edgeInside) const
{
    Settled best, bestClear;
    for (size_t i = 0; i < weighed.size() && i < kSettled; ++i) {
        if (weighed[i].correlation < weighed.front().correlation - kSettleMargin)
            break;
        const Pose q = settle(weighed[i]);
        if (q.correlation > best.pose.correlation) {
            best.pose = q;
            best.clear = clearOfEdge(weighed[i]);
        }
        if (clearOfEdge(weighed[i]) && q.correlation > bestClear.pose.correlation)
            bestClear.pose = q;
    }
    if (!edgeInside && !best.clear && bestClear.pose.correlation > kNoCorrelation) {
        best.pose = bestClear.pose;
        best.clear = true;
    }
    return best;
}

// The frame is turned by the angle about the taught centre: far from the
// target a thousandth of a degree shows, so the answer's angle is fitted
// on every pixel, and robustly (a defect in the window would pull it).
// Held at the whole pixel reported it fits the frame as moved; but where
// the target lies well off that pixel (up to half of one), the fit would
// make up a turn that moves the far side of the frame more than that:
// there the place is left free.
RotatedSearch::Pose RotatedSearch::finalAngle(Pose best) const
{
    Pose free = best;
    const bool freed = fitPose(1, m_final, false, &free, true);
    const float offX = std::abs(free.x - best.x), offY = std::abs(free.y - best.y);
    if (freed && std::max(offX, offY) > kWellOffPixel && offX <= kEdgeReach && offY <= kEdgeReach)
        best.angle = free.angle;
    else
        fitPose(1, m_final, true, &best, true);
    return best;
}

// Found: the edge search's own best lay within a pixel of the window or
// the pose settled from lies clear of its edge; the refined place lay no
// further past the edge than kEdgeReach (and the fit's own error); and
// the edge score at the answer reaches the minimum score.
bool RotatedSearch::found(const cv::Mat &search, const ShapeModel &model, bool edgeInside, const Settled &settled,
                          const Pose &best, cv::Point2f *centre, float *angle) const
{
    const float a = std::max(-float(m_angleMax), std::min(float(m_angleMax), best.angle));
    const bool yes = (edgeInside || settled.clear) && best.past <= kEdgeReach + kEdgeSlack
                     && ShapeModel::scoreAt(search, model, cv::Point(int(best.x), int(best.y)), a) >= kMinEdgeScore;
    *centre = yes ? cv::Point2f(best.x, best.y) : cv::Point2f(0.0f, 0.0f);
    *angle = yes ? a : 0.0f;
    return yes;
}

// Per search image: its size, the highest centres where the whole template
// fits, and the image at the scan's coarse level.
void RotatedSearch::prepareSearch(const cv::Mat &search)
{
    m_searchSize = search.size();
    m_highX = float(search.cols) - m_halfX;
    m_highY = float(search.rows) - m_halfY;
    m_coarseSearch = search;
    for (int i = 0; i < m_coarseLevel; ++i)
        cv::pyrDown(m_coarseSearch, m_coarseSearch);
}

// The fits read the search image blurred twice, with its gradients, and
// the weighing reads it as given, over the part of it the starts may lead
// to: a whole frame
// costs tens of milliseconds, a target's surroundings a fraction of one.
// Poses that leave that part are dropped (weigh).
void RotatedSearch::prepareFields(const cv::Mat &search, const std::vector<Pose> &starts)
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
bool RotatedSearch::inFields(const Pose &q) const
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
RotatedSearch::Pose RotatedSearch::weigh(Pose q) const
{
    const float hx = m_halfX, hy = m_halfY, highX = m_highX, highY = m_highY;
    q.past = std::max({0.0f, hx - q.x, q.x - highX, hy - q.y, q.y - highY});
    q.x = std::max(hx - kEdgeReach, std::min(highX + kEdgeReach, q.x));
    q.y = std::max(hy - kEdgeReach, std::min(highY + kEdgeReach, q.y));
    q.correlation = inFields(q) ? windowCorrelation(m_rank, q.x, q.y, q.angle) : kNoCorrelation;
    return q;
}

// A start fitted blurred much, then less: of the start and the two fits
// the one that matches best is added to the fitted poses, unless one of
// them is there already. A first fit landing on a pose already fitted
// adds nothing.
void RotatedSearch::fitBoth(const Pose &start, std::vector<Pose> *fitted) const
{
    const auto seen = [&](const Pose &q) {
        for (const Pose &o : *fitted)
            if (samePose(o, q, kSameFitted))
                return true;
        return false;
    };
    Pose best = weigh(start), q = start;
    for (int stage = 0; stage < 2; ++stage) {
        if (!fitPose(stage, m_fit[stage], false, &q))
            break;
        if (stage == 0 && seen(q))
            return;
        q = weigh(q);
        if (q.correlation > best.correlation)
            best = q;
    }
    if (!seen(best))
        fitted->push_back(best);
}

// A target on a row of alike stripes or teeth may be found a period or a
// tooth off, where no fit crosses to it: from the best fitted pose, the
// shifts and turns at which the template resembles itself are fitted too,
// and in the first round a few plain turns; then from the best of those
// not yet jumped from (a target several periods off), a few rounds.
void RotatedSearch::jumps(std::vector<Pose> *fitted) const
{
    std::vector<Pose> jumpedFrom;
    for (int round = 0; round < kJumpRounds && !fitted->empty(); ++round) {
        double top = kNoCorrelation;
        for (const Pose &q : *fitted)
            top = std::max(top, q.correlation);
        const Pose *from = nullptr;
        for (const Pose &q : *fitted) {
            bool done = false;
            // Poses within a pixel and a degree of one jumped from lie in
            // its valley: the same jumps land where its did.
            for (const Pose &o : jumpedFrom)
                done = done || samePose(o, q, kSameValley);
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
            if (std::abs(q.angle) <= float(std::abs(m_angleMax)))
                fitBoth(q, fitted);
        }
    }
}

// A round target turns on its own place, and a fit from any angle stays
// in the bump of fine detail it started in: where poses at one place
// that match almost alike lie degrees apart, the whole range is read
// there every degree, at the whole pixels around it (read between pixels
// fine detail blurs), and the best bumps not met yet are fitted.
void RotatedSearch::roundTargets(std::vector<Pose> *fitted) const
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
                || (q.correlation >= best->correlation - kJumpMargin && samePlace(q, *best, kRoundPlace)
                    && std::abs(q.angle - best->angle) >= kRoundTurn);
    if (!round)
        return;
    const Pose at = *best;
    const int steps = int(std::floor(float(std::abs(m_angleMax)) / kSweepStep));
    std::vector<Pose> read;
    for (int k = -steps; k <= steps; ++k) {
        Pose q = at;
        q.angle = float(k) * kSweepStep;
        q.correlation = kNoCorrelation;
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
        Pose here = at;
        here.angle = read[k].angle;
        for (const Pose &o : *fitted)
            met = met || samePose(o, here, kSameBump);
        if (!met)
            bumps.push_back(read[k]);
    }
    std::sort(bumps.begin(), bumps.end(), bestFirst);
    for (size_t k = 0; k < bumps.size() && k < kSweepFitted; ++k)
        fitBoth(bumps[k], fitted);
}

// Every angle of the range correlated over the whole window at the coarse
// level, as a plain correlation search starts: the best poses at angles
// apart (full-size centre and angle), the best first.
std::vector<RotatedSearch::Pose> RotatedSearch::greyScan() const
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
            q.correlation = std::isfinite(v) ? v : kNoCorrelation;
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
        if (!(q.correlation > kNoCorrelation) || int(out.size()) >= kScanKept)
            break;
        const Nearness flank{kScanPeakPlace * f, kScanPeakSteps * kScanStep + kStepSlack};
        bool near = false;
        for (const Pose &o : out)
            near = near || samePose(o, q, flank);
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
std::vector<std::vector<cv::Point>> RotatedSearch::strongestPixels(const cv::Mat &templ, const cv::Mat &mask,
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
void RotatedSearch::FitSet::pick(const cv::Mat &templ, const std::vector<std::vector<cv::Point>> &ranked,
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
void RotatedSearch::findAlikeShifts(const cv::Mat &templ)
{
    m_alike.clear();
    const int m = kAlikeReach;
    const cv::Point centre(templ.cols / 2, templ.rows / 2);
    const cv::Rect area = cv::Rect(centre.x - kAlikeHalf, centre.y - kAlikeHalf, 2 * kAlikeHalf, 2 * kAlikeHalf)
                          & cv::Rect(0, 0, templ.cols, templ.rows);
    if (area.width <= 2 * m + kAlikeLeastMiddle || area.height <= 2 * m + kAlikeLeastMiddle)
        return;
    const cv::Mat part = templ(area);
    const cv::Rect middle(m, m, area.width - 2 * m, area.height - 2 * m);
    cv::Mat result;
    cv::matchTemplate(part, part(middle), result, cv::TM_CCOEFF_NORMED);
    std::vector<std::pair<float, cv::Point2f>> peaks;
    for (int j = 1; j + 1 < result.rows; ++j)
        for (int i = 1; i + 1 < result.cols; ++i) {
            const float v = result.at<float>(j, i);
            if (!(v >= kAlikeScore) || std::abs(i - m) + std::abs(j - m) < kAlikeLeastShift)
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
    const int steps = int(std::floor(kAlikeTurnReach / kAlikeTurnStep + kStepSlack));
    std::vector<std::pair<float, cv::Point3f>> perTurn(size_t(2 * steps + 1));
    cv::parallel_for_(cv::Range(-steps, steps + 1), [&](const cv::Range &r) {
        for (int k = r.start; k < r.end; ++k) {
            const float d = float(k) * kAlikeTurnStep;
            auto &out = perTurn[size_t(k + steps)];
            if (std::abs(d) < kAlikeTurnLeast - kStepSlack) {
                out = {float(kNoCorrelation), cv::Point3f(0.0f, 0.0f, d)};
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
void RotatedSearch::FitSet::every(const cv::Mat &templ, const cv::Mat &mask, double share)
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
bool RotatedSearch::fitPose(int stage, const FitSet &set, bool angleOnly, Pose *pose, bool robust) const
{
    const cv::Mat &field = m_field[stage];
    if (field.empty() || set.u.size() < kFitLeastPixels)
        return false;
    // In the fields' own pixels; near the search image's border its blur
    // reads the mirror image.
    const double ox = double(m_fieldArea.x), oy = double(m_fieldArea.y);
    GreyFit fit(field, set, angleOnly, float(blurMargin(stage)), double(std::abs(m_angleMax)) * CV_PI / 180.0);
    FitParameters start;
    start.x = pose->x - ox;
    start.y = pose->y - oy;
    start.th = double(pose->angle) * CV_PI / 180.0;
    if (!fit.begin(start) || !fit.iterate(robust ? kRobustRoundsBefore : kFitRounds[stage == 0 ? 0 : 1]))
        return false;
    if (robust && !fit.robustly(kRobustRoundsAfter))
        return false;
    const FitParameters &end = fit.at();
    if (std::abs(end.x - start.x) > kFitReach || std::abs(end.y - start.y) > kFitReach
        || std::abs(end.th - start.th) > double(kFitTurn) * CV_PI / 180.0 || !(end.gain > 0.0))
        return false;
    pose->x = float(end.x + ox);
    pose->y = float(end.y + oy);
    pose->angle = float(end.th * 180.0 / CV_PI);
    return true;
}

// The correlation coefficient of the template (over its mask) with the
// search image read back at a pose, over the pixels that fall inside the
// search image: beyond it there is nothing to compare, and a fill would
// count against a target whose turned corners leave the window.
double RotatedSearch::windowCorrelation(const FitSet &set, float x, float y, float angle) const
{
    const cv::Mat &image = m_field[2];
    const size_t n = set.u.size();
    if (image.empty() || n < 2)
        return kNoCorrelation;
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
        return kNoCorrelation;
    const double vt = stt - st * st / count, vb = sbb - sb * sb / count;
    if (!(vt > kFlatVariance * count) || !(vb > kFlatVariance * count))
        return kNoCorrelation;
    return (stb - st * sb / count) / std::sqrt(vt * vb);
}

// The whole-pixel position reported and the angle that fits it: the frame
// is turned by this angle about the taught centre, so it must fit the
// position reported, not a sub-pixel one. Of the pixels around the fitted
// place (within kEdgeReach of the window) the one whose fitted angle
// matches best.
RotatedSearch::Pose RotatedSearch::settle(const Pose &fitted) const
{
    const float hx = m_halfX, hy = m_halfY, highX = m_highX, highY = m_highY;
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
            if (best.correlation > kNoCorrelation && q.x == best.x && q.y == best.y)
                continue;
            q.correlation = windowCorrelation(m_rank, q.x, q.y, q.angle);
            if (q.correlation > best.correlation)
                best = q;
        }
    if (!(best.correlation > kNoCorrelation))
        return fitted;
    fitPose(1, m_fit[2], true, &best);
    best.correlation = windowCorrelation(m_every, best.x, best.y, best.angle);
    return best;
}

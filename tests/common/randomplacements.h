#pragma once
// Targets nobody chose, for the locator's test and benchmark: blocks of a
// picture at or above the picture's median gradient energy, the picture
// turned about the block's centre by a random angle and shifted, the
// block searched in a window grown on every side.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

struct Placement {
    cv::Rect block;     // the taught target in the picture
    double angle = 0;   // degrees, the shape model's sense
    cv::Point shift;    // of the target's centre
};

// count placements of size-sized blocks whose window (block grown by
// margin) lies in the picture, turned by up to +-maxAngle and shifted by
// up to +-maxShift in x and y; reproducible from seed.
inline std::vector<Placement> randomPlacements(const cv::Mat &picture, cv::Size size, int count, uint64 seed,
                                               double maxAngle, int maxShift, int margin)
{
    cv::Mat gx, gy, magnitude, sums;
    cv::Sobel(picture, gx, CV_32F, 1, 0, 3);
    cv::Sobel(picture, gy, CV_32F, 0, 1, 3);
    cv::magnitude(gx, gy, magnitude);
    cv::integral(magnitude, sums, CV_64F);
    auto energy = [&](int x, int y) {
        return sums.at<double>(y + size.height, x + size.width) - sums.at<double>(y, x + size.width)
               - sums.at<double>(y + size.height, x) + sums.at<double>(y, x);
    };
    const int x0 = margin, x1 = picture.cols - margin - size.width;
    const int y0 = margin, y1 = picture.rows - margin - size.height;
    std::vector<Placement> out;
    if (x1 < x0 || y1 < y0)
        return out;
    std::vector<double> all;
    for (int y = y0; y <= y1; y += 4)
        for (int x = x0; x <= x1; x += 4)
            all.push_back(energy(x, y));
    std::nth_element(all.begin(), all.begin() + std::ptrdiff_t(all.size() / 2), all.end());
    const double median = all[all.size() / 2];

    cv::RNG rng(seed);
    while (int(out.size()) < count) {
        const int x = rng.uniform(x0, x1 + 1), y = rng.uniform(y0, y1 + 1);
        if (energy(x, y) < median)
            continue;
        Placement p;
        p.block = cv::Rect(x, y, size.width, size.height);
        p.angle = rng.uniform(-maxAngle, maxAngle);
        p.shift = cv::Point(rng.uniform(-maxShift, maxShift + 1), rng.uniform(-maxShift, maxShift + 1));
        out.push_back(p);
    }
    return out;
}

// The search window of a placement: the picture turned and shifted, cut to
// the block grown by margin; truth is the moved centre in the window.
struct PlacementScene {
    cv::Mat window;
    cv::Rect area;       // of the window in the picture
    cv::Point2f truth;   // target centre in the window
    cv::Point centre;    // taught centre in the window (the locator's reference)
};

inline PlacementScene placementScene(const cv::Mat &picture, const Placement &p, int margin)
{
    PlacementScene s;
    const cv::Point c(p.block.x + p.block.width / 2, p.block.y + p.block.height / 2);
    const double a = p.angle * CV_PI / 180.0, co = std::cos(a), si = std::sin(a);
    // p -> R (p - c) + c + shift, R turning as the shape model does.
    const cv::Mat m = (cv::Mat_<double>(2, 3) << co, -si, c.x - co * c.x + si * c.y + p.shift.x, si, co,
                       c.y - si * c.x - co * c.y + p.shift.y);
    s.area = cv::Rect(p.block.x - margin, p.block.y - margin, p.block.width + 2 * margin,
                      p.block.height + 2 * margin);
    // Only the window is warped: the map moved to the window's origin.
    cv::Mat local = m.clone();
    local.at<double>(0, 2) -= s.area.x;
    local.at<double>(1, 2) -= s.area.y;
    cv::warpAffine(picture, s.window, local, s.area.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
    s.truth = cv::Point2f(float(c.x + p.shift.x - s.area.x), float(c.y + p.shift.y - s.area.y));
    s.centre = cv::Point(c.x - s.area.x, c.y - s.area.y);
    return s;
}

// One search's answer: the target centre in the window and the angle.
struct PlacementAnswer {
    bool found = false;
    cv::Point2f at;
    double angle = 0;
};

// Right: found within one pixel and 0.3 degrees of the planted target.
inline bool positionRight(const PlacementAnswer &a, const PlacementScene &s)
{
    return a.found && std::abs(a.at.x - s.truth.x) <= 1.0f && std::abs(a.at.y - s.truth.y) <= 1.0f;
}

inline bool placementRight(const PlacementAnswer &a, const PlacementScene &s, const Placement &p)
{
    return positionRight(a, s) && std::abs(a.angle - p.angle) <= 0.3 + 1e-9;
}

// The counts of a set of placements. A locator miss the grey values
// cannot tell from the target (ambiguousMiss) is counted apart.
struct PlacementTally {
    int placements = 0;
    int locatorRight = 0;
    int nccRight = 0;
    int locatorWrongNccRight = 0;  // not ambiguous
    int ambiguousWrongNccRight = 0;
    int ambiguousMisses = 0;
    int positionRight = 0;     // the locator's
    double worstAngle = 0;     // of the locator where its position is right, ambiguous misses apart
    double worstAngleAll = 0;  // the same with them
    double angleSum = 0;

    void add(const Placement &p, const PlacementScene &s, const PlacementAnswer &locator,
             const PlacementAnswer &ncc, bool ambiguous)
    {
        ++placements;
        const bool l = placementRight(locator, s, p), n = placementRight(ncc, s, p);
        ambiguous = ambiguous && !l;
        locatorRight += l;
        nccRight += n;
        ambiguousMisses += ambiguous;
        locatorWrongNccRight += n && !l && !ambiguous;
        ambiguousWrongNccRight += n && ambiguous;
        if (::positionRight(locator, s)) {
            ++positionRight;
            const double e = std::abs(locator.angle - p.angle);
            worstAngleAll = std::max(worstAngleAll, e);
            if (!ambiguous)
                worstAngle = std::max(worstAngle, e);
            angleSum += e;
        }
    }
    void add(const PlacementTally &o)
    {
        placements += o.placements;
        locatorRight += o.locatorRight;
        nccRight += o.nccRight;
        locatorWrongNccRight += o.locatorWrongNccRight;
        ambiguousWrongNccRight += o.ambiguousWrongNccRight;
        ambiguousMisses += o.ambiguousMisses;
        positionRight += o.positionRight;
        worstAngle = std::max(worstAngle, o.worstAngle);
        worstAngleAll = std::max(worstAngleAll, o.worstAngleAll);
        angleSum += o.angleSum;
    }
};

// The correlation coefficient of the template with the window read back at
// a pose (template centre at `at` in the window, turned by angle), over the
// template pixels that fall inside the window: how alike the grey values
// there are, whatever a search scores. Inside: all four pixels the sample
// is read from lie in the window (one read half a pixel past its last
// pixel would be blended with the black beyond it).
inline double poseCorrelation(const cv::Mat &templ, const cv::Mat &window, cv::Point2f at, double angle)
{
    const double a = angle * CV_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double hx = templ.cols / 2, hy = templ.rows / 2;
    // template (u, v) -> window R ((u, v) - (hx, hy)) + at
    const cv::Mat m = (cv::Mat_<double>(2, 3) << c, -s, at.x - c * hx + s * hy, s, c, at.y - s * hx - c * hy);
    // Read back in floating point: rounding to 8 bits costs a template of
    // little contrast more than a pixel's difference of pose.
    cv::Mat window32, back, inside;
    window.convertTo(window32, CV_32F);
    cv::warpAffine(window32, back, m, templ.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    cv::warpAffine(cv::Mat(window.size(), CV_8UC1, cv::Scalar(255)), inside, m, templ.size(),
                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    double n = 0, st = 0, sb = 0, stt = 0, sbb = 0, stb = 0;
    for (int y = 0; y < templ.rows; ++y)
        for (int x = 0; x < templ.cols; ++x) {
            if (inside.at<uchar>(y, x) != 255)
                continue;
            const double t = templ.at<uchar>(y, x), b = back.at<float>(y, x);
            n += 1;
            st += t;
            sb += b;
            stt += t * t;
            sbb += b * b;
            stb += t * b;
        }
    if (n < 2)
        return 0;
    const double vt = stt - st * st / n, vb = sbb - sb * sb / n;
    return vt > 0 && vb > 0 ? (stb - st * sb / n) / std::sqrt(vt * vb) : 0;
}

// A miss is ambiguous when the grey values at the answer match the
// template at least as well as at the planted target (the answer's best
// within a pixel, in quarter steps): no search could tell them apart.
inline bool ambiguousMiss(const cv::Mat &templ, const PlacementScene &s, const Placement &p,
                          const PlacementAnswer &a)
{
    if (!a.found)
        return false;
    double best = -2;
    for (float dy = -1.0f; dy <= 1.0f; dy += 0.25f)
        for (float dx = -1.0f; dx <= 1.0f; dx += 0.25f)
            best = std::max(best, poseCorrelation(templ, s.window, a.at + cv::Point2f(dx, dy), a.angle));
    return best >= poseCorrelation(templ, s.window, s.truth, p.angle) - 1e-3;
}

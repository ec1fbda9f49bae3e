// The template locator against plain OpenCV doing the same job, the two
// alternating in one loop, with the load average beside every figure.
//
// Cases on a synthetic 1920 x 1080 plate: every mode with a 200 x 150 and a
// 100 x 70 target, the frame shifted by +-40 px (turned by +-5 degrees for
// the rotated search), searched in the target grown by 20 px (the target
// then lies beyond its window) and in the whole image. The baseline: the
// correlation mode's own pyramid in plain OpenCV calls for mode 0, and a
// coarse-to-fine matchTemplate (TM_CCOEFF_NORMED) over the same levels and
// angles for the shape modes. Each case's expectation is the locator's
// rule: mode 0 gives what its pyramid gives (found when the score reaches
// the similarity, 0 here); modes 3 and 4 find a target inside the window
// within 1 px and 0.3 degrees, and for one beyond it either report not
// found or a pose inside the window whose edge score reaches the minimum
// score 0.1 (a partial likeness elsewhere on the plate may).
//
// Then random placements on the program folder's pictures (200 by
// default, a quarter per picture and target size; see randomplacements.h)
// drawn from a seed given or taken from the clock, printed with the result:
// the locator (+-30 degrees) beside the plain pyramid NCC on the same
// windows. Every placement the locator gets wrong where NCC is right is
// listed, and every ambiguous one; RUVO_BENCH_VERBOSE=1 lists every miss.
// --one runs a single placement again.
//
// Exits 1 when a case departs from its expectation, the locator misses a
// placement NCC gets right that is not ambiguous, or its angle is off by
// more than 0.3 degrees where its position is right.
// Usage: see usage() (--help).

#include "bench/loadavg.h"
#include "bench/median.h"
#include "tests/common/plainlocator.h"
#include "inspection/templatelocator.h"
#include "tests/common/mouldplate.h"
#include "tests/common/randomplacements.h"
#include "tests/common/rotateshift.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kW = 1920, kH = 1080;

cv::Mat mouldFrame()
{
    return mouldPlate(kW, kH, 2024, kBenchPlate);
}

cv::Rect grow(cv::Rect r, int m)
{
    return cv::Rect(r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m) & cv::Rect(0, 0, kW, kH);
}

struct Case {
    std::string name;
    int mode;      // locator mode
    int angleMax;  // for mode 4
    cv::Size target;
    int maxOffset;
    double rotation;
    cv::Point shift;
};

int g_wrong = 0;

// The locator and its baseline timed in turn, run after run.
void alternatingMedians(int runs, const std::function<void()> &a, const std::function<void()> &b, double *ma,
                        double *mb)
{
    std::vector<double> ta, tb;
    a();
    b();
    for (int i = 0; i < runs; ++i) {
        ta.push_back(medianMs(1, a, WarmUp::Skip));
        tb.push_back(medianMs(1, b, WarmUp::Skip));
    }
    std::nth_element(ta.begin(), ta.begin() + std::ptrdiff_t(ta.size() / 2), ta.end());
    std::nth_element(tb.begin(), tb.begin() + std::ptrdiff_t(tb.size() / 2), tb.end());
    *ma = ta[ta.size() / 2];
    *mb = tb[tb.size() / 2];
}

void runCase(const Case &c, const cv::Mat &frame, int runs)
{
    const cv::Point centre(kW / 2, kH / 2);
    const cv::Rect r(centre.x - c.target.width / 2, centre.y - c.target.height / 2, c.target.width, c.target.height);
    // Rotated about the target centre in the model's sense and shifted.
    const cv::Mat search = rotatedShifted(frame, cv::Point2f(float(centre.x), float(centre.y)), c.rotation,
                                          cv::Point2f(float(c.shift.x), float(c.shift.y)));
    const cv::Rect S = grow(r, c.maxOffset);
    const cv::Mat window = search(S).clone();
    // The planted target: its centre moved by the shift; found is expected
    // while the whole target still lies in the window.
    const cv::Point truth = centre + c.shift;
    const cv::Rect moved(truth.x - r.width / 2, truth.y - r.height / 2, r.width, r.height);
    const bool inWindow = (moved & S) == moved;

    TemplateLocator loc;
    const int method = c.mode == 0 ? 0 : 255;
    const int A = c.mode == 4 ? c.angleMax : 0;
    loc.init(frame(r).clone(), 0, 0, A, centre.x - S.x, centre.y - S.y, method, cv::Mat(), 0);
    PlainSearch plain;
    plain.init(frame(r), A);

    int dx = 0, dy = 0;
    double score = 0, angle = 0;
    bool found = false;
    auto locate = [&] { found = loc.locate(window, &dx, &dy, &score, &angle); };
    cv::Point2f pc;
    double pa = 0, ps = 0;
    cv::Point corner;
    auto reference = [&] {
        if (c.mode == 0) {
            plainCorrelationPyramid(window, frame(r), 5, &corner, &ps);
            pc = cv::Point2f(float(corner.x + r.width / 2), float(corner.y + r.height / 2));
        } else {
            plain.locate(window, &pc, &pa, &ps);
        }
    };

    double t[2], m[2];
    for (int k = 0; k < 2; ++k) {
        cv::setNumThreads(k == 0 ? 1 : -1);
        alternatingMedians(runs, locate, reference, &t[k], &m[k]);
    }
    cv::setNumThreads(-1);
    locate();
    reference();
    const double trueAngle = c.mode == 4 ? c.rotation : 0.0;  // modes 0 and 3 report 0
    char got[200];
    const cv::Point foundAt(loc.refX - dx, loc.refY - dy);  // mode 0: the corner, else the centre
    if (c.mode == 0) {
        // The rule's own pyramid, in plain OpenCV calls.
        cv::Point corner;
        double partScore = 0;
        const bool usable = plainCorrelationPyramid(window, frame(r), 5, &corner, &partScore);
        const bool partFound = usable && partScore >= loc.similarity;
        const bool right = found == partFound && foundAt == corner && std::abs(score - partScore) < 1e-6;
        if (!right)
            ++g_wrong;
        std::snprintf(got, sizeof got, "%s err %4d %4d        %s | rule %s err %4d %4d",
                      found ? "found    " : "not found", foundAt.x - (truth.x - r.width / 2 - S.x),
                      foundAt.y - (truth.y - r.height / 2 - S.y), right ? "ok (as the rule)" : "DEPARTS FROM THE RULE",
                      partFound ? "found" : "not found", corner.x - (truth.x - r.width / 2 - S.x),
                      corner.y - (truth.y - r.height / 2 - S.y));
    } else if (c.mode == 3 || c.mode == 4) {
        const int ex = foundAt.x - (truth.x - S.x), ey = foundAt.y - (truth.y - S.y);
        const double ea = angle - trueAngle;
        bool right = false;
        double rescored = 0;
        if (inWindow) {
            right = found && std::abs(ex) <= 1 && std::abs(ey) <= 1 && std::abs(ea) <= 0.3;
        } else {
            // Beyond the window: not found, or found by the minimum score at
            // a pose inside the window.
            rescored = found ? double(ShapeModel::scoreAt(window, loc.shapeModel, foundAt, float(angle))) : 0.0;
            const int hx = loc.shapeModel.cols[0] / 2, hy = loc.shapeModel.rows[0] / 2;
            const bool inside = foundAt.x >= hx && foundAt.x <= window.cols - hx && foundAt.y >= hy
                                && foundAt.y <= window.rows - hy;
            right = !found || (inside && rescored >= 0.1);
        }
        if (!right)
            ++g_wrong;
        const float pex = pc.x - float(truth.x - S.x), pey = pc.y - float(truth.y - S.y);
        if (found)
            std::snprintf(got, sizeof got, "found  err %3d %3d %5.1f   %s | cv err %4.0f %4.0f %5.1f", ex, ey, ea,
                          right ? (inWindow ? "ok" : "ok (outside; a likeness scoring >= 0.1)")
                                : (inWindow ? "WRONG" : "WRONG: outside, found below 0.1"),
                          double(pex), double(pey), pa - trueAngle);
        else
            std::snprintf(got, sizeof got, "not found             %s | cv err %4.0f %4.0f %5.1f",
                          right ? "ok (outside)" : "WRONG: missed", double(pex), double(pey), pa - trueAngle);
        if (!inWindow && found) {
            char more[40];
            std::snprintf(more, sizeof more, " score %.3f", rescored);
            std::strncat(got, more, sizeof got - std::strlen(got) - 1);
        }
    } else {
        std::snprintf(got, sizeof got, "no search");
    }
    std::printf("%-34s %4dx%-4d %9.2f %9.2f   %9.2f %9.2f   %5.2f %5.2f   %s   %s\n", c.name.c_str(), S.width,
                S.height, t[0], t[1], m[0], m[1], t[0] / m[0], t[1] / m[1], got, loadAverage().c_str());
}

// Random textured placements on the program folder's pictures: the
// locator (mode 4, +-30 degrees) and the plain pyramid NCC on the same
// windows, in turn. True when no placement NCC gets right is missed by
// the locator unless the miss is ambiguous.
const int kPlacementMargin = 20;

struct PlacementOptions {
    int perSet = 50;       // per picture and target size
    uint64 seed = 0;
    bool verbose = false;
    // One placement only (picture, size, block position, angle, shift).
    bool one = false;
    bool everyShift = false;  // the one placement at every shift in +-8 px
    std::string onePicture;
    Placement onePlacement;
};

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double meanOf(const std::vector<double> &v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / double(v.size());
}

// Each picture and size draws from its own stream of the one seed, so that
// a set can be rerun alone and the sets do not share placements.
uint64 setSeed(uint64 seed, int set)
{
    return seed * 4 + uint64(set) + 1;
}

bool randomPlacementSection(const std::string &pictures, const PlacementOptions &o)
{
    if (o.one)
        std::printf("\none placement, +-30 deg search, window grown by %d px\n", kPlacementMargin);
    else
        std::printf("\nrandom placements, seed %llu (%d per picture and size), +-30 deg, +-8 px, window grown by "
                    "%d px; right: <= 1 px and <= 0.3 deg\n",
                    static_cast<unsigned long long>(o.seed), o.perSet, kPlacementMargin);
    std::printf("%-16s %5s %6s %6s %11s %9s %9s %9s %8s %15s %15s\n", "picture, target", "cases", "loc ok",
                "ncc ok", "loc bad/ncc", "ambiguous", "worst deg", "(all)", "mean deg", "loc ms med/mean",
                "ncc ms med/mean");
    PlacementTally all;
    std::vector<double> tl, tn;
    bool pictureMissing = false;
    std::vector<std::string> ambiguousList;
    int set = -1;
    for (const char *name : {"cammer15", "cammer25"}) {
        for (const cv::Size size : {cv::Size(100, 70), cv::Size(200, 150)}) {
            ++set;
            if (o.one && (o.onePicture != name || o.onePlacement.block.size() != size))
                continue;
            const cv::Mat img = cv::imread(pictures + "/" + name + "/template0.bmp", cv::IMREAD_GRAYSCALE);
            if (img.empty()) {
                std::printf("no picture %s/%s/template0.bmp\n", pictures.c_str(), name);
                pictureMissing = true;
                continue;
            }
            std::vector<Placement> drawn;
            if (!o.one) {
                drawn = randomPlacements(img, size, o.perSet, setSeed(o.seed, set), 30.0, 8, kPlacementMargin);
            } else if (!o.everyShift) {
                drawn.push_back(o.onePlacement);
            } else {
                for (int sy = -8; sy <= 8; ++sy)
                    for (int sx = -8; sx <= 8; ++sx) {
                        drawn.push_back(o.onePlacement);
                        drawn.back().shift = cv::Point(sx, sy);
                    }
            }
            PlacementTally t;
            std::vector<double> sl, sn;
            for (const Placement &p : drawn) {
                const PlacementScene s = placementScene(img, p, kPlacementMargin);
                TemplateLocator loc;
                loc.init(img(p.block).clone(), 0, 0, 30, s.centre.x, s.centre.y, 255, cv::Mat(), 0);
                PlainSearch plain;
                plain.init(img(p.block), 30);
                PlacementAnswer l, n;
                int dx = 0, dy = 0;
                double score = 0, ns = 0;
                sl.push_back(medianMs(1, [&] { l.found = loc.locate(s.window, &dx, &dy, &score, &l.angle); },
                                      WarmUp::Skip));
                sn.push_back(medianMs(1, [&] { plain.locate(s.window, &n.at, &n.angle, &ns); }, WarmUp::Skip));
                l.at = cv::Point2f(float(s.centre.x - dx), float(s.centre.y - dy));
                n.found = true;
                const bool lr = placementRight(l, s, p), nr = placementRight(n, s, p);
                const bool ambiguous = !lr && ambiguousMiss(img(p.block), s, p, l);
                t.add(p, s, l, n, ambiguous);
                char line[400];
                std::snprintf(line, sizeof line,
                              "%s %dx%d at (%d,%d) %+.6f deg (%+d,%+d): locator %s %+6.1f %+6.1f %+6.2f | "
                              "ncc %s %+6.1f %+6.1f %+6.2f | corr truth %.6f locator %.6f",
                              name, size.width, size.height, p.block.x, p.block.y, p.angle, p.shift.x, p.shift.y,
                              lr ? "right    " : ambiguous ? "ambiguous" : (l.found ? "WRONG    " : "MISSED   "),
                              double(l.at.x - s.truth.x), double(l.at.y - s.truth.y), l.angle - p.angle,
                              nr ? "right" : "wrong", double(n.at.x - s.truth.x), double(n.at.y - s.truth.y),
                              n.angle - p.angle, poseCorrelation(img(p.block), s.window, s.truth, p.angle),
                              poseCorrelation(img(p.block), s.window, l.at, l.angle));
                if (ambiguous)
                    ambiguousList.push_back(line);
                if ((o.one && !o.everyShift) || (o.verbose && !lr) || (!lr && !ambiguous && nr))
                    std::printf("  %s\n", line);
            }
            std::printf("%s %3dx%-3d %5d %6d %6d %11d %9d %9.3f %9.3f %8.3f %7.2f/%-7.2f %7.2f/%-7.2f   %s\n", name,
                        size.width, size.height, t.placements, t.locatorRight, t.nccRight, t.locatorWrongNccRight,
                        t.ambiguousMisses, t.worstAngle, t.worstAngleAll,
                        t.positionRight ? t.angleSum / t.positionRight : 0.0, medianOf(sl), meanOf(sl),
                        medianOf(sn), meanOf(sn), loadAverage().c_str());
            all.add(t);
            tl.insert(tl.end(), sl.begin(), sl.end());
            tn.insert(tn.end(), sn.begin(), sn.end());
        }
    }
    std::printf("%-16s %5d %6d %6d %11d %9d %9.3f %9.3f %8.3f %7.2f/%-7.2f %7.2f/%-7.2f\n", "all", all.placements,
                all.locatorRight, all.nccRight, all.locatorWrongNccRight, all.ambiguousMisses, all.worstAngle,
                all.worstAngleAll, all.positionRight ? all.angleSum / all.positionRight : 0.0, medianOf(tl),
                meanOf(tl), medianOf(tn), meanOf(tn));
    std::printf("(loc bad/ncc: locator wrong where NCC right, ambiguous misses apart, %d of those; worst deg: "
                "where the locator's position is right, ambiguous misses apart)\n",
                all.ambiguousWrongNccRight);
    for (const std::string &a : ambiguousList)
            std::printf("  %s\n", a.c_str());
    std::printf("seed %llu: time per placement, ms: locator median %.2f mean %.2f, ncc median %.2f mean %.2f "
                "(x %.2f median, x %.2f mean)   %s\n",
                static_cast<unsigned long long>(o.seed), medianOf(tl), meanOf(tl), medianOf(tn), meanOf(tn),
                medianOf(tn) > 0 ? medianOf(tl) / medianOf(tn) : 0.0, meanOf(tn) > 0 ? meanOf(tl) / meanOf(tn) : 0.0,
                loadAverage().c_str());
    return !pictureMissing && all.locatorWrongNccRight == 0 && all.worstAngle <= 0.3 + 1e-9;
}

void usage()
{
    std::fprintf(stderr,
                 "usage: bench_locator [--runs N] [--placements N] [--seed S] [--placements-only]\n"
                 "                     [--one PICTURE,W,H,X,Y,ANGLE[,SHIFTX,SHIFTY]]\n"
                 "  --runs N        timed runs of every fixed case (20)\n"
                 "  --placements N  random placements in all, over both pictures and sizes (200)\n"
                 "  --seed S        their seed (from the clock when not given; printed)\n"
                 "  --one ...       one placement only, e.g. --one cammer25,100,70,235,418,-8.92,1,-3;\n"
                 "                  without the shift, the placement at every shift within +-8 px\n");
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 20;
    int placements = 200;
    bool seeded = false, placementsOnly = std::getenv("RUVO_BENCH_PLACEMENTS_ONLY") != nullptr;
    PlacementOptions o;
    o.verbose = std::getenv("RUVO_BENCH_VERBOSE") != nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--runs" && more) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--placements" && more) {
            placements = std::max(4, std::atoi(argv[++i]));
        } else if (a == "--seed" && more) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
            seeded = true;
        } else if (a == "--placements-only") {
            placementsOnly = true;
        } else if (a == "--one" && more) {
            char picture[64] = {0};
            int w = 0, h = 0, x = 0, y = 0, sx = 0, sy = 0;
            double angle = 0;
            const int got = std::sscanf(argv[++i], "%63[^,],%d,%d,%d,%d,%lf,%d,%d", picture, &w, &h, &x, &y, &angle,
                                        &sx, &sy);
            if (got != 6 && got != 8) {
                usage();
                return 2;
            }
            o.one = true;
            o.everyShift = got == 6;
            o.onePicture = picture;
            o.onePlacement.block = cv::Rect(x, y, w, h);
            o.onePlacement.angle = angle;
            o.onePlacement.shift = cv::Point(sx, sy);
            placementsOnly = true;
        } else {
            usage();
            return 2;
        }
    }
    if (!seeded)
        o.seed = uint64(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count())
                 % 1000000007ull;
    o.perSet = (placements + 3) / 4;
    std::string pictures = RUVO_BUILD_DIR_DEFAULT "/samplepictures";
    if (const char *dir = std::getenv("RUVO_BUILD_DIR"))
        pictures = std::string(dir) + "/samplepictures";
    if (placementsOnly)
        return randomPlacementSection(pictures, o) ? 0 : 1;
    const cv::Mat frame = mouldFrame();
    std::printf("template locator on 1920 x 1080, median of %d runs, ms (threads: 1 / default = %d)\n", runs,
                cv::getNumberOfCPUs());
    std::printf("errors: found minus planted dx, dy (px) and angle (deg); cv: the plain OpenCV search\n");
    std::printf("%-34s %-9s %9s %9s   %9s %9s   %5s %5s   %s\n", "case", "window", "loc 1", "loc all", "cv 1",
                "cv all", "x 1", "x all", "result (x: locator / OpenCV)");

    std::vector<Case> cases;
    const cv::Size sizes[2] = {{200, 150}, {100, 70}};
    const char *sizeNames[2] = {"200x150", "100x70"};
    const int offsets[2] = {20, 8000};
    for (int si = 0; si < 2; ++si) {
        for (int oi = 0; oi < 2; ++oi) {
            for (int sign : {1, -1}) {
                struct M { int mode; int a; const char *n; } modes[] = {
                    {0, 0, "corr"}, {3, 0, "shape"}, {4, 10, "shape+-10"}};
                for (const M &mo : modes) {
                    // Modes 0 and 3 search no angle: their targets are only shifted.
                    const bool turns = mo.mode == 4;
                    cases.push_back({std::string(mo.n) + " " + sizeNames[si] + " off" + std::to_string(offsets[oi])
                                         + (sign > 0 ? " +40" : " -40") + (turns ? (sign > 0 ? "/+5" : "/-5") : ""),
                                     mo.mode, mo.a, sizes[si], offsets[oi], turns ? 5.0 * sign : 0.0,
                                     cv::Point(40 * sign, 40 * sign)});
                }
            }
        }
    }
    for (const Case &c : cases)
        runCase(c, frame, runs);
    {
        // Modes 1 and 2 search nothing; timed once for completeness.
        TemplateLocator loc;
        loc.init(frame(cv::Rect(860, 465, 200, 150)).clone(), 0, 0, 0, 100, 75, 7, cv::Mat(), 0);
        int dx, dy;
        double s, a;
        cv::Mat w = frame(cv::Rect(840, 445, 240, 190)).clone();
        const double t = medianMs(runs, [&] { loc.locate(w, &dx, &dy, &s, &a); });
        std::printf("%-34s %4dx%-4d %9.4f\n", "no search (mode 1) 200x150 off20", 240, 190, t);
    }

    std::printf("\ntargets\n");
    // Rotated searches over +-30 degrees (the factory maximum angle).
    runCase({"shape+-30 160x160 in 200x200 12deg", 4, 30, {160, 160}, 20, 12.0, {10, -10}}, frame, runs);
    runCase({"shape+-30 100x70 in 140x110 -20deg", 4, 30, {100, 70}, 20, -20.0, {8, 5}}, frame, runs);
    runCase({"shape+-5 100x70 in 140x110 3.5deg", 4, 5, {100, 70}, 20, 3.5, {6, -4}}, frame, runs);
    runCase({"shape+-30 200x150 in 240x190 -7.3deg", 4, 30, {200, 150}, 20, -7.3, {-12, 9}}, frame, runs);
    // Whole-image searches.
    runCase({"shape whole image 200x150", 3, 0, {200, 150}, 8000, 0.0, {40, -40}}, frame, runs);
    runCase({"shape whole image 100x70", 3, 0, {100, 70}, 8000, 0.0, {-40, 40}}, frame, runs);
    runCase({"shape+-5 whole image 200x150 3deg", 4, 5, {200, 150}, 8000, 3.0, {40, -40}}, frame, runs);
    std::printf("\n%d case(s) departing from their expectation   %s\n", g_wrong, loadAverage().c_str());
    const bool placementsRight = randomPlacementSection(pictures, o);
    return g_wrong == 0 && placementsRight ? 0 : 1;
}

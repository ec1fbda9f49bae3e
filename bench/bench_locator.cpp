// Times the template locator on synthetic 1920 x 1080 grey frames: every
// mode with a 200 x 150 and a 100 x 70 target, the frame shifted by +-40 px
// (and, for the rotated search, turned by +-5 degrees), with a search window grown by 20 px (the
// target then lies outside its window and must be reported not found) and
// the whole image (maxOffset 20 and 8000), single-threaded and with
// OpenCV's default threads. Every case checks the found position and angle
// against the ones it planted and prints the error. Beside each case: a
// plain OpenCV search doing the same work, a coarse-to-fine matchTemplate
// (TM_CCOEFF_NORMED) over the same pyramid levels and, rotated, over the
// same angles (the template turned by warpAffine per angle). Prints the
// median of 20 runs per case. The correlation mode (not used by the
// engine) searches only inside its window and cannot tell a target beyond
// it from one at its edge.
// Usage: bench_locator [runs]

#include "bench/loadavg.h"
#include "bench/median.h"
#include "bench/plainlocator.h"
#include "inspection/templatelocator.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    auto reference = [&] { plain.locate(window, &pc, &pa, &ps); };

    double t[2], m[2];
    for (int k = 0; k < 2; ++k) {
        cv::setNumThreads(k == 0 ? 1 : -1);
        t[k] = medianMs(runs, locate);
        m[k] = medianMs(runs, reference);
    }
    cv::setNumThreads(-1);
    const double trueAngle = c.mode == 4 ? c.rotation : 0.0;  // modes 0 and 3 report 0
    char got[160];
    if (c.mode == 0 || c.mode == 3 || c.mode == 4) {
        // dx = reference - found, the reference being the taught centre
        // (mode 0: the taught top-left corner): the truth is -shift.
        const int ex = dx + c.shift.x, ey = dy + c.shift.y;
        const double ea = angle - trueAngle;
        const bool right = inWindow ? (found && std::abs(ex) <= 1 && std::abs(ey) <= 1 && std::abs(ea) <= 0.3)
                                    : !found;
        if (!right)
            ++g_wrong;
        const float pex = pc.x - float(truth.x - S.x), pey = pc.y - float(truth.y - S.y);
        if (found)
            std::snprintf(got, sizeof got, "found  err %3d %3d %5.1f   %s | cv err %4.0f %4.0f %5.1f",
                          ex, ey, ea, right ? "ok" : (inWindow ? "WRONG" : "WRONG: outside, found"), double(pex),
                          double(pey), pa - trueAngle);
        else
            std::snprintf(got, sizeof got, "not found             %s | cv err %4.0f %4.0f %5.1f",
                          right ? "ok (outside)" : "WRONG: missed", double(pex), double(pey), pa - trueAngle);
    } else {
        std::snprintf(got, sizeof got, "no search");
    }
    std::printf("%-34s %4dx%-4d %9.2f %9.2f   %9.2f %9.2f   %5.2f %5.2f   %s   %s\n", c.name.c_str(), S.width,
                S.height, t[0], t[1], m[0], m[1], t[0] / m[0], t[1] / m[1], got, loadAverage().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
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
    std::printf("\n%d case(s) wrong\n", g_wrong);
    return 0;
}

// Times the template locator on synthetic 1920 x 1080 grey frames: every
// mode with a 200 x 150 and a 100 x 70 target, the frame shifted by +-40 px
// and rotated by +-5 degrees, with a search window grown by 20 px and the
// whole image (maxOffset 20 and 8000), single-threaded and with OpenCV's
// default threads. Beside each case: OpenCV's matchTemplate over the same
// window. Prints the median of 20 runs per case.
// Usage: bench_locator [runs]

#include "bench/median.h"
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
    const char *name;
    int mode;      // locator mode
    int angleMax;  // for mode 4
    cv::Size target;
    int maxOffset;
    double rotation;
    cv::Point shift;
};

void runCase(const Case &c, const cv::Mat &frame, int runs)
{
    const cv::Point centre(kW / 2, kH / 2);
    const cv::Rect r(centre.x - c.target.width / 2, centre.y - c.target.height / 2, c.target.width, c.target.height);
    // Rotated about the target centre in the model's sense and shifted.
    const cv::Mat search = rotatedShifted(frame, cv::Point2f(float(centre.x), float(centre.y)), c.rotation,
                                          cv::Point2f(float(c.shift.x), float(c.shift.y)));
    const cv::Rect S = grow(r, c.maxOffset);
    const cv::Mat window = search(S).clone();

    TemplateLocator loc;
    const int method = c.mode == 0 ? 0 : 255;
    const int A = c.mode == 4 ? c.angleMax : 0;
    loc.init(frame(r).clone(), 0, 0, A, centre.x - S.x, centre.y - S.y, method, cv::Mat(), 0);

    int dx = 0, dy = 0;
    double score = 0, angle = 0;
    bool found = false;
    auto locate = [&] { found = loc.locate(window, &dx, &dy, &score, &angle); };
    cv::Mat result;
    auto reference = [&] { cv::matchTemplate(window, frame(r), result, cv::TM_CCOEFF_NORMED); };

    double t[2], m[2];
    for (int k = 0; k < 2; ++k) {
        cv::setNumThreads(k == 0 ? 1 : -1);
        t[k] = medianMs(runs, locate);
        m[k] = medianMs(runs, reference);
    }
    cv::setNumThreads(-1);
    char got[64];
    if (c.mode == 0 || c.mode == 3 || c.mode == 4)
        std::snprintf(got, sizeof got, "%s dx %4d dy %4d a %5.1f", found ? "found" : "miss ", dx, dy, angle);
    else
        std::snprintf(got, sizeof got, "no search");
    std::printf("%-34s %4dx%-4d %9.2f %9.2f   %9.2f %9.2f   %s\n", c.name, S.width, S.height, t[0], t[1], m[0],
                m[1], got);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const cv::Mat frame = mouldFrame();
    std::printf("template locator on 1920 x 1080, median of %d runs, ms (threads: 1 / default = %d)\n", runs,
                cv::getNumberOfCPUs());
    std::printf("%-34s %-9s %9s %9s   %9s %9s   %s\n", "case", "window", "loc 1", "loc all", "mT 1", "mT all",
                "result (expected dx,dy = -shift)");

    std::vector<Case> cases;
    const cv::Size sizes[2] = {{200, 150}, {100, 70}};
    const char *sizeNames[2] = {"200x150", "100x70"};
    const int offsets[2] = {20, 8000};
    for (int si = 0; si < 2; ++si) {
        for (int oi = 0; oi < 2; ++oi) {
            for (int sign : {1, -1}) {
                static std::vector<std::string> names;
                struct M { int mode; int a; const char *n; } modes[] = {
                    {0, 0, "corr"}, {3, 0, "shape"}, {4, 10, "shape+-10"}};
                for (const M &mo : modes) {
                    names.push_back(std::string(mo.n) + " " + sizeNames[si] + " off" + std::to_string(offsets[oi])
                                    + (sign > 0 ? " +40/+5" : " -40/-5"));
                    cases.push_back({names.back().c_str(), mo.mode, mo.a, sizes[si], offsets[oi],
                                     5.0 * sign, cv::Point(40 * sign, 40 * sign)});
                }
            }
        }
    }
    // Modes 1 and 2 search nothing; timed once for completeness.
    cases.push_back({"no search (mode 1) 200x150 off20", 1, 0, {200, 150}, 20, 0.0, {40, 40}});
    for (const Case &c : cases) {
        if (c.mode == 1) {
            TemplateLocator loc;
            loc.init(frame(cv::Rect(860, 465, 200, 150)).clone(), 0, 0, 0, 100, 75, 7, cv::Mat(), 0);
            int dx, dy;
            double s, a;
            cv::Mat w = frame(cv::Rect(840, 445, 240, 190)).clone();
            const double t = medianMs(runs, [&] { loc.locate(w, &dx, &dy, &s, &a); });
            std::printf("%-34s %4dx%-4d %9.4f\n", c.name, 240, 190, t);
            continue;
        }
        runCase(c, frame, runs);
    }

    std::printf("\ntargets\n");
    // A rotated search over +-30 degrees in a 200 x 200 window.
    runCase({"shape+-30 160x160 in 200x200", 4, 30, {160, 160}, 20, 12.0, {10, -10}}, frame, runs);
    runCase({"shape+-30 100x70 in 140x110", 4, 30, {100, 70}, 20, -20.0, {8, 5}}, frame, runs);
    // Whole-image searches.
    runCase({"shape whole image 200x150", 3, 0, {200, 150}, 8000, 0.0, {40, -40}}, frame, runs);
    runCase({"shape whole image 100x70", 3, 0, {100, 70}, 8000, 0.0, {-40, 40}}, frame, runs);
    runCase({"shape+-5 whole image 200x150", 4, 5, {200, 150}, 8000, 3.0, {40, -40}}, frame, runs);
    return 0;
}

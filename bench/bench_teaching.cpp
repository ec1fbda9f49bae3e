// Teaching the factory target against searching it: a camera without a
// taught target region gets the lower-right 3/4 of its frame as target,
// searched in that rectangle grown by 200 px (cut to the frame), here over
// +-0, +-10 and +-30 degrees, at 1920 x 1080 (the sample picture) and at
// 2448 x 2048 (the same picture scaled). Per case: the median time of
// TemplateLocator::init, the median time of locate on the unmoved frame and
// on the frame turned and moved, the slower of the two, and init's
// ratio to it; with the load average.
//
// With --before PATH (this bench built against another version of the
// locator, e.g. bench_teaching_before), that one runs every case too, in
// turn with this one, and both lines are printed together.
// Usage: bench_teaching [--runs N] [--before PATH] [--pictures DIR]

#include "bench/loadavg.h"
#include "bench/median.h"
#include "inspection/templatelocator.h"
#include "tests/common/rotateshift.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    cv::Size size;
    int angle;
};

const Case kCases[] = {{{1920, 1080}, 0},  {{1920, 1080}, 10}, {{1920, 1080}, 30},
                       {{2448, 2048}, 0},  {{2448, 2048}, 10}, {{2448, 2048}, 30}};
const int kCaseCount = int(sizeof kCases / sizeof kCases[0]);
const int kMaxOffset = 200;

struct Figures {
    double teach = 0, searchStill = 0, searchMoved = 0;
    bool foundStill = false, foundMoved = false;
};

Figures measure(const cv::Mat &picture, const Case &c, int runs)
{
    const int W = c.size.width, H = c.size.height;
    cv::Mat frame;
    cv::resize(picture, frame, c.size, 0, 0, cv::INTER_LINEAR);
    const cv::Rect R(W / 4, H / 4, 3 * W / 4, 3 * H / 4);
    const cv::Rect S = cv::Rect(R.x - kMaxOffset, R.y - kMaxOffset, R.width + 2 * kMaxOffset,
                                R.height + 2 * kMaxOffset)
                       & cv::Rect(0, 0, W, H);
    const cv::Point centre(R.x + R.width / 2, R.y + R.height / 2);
    const cv::Mat templ = frame(R).clone();
    const cv::Mat mask(R.size(), CV_8UC1, cv::Scalar(255));
    // The frame moved up and left (the target stays in its window), turned
    // by two fifths of the range.
    const cv::Mat moved = rotatedShifted(frame, cv::Point2f(float(centre.x), float(centre.y)), 0.4 * c.angle,
                                         cv::Point2f(-7.0f, -5.0f));
    Figures f;
    TemplateLocator loc;
    auto teach = [&] { loc.init(templ, 0, 0, c.angle, centre.x - S.x, centre.y - S.y, 255, mask.clone(), 0); };
    f.teach = medianMs(runs, teach);
    int dx = 0, dy = 0;
    double score = 0, angle = 0;
    const cv::Mat still = frame(S), turned = moved(S);
    f.searchStill = medianMs(runs, [&] { f.foundStill = loc.locate(still, &dx, &dy, &score, &angle); });
    f.searchMoved = medianMs(runs, [&] { f.foundMoved = loc.locate(turned, &dx, &dy, &score, &angle); });
    return f;
}

// Runs the other build for one case and reads its one line of figures.
bool measureBefore(const std::string &path, int index, int runs, const std::string &pictures, Figures *f)
{
    int fd[2];
    if (pipe(fd) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        const std::string i = std::to_string(index), r = std::to_string(runs);
        execl(path.c_str(), path.c_str(), "--case", i.c_str(), "--runs", r.c_str(), "--pictures", pictures.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fd[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(fd[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    int still = 0, movedFound = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(out.c_str(), "figures %lf %lf %lf %d %d", &f->teach, &f->searchStill, &f->searchMoved,
                       &still, &movedFound)
               != 5)
        return false;
    f->foundStill = still != 0;
    f->foundMoved = movedFound != 0;
    return true;
}

void printLine(const char *who, const Case &c, const Figures &f)
{
    const double slowest = std::max(f.searchStill, f.searchMoved);
    std::printf("%-6s %4dx%-4d +-%-2d %10.1f %10.1f %10.1f %10.1f %7.1f   %s %s   %s\n", who, c.size.width,
                c.size.height, c.angle, f.teach, f.searchStill, f.searchMoved, slowest,
                slowest > 0 ? f.teach / slowest : 0.0, f.foundStill ? "found" : "MISSED",
                f.foundMoved ? "found" : "MISSED", loadAverage().c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Large buffers from the heap, kept: in the program the frames have
    // long raised glibc's own threshold for that, while here each build's
    // first buffers would decide whether every search pays fresh pages.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    int runs = 5, only = -1;
    std::string before;
    std::string pictures = RUVO_BUILD_DIR_DEFAULT "/samplepictures";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--runs" && more)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--before" && more)
            before = argv[++i];
        else if (a == "--case" && more)
            only = std::atoi(argv[++i]);
        else if (a == "--pictures" && more)
            pictures = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_teaching [--runs N] [--before PATH] [--pictures DIR]\n");
            return 2;
        }
    }
    const std::string file = pictures + "/cammer15/template0.bmp";
    const cv::Mat picture = cv::imread(file, cv::IMREAD_GRAYSCALE);
    if (picture.empty()) {
        std::fprintf(stderr, "no picture %s\n", file.c_str());
        return 2;
    }
    if (only >= 0) {
        if (only >= kCaseCount)
            return 2;
        const Figures f = measure(picture, kCases[only], runs);
        std::printf("figures %.3f %.3f %.3f %d %d\n", f.teach, f.searchStill, f.searchMoved, f.foundStill ? 1 : 0,
                    f.foundMoved ? 1 : 0);
        return 0;
    }
    std::printf("factory target (lower-right 3/4, window +%d px), median of %d runs, ms; threads %d\n", kMaxOffset,
                runs, cv::getNumThreads());
    std::printf("%-6s %-9s %-5s %10s %10s %10s %10s %7s   %s\n", "build", "frame", "range", "teach", "search",
                "search mv", "slowest", "ratio", "found still, moved");
    bool within = true;
    for (int k = 0; k < kCaseCount; ++k) {
        if (!before.empty()) {
            Figures b;
            if (measureBefore(before, k, runs, pictures, &b))
                printLine("before", kCases[k], b);
            else
                std::printf("before: %s gave no figures\n", before.c_str());
        }
        const Figures f = measure(picture, kCases[k], runs);
        printLine("now", kCases[k], f);
        within = within && f.teach <= 2.0 * std::max(f.searchStill, f.searchMoved) && f.foundStill && f.foundMoved;
    }
    std::printf("teaching %s twice the slowest search in every case   %s\n", within ? "within" : "NOT within",
                loadAverage().c_str());
    return within ? 0 : 1;
}

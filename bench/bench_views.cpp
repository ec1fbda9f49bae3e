// One repaint round of the main screen's eight camera views, as the wall
// time of the calling (GUI) thread: eight grey frames of 2448 x 2048 (the
// largest camera the monitor is for) and of 1920 x 1080, each view 480 x 400
// (with eight cameras the screen's views are a little smaller, about
// 390 x 280 beside their tables). Two rounds: every frame new since
// the last paint, and every frame as it was. Beside them, in the same loop,
// the floors: one cv::resize per frame to the view's size, nearest and area
// (grey to grey, nothing converted or painted). Each figure also with the
// calling thread's processor time, so that work handed to other threads
// while it waits shows as the difference; and all of it once more with
// OpenCV's loops on the calling thread alone.
// The views are the program's, each with the camera-view tests' scripted
// driver; the frames reach them as a camera's do (handed out by the driver,
// taken by the view's grab, untimed). They are noise over a ramp, drawn from
// a seed that is printed.
// Usage: bench_views [rounds] [seed]

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "bench/loadavg.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const int kViews = 8;
const int kViewWidth = 480;
const int kViewHeight = 400;

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Timing {
    std::vector<double> wall, cpu;
    void add(double w, double c)
    {
        wall.push_back(w);
        cpu.push_back(c);
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
};

template <typename F> void timed(Timing &t, F &&work)
{
    const double w0 = wallMs(), c0 = threadCpuMs();
    work();
    t.add(wallMs() - w0, threadCpuMs() - c0);
}

cv::Mat makeFrame(int width, int height, std::mt19937_64 &random)
{
    cv::Mat frame(height, width, CV_8UC1);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = frame.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x)
            row[x] = uint8_t(40 + (x + y) * 160 / (width + height) + int(random() % 40));
    }
    return frame;
}

void runSize(int width, int height, int rounds, uint64_t seed)
{
    std::mt19937_64 random(seed);
    // Two frames per camera, shown in turns: each round's frames are new.
    std::vector<cv::Mat> frames[2];
    for (auto &set : frames)
        for (int c = 0; c < kViews; ++c)
            set.push_back(makeFrame(width, height, random));

    QWidget screen;
    screen.resize(4 * kViewWidth, 2 * kViewHeight);
    std::vector<std::unique_ptr<FakeDriver>> drivers;
    std::vector<std::unique_ptr<CammerWidget>> views;
    for (int c = 0; c < kViews; ++c) {
        auto driver = std::make_unique<FakeDriver>();
        driver->width = width;
        driver->height = height;
        auto view = std::make_unique<CammerWidget>(&screen, c, driver.get());
        view->setGeometry((c % 4) * kViewWidth, (c / 4) * kViewHeight, kViewWidth, kViewHeight);
        drivers.push_back(std::move(driver));
        views.push_back(std::move(view));
    }
    screen.show();
    QApplication::processEvents();

    std::vector<cv::Mat> nearest(kViews), area(kViews);
    const cv::Size viewSize(kViewWidth, kViewHeight);
    const auto repaintAll = [&] {
        for (auto &view : views)
            view->repaint();
    };

    for (const int threads : {cv::getNumThreads(), 1}) {
        cv::setNumThreads(threads);
        Timing fresh, unchanged, resizeNearest, resizeArea;
        for (int r = -1; r < rounds; ++r) {
            // The frames of this round, taken as the cycle's pass takes them.
            const std::vector<cv::Mat> &shown = frames[(r + 2) % 2];
            for (int c = 0; c < kViews; ++c) {
                const cv::Mat &f = shown[size_t(c)];
                drivers[size_t(c)]->deliver(std::vector<uint8_t>(f.data, f.data + f.total()));
                views[size_t(c)]->GrabFrame();
            }
            Timing warm;
            Timing &a = r < 0 ? warm : fresh, &b = r < 0 ? warm : unchanged;
            Timing &n = r < 0 ? warm : resizeNearest, &s = r < 0 ? warm : resizeArea;
            timed(a, repaintAll);
            timed(b, repaintAll);
            timed(n, [&] {
                for (int c = 0; c < kViews; ++c)
                    cv::resize(shown[size_t(c)], nearest[size_t(c)], viewSize, 0, 0, cv::INTER_NEAREST);
            });
            timed(s, [&] {
                for (int c = 0; c < kViews; ++c)
                    cv::resize(shown[size_t(c)], area[size_t(c)], viewSize, 0, 0, cv::INTER_AREA);
            });
        }
        const auto line = [&](const char *what, const Timing &t) {
            std::printf("  %-44s %8.2f ms  (thread CPU %7.2f ms)\n", what, Timing::median(t.wall),
                        Timing::median(t.cpu));
        };
        std::printf("%d x %d, %d views of %d x %d, OpenCV threads %d, median of %d rounds, %s\n", width, height,
                    kViews, kViewWidth, kViewHeight, threads, rounds, loadAverage().c_str());
        line("repaint round, every frame new", fresh);
        line("repaint round, every frame unchanged", unchanged);
        line("floor: cv::resize per frame, nearest", resizeNearest);
        line("floor: cv::resize per frame, area", resizeArea);
    }
    cv::setNumThreads(-1);
    views.clear();
    drivers.clear();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RUVO_BUILD_DIR"))
        qputenv("RUVO_BUILD_DIR", RUVO_BUILD_DIR_DEFAULT);
    QApplication app(argc, argv);
    // A program folder of its own: the views read their regions from the
    // factory parameters.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    loadMessageTable();
    if (!TestSupport::copyFactoryDatabases()) {
        std::fprintf(stderr, "no factory databases under %s\n", qPrintable(qEnvironmentVariable("RUVO_BUILD_DIR")));
        return 1;
    }
    ParameterManager::instance()->openDatabases();
    SysParams live{};
    initSysParamDefaults(&live);
    live.useExternalTrigger = 0;
    g_liveParams = &live;
    g_workingParams = &live;
    g_detectGroupCount = 1;
    g_maxTemplateCount = 1;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : std::random_device{}();
    std::printf("bench_views: seed %llu (bench_views %d %llu repeats this run)\n", (unsigned long long)seed, rounds,
                (unsigned long long)seed);
    runSize(2448, 2048, rounds, seed);
    runSize(1920, 1080, rounds, seed + 1);
    return 0;
}

#include "inspection/sidebyside.h"

#include "app/camerapool.h"

#include <opencv2/core/utility.hpp>

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

void guarded(const std::function<void(int)> &work, int k)
{
    try {
        work(k);
    } catch (const std::exception &e) {
        qWarning() << "camera evaluation failed:" << k << e.what();
    } catch (...) {
        qWarning() << "camera evaluation failed:" << k;
    }
}

void runAll(const std::vector<SideBySideTask> &tasks, const std::function<void(int)> &work)
{
    runOnCameraPool(
        int(tasks.size()), [&tasks](int k) { return tasks[size_t(k)].onCallingThread; },
        [&work](int k) { guarded(work, k); });
}

} // namespace

bool holdsOpenCvThreads(const std::vector<SideBySideTask> &)
{
    return false;
}

void runSideBySide(const std::vector<SideBySideTask> &tasks, const std::function<void(int)> &work)
{
    runSideBySideHeld(tasks, work, holdsOpenCvThreads(tasks));
}

void runSideBySideHeld(const std::vector<SideBySideTask> &tasks, const std::function<void(int)> &work, bool held)
{
    if (tasks.empty())
        return;
    if (tasks.size() == 1) {
        guarded(work, 0);
        return;
    }
    if (!held) {
        runAll(tasks, work);
        return;
    }
    // A one-item OpenCV loop runs its body on this thread and, while it
    // lasts, every other OpenCV loop in the process serially on the thread
    // that calls it.
    cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range &) { runAll(tasks, work); });
}

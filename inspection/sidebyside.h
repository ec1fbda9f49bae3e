#pragma once
// Runs the evaluations of a group's cameras side by side. OpenCV keeps one
// set of threads for the process and runs a loop serially while another
// thread's loop holds them: whichever camera's loop holds the threads
// spreads over the cores the others leave idle. With OpenCV's own SIFT,
// whose pyramid is serial, that is never slower than giving each camera one
// thread with OpenCV's loops serial inside it, and up to twice as quick for
// two to six aligning cameras (measured with bench_alignment on 2 and on 8
// cores), so the cameras are never held to one thread each. What each
// camera computes is the same either way.

#include <functional>
#include <vector>

struct SideBySideTask {
    bool heavy = false;          // aligns frames
    bool onCallingThread = false;  // must run on the calling thread (drivers answer there only)
};

// Runs work(k) for every task k, each on one thread (those marked on the
// calling thread, the others on a pool), and returns when all have ended.
// work must not throw; an exception that escapes is logged and dropped.
void runSideBySide(const std::vector<SideBySideTask> &tasks, const std::function<void(int)> &work);

// The same, held as given rather than by holdsOpenCvThreads: held, each
// camera one thread with OpenCV's loops serial inside it; otherwise
// OpenCV's threads shared by whichever camera's loop takes them. For
// measuring the rule.
void runSideBySideHeld(const std::vector<SideBySideTask> &tasks, const std::function<void(int)> &work, bool held);

// True when runSideBySide gives each camera one thread with OpenCV's loops
// serial inside it: never, since OpenCV's SIFT came back (see above).
bool holdsOpenCvThreads(const std::vector<SideBySideTask> &tasks);

#pragma once
// Runs the evaluations of a group's cameras side by side. OpenCV keeps one
// set of threads for the process and runs a loop serially while another
// thread's loop holds them, so cameras evaluated on threads of their own
// otherwise fight over the cores: one spreads over all of them while the
// others run on top. When several of the cameras align frames (the heavy
// part), each camera gets one thread and OpenCV's loops run serially
// inside it; when at most one does, the cameras run side by side as they
// are and the aligning one gets OpenCV's threads. What each camera computes
// is the same either way.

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

// True when runSideBySide gives each camera one thread with OpenCV's loops
// serial inside it.
bool holdsOpenCvThreads(const std::vector<SideBySideTask> &tasks);

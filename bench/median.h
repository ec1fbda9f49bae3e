#pragma once
// The benchmarks' timing: the median wall time of repeated runs of a piece
// of work.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

enum class WarmUp { Run, Skip };

// Median in ms of `runs` timed calls (runs >= 1), after one untimed call
// unless the warm-up is skipped.
inline double medianMs(int runs, const std::function<void()> &work, WarmUp warmUp = WarmUp::Run)
{
    std::vector<double> t;
    if (warmUp == WarmUp::Run)
        work();
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        work();
        const auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

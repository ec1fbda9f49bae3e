#pragma once
// The benchmarks' timing: the median wall time of repeated runs of a piece
// of work. With RUVO_BENCH_CPU=1 in the environment it is the median CPU
// time of the calling thread instead: on a machine busy with other work the
// wall time of single-threaded work mostly measures the others; its CPU time
// does not (it says nothing of work done on other threads).

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

enum class WarmUp { Run, Skip };

inline bool benchCpuTime()
{
    const char *v = std::getenv("RUVO_BENCH_CPU");
    return v && std::strcmp(v, "1") == 0;
}

inline double benchNowMs(bool cpu)
{
    if (cpu) {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median in ms of `runs` timed calls (runs >= 1), after one untimed call
// unless the warm-up is skipped.
inline double medianMs(int runs, const std::function<void()> &work, WarmUp warmUp = WarmUp::Run)
{
    const bool cpu = benchCpuTime();
    std::vector<double> t;
    if (warmUp == WarmUp::Run)
        work();
    for (int i = 0; i < runs; ++i) {
        const double a = benchNowMs(cpu);
        work();
        const double b = benchNowMs(cpu);
        t.push_back(b - a);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Medians in ms of a and b timed in turns in one loop (after one untimed
// call of each), so that both see the same load.
inline void pairedMedians(int runs, const std::function<void()> &a, const std::function<void()> &b, double *ma,
                          double *mb)
{
    const bool cpu = benchCpuTime();
    std::vector<double> ta, tb;
    a();
    b();
    for (int i = 0; i < runs; ++i) {
        const double t0 = benchNowMs(cpu);
        a();
        const double t1 = benchNowMs(cpu);
        b();
        const double t2 = benchNowMs(cpu);
        ta.push_back(t1 - t0);
        tb.push_back(t2 - t1);
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    *ma = ta[ta.size() / 2];
    *mb = tb[tb.size() / 2];
}

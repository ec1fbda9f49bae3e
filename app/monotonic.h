#pragma once
// Durations are timed on a monotonic clock: the wall clock may be stepped
// (by the operator, a time service, a drifting real-time clock), and a
// step must neither end a time-out early nor stretch it.

#include <QtGlobal>

#include <chrono>

inline qint64 monotonicMs()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

#pragma once
// The threads a group's cameras are evaluated on, one task per camera: a
// pool of its own, so that other pools' work never queues a camera behind
// it. Shared by every library that runs cameras side by side.

#include <QSemaphore>
#include <QThreadPool>

#include <functional>
#include <memory>

inline QThreadPool &cameraEvaluationPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(8);
        pool.setExpiryTimeout(60000);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Runs work(k) for every k below count: those for which onCallingThread(k)
// holds here, the others on the pool; returns when all of them have ended.
inline void runOnCameraPool(int count, const std::function<bool(int)> &onCallingThread,
                            const std::function<void(int)> &work)
{
    // Shared: a release may still be inside the semaphore when the wait
    // returns, and the caller's frame (or thread) is gone by then.
    const auto done = std::make_shared<QSemaphore>();
    int pooled = 0;
    for (int k = 0; k < count; ++k) {
        if (onCallingThread(k))
            continue;
        ++pooled;
        cameraEvaluationPool().start([&work, done, k] {
            work(k);
            done->release();
        });
    }
    for (int k = 0; k < count; ++k)
        if (onCallingThread(k))
            work(k);
    done->acquire(pooled);
}

#pragma once
// The threads a group's cameras are evaluated on, one task per camera: a
// pool of its own, so that other pools' work never queues a camera behind
// it. Shared by every library that runs cameras side by side.

#include <QThreadPool>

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

#pragma once
// One detection group evaluated across cameras. The cycle decides which
// cameras, in which order, and whether side by side on worker threads; the
// window does each camera's steps, since those need the camera views, and
// hands each camera's results back. What an NG camera withholds is the
// cycle's.

#include "cycle/cyclehost.h"

#include <QList>

class GroupEvaluator
{
public:
    virtual ~GroupEvaluator() = default;

    // Around the whole evaluation of the group on these cameras.
    virtual void groupStarting(const QList<int> &cameras, int group)
    {
        (void)cameras, (void)group;
    }
    virtual void groupFinished(int group) { (void)group; }

    // The whole evaluation of one camera, on the calling thread: its results
    // (false: the slot holds no camera, nothing was evaluated).
    virtual bool evaluateInOrder(int camera, int group, CameraResult *result) = 0;

    // Side by side, slot k being the k-th camera asked for:
    // the steps before the inspection, in camera order (false: the slot
    // holds no camera, it is left out);
    virtual bool beginAside(int slot, int camera, int group) = 0;
    // once, after the steps before the inspection;
    virtual void startAside(int group) = 0;
    // whether the camera's driver may be asked during its inspection (it is
    // then evaluated on the calling thread, its results handed on at once);
    virtual bool needsCallingThread(int slot, int camera, int group) = 0;
    // whether its evaluation aligns frames, the heavy part: when several
    // cameras do, each gets a thread of its own;
    virtual bool alignsFrames(int slot, int camera, int group)
    {
        (void)slot, (void)camera, (void)group;
        return false;
    }
    // where its results go until they are handed on;
    virtual void prepareAside(int slot, int camera, int group, bool callingThread) = 0;
    // the inspection, on a worker thread unless callingThread;
    virtual void evaluateAside(int slot, int camera, int group) = 0;
    // its results handed on and back, in camera order on the calling thread
    // once every camera is done.
    virtual CameraResult handOnAside(int slot, int camera, int group) = 0;
};

#pragma once
// What the machine cycle asks of each camera slot: frames, connection and
// the operator's skips (a group's evaluation is a GroupEvaluator's). The
// main window answers from its camera views; the cycle's tests use a
// recording stand-in.

#include <QList>

class CycleCameras
{
public:
    virtual ~CycleCameras() = default;

    // False when the slot holds no camera (every other call is then left
    // out for it).
    virtual bool present(int camera) const = 0;
    virtual void whiteBalanceOnce(int camera) = 0;
    // The newest frame of the camera becomes its picture.
    virtual void grabFrame(int camera) = 0;
    virtual bool connected(int camera) const = 0;
    // Frames grabbed so far. A simulated camera's picture is taken when it
    // is grabbed, so it never waits for a newer one.
    virtual int framesGrabbed(int camera) const = 0;
    virtual bool simulated(int camera) const = 0;
    virtual void loadNextPicture(int camera) = 0;
    // The operator left the camera out of the group's review.
    virtual bool skipped(int camera, int group) const = 0;
    virtual void skip(int camera, int group) = 0;
    // group < 0: every group.
    virtual void forgetSkip(int camera, int group) = 0;
    // The delay's countdown in the camera's title.
    virtual void showCountdown(int camera) = 0;
    // The picture the group's templates are updated from.
    virtual void keepRetrainPicture(int camera, int group) = 0;
};

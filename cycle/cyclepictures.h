#pragma once
// The result pictures of a verdict: the cycle decides which camera's
// picture is made, held for the review, marked and handed on (their states,
// displaystate.h); the window composes them on its camera views and hands
// them to the picture writer.

#include "cycle/displaystate.h"

#include <QVector>

class CyclePictures
{
public:
    virtual ~CyclePictures() = default;

    // How many pictures of a kind the folders keep; none are made at 0.
    virtual int picturesKept(bool ok) const = 0;
    // Camera c's frame with group g's result drawn on it goes into its NG
    // or OK picture slot.
    virtual void composePicture(int camera, int group, bool ok) = 0;
    // A composed picture counts in the hourly statistics (hour 0..23).
    virtual void countPicture(int hour, int camera, int group, bool ok) = 0;
    // The text of the picture's state written on the composed NG or OK
    // picture; the view tells the cycle (MouldCycle::pictureMarked).
    virtual void markPicture(int camera, int group, bool ok) = 0;

    // Pictures of a camera and group ready for the writer.
    struct Ready {
        int camera;
        int group;
        bool ng;
        bool ok;
    };
    virtual void handOff(const QVector<Ready> &pictures) = 0;
};

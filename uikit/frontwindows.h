#pragma once
// Every window opens in front of the one that asked for it.
//
// Without a window manager (as the panel runs) X keeps a window at the place
// in the stack where it was first made: showing it again does not lift it,
// and WindowStaysOnTopHint is only a request to a window manager. A box made
// before the full-screen window (the shared g_msgBox and g_confirmBox) would
// then open behind it, and the screen would look frozen under a modal box.

#include <QPoint>
#include <QRect>
#include <QSize>

class QCoreApplication;

// Raises each window as it is shown, for the whole run of the application.
void raiseWindowsWhenShown(QCoreApplication *application);

// Where a popup window of `size` wanted at `wanted` goes so that it lies
// within `screen` (a window larger than the screen keeps its top-left
// corner on it).
QPoint placeOnScreen(QPoint wanted, QSize size, const QRect &screen);

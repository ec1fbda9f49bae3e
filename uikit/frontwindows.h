#pragma once
// Every window opens in front of the one that asked for it, and a box that
// waits for the operator stays in front of the windows it keeps input from.
//
// Without a window manager (as the panel runs) X keeps a window at the place
// in the stack where it was first made: showing it again does not lift it,
// and WindowStaysOnTopHint is only a request to a window manager. A box made
// before the full-screen window (the shared g_msgBox and g_confirmBox) would
// then open behind it, and the screen would look frozen under a modal box.
// The other way round, a window shown while a modal box is open (the
// full-screen window shown after a start-up notice was opened on it) would
// cover the box that holds its input. (A window raised later stays under
// the box: Qt sees to that itself.)

#include <QPoint>
#include <QRect>
#include <QSize>

class QCoreApplication;
class QWidget;

// Raises each window as it is shown, for the whole run of the application;
// a window that an open modal box keeps input from goes just under the
// first such box, so that the box and what was in front of it stay there.
void raiseWindowsWhenShown(QCoreApplication *application);

// Whether the open modal window `box` keeps input from the window `window`,
// by Qt's rules: an application-modal box from every window but its own
// (those it is an ancestor of), a window-modal one from the windows it was
// opened on (its ancestors' windows) and their own windows.
bool modalBoxBlocks(const QWidget *box, const QWidget *window);

// Where a popup window of `size` wanted at `wanted` goes so that it lies
// within `screen` (a window larger than the screen keeps its top-left
// corner on it).
QPoint placeOnScreen(QPoint wanted, QSize size, const QRect &screen);

#pragma once
// The X display the monitor is about to open, taken before the application
// object opens it.
//
// An X server resets when its last client goes away, and it drops a
// connection that comes while it does. A monitor restarted at once after a
// crash or a kill, the only client of its display as on the panel, could
// meet that reset; Qt then ends the process at its first line ("could not
// connect to display"), before the monitor has started at all. So the
// start waits until the display takes a connection and keeps it until the
// application object holds its own: with a client on it, the server does
// not reset under the start.

#include <QtGlobal>

struct xcb_connection_t;

class DisplayHold
{
public:
    DisplayHold() = default;
    ~DisplayHold();
    DisplayHold(const DisplayHold &) = delete;
    DisplayHold &operator=(const DisplayHold &) = delete;

    // Whether the application object will open an X display (the platform
    // is xcb, the default, and DISPLAY names one).
    static bool needed();

    // Tries to connect to the display DISPLAY names (and to make a round
    // trip on it) every 50 ms until it works or timeoutMs have passed.
    // Whether the display is held.
    bool acquire(int timeoutMs);
    // Lets the display go (at the latest when the object goes).
    void release();

    bool held() const { return m_connection != nullptr; }
    // Connection attempts the last acquire made, and how long it took.
    int attempts() const { return m_attempts; }
    qint64 waitedMs() const { return m_waitedMs; }

private:
    xcb_connection_t *m_connection = nullptr;
    int m_attempts = 0;
    qint64 m_waitedMs = 0;
};

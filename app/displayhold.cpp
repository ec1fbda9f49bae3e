#include "app/displayhold.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

#include <csignal>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// A connection the server took just as it began to reset is closed by the
// reset: only an answered request shows that it is kept.
bool answers(xcb_connection_t *c)
{
    if (xcb_connection_has_error(c))
        return false;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ok = reply && !xcb_connection_has_error(c);
    std::free(reply);
    return ok;
}

// A server that resets while a connection is being set up closes its
// socket under the write: the broken pipe must not end the start.
class BrokenPipeIgnored
{
public:
    BrokenPipeIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_restore = sigaction(SIGPIPE, &ignore, &m_previous) == 0;
    }
    ~BrokenPipeIgnored()
    {
        if (m_restore)
            sigaction(SIGPIPE, &m_previous, nullptr);
    }
    BrokenPipeIgnored(const BrokenPipeIgnored &) = delete;
    BrokenPipeIgnored &operator=(const BrokenPipeIgnored &) = delete;

private:
    struct sigaction m_previous = {};
    bool m_restore = false;
};

} // namespace

DisplayHold::~DisplayHold()
{
    release();
}

bool DisplayHold::needed()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return (platform.isEmpty() || platform.startsWith("xcb")) && !qgetenv("DISPLAY").isEmpty();
}

bool DisplayHold::acquire(int timeoutMs)
{
    release();
    const BrokenPipeIgnored quiet;
    m_attempts = 0;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        ++m_attempts;
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (answers(c)) {
            m_connection = c;
            m_waitedMs = clock.elapsed();
            return true;
        }
        xcb_disconnect(c);
        if (clock.elapsed() >= timeoutMs) {
            m_waitedMs = clock.elapsed();
            return false;
        }
        QThread::msleep(50);
    }
}

void DisplayHold::release()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

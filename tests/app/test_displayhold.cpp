// The X display taken before the application object, on Xvfb servers of the
// test's own (which reset when their last client goes, as the panel's does):
// a killed client that was the last one makes the server reset, and a start
// that comes during the reset is refused; held, the display does not reset
// while the start goes on; and the start waits for a display that takes no
// connection yet. Without Xvfb the test skips.

#include "app/displayhold.h"
#include "tests/common/testsupport.h"
#include "tests/common/xdisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

QString g_skipReason;
const char kMark[] = "RUVO_LEFT_BY_A_KILLED_CLIENT";

// A client that interns an atom of its own (the server frees it when it
// resets) and stays connected until it is killed.
pid_t startMarkingClient()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // A server resetting under the connect breaks the pipe; the test's
        // crash handler, inherited, would take that for the test's fault.
        signal(SIGPIPE, SIG_IGN);
        // Right after a kill the display may be resetting: try again.
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        for (int tries = 0; xcb_connection_has_error(c) && tries < 100; ++tries) {
            xcb_disconnect(c);
            usleep(50000);
            c = xcb_connect(nullptr, nullptr);
        }
        if (xcb_connection_has_error(c))
            _exit(1);
        free(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kMark - 1, kMark), nullptr));
        if (write(fds[1], "x", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(fds[1]);
    char c = 0;
    const bool ready = child > 0 && read(fds[0], &c, 1) == 1;
    close(fds[0]);
    if (!ready && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void killClient(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// 1: the mark is on the display, 0: it is gone (the server reset),
// -1: no connection.
int markOnDisplay()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    int found = -1;
    if (!xcb_connection_has_error(c)) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kMark - 1, kMark), nullptr);
        if (r)
            found = r->atom != XCB_ATOM_NONE ? 1 : 0;
        free(r);
    }
    xcb_disconnect(c);
    return found;
}

// Waits until a look finds the mark gone; each look that still finds it
// leaves the server without clients again, so it resets after it.
bool markGoneWithin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (markOnDisplay() == 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// A display number no server has taken (none of its files exist).
QByteArray unusedDisplay()
{
    for (;;) {
        const int n = 700 + int(QRandomGenerator::global()->bounded(290));
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return ":" + QByteArray::number(n);
    }
}

} // namespace

class DisplayHoldTest : public QObject
{
    Q_OBJECT
    QByteArray display;

private slots:
    void initTestCase()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
        display = qgetenv("DISPLAY");
        QVERIFY(DisplayHold::needed());
    }

    void init() { qputenv("DISPLAY", display); }

    // Why a start right after a kill can die: the killed monitor was the
    // display's last client, and the server resets (the mark is gone).
    void lastClientKilledResetsTheDisplay()
    {
        const pid_t client = startMarkingClient();
        QVERIFY(client > 0);
        QCOMPARE(markOnDisplay(), 1);
        killClient(client);
        QVERIFY2(markGoneWithin(5000), "the display kept the mark of its last client");
    }

    // Held before the killed client goes, the display does not reset; let
    // go, it does.
    void heldDisplayDoesNotReset()
    {
        const pid_t client = startMarkingClient();
        QVERIFY(client > 0);
        DisplayHold hold;
        QVERIFY(hold.acquire(5000));
        QVERIFY(hold.held());
        killClient(client);
        QTest::qWait(300);
        QCOMPARE(markOnDisplay(), 1);
        hold.release();
        QVERIFY(!hold.held());
        QVERIFY(markGoneWithin(5000));
    }

    // Starts right after a kill of the display's last client: a connection
    // made at once is now and then refused (the server is resetting; that
    // is how the monitor died), and every hold gets the display and keeps
    // it from resetting under the start.
    void startsRightAfterAKillGetTheDisplay()
    {
        int refused = 0;
        for (int round = 0; round < 30; ++round) {
            const pid_t client = startMarkingClient();
            QVERIFY(client > 0);
            killClient(client);
            xcb_connection_t *plain = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(plain))
                ++refused;
            xcb_disconnect(plain);
            DisplayHold hold;
            QVERIFY2(hold.acquire(5000), qPrintable(QStringLiteral("round %1").arg(round)));
            const int before = markOnDisplay();
            QVERIFY(before >= 0);
            QTest::qWait(50);
            QCOMPARE(markOnDisplay(), before);
        }
        qInfo("connections refused right after a kill: %d of 30", refused);
    }

    // A display that takes no connection yet (its server still starting):
    // the start waits for it, and gives up after its time.
    void waitsForTheDisplay()
    {
        const QByteArray later = unusedDisplay();
        qputenv("DISPLAY", later);
        DisplayHold none;
        QVERIFY(!none.acquire(300));
        QVERIFY(none.waitedMs() >= 300);
        QVERIFY(none.attempts() >= 2);

        const pid_t server = fork();
        if (server == 0) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execlp("sh", "sh", "-c", "sleep 0.6; exec Xvfb \"$0\" -screen 0 640x480x24 -nolisten tcp",
                   later.constData(), static_cast<char *>(nullptr));
            _exit(127);
        }
        QVERIFY(server > 0);
        DisplayHold hold;
        const bool held = hold.acquire(10000);
        hold.release();
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        QVERIFY(held);
        QVERIFY(hold.attempts() >= 2);
        QVERIFY(hold.waitedMs() >= 400);
    }
};

int main(int argc, char **argv)
{
    // No connection of the test's own: the display must be able to
    // lose its last client.
    return XDisplay::runOnOwnDisplay<QCoreApplication, DisplayHoldTest>(argc, argv, &g_skipReason);
}

#include "test_displayhold.moc"

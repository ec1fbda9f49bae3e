#pragma once
// A real X display for the tests of what stands in front on a panel without
// a window manager: an Xvfb of the test's own, the X stacking order as
// xwininfo reports it and touches as xdotool gives them.

#include "tests/common/testsupport.h"

#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XDisplay {

inline pid_t &serverPid()
{
    static pid_t pid = 0;
    return pid;
}

// Xvfb picks a free display itself and writes its number to the pipe.
inline bool startXvfb(QByteArray *display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    serverPid() = child;
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.isEmpty())
        return false;
    *display = ":" + number;
    return true;
}

// Called before the application object: starts the server and points Qt at
// it. Empty when it runs; else why not, and Qt stays offscreen (the test
// then skips).
inline QString start()
{
    QString reason;
    QByteArray display;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        reason = QStringLiteral("no Xvfb");
    else if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()
             || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        reason = QStringLiteral("no xwininfo or xdotool");
    else if (!startXvfb(&display))
        reason = QStringLiteral("Xvfb did not start");
    if (reason.isEmpty()) {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return reason;
}

inline void stop()
{
    if (serverPid() > 0) {
        kill(serverPid(), SIGTERM);
        waitpid(serverPid(), nullptr, 0);
        serverPid() = 0;
    }
}

// The test's main: the test class run on a display of its own, with App
// as the application object; why the display could not be had goes to
// *skipReason, read by the test's rows.
template <typename App, typename Test>
int runOnOwnDisplay(int argc, char **argv, QString *skipReason)
{
    *skipReason = start();
    int rc = 0;
    {
        App app(argc, argv);
        Test tc;
        rc = TestSupport::runTests(&tc, argc, argv);
    }
    stop();
    return rc;
}

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The mapped children of the root window, bottom first as X stacks them
// (xwininfo lists them top first).
inline QList<WId> mappedStack()
{
    QList<WId> stack;
    const QStringList lines = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")})
                                  .split(QLatin1Char('\n'));
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = child.match(line);
        if (!m.hasMatch())
            continue;
        const WId id = m.captured(1).toULongLong(nullptr, 16);
        const QString state = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)});
        if (state.contains(QLatin1String("Map State: IsViewable")))
            stack.prepend(id);
    }
    return stack;
}

// Whether the window is the top of the X stack.
inline bool onTop(QWidget *window)
{
    const QList<WId> stack = mappedStack();
    return !stack.isEmpty() && stack.last() == window->winId();
}

// The top-level window the pointer is over at a point of the screen.
inline WId windowAt(QPoint global)
{
    const QString shell = run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                           QString::number(global.y()), QStringLiteral("getmouselocation"),
                                                           QStringLiteral("--shell")});
    static const QRegularExpression window(QStringLiteral("WINDOW=(\\d+)"));
    return window.match(shell).captured(1).toULongLong();
}

inline void touch(QPoint global)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                     QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

inline QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

} // namespace XDisplay

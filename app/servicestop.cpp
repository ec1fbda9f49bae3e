#include "app/servicestop.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_writeFd = -1;
const int kStopSignals[] = {SIGTERM, SIGINT};

extern "C" void onStopSignal(int signo)
{
    // Only async-signal-safe calls here; errno belongs to the interrupted code.
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

ServiceStop::ServiceStop(QObject *parent)
    : QObject(parent)
{
    if (g_writeFd >= 0) {
        qWarning() << "service stop: the stop signals are taken already";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) {
        qWarning() << "service stop: no socket pair (" << strerror(errno)
                   << ") - SIGTERM and SIGINT end the program at once";
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    // A flood of signals must never block the handler.
    ::fcntl(m_fds[1], F_SETFL, ::fcntl(m_fds[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(m_fds[0], F_SETFL, ::fcntl(m_fds[0], F_GETFL) | O_NONBLOCK);
    g_writeFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ServiceStop::readSignal);

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals)
        ::sigaction(s, &action, nullptr);
    // A file-size limit (a full disk, or one set by whoever starts the
    // monitor) then only fails the write, which is logged; by default its
    // signal would end the process in the middle of a cycle.
    ::signal(SIGXFSZ, SIG_IGN);
}

ServiceStop::~ServiceStop()
{
    if (!m_notifier)
        return;
    for (int s : kStopSignals)
        ::signal(s, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

QString ServiceStop::signalName(int signo)
{
    switch (signo) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal %1").arg(signo);
    }
}

void ServiceStop::readSignal()
{
    unsigned char bytes[16];
    ssize_t n;
    while ((n = ::read(m_fds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (m_received != 0) {
                qInfo().noquote() << "service stop:" << signalName(bytes[i]) << "again; the stop is under way";
                continue;
            }
            m_received = bytes[i];
            emit stopRequested(m_received);
        }
    }
}

#pragma once
// A stand-in for the machine's I/O board on the master side of a
// pseudo-terminal: it takes the monitor's command frames off the line,
// answers polls with input reports and takes the outputs it is sent, or
// sends whatever bytes a test gives it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class BoardSimulator : public QObject
{
    Q_OBJECT
public:
    // A real board answers whatever the monitor's GUI thread is doing. On
    // the owner's thread the answers wait for its event loop, so a test that
    // holds that thread (a verdict under load) can see an output word come
    // and go unsent; a board on its own thread answers like the real one.
    enum class Answering { OnOwnerThread, OnItsOwnThread };

    explicit BoardSimulator(Answering answering = Answering::OnOwnerThread)
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        slaveName = QString::fromLocal8Bit(name);
        // Raw line both ways, so no byte is echoed or translated.
        for (int fd : {master, slave}) {
            termios t;
            tcgetattr(fd, &t);
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        }
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        if (answering == Answering::OnItsOwnThread) {
            lineThread = std::thread([this] { answerOnThisThread(); });
            return;
        }
        notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &BoardSimulator::takeFrames);
    }
    ~BoardSimulator() override
    {
        stopping = true;
        if (lineThread.joinable())
            lineThread.join();
        delete notifier;
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }

    bool isOpen() const { return master >= 0; }

    static QByteArray reply(quint8 type, quint8 d0, quint8 d1, quint8 d2, quint8 d3)
    {
        QByteArray f(8, '\0');
        f[0] = char(0x5F);
        f[1] = char(type);
        f[2] = char(d0);
        f[3] = char(d1);
        f[4] = char(d2);
        f[5] = char(d3);
        quint8 sum = 0;
        for (int i = 0; i < 6; ++i)
            sum += quint8(f[i]);
        f[6] = char(sum);
        f[7] = char(0xF5);
        return f;
    }
    static QByteArray inputReport(int inputs, int echo = 0x3FF)
    {
        return reply(2, quint8(inputs & 0xFF), quint8(inputs >> 8), quint8(echo & 0xFF), quint8(echo >> 8));
    }

    void send(const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> lock(writeLock);
        const char *p = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(master, p, size_t(left));
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
    }

    // Command frames received, in order.
    QList<QByteArray> frames() const
    {
        std::lock_guard<std::mutex> lock(stateLock);
        return received;
    }
    // When each of them came (monotonic ms, the clock of monotonicMs()).
    QList<qint64> frameTimes() const
    {
        std::lock_guard<std::mutex> lock(stateLock);
        return receivedAt;
    }
    int frameCount() const
    {
        std::lock_guard<std::mutex> lock(stateLock);
        return received.size();
    }
    static qint64 nowMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // Bytes from the monitor that were not part of a sound frame.
    int strayBytes() const
    {
        std::lock_guard<std::mutex> lock(stateLock);
        return stray;
    }
    // The outputs last sent (command 1), -1 before the first.
    int outputs() const
    {
        std::lock_guard<std::mutex> lock(stateLock);
        return lastOutputs;
    }

    // Answer each poll (command 2) with an input report of `inputs`.
    std::atomic<bool> answerPolls{true};
    std::atomic<int> inputs{0};

    int count(quint8 command) const
    {
        int n = 0;
        for (const QByteArray &f : frames())
            n += quint8(f[1]) == command;
        return n;
    }
    // The polls and data requests (commands 2, 3 and 4), in order.
    QList<QByteArray> polls() const
    {
        QList<QByteArray> out;
        for (const QByteArray &f : frames()) {
            if (quint8(f[1]) != 1)
                out << f;
        }
        return out;
    }

    int master = -1;
    int slave = -1;
    QString slaveName;

private:
    // Takes the sound frames off the line, records them and answers the
    // polls.
    void takeFrames()
    {
        char chunk[512];
        ssize_t n;
        while ((n = ::read(master, chunk, sizeof chunk)) > 0)
            pending.append(chunk, int(n));
        while (pending.size() >= 6) {
            const auto b = [this](int i) { return quint8(pending[i]); };
            if (b(0) != 0x5F || b(5) != 0xF5 || quint8(b(0) + b(1) + b(2) + b(3)) != b(4)) {
                pending.remove(0, 1);
                std::lock_guard<std::mutex> lock(stateLock);
                ++stray;
                continue;
            }
            const QByteArray frame = pending.left(6);
            pending.remove(0, 6);
            int echo;
            {
                std::lock_guard<std::mutex> lock(stateLock);
                received << frame;
                receivedAt << nowMs();
                if (quint8(frame[1]) == 1)
                    lastOutputs = quint8(frame[2]) | (quint8(frame[3]) << 8);
                echo = lastOutputs;
            }
            if (quint8(frame[1]) == 2 && answerPolls)
                send(inputReport(inputs, echo < 0 ? 0x3FF : echo & 0x3FF));
        }
    }

    void answerOnThisThread()
    {
        while (!stopping) {
            pollfd line = {master, POLLIN, 0};
            if (::poll(&line, 1, 20) <= 0)
                continue;
            if (line.revents & POLLIN)
                takeFrames();
            else // hung up or in error: no busy loop
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QSocketNotifier *notifier = nullptr;
    QByteArray pending;
    mutable std::mutex stateLock;
    QList<QByteArray> received;
    QList<qint64> receivedAt;
    int stray = 0;
    int lastOutputs = -1;
    std::thread lineThread;
    std::atomic<bool> stopping{false};
    std::mutex writeLock;
};

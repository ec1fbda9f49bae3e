#pragma once
// The I/O board on a pseudo-terminal, answered from a thread of its own: it
// notes when each poll arrives, so a stalled monitor shows as a gap even
// while the GUI thread of the process is busy. It answers every poll with
// an input report of `inputs`; with a cycle period set, input 0 (mould
// open) is on for the first half of each period and off for the second.

#include "tests/machineio/boardsimulator.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class ThreadedBoard
{
public:
    using Clock = std::chrono::steady_clock;

    explicit ThreadedBoard(int cycleMs = 0)
        : cycleMs(cycleMs)
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        slaveName = QString::fromLocal8Bit(name);
        for (int fd : {master, slave}) {
            termios t;
            tcgetattr(fd, &t);
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        }
        worker = std::thread([this] { loop(); });
    }
    ~ThreadedBoard()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    ThreadedBoard(const ThreadedBoard &) = delete;
    ThreadedBoard &operator=(const ThreadedBoard &) = delete;

    std::vector<Clock::time_point> polls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pollTimes;
    }
    size_t pollCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pollTimes.size() + forgotten;
    }
    // Keeps only the count of the polls so far (for long runs).
    void forgetPolls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        forgotten += pollTimes.size();
        pollTimes.clear();
    }

    QString slaveName;
    std::atomic<int> inputs{0};

private:
    void loop()
    {
        const Clock::time_point start = Clock::now();
        QByteArray pending;
        while (!stopping) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[512];
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            pending.append(chunk, int(n));
            while (pending.size() >= 6) {
                const auto b = [&](int i) { return quint8(pending[i]); };
                if (b(0) != 0x5F || b(5) != 0xF5 || quint8(b(0) + b(1) + b(2) + b(3)) != b(4)) {
                    pending.remove(0, 1);
                    continue;
                }
                const quint8 command = b(1);
                pending.remove(0, 6);
                if (command != 2)
                    continue;
                const Clock::time_point now = Clock::now();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    pollTimes.push_back(now);
                }
                int word = inputs.load();
                if (cycleMs > 0) {
                    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
                    word = (word & ~1) | ((ms % cycleMs) < cycleMs / 2 ? 1 : 0);
                }
                const QByteArray report = BoardSimulator::inputReport(word, 0x3FF);
                if (::write(master, report.constData(), size_t(report.size())) < 0)
                    continue;
            }
        }
    }

    const int cycleMs;
    int master = -1;
    int slave = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
    std::mutex mutex;
    std::vector<Clock::time_point> pollTimes;
    size_t forgotten = 0;
};

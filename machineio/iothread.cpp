#include "machineio/iothread.h"

#include "app/appglobals.h"
#include "app/monotonic.h"
#include "machineio/controlport.h"
#include "machineio/ioboardlink.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QSerialPort>

#include <cstring>

namespace {
constexpr int kWatchdogSeconds = 10;
constexpr int kIterationSleepMs = 5;
constexpr int kReopenIntervalMs = 1000;
// Bytes the port may hold unsent before they are dropped (a line that takes
// nothing would otherwise grow the buffer without end).
constexpr qint64 kMaxUnsentBytes = 4096;
constexpr int kWatchdogSleepMs = 1000;
constexpr int kFirstRequestAt = 200;
constexpr int kSecondRequestAt = 210;
} // namespace

IOThread::IOThread(QSerialPort *port, QObject *parent)
    : QThread(parent)
    , port_(port)
{
    if (port_) {
        const QString name = port_->portName();
        devicePath_ = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    }
}

void IOThread::loseLine(const QString &reason)
{
    if (lineUp_)
        qWarning().noquote() << "io board: serial line" << devicePath_ << "lost (" + reason + ")"
                             << "- no machine signals until it is back; trying to open it every second";
    lineUp_ = false;
    if (port_->isOpen())
        port_->close();
    fill_ = 0;
}

int IOThread::nowSeconds()
{
    // A step of the system clock neither trips nor mutes the watchdog.
    return int(monotonicMs() / 1000 % 1000000000);
}

void IOThread::pause(int ms)
{
    for (int slept = 0; slept < ms && !isInterruptionRequested(); slept += 10)
        msleep(unsigned(qMin(10, ms - slept)));
}

void IOThread::run()
{
    heartbeat.storeRelaxed(nowSeconds());
    // A port that did not open at start-up was logged by its opener; one
    // that was open and has been closed since (the line failed before this
    // thread ran) is a loss still to be told.
    lineUp_ = port_ && (port_->isOpen() || port_->property("ioBoardOpened").toBool());
    QElapsedTimer clock;
    clock.start();
    qint64 nextReopen = 0;
    qint64 nextPresenceCheck = kReopenIntervalMs;
    // The hold is told when it begins and when it ends, not every second.
    int heldSince = -1;
    while (!isInterruptionRequested()) {
        const int now = nowSeconds();
        if (now - heartbeat.loadRelaxed() > kWatchdogSeconds) {
            if (heldSince < 0) {
                qWarning() << "controlport_thread - main_thread > 10s will timeout exit";
                heldSince = now;
            }
            pause(kWatchdogSleepMs);
            continue;
        }
        if (heldSince >= 0) {
            qInfo().noquote() << QStringLiteral("io board: the main thread answers again after %1 s held; board "
                                                "traffic resumes")
                                     .arg(now - heldSince);
            heldSince = -1;
        }
        if (!port_) {
            pause(kReopenIntervalMs);
            continue;
        }
        // An unplugged adapter takes its device node away; the open file
        // may not report anything for a while.
        if (port_->isOpen() && clock.elapsed() >= nextPresenceCheck) {
            nextPresenceCheck = clock.elapsed() + kReopenIntervalMs;
            if (!QFile::exists(devicePath_))
                loseLine(QStringLiteral("the device is gone"));
        }
        if (!port_->isOpen()) {
            if (lineUp_)
                loseLine(port_->errorString());
            const qint64 now = clock.elapsed();
            if (now >= nextReopen) {
                nextReopen = now + kReopenIntervalMs;
                if (QFile::exists(devicePath_) && reopenIOBoardPort(port_)) {
                    qInfo().noquote() << "io board: serial line" << devicePath_ << "open again";
                    lineUp_ = true;
                    fill_ = 0;
                    nextPresenceCheck = now + kReopenIntervalMs;
                    continue;
                }
                if (port_->isOpen())
                    port_->close();
            }
            pause(int(qBound<qint64>(1, nextReopen - clock.elapsed(), kReopenIntervalMs)));
            continue;
        }

        int32_t outputSnapshot;
        bool outputHeld;
        {
            QMutexLocker lock(g_ioMutex);
            outputSnapshot = g_sharedOutputWord;
            outputHeld = g_sharedOutputHeld;
        }

        // No event loop runs here: waiting is what fetches the driver's bytes.
        if (port_->bytesAvailable() > 0 || port_->waitForReadyRead(1)) {
            // Everything that arrived is scanned, a buffer at a time, so a
            // report right after a long run of junk is still found.
            bool sendOutputs = false;
            qint64 got;
            do {
                got = port_->read(reinterpret_cast<char *>(buffer_) + fill_, qint64(sizeof buffer_) - fill_);
                if (got > 0)
                    fill_ += int(got);
                if (takeFrames(outputSnapshot))
                    sendOutputs = true;
            } while (got > 0 && port_->bytesAvailable() > 0);
            if (got < 0) {
                loseLine(QStringLiteral("read: ") + port_->errorString());
                continue;
            }
            if (sendOutputs && !outputHeld && !sendIOBoardFrame(port_, IOBoard::kSetOutputs, uint16_t(outputSnapshot))) {
                loseLine(QStringLiteral("write: ") + port_->errorString());
                continue;
            }
        }
        if (!port_->isOpen())
            continue;
        if (port_->error() == QSerialPort::ResourceError || port_->error() == QSerialPort::ReadError
            || port_->error() == QSerialPort::WriteError) {
            loseLine(port_->errorString());
            continue;
        }
        if (port_->bytesToWrite() > kMaxUnsentBytes)
            port_->clear(QSerialPort::Output);

        ++iterations_;
        uint8_t command = IOBoard::kPollInputs;
        if (iterations_ == kFirstRequestAt) {
            command = IOBoard::kFirstDataRequest;
        } else if (iterations_ == kSecondRequestAt) {
            command = IOBoard::kSecondDataRequest;
            iterations_ = 0;
        }
        if (!sendIOBoardFrame(port_, command, 0)) {
            loseLine(QStringLiteral("write: ") + port_->errorString());
            continue;
        }
        msleep(kIterationSleepMs);
    }
    // Hand the port back so that its owner can close and delete it.
    if (port_)
        port_->moveToThread(QCoreApplication::instance()->thread());
}

bool IOThread::takeFrames(int32_t outputSnapshot)
{
    bool sendOutputs = false;
    int pos = 0;
    // Resynchronise byte by byte on the start byte; a frame is taken only
    // with its checksum and end byte right.
    while (fill_ - pos >= IOBoard::kReplyFrameSize) {
        const uint8_t *f = buffer_ + pos;
        if (f[0] != IOBoard::kFrameStart || f[6] != ioFrameChecksum(f, 6) || f[7] != IOBoard::kFrameEnd) {
            ++pos;
            continue;
        }
        if (f[1] == IOBoard::kInputReport) {
            const int32_t input = f[2] + 256 * (f[3] & 3);
            const int32_t echo = f[4] + 256 * (f[5] & 3);
            publishOutputEcho(echo);
            if (publishInputWord(input))
                emit sigIOChange();
            // The output word keeps bits 10..31 set and the echo has ten
            // bits, so every report leads to the outputs being sent again.
            if (echo != outputSnapshot)
                sendOutputs = true;
        }
        // Data values (types 3 and 4) and unknown types are only taken off.
        pos += IOBoard::kReplyFrameSize;
    }
    if (pos > 0) {
        std::memmove(buffer_, buffer_ + pos, size_t(fill_ - pos));
        fill_ -= pos;
    }
    return sendOutputs;
}

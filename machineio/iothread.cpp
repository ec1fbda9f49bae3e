#include "machineio/iothread.h"

#include "app/appglobals.h"
#include "machineio/controlport.h"
#include "machineio/ioboardlink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QSerialPort>

#include <cstring>

namespace {
constexpr int kWatchdogSeconds = 10;
constexpr int kIterationSleepMs = 5;
constexpr int kClosedPortSleepMs = 30;
constexpr int kWatchdogSleepMs = 1000;
constexpr int kFirstRequestAt = 200;
constexpr int kSecondRequestAt = 210;
} // namespace

IOThread::IOThread(QSerialPort *port, QObject *parent)
    : QThread(parent)
    , port_(port)
{
}

int IOThread::nowSeconds()
{
    return int(QDateTime::currentSecsSinceEpoch() % 1000000000);
}

void IOThread::pause(int ms)
{
    for (int slept = 0; slept < ms && !isInterruptionRequested(); slept += 10)
        msleep(unsigned(qMin(10, ms - slept)));
}

void IOThread::run()
{
    heartbeat.storeRelaxed(nowSeconds());
    while (!isInterruptionRequested()) {
        if (nowSeconds() - heartbeat.loadRelaxed() > kWatchdogSeconds) {
            qWarning() << "controlport_thread - main_thread > 10s will timeout exit";
            pause(kWatchdogSleepMs);
            continue;
        }
        if (!port_ || !port_->isOpen()) {
            pause(kClosedPortSleepMs);
            continue;
        }

        int32_t outputSnapshot;
        {
            QMutexLocker lock(g_ioMutex);
            outputSnapshot = g_sharedOutputWord;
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
            if (sendOutputs)
                sendIOBoardFrame(port_, IOBoard::kSetOutputs, uint16_t(outputSnapshot));
        }

        ++iterations_;
        if (iterations_ == kFirstRequestAt) {
            sendIOBoardFrame(port_, IOBoard::kFirstDataRequest, 0);
        } else if (iterations_ == kSecondRequestAt) {
            sendIOBoardFrame(port_, IOBoard::kSecondDataRequest, 0);
            iterations_ = 0;
        } else {
            sendIOBoardFrame(port_, IOBoard::kPollInputs, 0);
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
            int32_t previous;
            {
                QMutexLocker lock(g_ioMutex);
                previous = g_sharedInputWord;
                g_sharedInputWord = input;
            }
            if (input != previous)
                emit sigIOChange();
            const int32_t echo = f[4] + 256 * (f[5] & 3);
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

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
// A mould opening the cycle has not taken within this is withheld here.
constexpr qint64 kOpeningTakenMs = 300;
// A board without an input report for this long counts as lost.
constexpr qint64 kBoardSilentMs = 500;
} // namespace

OpeningGuard g_sharedOpeningGuard;
bool g_sharedBoardAnswering = false;
qint64 g_sharedBoardAnsweringSince = 0;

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
    if (lineUp_ || answering_) {
        // The loss is the silence's line; the answer tells how long.
        silenceTold_ = true;
        silentSince_ = monotonicMs();
    }
    lineUp_ = false;
    setAnswering(false, 0);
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
    lastReportAt_ = monotonicMs();
    setAnswering(false, 0);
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
                withholdForTheHold();
            }
            pause(kWatchdogSleepMs);
            continue;
        }
        if (heldSince >= 0) {
            qInfo().noquote() << QStringLiteral("io board: the main thread answers again after %1 s held; board "
                                                "traffic resumes")
                                     .arg(now - heldSince);
            heldSince = -1;
            // The hold's silence was told; the board has the time of a
            // fresh line to answer.
            lastReportAt_ = monotonicMs();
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
                    lastReportAt_ = monotonicMs();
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
        takeShared(&outputSnapshot, &outputHeld);

        bool sendOutputs = false;
        // No event loop runs here: waiting is what fetches the driver's bytes.
        if (port_->bytesAvailable() > 0 || port_->waitForReadyRead(1)) {
            // Everything that arrived is scanned, a buffer at a time, so a
            // report right after a long run of junk is still found.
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
        }
        if (!port_->isOpen())
            continue;
        watchBoardAndOpenings(outputSnapshot);
        const bool withhold = withholding();
        const int32_t word = withhold ? guard_.withheld(outputSnapshot) : outputSnapshot;
        // A board that does not report is sent the withheld word all the
        // same, and a withhold begun here goes out at once.
        if (withhold && (!answering_ || !sentAny_ || uint16_t(word) != lastSent_))
            sendOutputs = true;
        if (sendOutputs && !outputHeld) {
            if (!sendIOBoardFrame(port_, IOBoard::kSetOutputs, uint16_t(word))) {
                loseLine(QStringLiteral("write: ") + port_->errorString());
                continue;
            }
            sentAny_ = true;
            lastSent_ = uint16_t(word);
        }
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

void IOThread::takeShared(int32_t *word, bool *held)
{
    QMutexLocker lock(g_ioMutex);
    *word = g_sharedOutputWord;
    *held = g_sharedOutputHeld;
    guard_ = g_sharedOpeningGuard;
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
            const qint64 at = monotonicMs();
            const int32_t echo = f[4] + 256 * (f[5] & 3);
            publishOutputEcho(echo);
            if (publishInputWord(input, at))
                emit sigIOChange();
            noteReport(input, at);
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

void IOThread::setAnswering(bool answering, qint64 sinceMs)
{
    answering_ = answering;
    QMutexLocker lock(g_ioMutex);
    g_sharedBoardAnswering = answering;
    if (answering)
        g_sharedBoardAnsweringSince = sinceMs;
}

void IOThread::noteReport(int32_t input, qint64 atMs)
{
    if (guard_.activeStarts(input) & ~guard_.activeStarts(lastInput_)) {
        latestActivation_ = atMs;
        if (untakenSince_ < 0)
            untakenSince_ = atMs;
    }
    lastInput_ = input;
    lastReportAt_ = atMs;
    if (answering_)
        return;
    if (silenceTold_)
        qInfo().noquote() << QStringLiteral("io board: the board on %1 answers again after %2 s without input reports")
                                 .arg(devicePath_)
                                 .arg(double(atMs - silentSince_) / 1000.0, 0, 'f', 1);
    silenceTold_ = false;
    setAnswering(true, atMs);
    // Withheld until the cycle has seen what the board says now.
    awaitingCycleFrom_ = atMs;
}

void IOThread::watchBoardAndOpenings(int32_t outputSnapshot)
{
    const qint64 now = monotonicMs();
    if (!silenceTold_ && now - lastReportAt_ >= kBoardSilentMs) {
        silenceTold_ = true;
        silentSince_ = lastReportAt_;
        setAnswering(false, 0);
        qWarning().noquote() << QStringLiteral("io board: no input report from the board on %1 for %2 ms - it counts "
                                               "as lost: no machine signals, and every word it is sent withholds the "
                                               "clamp until it answers and the cycle has seen its inputs")
                                    .arg(devicePath_)
                                    .arg(kBoardSilentMs);
    }

    const qint64 decided = guard_.decidedUpTo;
    if (untakenSince_ >= 0 && decided >= untakenSince_)
        untakenSince_ = decided >= latestActivation_ ? -1 : decided + 1;
    if (awaitingCycleFrom_ >= 0 && decided >= awaitingCycleFrom_)
        awaitingCycleFrom_ = -1;
    if (stallHold_ && decided >= stallUpTo_) {
        stallHold_ = false;
        if (stallTold_)
            qInfo().noquote() << QStringLiteral("io board: the cycle took the mould opening %1 ms after it came; the "
                                                "clamp is the cycle's again")
                                     .arg(now - stallFrom_);
    }
    // Not taken within the time: the pass did not come after the opening,
    // or has not come again while it was still being judged.
    if (!stallHold_ && guard_.applies && untakenSince_ >= 0
        && now - qMax(untakenSince_, guard_.publishedAt) >= kOpeningTakenMs) {
        stallHold_ = true;
        stallUpTo_ = latestActivation_;
        stallFrom_ = untakenSince_;
        stallTold_ = false;
    }
    // Told once it changes what the board gets: inside a cycle the cycle's
    // own word withholds the clamp until its verdict.
    if (stallHold_ && !stallTold_ && guard_.applies && guard_.withheld(outputSnapshot) != outputSnapshot) {
        stallTold_ = true;
        qWarning().noquote() << QStringLiteral("io board: a mould opening has not been taken by the cycle within %1 ms "
                                               "- the clamp is withheld until the cycle takes it")
                                    .arg(kOpeningTakenMs);
    }
}

bool IOThread::withholding() const
{
    return guard_.applies && (stallHold_ || !answering_ || awaitingCycleFrom_ >= 0);
}

void IOThread::withholdForTheHold()
{
    // Nothing is read during the hold: the monitor does not watch.
    setAnswering(false, 0);
    silenceTold_ = false;
    awaitingCycleFrom_ = -1;
    if (!port_ || !port_->isOpen())
        return;
    int32_t word;
    bool held;
    takeShared(&word, &held);
    if (held || !guard_.applies)
        return;
    const uint16_t withheld = uint16_t(guard_.withheld(word));
    if (sendIOBoardFrame(port_, IOBoard::kSetOutputs, withheld) && port_->waitForBytesWritten(100)) {
        sentAny_ = true;
        lastSent_ = withheld;
    }
}

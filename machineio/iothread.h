#pragma once
// The only code that talks to the I/O board after start-up: reads the
// board's replies, publishes the input word, re-sends the output word, polls
// the board every iteration, and holds all traffic while the GUI thread has
// given no sign of life for more than 10 seconds. A line that fails or
// disappears is closed and opened again once a second.
//
// It also withholds the clamp by itself, never releasing it, where the
// cycle cannot: a mould opening the cycle's pass has not taken within
// 300 ms, and a board that is lost (its line, 500 ms without an input
// report, the watchdog's hold) until it answers again and the cycle has
// taken its inputs. Every word the board gets then has the clamp withheld,
// also without a report to answer.

#include "machineio/openingguard.h"

#include <QAtomicInt>
#include <QString>
#include <QThread>

#include <cstdint>

class QSerialPort;

class IOThread : public QThread
{
    Q_OBJECT
public:
    // The port is used by this thread alone once it runs; it must have been
    // moved to this thread before start().
    explicit IOThread(QSerialPort *port, QObject *parent = nullptr);

    // Monotonic seconds (nowSeconds) of the GUI thread's last sign of life
    // (ControlPort::Heartbeat).
    QAtomicInt heartbeat{0};

    static int nowSeconds();

    // The word as this thread would send it now: the clamp withheld while
    // an opening the cycle has not taken or a lost board asks for it. Read
    // once the thread has ended.
    int32_t wordToSend(int32_t word) const { return withholding() ? guard_.withheld(word) : word; }

signals:
    // The board reported an input word different from the last one.
    void sigIOChange();

protected:
    void run() override;

private:
    // Takes the whole frames off the front of the reassembly buffer;
    // returns whether an input report asks for the outputs to be sent.
    bool takeFrames(int32_t outputSnapshot);
    // The output word, whether it is held, and the cycle's guard, as
    // ControlPort last published them.
    void takeShared(int32_t *word, bool *held);
    // Sleeps, waking early when the thread is asked to stop.
    void pause(int ms);
    // Closes the port after the line failed; logs the loss once.
    void loseLine(const QString &reason);
    // An input report at atMs: the board answers, and the activations of
    // the start inputs in it are noted.
    void noteReport(int32_t input, qint64 atMs);
    void setAnswering(bool answering, qint64 sinceMs);
    // Once an iteration: a silent board, the activations the cycle has
    // taken since, an opening it has not taken in time.
    void watchBoardAndOpenings(int32_t outputSnapshot);
    bool withholding() const;
    // The watchdog's hold begins: the board keeps the last word it gets,
    // so that word withholds the clamp.
    void withholdForTheHold();

    QSerialPort *port_;
    QString devicePath_;
    bool lineUp_ = false;
    uint8_t buffer_[1024];
    int fill_ = 0;
    int iterations_ = 0;

    // The cycle's description as this iteration read it, and the board and
    // the openings as this thread sees them (monotonic ms).
    OpeningGuard guard_;
    int32_t lastInput_ = 0;
    qint64 lastReportAt_ = 0;
    bool answering_ = false;
    // The silence (or the line's loss) was told; since when it lasts.
    bool silenceTold_ = false;
    qint64 silentSince_ = 0;
    // The first report since the board was lost, until the cycle has taken
    // it (-1 none).
    qint64 awaitingCycleFrom_ = -1;
    // Activations of start inputs the cycle has not taken: the earliest (or
    // a time before it) and the latest; -1 none.
    qint64 untakenSince_ = -1;
    qint64 latestActivation_ = -1;
    // Withheld here for the openings up to stallUpTo_ (from stallFrom_),
    // which the cycle did not take in time; told once it changes the word.
    bool stallHold_ = false;
    qint64 stallUpTo_ = 0;
    qint64 stallFrom_ = 0;
    bool stallTold_ = false;
    bool sentAny_ = false;
    uint16_t lastSent_ = 0;
};

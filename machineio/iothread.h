#pragma once
// The only code that talks to the I/O board after start-up: reads the
// board's replies, publishes the input word, re-sends the output word, polls
// the board every iteration, and holds all traffic while the GUI thread has
// given no sign of life for more than 10 seconds. A line that fails or
// disappears is closed and opened again once a second.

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

signals:
    // The board reported an input word different from the last one.
    void sigIOChange();

protected:
    void run() override;

private:
    // Takes the whole frames off the front of the reassembly buffer;
    // returns whether an input report asks for the outputs to be sent.
    bool takeFrames(int32_t outputSnapshot);
    // Sleeps, waking early when the thread is asked to stop.
    void pause(int ms);
    // Closes the port after the line failed; logs the loss once.
    void loseLine(const QString &reason);

    QSerialPort *port_;
    QString devicePath_;
    bool lineUp_ = false;
    uint8_t buffer_[1024];
    int fill_ = 0;
    int iterations_ = 0;
};

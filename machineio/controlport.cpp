#include "machineio/controlport.h"

#include "app/appglobals.h"
#include "app/params/sysparams.h"
#include "machineio/ioboardlink.h"
#include "machineio/iothread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSerialPort>
#include <QThread>

#include <utility>

ControlPort *g_controlPort = nullptr;
int32_t g_sharedOutputWord = 0;
int32_t g_sharedInputWord = 0;
int32_t g_sharedInputRises = 0;
int32_t g_sharedInputFalls = 0;
int32_t g_signalledOutputWord = 0;
bool g_input1Released = false;

namespace {

constexpr int kChannels = 10;

bool bitOf(int32_t word, int bit)
{
    return (word >> bit) & 1;
}

bool idleLevel(int output)
{
    return g_liveParams->outputInitialState[output] != 0;
}

// Input 9 has no inversion entry.
bool inverted(int input)
{
    return input < 9 && g_liveParams->inputInvert[input] != 0;
}

bool standardMachine()
{
    return g_liveParams->machineType != 1 && g_liveParams->machineType != 2;
}

} // namespace

bool publishInputWord(int32_t input)
{
    QMutexLocker lock(g_ioMutex);
    const int32_t previous = g_sharedInputWord;
    g_sharedInputWord = input;
    g_sharedInputRises |= input & ~previous;
    g_sharedInputFalls |= previous & ~input;
    return input != previous;
}

ControlPort::ControlPort()
    : QObject(nullptr)
{
    port = openIOBoardPort();
    ResetOutputs();
    {
        QMutexLocker lock(g_ioMutex);
        g_sharedOutputWord = outputWord;
        g_sharedInputRises = g_sharedInputFalls = 0;
    }
    if (outputWord != g_signalledOutputWord) {
        g_signalledOutputWord = outputWord;
        emit sigIOChange();
    }
}

ControlPort::~ControlPort()
{
    if (ioThread) {
        ioThread->requestInterruption();
        ioThread->wait();
        delete ioThread;
    }
    delete port;
}

void ControlPort::setBit(int bit, bool level)
{
    if (level)
        outputWord |= (1 << bit);
    else
        outputWord &= ~(1 << bit);
}

void ControlPort::SetOutput(int index, bool active)
{
    if (index < 0 || index >= kChannels)
        return;
    const bool level = active != idleLevel(index);
    // The spare output channel doubles the output it is set to follow.
    if (g_liveParams->spareOutputFunction == index + 1)
        setBit(3, level);
    setBit(index, level);
}

void ControlPort::ApplyOutputs()
{
    {
        QMutexLocker lock(g_ioMutex);
        g_sharedOutputWord = outputWord;
    }
    if (outputWord != g_signalledOutputWord) {
        g_signalledOutputWord = outputWord;
        emit sigIOChange();
    }
}

void ControlPort::ResetOutputs()
{
    for (int i = 0; i < kChannels; ++i)
        setBit(i, idleLevel(i));
    const int k = g_liveParams->spareOutputFunction;
    if (k >= 1 && k <= kChannels)
        setBit(3, idleLevel(k - 1));
}

bool ControlPort::GetIO(bool isOutput, int index) const
{
    if (index < 0 || index >= kChannels)
        return false;
    if (isOutput)
        return bitOf(outputWord, index);
    return bitOf(inputWord, index) != inverted(index);
}

bool ControlPort::CheckInputEdge(int index)
{
    if (index < 0 || index >= kChannels)
        return false;
    int32_t rises;
    int32_t falls;
    {
        QMutexLocker lock(g_ioMutex);
        inputWord = g_sharedInputWord;
        rises = std::exchange(g_sharedInputRises, 0);
        falls = std::exchange(g_sharedInputFalls, 0);
    }
    // The spare input channel (bit 3) stands in for input 0, 1 or 2.
    const int spare = g_liveParams->spareInputFunction;
    if (spare >= 1 && spare <= 3) {
        const int bit = spare - 1;
        for (int32_t *word : {&inputWord, &rises, &falls})
            *word = bitOf(*word, 3) ? (*word | (1 << bit)) : (*word & ~(1 << bit));
    }
    for (int i = 0; i < kChannels; ++i) {
        if (bitOf(inverted(i) ? falls : rises, i))
            m_activations |= 1 << i;
    }
    if (bitOf(inverted(1) ? rises : falls, 1))
        m_releases |= 1 << 1;

    const bool raw = bitOf(inputWord, index);
    const bool edge = (raw != lastInputLevel[index] && raw != inverted(index)) || bitOf(m_activations, index);
    m_activations &= ~(1 << index);

    // Opening the safety door on a standard machine ends the alarm.
    if (standardMachine()) {
        const bool door = bitOf(inputWord, 1);
        if ((door != lastInputLevel[1] && door == inverted(1)) || bitOf(m_releases, 1)) {
            m_releases = 0;
            const bool idle = idleLevel(2);
            // The alarm is on while output 2 is away from its idle level.
            if (bitOf(outputWord, 2) != idle) {
                setBit(2, idle);
                if (g_liveParams->spareOutputFunction == 3)
                    setBit(3, idle);
            }
            ApplyOutputs();
            g_input1Released = true;
        }
    } else {
        m_releases = 0;
    }

    lastInputLevel[index] = raw;
    return edge;
}

void ControlPort::Heartbeat()
{
    if (ioThread)
        ioThread->heartbeat.storeRelaxed(IOThread::nowSeconds());
}

void ControlPort::StartIOThread(QObject *runReceiver)
{
    if (ioThread) {
        qWarning() << "io board: the I/O thread runs already";
        return;
    }
    ioThread = new IOThread(port);
    if (port)
        port->moveToThread(ioThread);
    // By name: the receiver's Run() is the detection pass of the main loop.
    if (!runReceiver)
        qWarning() << "io board: no receiver for input changes; the main loop sees them on its timer only";
    else if (!connect(ioThread, SIGNAL(sigIOChange()), runReceiver, SLOT(Run())))
        qWarning() << "io board:" << runReceiver->metaObject()->className()
                   << "has no Run() slot; the main loop sees input changes on its timer only";
    ioThread->start(QThread::InheritPriority);
}

void ControlPort::stopIOThread()
{
    if (ioThread) {
        ioThread->requestInterruption();
        ioThread->wait();
    }
    // The thread hands the port back when it ends.
    if (!port || !port->isOpen() || port->thread() != QThread::currentThread())
        return;
    if (!sendIOBoardFrame(port, IOBoard::kSetOutputs, uint16_t(outputWord)) || !port->waitForBytesWritten(500))
        if (port->bytesToWrite() > 0)
            qWarning().noquote() << "io board: the last output word could not be sent:" << port->errorString();
}

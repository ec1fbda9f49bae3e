/*
 * Passes input and output words between the I/O thread and the ControlPort object, through shared
 * globals guarded by g_ioMutex. Sampled inputs are published as a current word, latched edges and
 * a queue of timed changes; takeSamples moves that queue into a history from which edges and hold
 * times are worked out. Output changes collect in outputWord and are shared only by ApplyOutputs.
 * StartIOThread gives the serial port to the thread, and stopIOThread ends the thread before it
 * sends the last word itself.
 */
#include "machineio/controlport.h"

#include "app/appglobals.h"
#include "app/monotonic.h"
#include "app/params/sysparams.h"
#include "machineio/ioboardlink.h"
#include "machineio/iothread.h"
#include "machineio/openingguard.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSerialPort>
#include <QThread>

#include <utility>

#include <termios.h>

ControlPort *g_controlPort = nullptr;
int32_t g_sharedOutputWord = 0;
int32_t g_sharedInputWord = 0;
// Edges latched since CheckInputEdge last took them, one bit per input, so that a pulse shorter
// than the time between two checks is not lost.
int32_t g_sharedInputRises = 0;
int32_t g_sharedInputFalls = 0;
qint64 g_sharedInputSampledAt = 0;
bool g_sharedOutputHeld = false;
QVector<ControlPort::Sample> g_sharedInputChanges;
int32_t g_sharedFirstEcho = -1;
int32_t g_signalledOutputWord = 0;
bool g_input1Released = false;

namespace {

constexpr int kChannels = 10;
// Changes the I/O thread keeps for a GUI thread that does not take them
// (a flapping input sampled every few ms fills this in a second or more).
constexpr int kMaxSharedChanges = 512;
// The history a debounce can look back on.
constexpr int kMaxHistory = 1024;
constexpr qint64 kHistoryMs = 60000;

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

bool publishInputWord(int32_t input, qint64 atMs)
{
    if (atMs < 0)
        atMs = monotonicMs();
    QMutexLocker lock(g_ioMutex);
    const int32_t previous = g_sharedInputWord;
    g_sharedInputWord = input;
    // From 0011 to 0110, bit 2 enters the rises and bit 0 the falls; bits already latched stay.
    g_sharedInputRises |= input & ~previous;
    g_sharedInputFalls |= previous & ~input;
    // Set for an unchanged word too, since CheckInputHeld measures an unbroken hold up to this
    // time.
    g_sharedInputSampledAt = atMs;
    if (input == previous)
        return false;
    // The latches above still tell the edges of changes dropped here.
    if (g_sharedInputChanges.size() >= kMaxSharedChanges)
        g_sharedInputChanges.removeFirst();
    g_sharedInputChanges.append({atMs, input});
    return true;
}

void publishOutputEcho(int32_t echo)
{
    QMutexLocker lock(g_ioMutex);
    if (g_sharedFirstEcho < 0)
        g_sharedFirstEcho = echo & 0x3FF;
}

ControlPort::ControlPort()
    : QObject(nullptr)
{
    for (int i = 0; i < kChannels; ++i)
        m_activationAt[i] = m_edgeAt[i] = -1;
    port = openIOBoardPort();
    ResetOutputs();
    {
        QMutexLocker lock(g_ioMutex);
        g_sharedOutputWord = outputWord;
        g_sharedInputRises = g_sharedInputFalls = 0;
        g_sharedInputChanges.clear();
        g_sharedInputChanges.reserve(kMaxSharedChanges);
        m_historyBase = g_sharedInputWord;
        // Inputs are known once this port's board has reported them.
        g_sharedInputSampledAt = 0;
        g_sharedOutputHeld = false;
        g_sharedFirstEcho = -1;
        g_sharedOpeningGuard = OpeningGuard();
        g_sharedBoardAnswering = false;
        m_sampledAt = 0;
    }
    if (outputWord != g_signalledOutputWord) {
        g_signalledOutputWord = outputWord;
        emit sigIOChange();
    }
}

ControlPort::~ControlPort()
{
    // The thread works with port, so it must have ended before port is deleted.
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
    // With an idle level of 1, active gives 0 and inactive gives 1.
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
    // This has to follow the loop, which gave bit 3 its own idle level: with the function set to
    // 3, bit 3 takes that of output 2.
    if (k >= 1 && k <= kChannels)
        setBit(3, idleLevel(k - 1));
}

// Outputs come back as the raw level, inputs as active or not, from the word the last
// CheckInputEdge read.
bool ControlPort::GetIO(bool isOutput, int index) const
{
    if (index < 0 || index >= kChannels)
        return false;
    if (isOutput)
        return bitOf(outputWord, index);
    return bitOf(inputWord, index) != inverted(index);
}

// A call takes the latched edges of all inputs and puts the activations by in m_activations, where
// each waits for the call with its own index. One input's check therefore cannot swallow another's
// edge.
bool ControlPort::CheckInputEdge(int index)
{
    if (index < 0 || index >= kChannels)
        return false;
    int32_t rises;
    int32_t falls;
    {
        QMutexLocker lock(g_ioMutex);
        takeSamples();
        inputWord = g_sharedInputWord;
        rises = std::exchange(g_sharedInputRises, 0);
        falls = std::exchange(g_sharedInputFalls, 0);
    }
    for (int32_t *word : {&inputWord, &rises, &falls})
        *word = withSpareInput(*word);
    for (int i = 0; i < kChannels; ++i) {
        if (bitOf(inverted(i) ? falls : rises, i))
            m_activations |= 1 << i;
    }
    if (bitOf(inverted(1) ? rises : falls, 1))
        m_releases |= 1 << 1;

    const bool raw = bitOf(inputWord, index);
    // The level comparison finds a change that still stands, the latch also one that has come and
    // gone since. An inverted input is active at 0, hence the test against inverted.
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
    // publishOpeningGuard uses this time as the point up to which the input's edges have been
    // looked at.
    m_edgesSeenAt[index] = m_sampledAt;
    if (edge) {
        // An edge from a level change the history does not hold counts from
        // the latest report.
        m_edgeAt[index] = m_activationAt[index] >= 0 ? m_activationAt[index] : m_sampledAt;
        // Freed so that takeSamples can note the next activation; it keeps the first one while a
        // time is set.
        m_activationAt[index] = -1;
    }
    return edge;
}

int32_t ControlPort::withSpareInput(int32_t word)
{
    // The spare input channel (bit 3) stands in for input 0, 1 or 2.
    const int spare = g_liveParams->spareInputFunction;
    if (spare < 1 || spare > 3)
        return word;
    const int bit = spare - 1;
    // The spare replaces the input's own bit, at 0 as well as at 1: with function 2, 1000 becomes
    // 1010 and 0010 becomes 0000.
    return bitOf(word, 3) ? (word | (1 << bit)) : (word & ~(1 << bit));
}

bool ControlPort::activeIn(int32_t word, int index) const
{
    return bitOf(withSpareInput(word), index) != inverted(index);
}

// The caller holds g_ioMutex. The queued changes move into m_history, so that they can be searched
// after the lock is released.
void ControlPort::takeSamples()
{
    m_sampledAt = g_sharedInputSampledAt;
    m_firstEcho = g_sharedFirstEcho;
    for (const Sample &s : qAsConst(g_sharedInputChanges)) {
        const int32_t before = m_history.isEmpty() ? m_historyBase : m_history.constLast().word;
        for (int i = 0; i < kChannels; ++i)
            if (m_activationAt[i] < 0 && activeIn(s.word, i) && !activeIn(before, i))
                m_activationAt[i] = s.atMs;
        m_history.append(s);
    }
    g_sharedInputChanges.clear();
    // Length goes first, then age, though the age test spares the newest entry. Of 1030 entries at
    // least 6 go, and the word of the last one dropped becomes the base from which wordAt and the
    // next comparison start.
    int drop = qMax(0, m_history.size() - kMaxHistory);
    while (drop < m_history.size() - 1 && m_history.at(drop).atMs < m_sampledAt - kHistoryMs)
        ++drop;
    if (drop > 0) {
        m_historyBase = m_history.at(drop - 1).word;
        m_history.remove(0, drop);
    }
}

// Relies on the history being in time order. With changes at 100 and 200, a time of 150 gives the
// first word and 200 the second; a time before both gives the base.
int32_t ControlPort::wordAt(qint64 atMs) const
{
    int32_t word = m_historyBase;
    for (const Sample &s : m_history) {
        if (s.atMs > atMs)
            break;
        word = s.word;
    }
    return word;
}

bool ControlPort::echoedActive(int index) const
{
    if (m_firstEcho < 0 || index < 0 || index >= kChannels)
        return false;
    return bitOf(m_firstEcho, index) != idleLevel(index);
}

qint64 ControlPort::InputEdgeTime(int index) const
{
    return index >= 0 && index < kChannels ? m_edgeAt[index] : -1;
}

// Looks only at the history and leaves the latched edges to CheckInputEdge. Held means one
// unbroken activation of at least holdMs, Open one that is still running and too short so far,
// Released neither.
InputHold ControlPort::CheckInputHeld(int index, qint64 sinceMs, int holdMs, int *leftMs)
{
    if (index < 0 || index >= kChannels)
        return InputHold::Released;
    {
        QMutexLocker lock(g_ioMutex);
        takeSamples();
    }
    if (sinceMs < 0)
        sinceMs = m_sampledAt;
    // Every activation from sinceMs on counts: one that lasted the whole
    // time is enough, whatever came before or after it.
    qint64 runStart = activeIn(wordAt(sinceMs), index) ? sinceMs : -1;
    for (const Sample &s : qAsConst(m_history)) {
        if (s.atMs <= sinceMs)
            continue;
        const bool active = activeIn(s.word, index);
        if (active && runStart < 0) {
            runStart = s.atMs;
        } else if (!active && runStart >= 0) {
            // Activated at 1010 and released at 1070 is 60 ms, enough for a holdMs of 50 although
            // the input is off again.
            if (s.atMs - runStart >= holdMs)
                return InputHold::Held;
            runStart = -1;
        }
    }
    if (runStart < 0)
        return InputHold::Released;
    // Counted up to the latest report, not the clock, so silence from the board adds nothing. With
    // 30 of 50 ms seen, leftMs becomes 20.
    const qint64 seen = m_sampledAt - runStart;
    if (seen >= holdMs)
        return InputHold::Held;
    if (leftMs)
        *leftMs = int(holdMs - seen);
    return InputHold::Open;
}

void ControlPort::Heartbeat()
{
    if (ioThread)
        ioThread->heartbeat.storeRelaxed(IOThread::nowSeconds());
}

void ControlPort::holdOutputWord(bool held)
{
    QMutexLocker lock(g_ioMutex);
    g_sharedOutputHeld = held;
}

bool ControlPort::StartIOThread(QObject *context, std::function<void()> onChange)
{
    if (ioThread) {
        qWarning() << "io board: the I/O thread runs already";
        return false;
    }
    // The port changes threads before the thread starts, and from then until the thread ends it
    // belongs to that thread.
    ioThread = new IOThread(port);
    if (port)
        port->moveToThread(ioThread);
    // The queued connection runs onChange in context's thread, and connecting before the start
    // misses no early signal.
    const bool connected = context && onChange
                           && connect(ioThread, &IOThread::sigIOChange, context, std::move(onChange),
                                      Qt::QueuedConnection);
    if (!connected)
        qCritical() << "io board: input changes reach no receiver; the cycle sees them on its 100 ms pass only";
    ioThread->start(QThread::InheritPriority);
    return connected;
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
    // The thread may have left frames unsent, one of them with an older
    // word; everything goes out before the program ends, this word last, and
    // the driver is drained so that an exit cannot drop it.
    // What the thread withheld for an opening nobody took stays withheld.
    const int32_t last = ioThread ? ioThread->wordToSend(outputWord) : outputWord;
    if (last != outputWord)
        qWarning().noquote() << QStringLiteral("io board: the last word keeps the clamp withheld (0x%1): an opening "
                                               "the cycle has not taken, or the board not watched")
                                    .arg(uint(last) & 0x3FFu, 3, 16, QLatin1Char('0'));
    bool sent = sendIOBoardFrame(port, IOBoard::kSetOutputs, uint16_t(last));
    QElapsedTimer waited;
    waited.start();
    // One second covers all rounds together: after 300 ms the next wait gets at most 700.
    while (sent && port->bytesToWrite() > 0 && waited.elapsed() < 1000)
        sent = port->waitForBytesWritten(int(1000 - waited.elapsed()));
    sent = sent && port->bytesToWrite() == 0 && ::tcdrain(int(port->handle())) == 0;
    if (!sent)
        qWarning().noquote() << "io board: the last output word could not be sent:" << port->errorString();
}

void ControlPort::publishOpeningGuard(int cycleStarts, bool applies, qint64 undecidedSince)
{
    OpeningGuard guard;
    guard.applies = applies;
    const int spare = g_liveParams->spareInputFunction;
    qint64 seen = m_sampledAt;
    for (int pos = 0; pos < kChannels; ++pos) {
        if (!bitOf(cycleStarts, pos))
            continue;
        // The spare channel (bit 3) is the input it stands in for.
        guard.startBit[guard.starts] = spare >= 1 && spare <= 3 && pos == spare - 1 ? 3 : pos;
        guard.startActiveHigh[guard.starts] = !inverted(pos);
        ++guard.starts;
        // The input checked longest ago sets the limit: samples up to 500 with checks at 500 and
        // 480 give 480.
        seen = qMin(seen, m_edgesSeenAt[pos]);
    }
    // Output 0 active is the clamp withheld; the spare output may double it.
    guard.clampBits = 1 | (g_liveParams->spareOutputFunction == 1 ? 1 << 3 : 0);
    // With idle level 0, withheld means 1, so the clamp bits are set; with idle level 1 they are
    // 0.
    guard.clampWithheldLevels = idleLevel(0) ? 0 : guard.clampBits;
    // An edge undecided since 450 pulls a limit of 480 back to 449.
    guard.decidedUpTo = undecidedSince >= 0 ? qMin(seen, undecidedSince - 1) : seen;
    guard.publishedAt = monotonicMs();
    bool answering;
    qint64 answeringSince;
    {
        QMutexLocker lock(g_ioMutex);
        g_sharedOpeningGuard = guard;
        answering = g_sharedBoardAnswering;
        answeringSince = g_sharedBoardAnsweringSince;
    }
    // Samples taken before the board began answering do not count as watching it.
    const bool watched = answering && m_sampledAt >= answeringSince;
    if (watched != m_boardWatched) {
        m_boardWatched = watched;
        emit boardWatchChanged(watched);
    }
}

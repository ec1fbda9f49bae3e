#pragma once
// The machine's ten inputs and ten outputs as the rest of the monitor sees
// them. Logical requests (output 2 active) become electrical levels through
// the per-output idle level; inputs read as active through the per-input
// inversion. Everything here runs in the GUI thread; the I/O thread sees
// only the two shared words, exchanged under g_ioMutex.

#include "machineio/machineport.h"

#include <QObject>
#include <QVector>

#include <cstdint>
#include <functional>

class IOThread;
class QSerialPort;

class ControlPort : public QObject, public MachinePort
{
    Q_OBJECT
public:
    // Opens the I/O board's port and puts every output to its idle level.
    ControlPort();
    // Stops the I/O thread and closes the port. The monitor keeps its one
    // ControlPort for the whole run; tests make several.
    ~ControlPort() override;

    // Sets output index (0..9) active or idle in the output word; nothing
    // reaches the board before ApplyOutputs.
    void SetOutput(int index, bool active) override;
    // Publishes the output word to the I/O thread; signals when it changed.
    void ApplyOutputs() override;
    // Every output to its idle level (not applied).
    void ResetOutputs() override;
    // Output: its level bit. Input: true while it is active.
    bool GetIO(bool isOutput, int index) const override;
    // Takes over the newest input word and the edges the I/O thread latched;
    // true when input index became active since the last call for it, even
    // if it is inactive again by now. Each edge is reported once.
    bool CheckInputEdge(int index) override;
    // The debounce judged on the I/O thread's samples and their times, so
    // that a pass run late neither loses an opening nor takes a glitch.
    qint64 InputEdgeTime(int index) const override;
    InputHold CheckInputHeld(int index, qint64 sinceMs, int holdMs, int *leftMs) override;
    // The GUI thread's sign of life for the I/O thread's watchdog.
    void Heartbeat() override;
    // A board report has been taken over since this port was made.
    bool inputsKnown() const override { return m_sampledAt > 0; }
    bool echoedActive(int index) const override;
    void holdOutputWord(bool held) override;
    // Hands the I/O thread what it needs to withhold the clamp by itself
    // (machineio/openingguard.h): the start inputs as raw bits, the clamp
    // bits at their withheld levels, and up to when the cycle has taken
    // every activation of a start input.
    void publishOpeningGuard(int cycleStarts, bool applies, qint64 undecidedSince) override;
    // The monitor watches the machine: the board reports its inputs and the
    // cycle has taken a report since the board was last lost (never before
    // its first report). Updated as the cycle publishes.
    bool boardWatched() const { return m_boardWatched; }
    // Starts the I/O thread; every input change it reports runs onChange,
    // queued into the thread of context (the cycle's pass in the monitor).
    // False, logged as an error, when no receiver could be connected: the
    // cycle then sees input changes only on its 100 ms pass.
    bool StartIOThread(QObject *context, std::function<void()> onChange);
    template <typename Receiver>
    bool StartIOThread(Receiver *receiver, void (Receiver::*onChange)())
    {
        return StartIOThread(static_cast<QObject *>(receiver), [receiver, onChange] { (receiver->*onChange)(); });
    }
    // At the end of the program: the I/O thread stops, then the output word
    // in force is sent to the board once more and waited for, since the
    // board keeps the last word it was sent. The port stays open.
    void stopIOThread() override;

    // Raw level of each input at the last CheckInputEdge call for it.
    bool lastInputLevel[10] = {};
    // Bit i: electrical level of output i. Bits 10..31 stay 1.
    int32_t outputWord = -1;
    // The input word as CheckInputEdge last took it over (after the spare
    // input substitution).
    int32_t inputWord = 0;
    IOThread *ioThread = nullptr;
    QSerialPort *port = nullptr;

signals:
    // The published output word changed.
    void sigIOChange();
    // boardWatched() changed.
    void boardWatchChanged(bool watched);

public:
    // One change of the board's input word, at the I/O thread's monotonic
    // time.
    struct Sample {
        qint64 atMs;
        int32_t word;
    };

private:
    void setBit(int bit, bool level);
    // Takes the I/O thread's changes into the history; call with g_ioMutex
    // held.
    void takeSamples();
    // A raw input word with the spare channel (bit 3) standing in for the
    // input it is set to replace.
    static int32_t withSpareInput(int32_t word);
    // Input index active in a raw word (spare channel and inversion applied).
    bool activeIn(int32_t word, int index) const;
    // The raw word in force at a time, as far as the history reaches.
    int32_t wordAt(qint64 atMs) const;
    // Bit i: input i became active (m_activations) or the safety door went
    // inactive (bit 1 of m_releases) since the last call that reported it.
    int32_t m_activations = 0;
    int32_t m_releases = 0;
    // Recent changes, oldest first, and the word before the first of them.
    QVector<Sample> m_history;
    int32_t m_historyBase = 0;
    // The I/O thread's time of its latest report.
    qint64 m_sampledAt = 0;
    // The outputs echoed by the board's first report (-1 before it).
    int32_t m_firstEcho = -1;
    // Start of input i's first activation not yet reported by
    // CheckInputEdge, and of the one the last edge reported (-1: none).
    qint64 m_activationAt[10];
    qint64 m_edgeAt[10];
    // The I/O thread's time of the latest report when CheckInputEdge last
    // reported input i's edges: every activation up to it has been seen.
    qint64 m_edgesSeenAt[10] = {};
    bool m_boardWatched = false;
};

extern ControlPort *g_controlPort;

// Exchanged between ControlPort and IOThread under g_ioMutex.
extern int32_t g_sharedOutputWord;
extern int32_t g_sharedInputWord;
// Raw input bits that went high (rises) or low (falls) since ControlPort
// last took them.
extern int32_t g_sharedInputRises;
extern int32_t g_sharedInputFalls;
// The I/O thread's time of its latest report, and the changes of the input
// word since ControlPort last took them (the oldest are dropped when it has
// not taken them for long).
extern qint64 g_sharedInputSampledAt;
// Set while the board is to keep the word it has: the I/O thread sends it
// none.
extern bool g_sharedOutputHeld;
extern QVector<ControlPort::Sample> g_sharedInputChanges;
// The outputs (ten bits) the board's first report since ControlPort was
// made echoed, -1 before it: what the board kept from before.
extern int32_t g_sharedFirstEcho;
// The I/O thread's side: the outputs a report echoes; only the first is
// kept. Published before the report's input word, so that inputs known
// means the echo is known too.
void publishOutputEcho(int32_t echo);
// The I/O thread's side: the board's input word becomes the shared one and
// its edges are latched, so a pulse that comes and goes before the main
// loop looks is still seen; each change is kept with the time of the report
// (monotonic ms; -1 for now). True when the word changed.
bool publishInputWord(int32_t input, qint64 atMs = -1);
// The output word last signalled by ControlPort (GUI thread only).
extern int32_t g_signalledOutputWord;
// Set when the safety door (input 1) is released on a standard machine;
// cleared by the main loop at each cycle start (GUI thread only).
extern bool g_input1Released;

#pragma once
// The machine's inputs and outputs as the detection cycle drives them. The
// board link (ControlPort) is the one in the monitor; tests put a recording
// stand-in in its place.

#include <QtGlobal>

// How an input fared over its debounce, judged on the board's samples.
enum class InputHold {
    Held,     // an activation stayed active for the whole debounce time
    Released, // every activation since ended sooner
    Open,     // still active, but not yet for the whole time
};

class MachinePort
{
public:
    virtual ~MachinePort() = default;
    // Output index (0..9) active or idle; nothing reaches the machine before
    // ApplyOutputs.
    virtual void SetOutput(int index, bool active) = 0;
    virtual void ApplyOutputs() = 0;
    // Every output to its idle level (not applied).
    virtual void ResetOutputs() = 0;
    // Output: its level bit. Input: true while it is active.
    virtual bool GetIO(bool isOutput, int index) const = 0;
    // True when input index became active since the last call for it.
    virtual bool CheckInputEdge(int index) = 0;
    // When (monotonic ms, the sampling thread's clock) the activation that
    // the last edge of input index reported began; -1 for a port that keeps
    // no sample times.
    virtual qint64 InputEdgeTime(int index) const
    {
        Q_UNUSED(index);
        return -1;
    }
    // Whether input index stayed active for holdMs from its activation at
    // sinceMs on. Open sets *leftMs to the time it still has to stay. A port
    // without sample times can only tell the level now.
    virtual InputHold CheckInputHeld(int index, qint64 sinceMs, int holdMs, int *leftMs)
    {
        Q_UNUSED(sinceMs);
        Q_UNUSED(holdMs);
        Q_UNUSED(leftMs);
        return GetIO(false, index) ? InputHold::Held : InputHold::Released;
    }
    // The cycle's sign of life for the board's watchdog.
    virtual void Heartbeat() = 0;
    // For a board link that withholds the clamp by itself when the cycle
    // does not take an opening in time: the inputs that start a cycle (bit
    // p: position p), whether the clamp is the cycle's to withhold now, and
    // since when (InputEdgeTime's clock) an activation of one of them still
    // waits for its debounce or its cycle (-1 none). Published once the
    // outputs that follow from the inputs taken are applied.
    virtual void publishOpeningGuard(int cycleStarts, bool applies, qint64 undecidedSince)
    {
        Q_UNUSED(cycleStarts);
        Q_UNUSED(applies);
        Q_UNUSED(undecidedSince);
    }
    // The board has reported its inputs since the link was made.
    virtual bool inputsKnown() const { return true; }
    // Output index active in the outputs the board's first report echoed:
    // the word it kept from before the link was made (the last run's).
    // False until that report.
    virtual bool echoedActive(int index) const
    {
        Q_UNUSED(index);
        return false;
    }
    // While held the board is sent no output word and keeps the last one it
    // got: at start-up, until the cycle has seen whether the mould is open.
    virtual void holdOutputWord(bool held) { Q_UNUSED(held); }
    // The link ends: whatever is still unsent goes out, the current output
    // word last.
    virtual void stopIOThread() {}
};

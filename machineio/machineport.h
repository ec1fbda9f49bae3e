#pragma once
// The machine's inputs and outputs as the detection cycle drives them. The
// board link (ControlPort) is the one in the monitor; tests put a recording
// stand-in in its place.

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
    // The cycle's sign of life for the board's watchdog.
    virtual void Heartbeat() = 0;
};

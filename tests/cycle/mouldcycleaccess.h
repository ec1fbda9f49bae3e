/*
 * Writes a cycle's members directly, so a test can start from a given state without running the
 * passes, timers or verdicts that lead there. Both testAccess overloads wrap a cycle in a small
 * object whose setters trigger nothing else.
 */
#pragma once
// The state a test case starts from: what the program never tells the cycle
// directly, set on it as the case needs.

#include "cycle/mouldcycle.h"

class MouldCycleAccess
{
public:
    explicit MouldCycleAccess(MouldCycle &cycle) : c(cycle) {}

    void setShowMode(ShowMode mode) { c.m_showMode = mode; }
    // Both indices wrap to 0..7: camera 8 would land on camera 0, not outside the array.
    void setPictureState(int camera, int group, PictureState state) { c.m_pictureState[camera & 7][group & 7] = state; }
    void setShownDetect(int group) { c.m_shownDetect = group; }
    // A bit per camera: 0b11 makes cameras 0 and 1 due.
    void setPendingCameras(int k, int cameras) { c.m_pendingCameras[k & 1] = cameras; }
    // In seconds, so a delay setting of 3 tenths goes in as 0.3; the group's timer must be started
    // separately.
    void setGroupCountdown(int k, float seconds) { c.m_groupCountdown[k & 7] = seconds; }
    void setDelayAccumulator(int tenths) { c.m_delayAccumulator = tenths; }
    void setManualDetect(int group) { c.m_manualDetect = group; }
    void setManualCaptureRound(bool on) { c.m_manualCaptureRound = on; }
    void setForcedGroup(int group) { c.m_forcedGroup = group; }
    void setForcedInput(int pos) { c.m_forcedInput = pos; }
    void setInputTriggered(int i, bool on) { c.m_inputTriggered[i & 7] = on; }
    void setHeldOpening(int pos) { c.m_heldOpening = pos; }
    void setSafetyDoorTriggered(int on) { c.m_safetyDoorTriggered = on; }
    void setRegionOutput(int slot, bool on)
    {
        // Ten slots cannot be wrapped by a bit mask, so others are ignored.
        if (slot >= 0 && slot < 10)
            c.m_regionOutputs[slot] = on;
    }
    void setRecheckLeft(int k, int left) { c.m_recheckLeft[k & 1] = left; }
    void setAutoRecheck(int on) { c.m_autoRecheck = on; }
    void setRecheckCount(int count) { c.m_recheckCount = count; }
    void setRecheckWaiting(bool on) { c.m_recheckWaiting = on; }
    void setParallelEvaluation(bool on) { c.m_parallelEvaluation = on; }
    void setWhiteBalanceRound(int passes) { c.m_whiteBalanceRound = passes; }
    void setInputTimeoutShown(bool on) { c.m_inputTimeoutShown = on; }
    void setAreaCheckPending(int on) { c.m_areaCheckPending = on; }
    void setRebuildReferences(bool on) { c.m_rebuildReferences = on; }
    void setAutoUpdateGroup(bool on) { c.m_autoUpdateGroup = on; }
    void setCycleTime(int tenths) { c.m_cycleTime = tenths; }
    void clearTemperatures() { c.m_cycleTemperatures.clear(); }

private:
    // Not owned: the cycle must outlive this object, and copies act on the same cycle.
    MouldCycle &c;
};

inline MouldCycleAccess testAccess(MouldCycle &cycle)
{
    return MouldCycleAccess(cycle);
}

inline MouldCycleAccess testAccess(MouldCycle *cycle)
{
    // The pointer is not checked, so it must not be null.
    return MouldCycleAccess(*cycle);
}

#pragma once
// What the I/O thread needs to withhold the clamp by itself when nobody else
// can: the cycle's pass has not taken a mould opening in time (the GUI
// thread stalled), or the board has stopped reporting. The GUI side
// (ControlPort, from the cycle) publishes the description; the I/O thread
// reads it. Both under g_ioMutex. The I/O thread only ever withholds: what
// releases the clamp is always the cycle's own word.

#include <QtGlobal>

#include <cstdint>

struct OpeningGuard {
    // The clamp is the cycle's to withhold now (detecting, not in pulse
    // mode, where output 0 is the NG pulse).
    bool applies = false;
    // The inputs that start a cycle, as raw bits of the board's input word
    // and the level at which each is active.
    int starts = 0;
    int startBit[10] = {};
    bool startActiveHigh[10] = {};
    // The output bits that carry the clamp lock and their levels when it is
    // withheld.
    int32_t clampBits = 0;
    int32_t clampWithheldLevels = 0;
    // Every activation of a start input the I/O thread reported at or
    // before this time (its clock, monotonic ms) has been taken by the
    // cycle: it withholds the clamp itself, or has judged it no opening.
    qint64 decidedUpTo = 0;
    // When the cycle last published (monotonic ms).
    qint64 publishedAt = 0;

    // Bit k: start input k is active in a raw input word.
    int activeStarts(int32_t word) const
    {
        int active = 0;
        for (int k = 0; k < starts; ++k)
            if (((word >> startBit[k]) & 1) == (startActiveHigh[k] ? 1 : 0))
                active |= 1 << k;
        return active;
    }
    int32_t withheld(int32_t word) const { return (word & ~clampBits) | clampWithheldLevels; }
};

// Written by ControlPort, read by the I/O thread.
extern OpeningGuard g_sharedOpeningGuard;
// Written by the I/O thread: the board reports its inputs, and the time of
// its first report since it last was lost (line, silence, watchdog hold).
extern bool g_sharedBoardAnswering;
extern qint64 g_sharedBoardAnsweringSince;

#pragma once
// How a camera view drives its driver: the order in which settings are
// applied after open and after a recovery, and the once-a-second
// connection supervision. The view records the events and re-applies the
// settings; these functions only make the driver calls in their order.

class CameraInterface;
struct SysParams;

// Applies the camera settings of one camera (view order) from the given
// record: trigger off, exposure, gain, contrast, sharpness, gamma, wide
// dynamic range, the reserved option, stop, frame-rate level, start, mirror.
// Stops before the next call as soon as *keepGoing turns false.
void applyCameraSettings(CameraInterface *driver, const SysParams &params, int camera,
                         const bool *keepGoing = nullptr);

struct SupervisionTick {
    int frames = 0;          // frames written during the last period
    bool lost = false;       // the driver reported the connection lost
    bool recovered = false;  // a reconnect succeeded
};

// One supervision period. With no frame while grabbing and *connected
// still set, asks isConnected; a false answer clears *connected and calls
// stopAndClose once. Whenever *connected is clear, asks reconnect; true
// sets it again.
SupervisionTick superviseConnection(CameraInterface *driver, bool grabbing, bool *connected);

// Notices a camera that stays connected but delivers nothing: fed once a
// period with that period's frame count, it turns silent after
// kSilentPeriods periods in a row without a frame while grabbing, and
// turns back at the next frame. Each turn is reported once, so that the
// view can mark its title and log one line per silence.
class FrameSilence
{
public:
    static constexpr int kSilentPeriods = 5;
    enum Change { Unchanged, BecameSilent, Resumed };

    Change tick(int frames, bool grabbing);
    bool silent() const { return m_silent; }
    int quietPeriods() const { return m_quiet; }

private:
    int m_quiet = 0;
    bool m_silent = false;
};

/*
 * Drives a camera driver for its view: one function pushes a settings record into it, one polls
 * the connection, and a counter notices missing frames. The connected flag belongs to the caller
 * and carries the connection state from one period to the next. The frame count in the returned
 * tick is the kind of number FrameSilence::tick expects once a period.
 */
#include "camera/camerasupervision.h"

#include "app/params/sysparams.h"
#include "camera/camerainterface.h"

void applyCameraSettings(CameraInterface *driver, const SysParams &p, int camera, const bool *keepGoing)
{
    if (!driver || camera < 0 || camera >= 8)
        return;
    // Read afresh before each driver call, so a flag that drops during one call prevents the next.
    auto go = [keepGoing] { return !keepGoing || *keepGoing; };
    if (!go()) return;
    driver->setTriggerMode(false);
    if (!go()) return;
    driver->setExposure(p.exposureTime[camera]);
    if (!go()) return;
    driver->setGain(p.gain[camera]);
    if (!go()) return;
    driver->setContrast(p.contrast[camera]);
    if (!go()) return;
    driver->setSharpness(p.sharpness[camera]);
    if (!go()) return;
    driver->setGamma(p.gamma[camera]);
    if (!go()) return;
    driver->setWideDynamicRange(p.autoShading != 0);
    if (!go()) return;
    driver->setReservedOption(p.autoExposure != 0);
    if (!go()) return;
    driver->stopGrab();
    if (!go()) return;
    driver->setFrameRateLevel(p.acquisitionSpeed);
    if (!go()) return;
    driver->startGrab();
    if (!go()) return;
    driver->setMirror(p.mirrorHorizontal[camera] != 0, p.mirrorVertical[camera] != 0);
}

SupervisionTick superviseConnection(CameraInterface *driver, bool grabbing, bool *connected)
{
    SupervisionTick tick;
    if (!driver || !connected)
        return tick;
    const bool anyFrame = driver->framesSince(&tick.frames);
    if (!anyFrame && grabbing && *connected && !driver->isConnected()) {
        *connected = false;
        driver->stopAndClose();
        tick.lost = true;
    }
    // Tried in the same period as the loss, so one tick can report both lost and recovered.
    if (!*connected && driver->reconnect()) {
        *connected = true;
        tick.recovered = true;
    }
    return tick;
}

FrameSilence::Change FrameSilence::tick(int frames, bool grabbing)
{
    if (frames > 0 || !grabbing) {
        // Not grabbing (stopped, or lost and being reconnected) is not a
        // silence of the camera.
        m_quiet = 0;
        if (!m_silent)
            return Unchanged;
        m_silent = false;
        return frames > 0 ? Resumed : Unchanged;
    }
    ++m_quiet;
    // Periods 1 to 4 stay Unchanged, the fifth gives BecameSilent, and later ones are Unchanged
    // because m_silent is set.
    if (m_silent || m_quiet < kSilentPeriods)
        return Unchanged;
    m_silent = true;
    return BecameSilent;
}

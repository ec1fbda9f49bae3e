// The camera view's talk with its driver: frames for the detection cycle,
// camera settings, stream control, loss and reconnect, temperatures.

#include "mainwindow/cammerwidget.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "camera/camerainterface.h"
#include "inspection/cammersingleton.h"
#include "mainwindow/mojuwizard.h"

#include <QDateTime>
#include <QDebug>
#include <QVariant>

#include <cstring>

// Passes frames, settings and measurements between the view and its driver, and keeps the
// connection alive. GrabFrame fills rawFrame and, when the view shows live pictures, displayFrame
// too. The Apply methods send single settings from the live or the working record, and
// ApplyCameraSettings sends the whole live set. TimerFPS watches the stream, notices a lost
// camera, reconnects it and sends the settings again. The grabbing flag tells TimerFPS whether
// frames are to be expected, so it is changed along with each stop and start of the stream.
bool CammerWidget::GrabFrame()
{
    if (!driver || rawFrame.empty())
        return false;
    // The last evaluation's frame, when it was inspected in the raw buffer,
    // is kept for the pictures and templates taken from it later.
    keepInspectedFrame();
    // The driver writes over rawFrame here, so the inspected frame has to be put aside before this
    // call.
    const bool newFrame = driver->grabFrame(rawFrame.data());
    if (newFrame)
        ++framesGrabbed;
    // Stays 0 unless the frame is also copied for display below, so a value other than 0 marks a
    // frame taken for the live view.
    lastFrameTime = 0;
    const bool externalTrigger = g_liveParams && g_liveParams->useExternalTrigger != 0;
    // A view without a session counts as live. With an external trigger the display buffer is not
    // touched here.
    if (!externalTrigger && (!m_editSession || m_editSession->showsLive())) {
        lastFrameTime = QDateTime::currentMSecsSinceEpoch();
        std::memcpy(displayFrame.data(), rawFrame.data(), rawFrame.size());
        update();
    }
    return newFrame;
}

// Null makes the calling setters do nothing. The index is limited to 0 to 7 because callers use it
// unchecked on the record's per-camera arrays.
const SysParams *CammerWidget::settingsRecord(bool working) const
{
    const SysParams *p = working ? g_workingParams : g_liveParams;
    if (!p || cameraIndex < 0 || cameraIndex >= 8)
        return nullptr;
    return p;
}

// `working` selects the working record instead of the live one. This and the setters that follow
// do nothing without a driver, an open camera or a record.
void CammerWidget::ApplyExposure(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setExposure(p->exposureTime[cameraIndex]);
}

void CammerWidget::ApplyGain(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setGain(p->gain[cameraIndex]);
}

void CammerWidget::ApplySharpness(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setSharpness(p->sharpness[cameraIndex]);
}

void CammerWidget::ApplyContrast(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setContrast(p->contrast[cameraIndex]);
}

void CammerWidget::ApplyGamma(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setGamma(p->gamma[cameraIndex]);
}

void CammerWidget::ApplyMirror(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setMirror(p->mirrorHorizontal[cameraIndex] != 0, p->mirrorVertical[cameraIndex] != 0);
}

// Unlike the settings before it, this value is not indexed by camera: one setting serves all of
// them.
void CammerWidget::ApplyWideDynamicRange(bool working)
{
    const SysParams *p = settingsRecord(working);
    if (driver && cameraOpen && p)
        driver->setWideDynamicRange(p->autoShading != 0);
}

void CammerWidget::ApplyTriggerMode(bool on)
{
    if (driver && cameraOpen)
        driver->setTriggerMode(on);
}

void CammerWidget::WhiteBalanceOnce()
{
    if (driver && cameraOpen && colorOutput)
        driver->whiteBalanceOnce();
}

// The driver is handed the working record, so the defaults it reads do not go straight into the
// live one.
void CammerWidget::ReadCameraDefaults()
{
    if (driver && cameraOpen && g_workingParams)
        driver->readDefaults(g_workingParams, cameraIndex);
}

// The frame rate level is set while the stream is stopped. cameraOpen is tested again before the
// start, so a camera closed during the driver calls is not started.
void CammerWidget::RestartGrab()
{
    if (!driver || !cameraOpen || !g_liveParams)
        return;
    grabbing = false;
    driver->stopGrab();
    driver->setFrameRateLevel(g_liveParams->acquisitionSpeed);
    if (cameraOpen) {
        grabbing = true;
        driver->startGrab();
    }
}

void CammerWidget::StopGrab()
{
    if (!driver || !cameraOpen)
        return;
    grabbing = false;
    driver->stopGrab();
}

// Once cameraOpen is false the other methods that test it send nothing more, and a second close
// does nothing.
void CammerWidget::CloseCamera()
{
    if (!driver || !cameraOpen)
        return;
    driver->close();
    cameraOpen = false;
}

// The order of camera/camerasupervision's applyCameraSettings, written out
// here so that the grabbing flag follows the stop and start, and so that
// the views link without the camera library.
void CammerWidget::ApplyCameraSettings()
{
    const SysParams *p = settingsRecord(false);
    if (!driver || !p)
        return;
    const int c = cameraIndex;
    // Tested again before each driver call, so that a camera closed part way through the sequence
    // gets no further commands.
    if (!cameraOpen) return;
    driver->setTriggerMode(false);
    if (!cameraOpen) return;
    driver->setExposure(p->exposureTime[c]);
    if (!cameraOpen) return;
    driver->setGain(p->gain[c]);
    if (!cameraOpen) return;
    driver->setContrast(p->contrast[c]);
    if (!cameraOpen) return;
    driver->setSharpness(p->sharpness[c]);
    if (!cameraOpen) return;
    driver->setGamma(p->gamma[c]);
    if (!cameraOpen) return;
    driver->setWideDynamicRange(p->autoShading != 0);
    if (!cameraOpen) return;
    driver->setReservedOption(p->autoExposure != 0);
    if (!cameraOpen) return;
    // The flag drops before the stop and rises before the start. The frame rate level goes in
    // between, while no stream runs, and mirroring is sent only after the restart.
    grabbing = false;
    driver->stopGrab();
    if (!cameraOpen) return;
    driver->setFrameRateLevel(p->acquisitionSpeed);
    if (!cameraOpen) return;
    grabbing = true;
    driver->startGrab();
    if (!cameraOpen) return;
    driver->setMirror(p->mirrorHorizontal[c] != 0, p->mirrorVertical[c] != 0);
}

// An empty object is returned when there is no open camera as well as when the reply is unusable,
// so a caller cannot tell the two apart.
QJsonObject CammerWidget::QueryTemperature(int group, int region)
{
    if (!driver || !cameraOpen)
        return QJsonObject();
    QJsonObject request;
    request.insert(QStringLiteral("detect"), group);
    request.insert(QStringLiteral("funcNO"), region);
    QVariant reply;
    driver->queryMeasurement(QVariant(request), &reply, 0);
    // Only an object counts; anything else reads as value 0.
    if (reply.userType() != QMetaType::QJsonObject)
        return QJsonObject();
    return reply.toJsonObject();
}

void CammerWidget::UpdateMeasureObjects()
{
    if (!driver || !cameraOpen || !isThermal)
        return;
    // The driver gets a pointer to the live set, so regions still being edited are not part of
    // what is passed.
    driver->setMeasureObjects(QVariant::fromValue<CammerSingleton *>(liveSingleton), 0);
}

void CammerWidget::record(const QString &text)
{
    // The window keeps the operator record; a view without one logs it.
    if (g_mainWindow)
        g_mainWindow->InsertRecord(text);
    else
        qInfo().noquote() << "camera record (no main window):" << text;
}

void CammerWidget::TimerFPS()
{
    if (!driver || !cameraOpen)
        return;
    // One call gives both the rate and whether any frame came since the last time.
    const bool anyFrame = driver->framesSince(&framesPerSecond);
    // A simulated camera makes a frame only when one is taken: silence is its normal state.
    switch (frameSilence.tick(framesPerSecond, grabbing && connected && !isSimulated)) {
    case FrameSilence::BecameSilent:
        qWarning().noquote() << QStringLiteral("camera %1 (%2) has delivered no frame for %3 s")
                                    .arg(QString::number(cameraIndex + 1), QString::fromLocal8Bit(serialNumber),
                                         QString::number(FrameSilence::kSilentPeriods));
        break;
    case FrameSilence::Resumed:
        qInfo().noquote() << QStringLiteral("camera %1 (%2) delivers frames again")
                                 .arg(QString::number(cameraIndex + 1), QString::fromLocal8Bit(serialNumber));
        break;
    case FrameSilence::Unchanged:
        break;
    }
    // The driver is asked about the connection only when no frame came, since an arriving frame is
    // proof enough. As `connected` is false afterwards, this block runs once per loss and the loss
    // is recorded once.
    if (!anyFrame && grabbing && connected) {
        connected = driver->isConnected();
        if (!connected) {
            driver->stopAndClose();
            update();
            RecordLoss(true);
        }
    }
    if (connected)
        return;
    // Tried in the same call that found the loss, then at each further call until it succeeds.
    // cameraOpen is not cleared on a loss here, so the test at the top still lets these attempts
    // through.
    connected = driver->reconnect();
    if (connected) {
        RecordLoss(false);
        // The settings are sent again after a reconnect, which also stops and restarts the stream
        // and sets the grabbing flag.
        ApplyCameraSettings();
    }
}

void CammerWidget::RecordLoss(bool lost)
{
    const QString number = QString::number(cameraIndex + 1);
    const QString serial = QString::fromLocal8Bit(serialNumber);
    if (!lost) {
        // Both values go into one arg() call, which fills the places in a single pass, so a
        // percent sign in the serial number is not taken for a place to fill.
        record(tr("%1号相机%2，重连成功").arg(number, serial));
        return;
    }
    record(messageText(MSG_REC_CAMERA_LOST_COUNT).arg(number, QString::number(lossCount), serial));
    ++lossCount;
}

#include "settings/paramapply.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/paramfields.h"
#include "cycle/mouldcycle.h"
#include "inspection/cammerdetector.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/settingshost.h"
#include "uikit/messagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <cstring>
#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SystemParamDialog", text);
}

void repaintViews(CammerWidget *const *views)
{
    for (int c = 0; c < g_cameraCount && c < 8; ++c)
        if (views[c])
            views[c]->update();
}

void showWarning(QWidget *parent, const QString &text)
{
    Warnbox box(parent);
    box.setText(text);
    box.exec();
}

// The boxes of one form of the step. The paged screen uses the shared ones,
// which stay on top of it; without them (no main window) it gets its own.
class StepBoxes
{
public:
    StepBoxes(QWidget *parent, ApplyForm form) : parent(parent), shared(form == ApplyForm::Paged) {}

    void warn(const QString &text) const
    {
        if (shared && g_msgBox) {
            // A notice left showing would not become modal.
            g_msgBox->hide();
            g_msgBox->setText(text);
            g_msgBox->exec();
        } else {
            showWarning(parent, text);
        }
    }

    bool confirm(const QString &text) const
    {
        if (shared && g_confirmBox) {
            g_confirmBox->setText(text);
            return g_confirmBox->exec() == 1;
        }
        tipbox box(2, parent, 600, 420);
        box.setText(text);
        return box.exec() == 1;
    }

private:
    QWidget *parent;
    bool shared;
};

} // namespace

CameraChanges compareCameraWords(const SysParams &w, const SysParams &l)
{
    CameraChanges c;
    for (int i = 0; i < 8; ++i) {
        c.exposure[i] = w.exposureTime[i] != l.exposureTime[i];
        c.gain[i] = w.gain[i] != l.gain[i];
        c.sharpness[i] = w.sharpness[i] != l.sharpness[i];
        c.contrast[i] = w.contrast[i] != l.contrast[i];
        c.gamma[i] = w.gamma[i] != l.gamma[i];
        c.mirrorHorizontal[i] = w.mirrorHorizontal[i] != l.mirrorHorizontal[i];
        c.mirrorVertical[i] = w.mirrorVertical[i] != l.mirrorVertical[i];
        c.targetDistance[i] = w.targetDistance[i] != l.targetDistance[i];
        c.temperatureRange[i] = w.temperatureRange[i] != l.temperatureRange[i];
        c.colorCamera = c.colorCamera || w.colorCamera[i] != l.colorCamera[i];
        c.cameraEnabled = c.cameraEnabled || w.cameraEnabled[i] != l.cameraEnabled[i];
    }
    c.alignment = w.motionCorrection != l.motionCorrection || w.maxAngle != l.maxAngle;
    return c;
}

bool anyDetectionFunction(const SysParams &p)
{
    return p.defectDetectEnabled || p.spotDetectEnabled || p.whiteAreaEnabled || p.whiteCountEnabled
           || p.blackAreaEnabled || p.similarityEnabled || p.temperatureAlarmEnabled;
}

bool anyOpenedCameraEnabled(const SysParams &p, int cameraCount)
{
    for (int c = 0; c < cameraCount && c < 8; ++c)
        if (p.cameraEnabled[c])
            return true;
    return false;
}

QString paramChangeLog(const SysParams &o, const SysParams &n, ApplyForm form)
{
    return ParamFields::changeLog(o, n, form == ApplyForm::Paged);
}

void deriveApplyWords(SysParams *p, int *sideSelector)
{
    p->machineType = p->machineTypeSelected;
    deriveDetectGroups(p, sideSelector);
    if (p->machineType == 0)
        for (int i = 5; i <= 7; ++i)
            p->outputInitialState[i] = p->ejectorPulseOnProductNg ? 0 : 1;
}

void resetCamerasToLive(const SysParams &w, const SysParams &l, CammerWidget *const *views, int cameraCount,
                        ApplyForm form)
{
    const bool paged = form == ApplyForm::Paged;
    const CameraChanges changed = compareCameraWords(w, l);
    const bool autoExposure = !paged && w.autoExposure != l.autoExposure;
    const bool autoShading = w.autoShading != l.autoShading;
    for (int c = 0; c < cameraCount && c < 8; ++c) {
        CammerWidget *view = views[c];
        if (!view)
            continue;
        if (changed.exposure[c] || autoExposure)
            view->ApplyExposure(false);
        if (changed.gain[c])
            view->ApplyGain(false);
        if (changed.sharpness[c])
            view->ApplySharpness(false);
        if (changed.contrast[c])
            view->ApplyContrast(false);
        if (changed.gamma[c])
            view->ApplyGamma(false);
        if (autoShading)
            view->ApplyWideDynamicRange(false);
        if (!paged && (changed.mirrorHorizontal[c] || changed.mirrorVertical[c]))
            view->ApplyMirror(false);
    }
}

ApplyResult applyWorkingParams(SettingsHost *window, QWidget *boxParent, ApplyForm form)
{
    const bool paged = form == ApplyForm::Paged;
    const StepBoxes boxes(boxParent, form);
    SysParams *W = g_workingParams;
    SysParams *L = g_liveParams;
    CammerWidget *views[8] = {};
    for (int c = 0; window && c < 8; ++c)
        views[c] = window->cameraView(c);
    const int cameras = qBound(0, g_cameraCount, 8);

    // A refused record leaves the cameras as the live record has them, as a
    // decline does: the camera page may have pushed edited values already.
    // The paged screen stays open with the edits after a refusal, so its
    // cameras keep showing them.
    auto refuse = [&](const QString &text) {
        boxes.warn(text);
        if (paged)
            return;
        resetCamerasToLive(*W, *L, views, cameras);
        repaintViews(views);
    };

    // 1, 2. Refusals.
    if (!anyDetectionFunction(*W)) {
        refuse(messageText(MSG_WARN_NO_ALGORITHM_ENABLED));
        return ApplyResult::NoDetectionFunction;
    }
    const CameraChanges changed = compareCameraWords(*W, *L);
    // The paged screen has no camera-enable switches to put right.
    if (!paged && !anyOpenedCameraEnabled(*W, cameras)) {
        refuse(tr("所有相机均未启用，请重新确认要启用的相机"));
        return ApplyResult::NoCameraEnabled;
    }

    // 3. Both records as they stand before anything is copied.
    const SysParams before = *L;
    const SysParams after = *W;
    auto differs = [&](int32_t SysParams::*field) { return before.*field != after.*field; };

    if (std::memcmp(W, L, sizeof(SysParams)) == 0) {
        repaintViews(views);
        return ApplyResult::Unchanged;
    }

    // 5. The question; a decline sets the cameras and the working record back.
    if (!boxes.confirm(messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS))) {
        resetCamerasToLive(*W, *L, views, cameras, form);
        std::memcpy(W, L, sizeof(SysParams));
        repaintViews(views);
        return ApplyResult::Declined;
    }

    // 6 to 8.
    const QString log = paramChangeLog(before, after, form);
    int sideSelector = window ? window->machineCycle()->sideSelector() : 0;
    deriveApplyWords(W, &sideSelector);
    if (window) {
        window->machineCycle()->setSideSelector(sideSelector);
        window->InsertRecord(log);
    } else {
        qInfo().noquote() << "settings applied without a main window:" << log;
    }

    // 9. Whoever reads live words under the I/O lock sees one whole record.
    {
        std::unique_ptr<QMutexLocker> lock;
        if (g_ioMutex)
            lock = std::make_unique<QMutexLocker>(g_ioMutex);
        std::memcpy(L, W, sizeof(SysParams));
    }

    // 10. The record is in force either way; a failed save only means it
    // will not come back after a restart, which the operator must know.
    if (!saveSysParams(L, ParameterManager::instance()->paramQuery)) {
        const QString text = tr("参数保存失败，重启后将恢复原来的参数！");
        qCritical().noquote() << "settings: PARAM.db was not written; the new parameters hold until the next start";
        if (window)
            window->InsertRecord(text);
        boxes.warn(text);
    }

    // 11. Pushes.
    if (differs(&SysParams::useExternalTrigger))
        for (int c = 0; c < cameras; ++c)
            if (views[c])
                views[c]->ApplyTriggerMode(false);
    if (differs(&SysParams::acquisitionSpeed) && window)
        window->ApplyFrameRate();
    if (changed.cameraEnabled && window && !paged)
        window->RefreshCameraPanels();

    const bool relocate = changed.alignment || differs(&SysParams::machineSubMode) || differs(&SysParams::maxOffset);
    const bool stationsChanged = differs(&SysParams::productDetectEnabled)
                                 || differs(&SysParams::syncCavityWithProduct)
                                 || differs(&SysParams::machineSubMode);
    const bool locatorDone = changed.alignment || differs(&SysParams::maxOffset);
    // The copy of one station's regions to the other under
    // syncCavityWithProduct belongs to region editing, which saves the
    // copied set itself; here the references are retrained.
    if (window)
        window->machineCycle()->retrainReferences(relocate, stationsChanged || differs(&SysParams::diffMultiple),
                                         stationsChanged && !locatorDone);

    // 12. Notes on what takes effect only at the next start.
    if (differs(&SysParams::maxTemplateCount) || differs(&SysParams::ngImageKeepCount)
        || differs(&SysParams::okImageKeepCount))
        boxes.warn(messageText(MSG_NOTE_MAX_IMAGES_NEED_RESTART));
    if (differs(&SysParams::ioComPort) || changed.colorCamera || differs(&SysParams::grayChannel)
        || differs(&SysParams::disableLensOptimization))
        boxes.warn(messageText(MSG_NOTE_HARDWARE_CHANGE_RESTART));
    // The groups in use follow a new machine type only after a restart.
    if (after.machineTypeSelected != before.machineType)
        boxes.warn(messageText(MSG_NOTE_PARAMS_NEED_RESTART));

    repaintViews(views);
    return ApplyResult::Applied;
}

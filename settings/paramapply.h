#pragma once
// The apply step of the settings screens: makes the working parameter record
// the one in force. The comparison, the change log and the derived words are
// plain functions over two records; applyWorkingParams runs the whole step
// with its questions, record entry, save and camera pushes.

#include "app/params/sysparams.h"

#include <QString>

class CammerWidget;
class QWidget;
class SettingsHost;

// Which camera words differ between the working and the live record.
struct CameraChanges {
    bool exposure[8] = {};
    bool gain[8] = {};
    bool sharpness[8] = {};
    bool contrast[8] = {};
    bool gamma[8] = {};
    bool mirrorHorizontal[8] = {};
    bool mirrorVertical[8] = {};
    bool targetDistance[8] = {};
    bool temperatureRange[8] = {};
    bool colorCamera = false;     // any slot
    bool cameraEnabled = false;   // any slot
    bool alignment = false;       // motion correction or its largest angle
};

CameraChanges compareCameraWords(const SysParams &working, const SysParams &live);

// At least one of the seven detection functions is on.
bool anyDetectionFunction(const SysParams &p);
// At least one opened camera (slot below cameraCount) is enabled.
bool anyOpenedCameraEnabled(const SysParams &p, int cameraCount);

// The settings dialog or the paged settings screen: they share the step and
// differ in its boxes, checks, log entries and pushes.
enum class ApplyForm { Dialog, Paged };

// The operator-record text of a change: the header, then one entry per
// changed setting, in the current language. Holds no password text. The
// paged screen has no zoom switch but records a change of the colour flags.
QString paramChangeLog(const SysParams &oldParams, const SysParams &newParams, ApplyForm form = ApplyForm::Dialog);

// The words that follow from machine type, sub-mode, product detection and
// semi-automatic mode: the chosen machine type comes into force, the groups
// in use, their trigger inputs and, where the sub-mode decides one, the
// station selector.
void deriveApplyWords(SysParams *p, int *sideSelector);

// Sets the opened cameras back to the live values of the words the camera
// page may have pushed (the decline path). The paged screen pushes neither
// the mirrors nor the automatic-exposure switch, so it sets back neither.
void resetCamerasToLive(const SysParams &working, const SysParams &live,
                        CammerWidget *const *views, int cameraCount,
                        ApplyForm form = ApplyForm::Dialog);

enum class ApplyResult {
    NoDetectionFunction, // refused
    NoCameraEnabled,     // refused
    Unchanged,
    Declined,
    Applied,             // also when the save failed (the operator was told)
};

// The whole step over g_workingParams and g_liveParams, with the main
// window's views and record (none without a window). The dialog form asks in boxes of its own,
// parented to boxParent; the paged form asks in the shared g_confirmBox and
// g_msgBox, has no camera-enable check and leaves the camera panels alone.
ApplyResult applyWorkingParams(SettingsHost *window, QWidget *boxParent, ApplyForm form = ApplyForm::Dialog);

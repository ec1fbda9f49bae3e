#pragma once
// What the machine cycle needs from the program around it: the parameter
// record, the cameras' results, and the things only the window can do (the
// result registers, the NG review screen, the counters). The main window
// implements it; the cycle's tests use a recording stand-in.

struct SysParams;

// The results of a camera's last evaluation, as the verdict reads them.
struct CameraResult {
    bool cameraOk = true;
    bool inspectionOk = true;
    bool temperatureOk = true;
    // Bit s: an NG region of the evaluated group drives output slot s.
    unsigned ngOutputSlots = 0;
};

// A step of retraining a camera's group after a parameter change.
enum class RetrainStep { Locator, AlignReference, Train };

// The operator messages the cycle raises and takes back. The last two wait
// for the operator's confirmation and are never taken back.
enum class CycleMessage { CameraLost, InputTimeout, RecheckLimit, ProductDetectionOff };

class CycleHost
{
public:
    virtual ~CycleHost() = default;

    virtual const SysParams *cycleParams() const = 0;
    virtual int cycleCameraCount() const = 0;
    virtual int cycleGroupCount() const = 0;
    // False when the slot holds no camera.
    virtual bool cameraResult(int camera, int group, CameraResult *result) const = 0;

    // A Modbus result register (150-161 results, 1 the NG stop's role).
    virtual void setResultRegister(int address, int value) = 0;
    // The failing pixels of an NG camera blink.
    virtual void blinkCameraAlarm(int camera) = 0;
    // Every camera's results back to OK.
    virtual void clearResults() = 0;
    virtual void setLamps(int line1, int line0) = 0;
    // False while a screen that edits what the cycle reads is open.
    virtual bool resultDisplayAllowed() const = 0;
    virtual void showResult() = 0;
    // The NG stop: the editing panel opens for the operator (the show mode
    // is ShowNgReview already). What is only shown follows MouldCycle's
    // signals.
    virtual void openReview() = 0;
    // The finished pictures went to the writer (CyclePictures); cavity:
    // the cycle ended, so the counters are written.
    virtual void picturesDone(bool cavity) = 0;
    virtual void detectionStopped() = 0;
    // A machine cycle starts at the input at pos (published, recorded as
    // newCycleRecord does, the skips of the last one forgotten); the cycle's
    // own part follows.
    virtual void startingCycle(int pos) = 0;
    // A new cycle in the day's statistics and the temperature record (also
    // for a manual capture, which is no machine cycle).
    virtual void newCycleRecord() = 0;
    // After a group's evaluation: the temperatures (MouldCycle::
    // cycleTemperatures) to their registers; the report forms.
    virtual void publishTemperatures() = 0;
    virtual void updateReportForms() = 0;
    // The review's re-check input: the re-check as the operator's button
    // gives it (MouldCycle::reviewRecheck, after saving the panel's edits).
    virtual void reviewRecheckAsked() = 0;
    // A re-check that waited for fresh frames was evaluated by a pass.
    virtual void reviewRecheckDone() = 0;
    // Camera c's group g: a new locator, alignment reference or training
    // (nothing for an empty slot). Asked for here, built aside and in force
    // once built; until then referencesPending holds.
    virtual void retrainStep(int camera, int group, RetrainStep step) = 0;
    // Camera c's group g has references asked for or being built: an
    // evaluation of it waits, so that it inspects with the new ones.
    virtual bool referencesPending(int camera, int group) const = 0;
    // Shown or hidden; the input time-out is also written to the record.
    virtual void cycleMessage(CycleMessage message, bool shown) = 0;
    // Camera c's stream stopped delivering within a cycle, so it counts as
    // lost (stalled), or delivers again: the operator record.
    virtual void cameraStalled(int camera, bool stalled) = 0;
};

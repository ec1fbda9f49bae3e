#pragma once
// The window's side of the machine cycle for tests and benches that run the
// cycle on the real board link: one simulated camera whose every evaluation
// is OK, each noted with its time; nothing else is done.

#include "app/monotonic.h"
#include "app/params/sysparams.h"
#include "cycle/mouldcycle.h"

#include <QList>
#include <QPair>

#include <cstring>

// One simulated camera whose every evaluation is OK, each noted with its
// time; the window's side of the cycle does nothing else.
class OkCamera : public CycleHost, public CycleCameras, public GroupEvaluator
{
public:
    SysParams params;
    QList<QPair<qint64, int>> evaluations; // (monotonic ms, group)
    int frames = 0;

    OkCamera() { std::memset(&params, 0, sizeof params); }

    // The time of the first evaluation of group at or after fromMs, -1 none.
    qint64 evaluatedAt(int group, qint64 fromMs) const
    {
        for (const auto &e : evaluations)
            if (e.second == group && e.first >= fromMs)
                return e.first;
        return -1;
    }

    const SysParams *cycleParams() const override { return &params; }
    int cycleCameraCount() const override { return 1; }
    int cycleGroupCount() const override { return 2; }
    bool cameraResult(int camera, int, CameraResult *result) const override
    {
        *result = CameraResult();
        return camera == 0;
    }
    void setResultRegister(int, int) override {}
    void blinkCameraAlarm(int) override {}
    void clearResults() override {}
    void setLamps(int, int) override {}
    bool resultDisplayAllowed() const override { return true; }
    void showResult() override {}
    void openReview() override {}
    void picturesDone(bool) override {}
    void detectionStopped() override {}
    void startingCycle(int) override {}
    void newCycleRecord() override {}
    void publishTemperatures() override {}
    void updateReportForms() override {}
    void reviewRecheckAsked() override {}
    void reviewRecheckDone() override {}
    void retrainStep(int, int, RetrainStep) override {}
    bool referencesPending(int, int) const override { return false; }
    void cycleMessage(CycleMessage, bool) override {}
    void cameraStalled(int, bool) override {}

    bool present(int camera) const override { return camera == 0; }
    void whiteBalanceOnce(int) override {}
    void grabFrame(int) override { ++frames; }
    bool connected(int) const override { return true; }
    int framesGrabbed(int) const override { return frames; }
    bool simulated(int) const override { return true; }
    void loadNextPicture(int) override {}
    bool skipped(int, int) const override { return false; }
    void skip(int, int) override {}
    void forgetSkip(int, int) override {}
    void showCountdown(int) override {}
    void keepRetrainPicture(int, int) override {}

    bool evaluateInOrder(int, int group, CameraResult *result) override
    {
        evaluations << qMakePair(monotonicMs(), group);
        *result = CameraResult();
        return true;
    }
    bool beginAside(int, int, int) override { return true; }
    void startAside(int) override {}
    bool needsCallingThread(int, int, int) override { return true; }
    void prepareAside(int, int, int, bool) override {}
    void evaluateAside(int, int, int) override {}
    CameraResult handOnAside(int, int, int) override { return CameraResult(); }
};

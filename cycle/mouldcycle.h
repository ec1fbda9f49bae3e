#pragma once
// The machine cycle: its passes and timers and its state (run and review
// state, the groups due on each camera, the delays, held openings,
// re-checks, the region outputs of the running cycle, the counters). The
// main window shows it, following the signals below, and answers for the
// cameras; the machine's inputs and outputs go through the given port.

#include "cycle/cyclecameras.h"
#include "cycle/cyclehost.h"
#include "cycle/groupevaluator.h"
#include "cycle/productioncounters.h"
#include "inspection/sidebyside.h"
#include "machineio/machineport.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <functional>
#include <vector>

class QTimer;

// The machine output a region's output slot (0..9) drives; -1 none.
int regionOutputIndex(int slot);

class MouldCycle : public QObject
{
    Q_OBJECT
public:
    explicit MouldCycle(QObject *parent = nullptr);
    ~MouldCycle() override;

    // The board (null: outputs go nowhere, inputs read idle).
    void setPort(MachinePort *port);
    MachinePort *port() const { return m_port; }
    void setHost(CycleHost *host);
    void setCameras(CycleCameras *cameras);
    // How a group's cameras run side by side (task t is the t-th camera
    // evaluated aside). Unset: each on a pool thread, as they come.
    using AsideRunner = std::function<void(const std::vector<SideBySideTask> &, const std::function<void(int)> &)>;
    void setAsideRunner(AsideRunner runner);
    // Output requests and their application, through the port.
    void output(int index, bool active);
    void apply();
    // The timers that end the output pulses and cuts, connected to their
    // slots here.
    void createOutputTimers();

    // Whether an input edge at pos starts a machine cycle.
    bool isCycleStart(int pos) const;
    // The group evaluated for group timer k (the station of machine types 1
    // and 2 picks the first or second station's group).
    int evaluatedGroup(int k) const;

    // Start and stop of detection. Start: every output idle (the ejector cut
    // while clamping kept), results cleared, detecting. Stop: what the stop
    // parameter says for the clamp, then stopped.
    void startDetect();
    void stopDetect();
    // Started again by the operator (the start button, re-sampling while
    // stopped): as startDetect; with the clamp cut after a cavity OK, the
    // clamp withheld until the next verdict.
    void restartDetect();
    // The operator ended the area check after re-sampling (areaCheckPending
    // already cleared): the clamp released unless an opening held meanwhile
    // waits, detecting again, the verdict of the re-sampled evaluation
    // without counting, and every reference rebuilt when its display ends.
    void areaCheckEnded();
    // Stopped: the running delays end, the group's cameras are no longer due.
    void setStopDetect();
    // The program ends: every timer of the cycle stops. An open NG review
    // keeps the clamp withheld and ends as NG: its machine cycle is counted
    // (unless its cavity verdict counted it already; a manual capture is no
    // machine cycle) and its held NG pictures go to the writer. Otherwise
    // detection stops as the operator's stop does. True when a review was
    // open.
    bool endForExit();
    void resetRun();
    // What an NG camera withholds once its evaluation of group g is in: the
    // clamp, the ejector, the alarm, the region outputs of its NG regions.
    void cameraEvaluated(int camera, int group);
    // The verdict of the current group over every camera: result registers,
    // release or withhold, automatic re-check, the NG stop into review,
    // counting once per machine cycle, region pulses. isClearNG: a re-check
    // of NG review, which counts nothing.
    void verdict(bool isClearNG);
    // A mould opening that came while a group delay ran.
    void holdOpening(int pos);
    // A cycle started by the input at pos: every enabled group of every
    // camera is due, the machine's permissions are withheld until the
    // evaluations release them, and the input time-out is armed (not while
    // the area check holds the clamp; a shown time-out is taken back
    // instead).
    void beginCycle(int pos);
    // The triggers of a pass without a running delay: each triggered (or
    // forced) input may start a cycle, arm the cavity work again, and start
    // the delay of each group it triggers (a group without delay is due at
    // once). The opening held during the last cycle counts as triggered.
    void triggerPass();
    // One pass, every 100 ms (runTimer) and at once after an input change:
    // the white balance round, the input edges (lost while a delay runs,
    // except a mould opening, which is held), the frames, a lost camera;
    // then in NG review only its re-check inputs, or an automatic
    // re-check, or the normal work (safety door, manual capture, output 4,
    // the triggers); at last the outputs applied and the heartbeat. A pass
    // inside a pass (a modal box spinning the event loop) only re-arms the
    // timer.
    void pass();
    // Group timer k ticked (also without its timer, as the triggers do for a
    // group without delay): a delay of d tenths ends on the d-th tick, then
    // the group is evaluated on every camera and judged. Inside a running
    // pass only the pass itself may call it.
    void groupTimerUp(int k);
    // The input's debounce ran out: triggered if the board's samples show
    // it active for the whole time, judged again later while they do not
    // reach that far yet.
    void inputSettled(int index);
    // The operator's manual capture of group g, judged by the next pass but
    // not counted. Ignored while stopped; refused (with the message) for
    // the product group while product detection is off.
    void manualCapture(int group);
    // The automatic re-check of the current group on every camera.
    void recheck();
    // The re-check of NG review: the current group again on every camera not
    // skipped, judged without counting. It evaluates frames taken after the
    // request: a simulated camera's picture is taken at once, a streaming
    // camera's next frame is awaited by the passes. True when it was
    // evaluated at once.
    bool reviewRecheck();
    // The operator skips the review's group on every camera: results
    // cleared, the held NG pictures dropped, the verdict without counting.
    void skipAllCameras();
    // ... on one camera: left out of the review's re-checks, its held NG
    // picture dropped; the re-check follows.
    void skipCamera(int camera);

    // A camera is lost: the clamp is withheld and the pass waits longer.
    void cameraLost();
    // A cycle judges only frames delivered after its opening: a streaming
    // camera with none within this bound counts as lost until it delivers.
    static constexpr int kFreshFrameBoundMs = 1000;
    // Milliseconds on a monotonic clock (tests step their own).
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    // Every camera is there again (the message goes once).
    void camerasBack();

    // Group g on the given cameras: one after the other while re-sampling,
    // for a single camera or with parallel evaluation off; otherwise side
    // by side, the results handed on in camera order.
    void evaluateGroup(const QList<int> &cameras, int group, GroupEvaluator &evaluator);

    // The references after a parameter change, for every enabled group of
    // every camera: relocate: a new locator and alignment reference;
    // retrain: trained again, after a new locator when freshLocator.
    void retrainReferences(bool relocate, bool retrain, bool freshLocator);

    // The run and detect states the titles show; a change is signalled.
    void setRunState(int state);
    void setDetectState(int state);

signals:
    void runStateChanged(int state);
    void detectStateChanged(int state);
    // The NG review opened (after CycleHost::openReview) or ended.
    void reviewOpened();
    void reviewClosed();
    // One machine cycle counted (counters already moved); ngCameras[c]:
    // camera c was NG in it.
    void cycleCounted(const QVector<bool> &ngCameras);

public slots:
    // No cycle start within the input time-out: the clamp is withheld.
    void inputTimedOut();

public slots:
    // End of the 2 s result display: the lamps back, the next group is the
    // current one (unless an automatic re-check or another group came in
    // between), and the references rebuilt after re-sampling or the cavity
    // templates retrained after their update.
    void resultShowEnded();
    // Output 4 after the delay of its input (k 0: product signal, 1: the
    // second one).
    void output4DelayEnded(int k);
    // End of the NG pulse, of the clamp cut after OK, of the ejector cut
    // after OK, of the alarm of a temperature NG without stop.
    void ngPulseEnded();
    void clampCutEnded();
    void ejectorCutEnded();
    void alarmEnded();

public:

    // 1 detecting, 2 re-sampling, 3 stopped.
    int runState = 1;
    // 0 monitoring, 1 result shown, 2 NG review, 3 area adjusting.
    int showMode = 0;
    // Shown in the camera titles: 1 delay running, 2 evaluated, 3 waiting.
    int detectState = 3;
    int currentDetect = 0;
    int shownDetect = 0;
    // Station of machine types 1 and 2: 1 first (groups 0, 1), 0 second.
    int sideSelector = 0;

    // Bit c set: camera c still has to evaluate the product ([0]) or the
    // cavity ([1]) group of the running cycle.
    int pendingCameras[2] = {};
    // Remaining delay of each group in seconds.
    float groupCountdown[8] = {};
    // Sum of the delays of the groups started in a row (product, then
    // cavity) on a standard machine.
    int delayAccumulator = 0;
    // Group of a pending manual capture; the group count means none.
    int manualDetect = 0;
    bool manualCaptureRound = false;
    // Group started without its trigger input on the next pass, -1 none.
    int forcedGroup = -1;
    // Input position treated as triggered on the next pass, -1 none.
    int forcedInput = -1;
    bool inputTriggered[8] = {};
    // Input position of a mould opening seen while a group delay ran, -1
    // none: the clamp stays withheld until a cycle of its own inspects it.
    int heldOpening = -1;
    int safetyDoorTriggered = 0;

    // Output slots of the NG regions of the running cycle.
    bool regionOutputs[10] = {};
    // Automatic re-checks left for the product ([0]) and cavity ([1]) group.
    int recheckLeft[2] = {};
    int autoRecheck = 0;
    // Re-checks asked for in the open NG review.
    int recheckCount = 0;
    // A re-check of NG review waits for a frame of every camera taken after
    // it was asked for.
    bool recheckWaiting = false;
    // A re-check of NG review is evaluating: its cycle was counted NG at the
    // stop, so its results must not replace the cycle's in the day's results.
    bool reviewRecheckRound = false;
    bool cycleNgCameras[8] = {};
    // Counted once per machine cycle, at the cavity verdict.
    ProductionCounters counters;
    bool lastCycleNg = false;
    // Result picture state of each camera and group.
    int pictureState[8][8] = {};
    // Temperature values of the last evaluation (two registers each).
    QVector<int> cycleTemperatures;

    // Off: the cameras of a group are evaluated one after the other.
    bool parallelEvaluation = true;
    // Passes since the start or the last camera loss (one white balance
    // about 5 s after either).
    int whiteBalanceRound = 0;
    bool camerasOk = true;
    // Bit c: streaming camera c delivered no frame within the bound after
    // the opening; it counts as lost until a new frame comes.
    unsigned stalledCameras = 0;
    bool inputTimeoutShown = false;
    // Re-sampling: the area check holds the clamp until the operator ends
    // it; then every group's references are rebuilt once.
    int areaCheckPending = 0;
    bool rebuildReferences = false;
    // The cavity templates were updated by the last OK cycle.
    bool autoUpdateGroup = false;

    // Tenths of a second between the last two cycle starts.
    int cycleTime = 0;
    // Start of the last cycle in tenths of a second on the monotonic clock
    // (nowTenths).
    qint64 roundStartTime = 0;
    static qint64 nowTenths();

    QTimer *runTimer = nullptr;
    QTimer *checkInputTimers[8] = {};
    QTimer *groupTimers[8] = {};
    QTimer *inCheckTimer = nullptr;
    QTimer *showTimer = nullptr;
    QTimer *outNgTimer = nullptr;
    QTimer *notAllowCloseTimer = nullptr;
    QTimer *notAllowThimbleTimer = nullptr;
    QTimer *alarmOffTimer = nullptr;
    QTimer *output4Timers[8] = {};

private:
    void runningPass(bool busy);
    void groupTick(int k, bool fromPass);
    // Streaming cameras (bits) with no frame since the cycle's opening.
    unsigned camerasWithoutNewFrame() const;
    // The evaluation of group timer k waits for frames delivered after the
    // opening (the timer ticks on); past the bound the cameras stall.
    bool awaitNewFrames(int k);
    void stallCameras(unsigned cameras);
    void judgeDebounce(int index);
    void recoverStalledCameras();
    qint64 clockMs() const;
    bool recheckFramesFresh() const;
    void completeReviewRecheck();
    // The cycle time since the last start, for a cycle or manual capture.
    void markCycleStart();
    int cameraSlots() const;
    QList<int> allCameras() const;
    // The operator's skips of every camera are forgotten.
    void forgetSkips();
    // The permission at output index again once its cut after OK ends; in
    // pulse mode outputs 0 to pulsed - 1 go idle instead.
    void permissionCutEnded(QTimer *timer, int index, int pulsed);
    void stopIntoReview(int role);
    void temperatureAlarmWithoutStop(bool temperatureNg);
    void pulseRegionOutputs();

    MachinePort *m_port = nullptr;
    CycleHost *m_host = nullptr;
    // The running machine cycle has been counted; the open review came
    // from a manual capture.
    bool m_cycleCounted = false;
    bool m_reviewOfManualCapture = false;
    CycleCameras *m_cameras = nullptr;
    AsideRunner m_asideRunner;
    // A pass (or a group's evaluation from its timer) is running.
    bool m_inPass = false;
    // Frames each camera had grabbed when the waiting re-check was asked.
    int m_recheckFrameMark[8] = {};
    int m_recheckWaitPasses = 0;
    // Frames each camera had grabbed at the last cycle's opening, and when.
    bool m_openingMarked = false;
    int m_openingFrames[8] = {};
    qint64 m_openedAt = 0;
    Clock m_clock;
    // Each input's running debounce: from when (the port's sample clock)
    // and for how long.
    qint64 m_debounceFrom[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int m_debounceMs[8] = {};
};

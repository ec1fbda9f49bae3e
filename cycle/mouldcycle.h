#pragma once
// The machine cycle: its passes and timers and its state (run and review
// state, the groups due on each camera, the delays, held openings,
// re-checks, the region outputs of the running cycle, the counters). The
// main window shows it, following the signals below and its getters, tells
// it what the operator did, and answers for the cameras (their groups'
// evaluations hand their results back); the machine's inputs and outputs
// go through the given port only.

#include "cycle/cyclecameras.h"
#include "cycle/cyclehost.h"
#include "cycle/cyclepictures.h"
#include "cycle/displaystate.h"
#include "cycle/groupevaluator.h"
#include "cycle/productioncounters.h"
#include "inspection/sidebyside.h"
#include "machineio/machineport.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

class MouldCycle;

// Installed as an event filter of the application: a press, a touch or a
// key waits for the verdict of cameras still out, since whatever it opens
// or changes reads the views and records their workers use (as it waited
// when the evaluation held the GUI thread).
class InputAfterVerdict : public QObject
{
public:
    explicit InputAfterVerdict(MouldCycle *cycle, QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MouldCycle *m_cycle;
};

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
    void setHost(CycleHost *host);
    void setCameras(CycleCameras *cameras);
    // Who composes the result pictures and hands them to the writer (null:
    // no pictures are made).
    void setPictures(CyclePictures *pictures);
    // Who evaluates a group's cameras (null: nothing is evaluated).
    void setEvaluator(GroupEvaluator *evaluator);
    // How a group's cameras run side by side (task t is the t-th camera
    // evaluated aside). Unset: each on a pool thread, as they come.
    // The runner is called on a thread of the cycle's own and handed only
    // the cameras that may leave the calling thread; those that must not are
    // evaluated on it before.
    using AsideRunner = std::function<void(const std::vector<SideBySideTask> &, const std::function<void(int)> &)>;
    void setAsideRunner(AsideRunner runner);
    // How long the GUI thread waits for the cameras evaluated aside before
    // it goes on and judges them when they are in (-1: until they are in,
    // the default; the window sets kEvaluationWaitMs). While they are out
    // the passes keep the board going: inputs read, an opening held with
    // the clamp withheld, outputs applied, the heartbeat. No frame is
    // grabbed and no other group is evaluated meanwhile.
    static constexpr int kEvaluationWaitMs = 40;
    void setEvaluationWait(int ms) { m_evaluationWaitMs = ms; }
    // Cameras of a group are being evaluated aside.
    bool evaluationRunning() const { return m_running != nullptr; }
    // An evaluation still out is waited for and judged now: before anything
    // the operator or the program does touches what the workers read.
    void settleEvaluation();
    // ... or waited for and dropped: the evaluator is going away.
    void abandonEvaluation();
    // Output requests and their application, through the port. Inside a
    // change of state made as one word (OneWord below) the application waits
    // for the end of that change.
    void output(int index, bool active);
    void apply();
    // The mould may not close (output 0 active, applied).
    void withholdClamp();
    // Start-up: the clamp withheld, and the board keeps the word the last
    // run left it until a pass has seen the board's first report. A mould
    // open by then (a cycle-start input active), or a clamp that report
    // shows withheld (the run before left an opening unjudged, an NG review,
    // or a stop that withholds it), is an opening like any other: the clamp
    // stays withheld until a cycle inspects it on a fresh frame, with
    // detection held until the operator starts it.
    void awaitStartupInputs();
    // The start-up's inputs are not seen yet.
    bool awaitingStartupInputs() const { return m_awaitingInputs; }
    // The passes begin (the first in 5 ms): no manual capture or region
    // output pending, the cycle time counted from now.
    void startPasses();
    // The I/O thread ends: what it left unsent goes out, the current word
    // last (the program's stop).
    void closePort();

    // The cycle's timers, made and connected here: what each one's expiry
    // runs is the slot named beside it. Tests look at them, or run one out
    // early; index picks among the eight of a kind.
    enum class Timer {
        Pass,          // pass()
        InputSettle,   // inputSettled(index)
        GroupDelay,    // groupTimerUp(index)
        InputTimeout,  // inputTimedOut()
        ResultShow,    // resultShowEnded()
        NgPulse,       // ngPulseEnded()
        ClampCut,      // clampCutEnded()
        EjectorCut,    // ejectorCutEnded()
        AlarmOff,      // alarmEnded()
        Output4Delay,  // output4DelayEnded(index)
    };
    QTimer *timer(Timer which, int index = 0) const;
    // Group k's delay counts down (the titles show it).
    bool groupDelayRunning(int k) const;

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
    // The editing panel closed: an area check it held ends as above.
    void endAreaCheck();
    // The area check after re-sampling begins: the clamp stays withheld
    // until the operator ends it, so the input time-out is stopped.
    void areaCheckStarted();
    // The last re-sampled template is in: detecting again with the clamp
    // withheld (not in pulse mode), re-sampling until the area check ends.
    void resamplingEnded();
    // Stopped: the running delays end, the group's cameras are no longer due.
    void setStopDetect();
    // The program ends: every timer of the cycle stops. An open NG review
    // keeps the clamp withheld and ends as NG: its machine cycle is counted
    // (unless its cavity verdict counted it already; a manual capture is no
    // machine cycle) and its held NG pictures go to the writer. Otherwise
    // detection stops as the operator's stop does, except that an opening
    // not yet judged keeps the clamp withheld (nobody inspects it once the
    // program is gone; the board keeps the last word it is sent).
    enum class ExitEnd { Stopped, OpeningHeld, ReviewEnded };
    ExitEnd endForExit();
    // A mould opening is seen and its cycle not yet judged: its delays,
    // evaluations or automatic re-checks are due, an opening waits (held
    // during a cycle, seen at start-up, or still in its debounce), the area
    // check after re-sampling holds it, or the start-up's inputs are not
    // seen yet.
    bool openingUnjudged() const;
    void resetRun();
    // What an NG camera withholds once its evaluation of group g is in: the
    // clamp, the ejector, the alarm, the region outputs of its NG regions
    // (not applied).
    void cameraEvaluated(int camera, int group, const CameraResult &result);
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
    // the group is evaluated on every camera and judged, once its cameras
    // have frames taken after the opening and none has references of the
    // group still being rebuilt (until then the timer ticks on and the
    // clamp stays withheld). Inside a running pass only the pass itself may
    // call it.
    void groupTimerUp(int k);
    // The input's debounce ran out: triggered if the board's samples show
    // it active for the whole time, judged again later while they do not
    // reach that far yet.
    void inputSettled(int index);
    // The operator's manual capture of group g, judged by the next pass but
    // not counted. Ignored while stopped; refused (with the message) for
    // the product group while product detection is off.
    void manualCapture(int group);
    // The re-check of NG review: the current group again on every camera not
    // skipped, judged without counting. It evaluates frames taken after the
    // request: a simulated camera's picture is taken at once, a streaming
    // camera's next frame is awaited by the passes, as are references being
    // rebuilt for the group. True when it was evaluated at once.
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
    // by side, the results handed on in camera order. A camera is no longer
    // due once its evaluation begins (side by side) or once its result is
    // in (one after the other); as its results come back an NG one
    // withholds what it must (not while re-sampling) and the outputs are
    // applied.
    // then follows once every result is handed on (at once, or when the
    // cameras evaluated aside are in; see setEvaluationWait). True when that
    // happened before the return.
    bool evaluateGroup(const QList<int> &cameras, int group, GroupEvaluator &evaluator,
                       std::function<void()> then = {});
    // ... by the evaluator set.
    bool evaluateCameras(const QList<int> &cameras, int group, std::function<void()> then = {});

    // The references after a parameter change, for every enabled group of
    // every camera: relocate: a new locator and alignment reference;
    // retrain: trained again, after a new locator when freshLocator. The
    // host builds them aside; evaluations wait for them.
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
    // The board's inputs or outputs changed: a pass at once.
    void inputChanged();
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
    // What the screens, the settings and the tests see of the cycle, and the
    // few things they tell it.

    // 1 detecting, 2 re-sampling, 3 stopped.
    int runState() const { return m_runState; }
    // What the main screen shows. The verdicts and the review decide it; the
    // window says when the editing panel opens and closes.
    ShowMode showMode() const { return m_showMode; }
    // The editing panel opened on the regions (area adjusting, NG picture
    // browsing, the area check after re-sampling), or closed outside review.
    void editingPanelOpened();
    void editingPanelClosed();
    // Re-sampling the templates begins: back to monitoring.
    void resamplingStarted();
    // Shown in the camera titles: 1 delay running, 2 evaluated, 3 waiting.
    int detectState() const { return m_detectState; }
    // The group in work, and the one whose result is shown.
    int currentDetect() const { return m_currentDetect; }
    void setCurrentDetect(int group) { m_currentDetect = group; }
    int shownDetect() const { return m_shownDetect; }
    // Station of machine types 1 and 2: 1 first (groups 0, 1), 0 second.
    int sideSelector() const { return m_sideSelector; }
    void setSideSelector(int side) { m_sideSelector = side; }

    // Bit c set: camera c still has to evaluate the product (k 0) or the
    // cavity (k 1) group of the running cycle.
    int pendingCameras(int k) const { return m_pendingCameras[k & 1]; }
    // Remaining delay of group k in seconds.
    float groupCountdown(int k) const { return m_groupCountdown[k & 7]; }
    // Sum of the delays of the groups started in a row (product, then
    // cavity) on a standard machine.
    int delayAccumulator() const { return m_delayAccumulator; }
    // Group of a pending manual capture; the group count means none.
    int manualDetect() const { return m_manualDetect; }
    // The evaluation running is a manual capture's (no machine cycle).
    bool manualCaptureRound() const { return m_manualCaptureRound; }
    // Group started without its trigger input on the next pass, -1 none.
    int forcedGroup() const { return m_forcedGroup; }
    // Input position treated as triggered on the next pass, -1 none.
    int forcedInput() const { return m_forcedInput; }
    // Input i triggered (its debounce passed), for the next pass.
    bool inputTriggered(int i) const { return m_inputTriggered[i & 7]; }
    // Input position of a mould opening seen while a group delay ran, -1
    // none: the clamp stays withheld until a cycle of its own inspects it.
    int heldOpening() const { return m_heldOpening; }
    // The safety door's evaluation is running.
    int safetyDoorTriggered() const { return m_safetyDoorTriggered; }

    // Output slot s (0..9) of an NG region of the running cycle.
    bool regionOutput(int slot) const { return slot >= 0 && slot < 10 && m_regionOutputs[slot]; }
    // Automatic re-checks left for the product (k 0) and cavity (k 1) group.
    int recheckLeft(int k) const { return m_recheckLeft[k & 1]; }
    int autoRecheck() const { return m_autoRecheck; }
    // Re-checks asked for in the open NG review.
    int recheckCount() const { return m_recheckCount; }
    // A re-check of NG review waits for a frame of every camera taken after
    // it was asked for.
    bool recheckWaiting() const { return m_recheckWaiting; }
    // A re-check of NG review is evaluating: its cycle was counted NG at the
    // stop, so its results must not replace the cycle's in the day's results.
    bool reviewRecheckRound() const { return m_reviewRecheckRound; }
    // Counted once per machine cycle, at the cavity verdict; the window
    // loads them from count.txt and clears them.
    const ProductionCounters &counters() const { return m_counters; }
    void setCounters(const ProductionCounters &counters) { m_counters = counters; }
    bool lastCycleNg() const { return m_lastCycleNg; }
    // Result picture state of camera c and group g.
    PictureState pictureState(int c, int g) const { return m_pictureState[c & 7][g & 7]; }
    // In the review, the NG frame of camera c became a template of the
    // current group: its held picture says so.
    void ngFrameAddedAsTemplate(int camera);
    // The picture of camera c and group g got the text of its state written
    // on it (the review's action, or the re-check's OK mark): it moves on.
    void pictureMarked(int camera, int group);
    // Temperature values of the last evaluation (two registers each).
    const QVector<int> &cycleTemperatures() const { return m_cycleTemperatures; }
    void addTemperature(int value) { m_cycleTemperatures.append(value); }

    // Off: the cameras of a group are evaluated one after the other.
    bool parallelEvaluation() const { return m_parallelEvaluation; }
    // Passes since the start or the last camera loss (one white balance
    // about 5 s after either).
    int whiteBalanceRound() const { return m_whiteBalanceRound; }
    bool camerasOk() const { return m_camerasOk; }
    // Bit c: streaming camera c delivered no frame within the bound after
    // the opening; it counts as lost until a new frame comes.
    unsigned stalledCameras() const { return m_stalledCameras; }
    bool inputTimeoutShown() const { return m_inputTimeoutShown; }
    // Re-sampling: the area check holds the clamp until the operator ends
    // it; then every group's references are rebuilt once.
    int areaCheckPending() const { return m_areaCheckPending; }
    bool rebuildReferences() const { return m_rebuildReferences; }
    // The cavity templates were updated by the last OK cycle.
    bool autoUpdateGroup() const { return m_autoUpdateGroup; }

    // A group's evaluation waits for the references being rebuilt on one of
    // its cameras (its delay over, the clamp withheld).
    bool awaitingReferences() const;

    // Tenths of a second between the last two cycle starts.
    int cycleTime() const { return m_cycleTime; }
    // Start of the last cycle in tenths of a second on the monotonic clock
    // (nowTenths).
    qint64 roundStartTime() const { return m_roundStartTime; }
    static qint64 nowTenths();

private:
    // Tests set up the state a case starts from through it.
    friend class MouldCycleAccess;

    // A change of state that sets several outputs reaches the board as the
    // one word they make together: the I/O thread may send any applied word,
    // so a step between (every output idle before the clamp is withheld
    // again) would be a word the machine acts on. Nested changes apply once,
    // when the outermost one ends. Nothing inside may wait: an evaluation's
    // withholds go out as they come.
    class OneWord
    {
    public:
        explicit OneWord(MouldCycle &cycle);
        ~OneWord();
        OneWord(const OneWord &) = delete;
        OneWord &operator=(const OneWord &) = delete;

    private:
        MouldCycle &m_cycle;
    };
    int m_oneWordDepth = 0;
    bool m_oneWordApply = false;

    // How a group's verdict went, for its pictures: judged false when the
    // area check decided nothing.
    struct Judged {
        bool judged = false;
        int role = 0;
        bool ng = false;
    };
    // The verdict up to what the machine sees (registers, outputs, the
    // review, counting, the pulses), and its pictures after that.
    Judged judge(bool isClearNG);
    void verdictPictures(const Judged &judged);

    // The state behind the getters above; the cameras NG in the running
    // machine cycle.
    int m_runState = 1;
    ShowMode m_showMode = ShowMonitoring;
    int m_detectState = 3;
    int m_currentDetect = 0;
    int m_shownDetect = 0;
    int m_sideSelector = 0;
    int m_pendingCameras[2] = {};
    float m_groupCountdown[8] = {};
    int m_delayAccumulator = 0;
    int m_manualDetect = 0;
    bool m_manualCaptureRound = false;
    int m_forcedGroup = -1;
    int m_forcedInput = -1;
    bool m_inputTriggered[8] = {};
    int m_heldOpening = -1;
    int m_safetyDoorTriggered = 0;
    bool m_regionOutputs[10] = {};
    int m_recheckLeft[2] = {};
    int m_autoRecheck = 0;
    int m_recheckCount = 0;
    bool m_recheckWaiting = false;
    bool m_reviewRecheckRound = false;
    bool m_cycleNgCameras[8] = {};
    ProductionCounters m_counters;
    bool m_lastCycleNg = false;
    PictureState m_pictureState[8][8] = {};
    QVector<int> m_cycleTemperatures;
    bool m_parallelEvaluation = true;
    int m_whiteBalanceRound = 0;
    bool m_camerasOk = true;
    unsigned m_stalledCameras = 0;
    bool m_inputTimeoutShown = false;
    int m_areaCheckPending = 0;
    bool m_rebuildReferences = false;
    bool m_autoUpdateGroup = false;
    int m_cycleTime = 0;
    qint64 m_roundStartTime = 0;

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

    void runningPass(bool busy);
    // The first pass that has the board's inputs: a mould open at start-up,
    // or a clamp the board kept withheld from the run before, becomes a held
    // opening, then the board gets its words.
    void takeStartupInputs();
    // Camera c no longer has to evaluate group g in this cycle.
    void noLongerDue(int camera, int group);
    // manualCapture: the tick is the operator's manual capture.
    void groupTick(int k, bool fromPass, bool manualCapture = false);
    // Streaming cameras (bits) with no frame since the cycle's opening.
    unsigned camerasWithoutNewFrame() const;
    // The evaluation of group timer k waits for frames delivered after the
    // opening (the timer ticks on); past the bound the cameras stall.
    bool awaitNewFrames(int k);
    // A present camera's references of group g are still being rebuilt.
    bool referencesPending(int group) const;
    // The evaluation of group timer k waits for them (the timer ticks on),
    // and for the groups of the timers before it that wait for theirs, so
    // that the groups are judged in their order.
    bool awaitReferences(int k);
    void stallCameras(unsigned cameras);
    void judgeDebounce(int index);
    // Tells the port which inputs start a cycle, whether the clamp is the
    // cycle's to withhold, and which activations it has not taken yet (in
    // their debounce, or triggered and waiting for their cycle), so that
    // the board link withholds the clamp for an opening the cycle does not
    // take in time. Called once the outputs that follow are applied.
    void publishOpeningGuard();
    void recoverStalledCameras();
    qint64 clockMs() const;
    bool recheckFramesFresh() const;
    // True when it was judged before the return; tellHost: the host hears
    // of it (reviewRecheckDone) even then.
    bool completeReviewRecheck(bool tellHost);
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
    // The group's result pictures (keepNg: no automatic re-check is left,
    // so an NG picture is kept), and their hand-off to the writer.
    void resultPictures(int role, bool keepNg);
    void handOffPictures(bool cavity);

    MachinePort *m_port = nullptr;
    CycleHost *m_host = nullptr;
    // The running machine cycle has been counted; the open review came
    // from a manual capture.
    bool m_cycleCounted = false;
    bool m_reviewOfManualCapture = false;
    CycleCameras *m_cameras = nullptr;
    CyclePictures *m_pictures = nullptr;
    GroupEvaluator *m_evaluator = nullptr;
    AsideRunner m_asideRunner;
    int m_evaluationWaitMs = -1;
    // The cameras of a group evaluated aside, until their results are
    // handed on.
    struct RunningEvaluation;
    std::unique_ptr<RunningEvaluation> m_running;
    quint64 m_evaluationSerial = 0;
    // Their results, and what follows, on the GUI thread.
    void evaluationIn(quint64 serial);
    void handOnRunning();
    // The group of timer k evaluated and judged (the rest of groupTick).
    void groupJudged(int k, bool manualCapture);
    // A pass (or a group's evaluation from its timer) is running.
    bool m_inPass = false;
    bool m_awaitingInputs = false;
    // Frames each camera had grabbed when the waiting re-check was asked.
    int m_recheckFrameMark[8] = {};
    int m_recheckWaitPasses = 0;
    // Frames each camera had grabbed at the last cycle's opening, and when.
    bool m_openingMarked = false;
    int m_openingFrames[8] = {};
    qint64 m_openedAt = 0;
    Clock m_clock;
    // When group timer k's evaluation began to wait for references, -1 not
    // waiting.
    qint64 m_referencesAwaitedSince[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Each input's running debounce: from when (the port's sample clock)
    // and for how long.
    qint64 m_debounceFrom[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int m_debounceMs[8] = {};
};

/*
 * Wires the cycle's timers, passes its output requests to the port, and runs a group's evaluation
 * across cameras. An evaluation goes either camera by camera on the calling thread, or aside: a
 * thread works through the tasks while cameras tied to the calling thread are evaluated here. A
 * run that outlasts the wait stays in m_running until its results are handed on or it is
 * abandoned, so at most one exists. Results are handed on in camera order on the calling thread,
 * then the evaluator is told the group is finished, and last the caller's continuation runs.
 */
#include "cycle/mouldcycle.h"
#include "cycle/runningevaluation.h"

#include "app/camerapool.h"
#include "app/params/sysparams.h"

#include "app/monotonic.h"

#include <QDebug>
#include <QEvent>
#include <QTimer>

#include <optional>
#include <utility>

MouldCycle::MouldCycle(QObject *parent)
    : QObject(parent)
{
    // Takes a member function or a lambda alike; with this as parent and context, the timers and
    // their connections end with the cycle.
    const auto make = [this](auto slot) {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    runTimer = make(&MouldCycle::pass);
    // A pass has to arm the next one itself. Timers without this setting repeat until stopped,
    // which the group delays need, since they count ticks.
    runTimer->setSingleShot(true);
    inCheckTimer = make(&MouldCycle::inputTimedOut);
    showTimer = make(&MouldCycle::resultShowEnded);
    outNgTimer = make(&MouldCycle::ngPulseEnded);
    notAllowCloseTimer = make(&MouldCycle::clampCutEnded);
    notAllowThimbleTimer = make(&MouldCycle::ejectorCutEnded);
    alarmOffTimer = make(&MouldCycle::alarmEnded);
    alarmOffTimer->setSingleShot(true);
    for (int k = 0; k < 8; ++k) {
        checkInputTimers[k] = make([this, k] { inputSettled(k); });
        groupTimers[k] = make([this, k] { groupTimerUp(k); });
        output4Timers[k] = make([this, k] { output4DelayEnded(k); });
    }
}

MouldCycle::~MouldCycle()
{
    // The workers read the evaluator: its owner drops them first
    // (abandonEvaluation); here they are only waited for.
    if (m_running) {
        // A std::thread destroyed while still joinable ends the program, so the join is needed
        // even after the work is done.
        m_running->done.acquire();
        m_running->thread.join();
    }
}

void MouldCycle::abandonEvaluation()
{
    // The workers read the evaluator's views: they end first.
    if (!m_running)
        return;
    // No result is handed on and the run's continuation is dropped; the evaluator still gets the
    // groupFinished that pairs with its groupStarting.
    std::unique_ptr<RunningEvaluation> run = std::move(m_running);
    run->done.acquire();
    run->thread.join();
    run->evaluator->groupFinished(run->group);
}

void MouldCycle::setPort(MachinePort *port)
{
    m_port = port;
}

void MouldCycle::output(int index, bool active)
{
    if (m_port)
        m_port->SetOutput(index, active);
}

void MouldCycle::apply()
{
    if (m_oneWordDepth > 0) {
        m_oneWordApply = true;
        return;
    }
    if (m_port)
        m_port->ApplyOutputs();
}

MouldCycle::OneWord::OneWord(MouldCycle &cycle)
    : m_cycle(cycle)
{
    ++m_cycle.m_oneWordDepth;
}

MouldCycle::OneWord::~OneWord()
{
    // The depth drops before apply() is called, otherwise apply() would only note the request
    // again. With two nested changes, 2 to 1 sends nothing and 1 to 0 sends one word, if any was
    // asked for.
    if (--m_cycle.m_oneWordDepth > 0 || !m_cycle.m_oneWordApply)
        return;
    m_cycle.m_oneWordApply = false;
    m_cycle.apply();
}

void MouldCycle::setAsideRunner(AsideRunner runner)
{
    m_asideRunner = std::move(runner);
}

void MouldCycle::setHost(CycleHost *host)
{
    m_host = host;
}

void MouldCycle::setEvaluator(GroupEvaluator *evaluator)
{
    m_evaluator = evaluator;
}

void MouldCycle::withholdClamp()
{
    output(0, true);
    apply();
}

void MouldCycle::awaitStartupInputs()
{
    withholdClamp();
    m_awaitingInputs = true;
    if (m_port)
        m_port->holdOutputWord(true);
}

void MouldCycle::closePort()
{
    if (m_port)
        m_port->stopIOThread();
}

QTimer *MouldCycle::timer(Timer which, int index) const
{
    // An index out of range is clamped, so 9 gives the timer at 7; kinds with a single timer
    // ignore it.
    const int k = qBound(0, index, 7);
    switch (which) {
    case Timer::Pass: return runTimer;
    case Timer::InputSettle: return checkInputTimers[k];
    case Timer::GroupDelay: return groupTimers[k];
    case Timer::InputTimeout: return inCheckTimer;
    case Timer::ResultShow: return showTimer;
    case Timer::NgPulse: return outNgTimer;
    case Timer::ClampCut: return notAllowCloseTimer;
    case Timer::EjectorCut: return notAllowThimbleTimer;
    case Timer::AlarmOff: return alarmOffTimer;
    case Timer::Output4Delay: return output4Timers[k];
    }
    return nullptr;
}

bool MouldCycle::groupDelayRunning(int k) const
{
    return k >= 0 && k < 8 && groupTimers[k]->isActive();
}

void MouldCycle::setRunState(int state)
{
    if (m_runState == state)
        return;
    // Stored before the signal, so that a slot asking the getter sees the new state.
    m_runState = state;
    emit runStateChanged(state);
}

void MouldCycle::setDetectState(int state)
{
    if (m_detectState == state)
        return;
    m_detectState = state;
    emit detectStateChanged(state);
}

InputAfterVerdict::InputAfterVerdict(MouldCycle *cycle, QObject *parent)
    : QObject(parent)
    , m_cycle(cycle)
{
}

bool InputAfterVerdict::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
        // The event is not swallowed: it goes on to its target once the wait is over.
        if (m_cycle->evaluationRunning())
            m_cycle->settleEvaluation();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool MouldCycle::evaluateCameras(const QList<int> &cameras, int group, std::function<void()> then)
{
    if (m_evaluator)
        return evaluateGroup(cameras, group, *m_evaluator, std::move(then));
    // Without an evaluator the continuation still runs, so whatever the caller chained to the
    // evaluation is not lost.
    if (then)
        then();
    return true;
}

void MouldCycle::noLongerDue(int camera, int group)
{
    // Even groups share entry 0 and odd ones entry 1, one bit per camera: group 5 and camera 3
    // clear bit 3 of entry 1.
    if (group >= 0 && group < 8 && camera >= 0 && camera < 8)
        m_pendingCameras[group % 2] &= ~(1 << camera);
}


bool MouldCycle::evaluateGroup(const QList<int> &cameras, int group, GroupEvaluator &evaluator,
                               std::function<void()> then)
{
    settleEvaluation();
    if (m_running) {
        // Asked from inside a camera's evaluation on this thread: the views
        // are still the workers'.
        qWarning().noquote() << QStringLiteral("group %1: not evaluated, group %2 is still being evaluated")
                                    .arg(group)
                                    .arg(m_running->group);
        // The continuation is not kept here, whereas the false returned further down means that it
        // follows later.
        return false;
    }
    evaluator.groupStarting(cameras, group);
    if (m_runState == 2 || cameras.size() < 2 || !m_parallelEvaluation) {
        for (int c : cameras) {
            // Re-sampling takes templates; it judges nothing.
            const bool resampling = m_runState == 2;
            CameraResult result;
            if (!evaluator.evaluateInOrder(c, group, &result))
                continue;
            noLongerDue(c, group);
            if (!resampling)
                cameraEvaluated(c, group, result);
            // Applied after each camera, so an NG withhold does not wait for the cameras still to
            // come.
            apply();
        }
        evaluator.groupFinished(group);
        if (then)
            then();
        return true;
    }
    auto run = std::make_unique<RunningEvaluation>();
    run->evaluator = &evaluator;
    run->cameras = cameras;
    run->group = group;
    run->then = std::move(then);
    // Passes go on while the cameras are out and may change this; the value at the start is kept
    // for judging the results.
    run->safetyDoor = m_safetyDoorTriggered;
    run->serial = ++m_evaluationSerial;
    // Slots index the cameras list and tasks index only what leaves this thread. With cameras 2,
    // 5, 7, slot 1 empty and slot 0 kept here, aside is 0, 2 and task 0 is slot 2, camera 7.
    for (int k = 0; k < cameras.size(); ++k) {
        if (evaluator.beginAside(k, cameras[k], group)) {
            noLongerDue(cameras[k], group);
            run->aside << k;
        }
    }
    evaluator.startAside(group);
    QList<int> here;
    for (int k : run->aside) {
        const bool calling = evaluator.needsCallingThread(k, cameras[k], group);
        evaluator.prepareAside(k, cameras[k], group, calling);
        if (calling) {
            here << k;
            continue;
        }
        SideBySideTask task;
        task.heavy = evaluator.alignsFrames(k, cameras[k], group);
        run->tasks.push_back(task);
        run->taskSlots.push_back(k);
        run->taskCameras.push_back(cameras.at(k));
    }
    RunningEvaluation *r = run.get();
    // Set before the thread starts, so that anything called from here on sees the evaluation
    // running. Moving the pointer leaves the object in place, and r stays valid.
    m_running = std::move(run);
    const AsideRunner runner = m_asideRunner;
    r->thread = std::thread([this, r, runner] {
        const auto evaluate = [r](int t) {
            r->evaluator->evaluateAside(r->taskSlots[size_t(t)], r->taskCameras[size_t(t)], r->group);
        };
        if (!r->tasks.empty()) {
            if (runner)
                runner(r->tasks, evaluate);
            else
                runOnCameraPool(int(r->tasks.size()), [](int) { return false; }, evaluate);
        }
        // The run is still read after this release, so whoever takes it over must join the thread
        // before freeing it.
        r->done.release();
        const quint64 serial = r->serial;
        // Posted even when the wait below succeeds; the serial tells this run from a later one.
        QMetaObject::invokeMethod(this, [this, serial] { evaluationIn(serial); }, Qt::QueuedConnection);
    });
    // A camera whose driver may be asked is evaluated here meanwhile: the
    // drivers answer on this thread only.
    for (int k : here)
        evaluator.evaluateAside(k, cameras[k], group);
    r->hereDone = true;
    // A negative wait blocks until the workers are done. With 40 ms, workers needing 30 are judged
    // before the return; with 70 the semaphore stays untaken for a later acquire.
    const bool in = m_evaluationWaitMs < 0 ? (r->done.acquire(), true) : r->done.tryAcquire(1, m_evaluationWaitMs);
    if (!in) {
        qDebug().noquote() << QStringLiteral("group %1: cameras evaluated aside, judged when they are in").arg(group);
        return false;
    }
    handOnRunning();
    return true;
}

void MouldCycle::settleEvaluation()
{
    if (!m_running)
        return;
    const qint64 from = monotonicMs();
    if (!m_running->hereDone) {
        // Asked from inside the evaluation of a camera on this thread (a
        // driver's event loop): it is handed on when that one returns.
        return;
    }
    m_running->done.acquire();
    qInfo().noquote() << QStringLiteral("group %1: waited %2 ms for the cameras evaluated aside")
                             .arg(m_running->group)
                             .arg(monotonicMs() - from);
    // Outside a pass the verdict counts as one: no pass or group tick may
    // start inside it (a modal box there spins the event loop).
    std::optional<PassGuard> guard;
    if (!m_inPass)
        guard.emplace(m_inPass);
    handOnRunning();
}

void MouldCycle::handOnRunning()
{
    // The caller must have acquired done already. Emptying m_running first lets the continuation
    // start another evaluation without waiting for this one.
    std::unique_ptr<RunningEvaluation> run = std::move(m_running);
    run->thread.join();
    GroupEvaluator &evaluator = *run->evaluator;
    // The results are judged with the door state of their start: begun with 1 and now 0, they see
    // 1, and 0 is put back at the end.
    const int door = std::exchange(m_safetyDoorTriggered, run->safetyDoor);
    m_currentDetect = run->group;
    for (int k : run->aside) {
        const int camera = run->cameras.at(k);
        cameraEvaluated(camera, run->group, evaluator.handOnAside(k, camera, run->group));
        apply();
    }
    evaluator.groupFinished(run->group);
    if (run->then)
        run->then();
    m_safetyDoorTriggered = door;
}

void MouldCycle::retrainReferences(bool relocate, bool retrain, bool freshLocator)
{
    // Workers may still be reading the references about to be replaced.
    settleEvaluation();
    if (!m_host)
        return;
    const SysParams *p = m_host->cycleParams();
    const int cameras = qBound(0, m_host->cycleCameraCount(), 8);
    const int groups = qBound(0, m_host->cycleGroupCount(), 8);
    auto eachGroup = [&](auto step) {
        for (int c = 0; c < cameras; ++c)
            for (int g = 0; g < groups; ++g)
                if (p->detectGroupEnabled[g])
                    step(c, g);
    };
    // Every camera and group gets its locator and alignment reference before the first training
    // step is asked for.
    if (relocate)
        eachGroup([this](int c, int g) {
            m_host->retrainStep(c, g, RetrainStep::Locator);
            m_host->retrainStep(c, g, RetrainStep::AlignReference);
        });
    if (retrain)
        eachGroup([this, freshLocator](int c, int g) {
            if (freshLocator)
                m_host->retrainStep(c, g, RetrainStep::Locator);
            m_host->retrainStep(c, g, RetrainStep::Train);
        });
}

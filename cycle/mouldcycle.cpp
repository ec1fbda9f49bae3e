#include "cycle/mouldcycle.h"

#include "app/camerapool.h"
#include "app/params/sysparams.h"

#include <QTimer>

MouldCycle::MouldCycle(QObject *parent)
    : QObject(parent)
{
    const auto make = [this](auto slot) {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    runTimer = make(&MouldCycle::pass);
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

MouldCycle::~MouldCycle() = default;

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

void MouldCycle::evaluateCameras(const QList<int> &cameras, int group)
{
    if (m_evaluator)
        evaluateGroup(cameras, group, *m_evaluator);
}

void MouldCycle::noLongerDue(int camera, int group)
{
    if (group >= 0 && group < 8 && camera >= 0 && camera < 8)
        m_pendingCameras[group % 2] &= ~(1 << camera);
}

void MouldCycle::evaluateGroup(const QList<int> &cameras, int group, GroupEvaluator &evaluator)
{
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
            apply();
        }
        evaluator.groupFinished(group);
        return;
    }
    QList<int> aside;
    for (int k = 0; k < cameras.size(); ++k) {
        if (evaluator.beginAside(k, cameras[k], group)) {
            noLongerDue(cameras[k], group);
            aside << k;
        }
    }
    evaluator.startAside(group);
    std::vector<SideBySideTask> tasks;
    for (int k : aside) {
        const bool calling = evaluator.needsCallingThread(k, cameras[k], group);
        evaluator.prepareAside(k, cameras[k], group, calling);
        SideBySideTask task;
        task.onCallingThread = calling;
        task.heavy = evaluator.alignsFrames(k, cameras[k], group);
        tasks.push_back(task);
    }
    const auto evaluate = [&evaluator, &cameras, &aside, group](int t) {
        evaluator.evaluateAside(aside[t], cameras[aside[t]], group);
    };
    if (m_asideRunner)
        m_asideRunner(tasks, evaluate);
    else
        runOnCameraPool(int(tasks.size()), [&tasks](int t) { return tasks[size_t(t)].onCallingThread; }, evaluate);
    for (int k : aside) {
        cameraEvaluated(cameras[k], group, evaluator.handOnAside(k, cameras[k], group));
        apply();
    }
    evaluator.groupFinished(group);
}

void MouldCycle::retrainReferences(bool relocate, bool retrain, bool freshLocator)
{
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

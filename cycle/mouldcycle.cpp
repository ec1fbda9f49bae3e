#include "cycle/mouldcycle.h"

#include "app/camerapool.h"
#include "app/params/sysparams.h"

#include <QTimer>

MouldCycle::MouldCycle(QObject *parent)
    : QObject(parent)
{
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
    if (m_port)
        m_port->ApplyOutputs();
}

void MouldCycle::setAsideRunner(AsideRunner runner)
{
    m_asideRunner = std::move(runner);
}

void MouldCycle::setHost(CycleHost *host)
{
    m_host = host;
}

void MouldCycle::createOutputTimers()
{
    outNgTimer = new QTimer(this);
    connect(outNgTimer, &QTimer::timeout, this, &MouldCycle::ngPulseEnded);
    notAllowCloseTimer = new QTimer(this);
    connect(notAllowCloseTimer, &QTimer::timeout, this, &MouldCycle::clampCutEnded);
    notAllowThimbleTimer = new QTimer(this);
    connect(notAllowThimbleTimer, &QTimer::timeout, this, &MouldCycle::ejectorCutEnded);
    alarmOffTimer = new QTimer(this);
    alarmOffTimer->setSingleShot(true);
    connect(alarmOffTimer, &QTimer::timeout, this, &MouldCycle::alarmEnded);
}

void MouldCycle::setRunState(int state)
{
    if (runState == state)
        return;
    runState = state;
    emit runStateChanged(state);
}

void MouldCycle::setDetectState(int state)
{
    if (detectState == state)
        return;
    detectState = state;
    emit detectStateChanged(state);
}

void MouldCycle::evaluateGroup(const QList<int> &cameras, int group, GroupEvaluator &evaluator)
{
    if (runState == 2 || cameras.size() < 2 || !parallelEvaluation) {
        for (int c : cameras)
            evaluator.evaluateInOrder(c, group);
        return;
    }
    QList<int> aside;
    for (int k = 0; k < cameras.size(); ++k)
        if (evaluator.beginAside(k, cameras[k], group))
            aside << k;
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
    for (int k : aside)
        evaluator.handOnAside(k, cameras[k], group);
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

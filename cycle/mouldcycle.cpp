#include "cycle/mouldcycle.h"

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

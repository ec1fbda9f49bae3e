// The detection pass: a pass every 100 ms (and at once after an input
// change) polls the machine inputs, grabs the newest frames, recognises the
// cycle start and each group's trigger; the group timers count down the
// delays and evaluate each group when its delay is over.

#include "cycle/mouldcycle.h"
#include "cycle/runningevaluation.h"

#include "app/monotonic.h"
#include "app/params/sysparams.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <memory>
#include <optional>

void MouldCycle::evaluationIn(quint64 serial)
{
    if (!m_running || m_running->serial != serial)
        return;
    // Inside a pass (a modal box spinning the event loop there) the results
    // wait for its end, as a group timer does.
    if (m_inPass || !m_running->hereDone) {
        QTimer::singleShot(10, this, [this, serial] { evaluationIn(serial); });
        return;
    }
    m_running->done.acquire();
    PassGuard guard(m_inPass);
    handOnRunning();
}

qint64 MouldCycle::nowTenths()
{
    return monotonicMs() / 100;
}

void MouldCycle::setCameras(CycleCameras *cameras)
{
    m_cameras = cameras;
}

int MouldCycle::cameraSlots() const
{
    return qBound(0, m_host->cycleCameraCount(), 8);
}

void MouldCycle::forgetSkips()
{
    for (int c = 0; c < cameraSlots(); ++c)
        if (m_cameras && m_cameras->present(c))
            m_cameras->forgetSkip(c, -1);
}

QList<int> MouldCycle::allCameras() const
{
    QList<int> cameras;
    for (int c = 0; c < cameraSlots(); ++c)
        cameras << c;
    return cameras;
}

void MouldCycle::markCycleStart()
{
    const qint64 now = nowTenths();
    m_cycleTime = int(now - m_roundStartTime);
    m_roundStartTime = now;
}

void MouldCycle::startPasses()
{
    for (bool &o : m_regionOutputs)
        o = false;
    m_manualDetect = m_host->cycleGroupCount();
    m_manualCaptureRound = false;
    m_cycleTime = 0;
    m_roundStartTime = nowTenths();
    runTimer->start(5);
}

void MouldCycle::inputChanged()
{
    runTimer->start(1);
}

void MouldCycle::pass()
{
    // A modal box or nested event loop inside a pass must not start another
    // pass; the timer brings the next one.
    if (m_inPass) {
        runTimer->start(100);
        return;
    }
    PassGuard guard(m_inPass);
    const SysParams *p = m_host->cycleParams();
    const int type = p->machineType;
    const int cameras = cameraSlots();

    // One white balance about 5 s after start or after a camera loss.
    if (++m_whiteBalanceRound == 50)
        for (int c = 0; c < cameras; ++c)
            if (m_cameras->present(c))
                m_cameras->whiteBalanceOnce(c);

    // Cameras still out count as a running delay: an opening meanwhile is
    // held for a cycle of its own.
    bool busy = evaluationRunning();
    for (int k = 0; k < m_host->cycleGroupCount() && k < 8; ++k)
        busy = busy || groupTimers[k]->isActive();
    if (busy)
        m_forcedInput = -1;

    // Input edges, consumed every pass; while busy they are lost, except a
    // mould opening: the machine opened again before this cycle was judged,
    // so the clamp stays withheld until that opening is inspected.
    for (int i = 0; i < 8; ++i) {
        if (!m_port->CheckInputEdge(i))
            continue;
        if (busy) {
            if (m_runState != 3 && m_showMode != ShowNgReview && isCycleStart(i))
                holdOpening(i);
            continue;
        }
        if (p->debounceTime == 0) {
            checkInputTimers[i]->stop();
            m_inputTriggered[i] = true;
            continue;
        }
        // The debounce counts from when the board reported the activation,
        // not from this pass; a debounce still running keeps its start, so
        // every activation since counts.
        if (!checkInputTimers[i]->isActive()) {
            m_debounceFrom[i] = m_port->InputEdgeTime(i);
            m_debounceMs[i] = p->debounceTime * 100;
        }
        checkInputTimers[i]->stop();
        // A port without sample times can only tell the level when the
        // time is over.
        if (m_debounceFrom[i] < 0)
            checkInputTimers[i]->start(m_debounceMs[i]);
        else
            judgeDebounce(i);
    }

    if (m_awaitingInputs && m_port->inputsKnown())
        takeStartupInputs();

    // While cameras are evaluated aside their views are the workers': no
    // frame is grabbed, and the rest of the pass waits for the verdict.
    if (evaluationRunning()) {
        apply();
        publishOpeningGuard();
        runTimer->start(100);
        m_port->Heartbeat();
        return;
    }

    for (int c = 0; c < cameras; ++c)
        if (m_cameras->present(c))
            m_cameras->grabFrame(c);

    recoverStalledCameras();

    // Camera loss stops the pass before anything is evaluated; a stalled
    // stream counts as lost.
    for (int c = 0; c < cameras; ++c) {
        if (m_cameras->present(c) && (!m_cameras->connected(c) || (m_stalledCameras >> c & 1u))) {
            cameraLost();
            publishOpeningGuard();
            return;
        }
    }

    camerasBack();

    if (m_showMode != ShowNgReview)
        m_recheckWaiting = false;
    if (m_showMode == ShowNgReview) {
        // A re-check asked for earlier, once every camera has a frame taken
        // after it.
        if (m_recheckWaiting) {
            if (recheckFramesFresh() && !referencesPending(m_currentDetect)) {
                completeReviewRecheck(true);
            } else if (++m_recheckWaitPasses == 50) {
                qWarning() << "re-check: still waiting for a new frame of every camera or for the references";
            }
        }
        // NG review: only the re-check inputs act.
        const bool in0 = m_port->GetIO(false, 0);
        const bool in3 = m_port->GetIO(false, 3);
        const bool recheck = m_inputTriggered[1] || m_forcedInput == 1
                             || (m_currentDetect > 0 && p->semiAuto && (m_inputTriggered[2] || m_forcedInput == 2));
        if (recheck) {
            m_inputTriggered[0] = m_inputTriggered[1] = false;
            m_forcedInput = -1;
            ++m_recheckCount;
            if (p->recheckCount > 0 && m_recheckCount > p->recheckCount) {
                m_host->cycleMessage(CycleMessage::RecheckLimit, true);
            } else {
                forgetSkips();
                if (type == 2) {
                    if (in0 && !in3)
                        m_sideSelector = 1;
                    else if (in3 && !in0)
                        m_sideSelector = 0;
                }
                m_host->reviewRecheckAsked();
            }
        }
        inCheckTimer->stop();
    } else if (m_autoRecheck && referencesPending(m_currentDetect)) {
        // The automatic re-check waits for references being rebuilt.
        inCheckTimer->stop();
    } else if (m_autoRecheck) {
        const int parity = type == 1 || type == 2 ? m_currentDetect % 2 : m_currentDetect;
        const int pidx = parity > 1 ? 1 : parity;
        if (m_recheckLeft[pidx] > 0) {
            --m_recheckLeft[pidx];
            m_pendingCameras[pidx] = 0;
            if (pidx == 1 && (p->preCutClamp == 0 || m_recheckLeft[1] == 0))
                output(0, true);
            apply();
            if (p->detectGroupEnabled[m_currentDetect]) {
                for (int c = 0; c < cameras; ++c)
                    m_pendingCameras[pidx] |= 1 << c;
                evaluateCameras(allCameras(), m_currentDetect, [this] { verdict(false); });
            } else {
                verdict(false);
            }
        }
        inCheckTimer->stop();
    } else {
        // Safety door trigger: the cavity group at once.
        if (p->safetyDoorTriggersDetect && m_runState != 3 && (m_inputTriggered[1] || m_forcedInput == 1)) {
            m_forcedInput = -1;
            for (int c = 0; c < cameras; ++c) {
                if (!m_cameras->present(c))
                    continue;
                m_cameras->forgetSkip(c, 1);
                m_pictureState[c][1] = PictureWanted;
                if (type == 1 || type == 2) {
                    m_cameras->forgetSkip(c, 3);
                    m_pictureState[c][3] = PictureWanted;
                }
            }
            m_safetyDoorTriggered = 1;
            groupTick(1, true);
            m_safetyDoorTriggered = 0;
        }

        if (evaluationRunning()) {
            // The door's cameras are out: the triggers wait for its verdict.
        } else if (m_runState == 3) {
            // Stopped: only the station selection of a two-colour machine.
            m_inputTriggered[0] = m_inputTriggered[1] = false;
            if (type == 1) {
                if (m_inputTriggered[2] && p->machineSubMode != 1)
                    m_sideSelector = 1;
                if (m_inputTriggered[3] && p->machineSubMode != 0)
                    m_sideSelector = 0;
            }
            m_inputTriggered[2] = m_inputTriggered[3] = false;
            // A manual capture asked for before the stop is dropped, not
            // kept for the first pass after the start.
            m_manualDetect = m_host->cycleGroupCount();
            inCheckTimer->stop();
        } else {
            runningPass(busy);
        }
    }

    apply();
    publishOpeningGuard();
    runTimer->start(100);
    m_port->Heartbeat();
}

void MouldCycle::publishOpeningGuard()
{
    int starts = 0;
    qint64 undecided = -1;
    for (int pos = 0; pos < 8; ++pos) {
        if (!isCycleStart(pos))
            continue;
        starts |= 1 << pos;
        const bool settling = checkInputTimers[pos]->isActive();
        if (!settling && !m_inputTriggered[pos])
            continue;
        qint64 since = settling ? m_debounceFrom[pos] : m_port->InputEdgeTime(pos);
        // A port without sample times: nothing counts as taken.
        if (since < 0)
            since = 0;
        undecided = undecided < 0 ? since : qMin(undecided, since);
    }
    // Stopped (also in NG review) the clamp is the stop's; in pulse mode
    // output 0 is the NG pulse.
    const bool applies = m_runState != 3 && !m_host->cycleParams()->okNgOutputPulses;
    m_port->publishOpeningGuard(starts, applies, undecided);
}

void MouldCycle::takeStartupInputs()
{
    m_awaitingInputs = false;
    const bool pulses = m_host->cycleParams()->okNgOutputPulses;
    int opening = -1;
    for (int pos = 0; pos < 8 && opening < 0; ++pos) {
        if (!isCycleStart(pos) || !m_port->GetIO(false, pos))
            continue;
        // The mould may have stood open since before a crash: its shot was
        // never judged. The edge of the board's first report is this same
        // opening, not one of its own.
        m_port->CheckInputEdge(pos);
        checkInputTimers[pos]->stop();
        m_inputTriggered[pos] = false;
        opening = pos;
        qInfo().noquote() << QStringLiteral("mould open at start-up (input %1): taken as an opening; the clamp stays "
                                            "withheld until it is inspected")
                                 .arg(pos);
    }
    // The board keeps the last word it was sent: a clamp it holds withheld
    // was not released by the run before (an opening it left unjudged, an NG
    // review, a stop that withholds it), and nobody has looked at the mould
    // since. A mould-open signal given as a pulse is gone by now, so the
    // input cannot tell. In pulse mode output 0 was an NG pulse, no lock.
    if (opening < 0 && !pulses && m_port->echoedActive(0)) {
        for (int pos = 0; pos < 8 && opening < 0; ++pos)
            if (isCycleStart(pos))
                opening = pos;
        if (opening >= 0)
            qInfo().noquote() << QStringLiteral("the board kept the clamp withheld from the run before: taken as an "
                                                "opening (input %1); the clamp stays withheld until it is inspected")
                                     .arg(opening);
    }
    if (opening >= 0) {
        m_heldOpening = opening;
        if (!pulses)
            output(0, true);
        apply();
    }
    m_port->holdOutputWord(false);
}

void MouldCycle::runningPass(bool busy)
{
    const SysParams *p = m_host->cycleParams();
    const int type = p->machineType;
    const int groups = m_host->cycleGroupCount();

    // Continuous timed detection: every free pass starts a cycle.
    if (p->continuousTimedDetect && !busy && m_showMode != ShowNgReview)
        m_forcedInput = 0;

    // Manual capture.
    if (m_manualDetect != groups) {
        const int g = m_manualDetect;
        m_manualDetect = groups;
        const bool enabled = (type == 1 || type == 2)
                                 ? (p->detectGroupEnabled[g] || (g + 2 < 8 && p->detectGroupEnabled[g + 2]))
                                 : p->detectGroupEnabled[g];
        if (enabled) {
            m_host->newCycleRecord();
            markCycleStart();
            m_manualCaptureRound = true;
            for (bool &o : m_regionOutputs)
                o = false;
            m_recheckLeft[0] = m_recheckLeft[1] = 0;
            for (int c = 0; c < cameraSlots(); ++c)
                m_pictureState[c][g] = PictureWanted;
            groupTick(g, true, true);
            if (m_showMode == ShowNgReview || evaluationRunning())
                return;
        }
    }

    // Output 4 after its delays.
    if (m_inputTriggered[3] && p->productDetectEnabled) {
        if (p->firstDelay == 0) {
            output(4, true);
            apply();
        } else {
            output4Timers[0]->start(p->firstDelay * 100);
        }
    }
    if (m_inputTriggered[4]) {
        if (p->secondDelay == 0) {
            output(4, true);
            apply();
        } else {
            output4Timers[1]->start(p->secondDelay * 100);
        }
    }

    if (busy)
        return;
    triggerPass();
}

void MouldCycle::groupTimerUp(int k)
{
    groupTick(k, false);
}

void MouldCycle::groupTick(int value, bool fromPass, bool manualCapture)
{
    // A group timer must not evaluate inside a running pass or evaluation
    // (a modal box there spins the event loop); its next tick comes anyway.
    if (m_inPass && !fromPass) {
        runTimer->start(100);
        return;
    }
    // Called by its timer: no pass may start inside this evaluation either.
    std::optional<PassGuard> guard;
    if (!m_inPass)
        guard.emplace(m_inPass);

    const SysParams *p = m_host->cycleParams();
    if (value < 0 || value > 7)
        return;
    const int cameras = cameraSlots();

    // Pre-cut clamp: the permission goes that many tenths before the cavity
    // evaluation.
    if (value == 1 && p->preCutClamp >= 1 && p->preCutClamp <= 99
        && m_groupCountdown[1] * 10 <= float(p->preCutClamp) + 0.01f && !p->okNgOutputPulses) {
        output(0, true);
        apply();
    }

    m_currentDetect = evaluatedGroup(value);

    // A delay of d tenths ends on the d-th tick.
    if (m_groupCountdown[value] > 0.11f) {
        m_groupCountdown[value] -= 0.1f;
        for (int c = 0; c < cameras; ++c)
            if (m_cameras->present(c))
                m_cameras->showCountdown(c);
        return;
    }

    // Another group's cameras are still out: this one follows (its timer
    // ticks on, the clamp stays withheld).
    if (evaluationRunning()) {
        if (!groupTimers[value]->isActive())
            groupTimers[value]->start(100);
        return;
    }
    if (awaitNewFrames(value) || awaitReferences(value))
        return;

    // The evaluation of the group on every camera.
    groupTimers[value]->stop();
    m_cycleTemperatures.clear();
    evaluateCameras(allCameras(), m_currentDetect,
                    [this, value, manualCapture] { groupJudged(value, manualCapture); });
}

void MouldCycle::groupJudged(int value, bool manualCapture)
{
    const SysParams *p = m_host->cycleParams();
    const int cameras = cameraSlots();
    m_host->publishTemperatures();
    bool allOk = true;
    for (int c = 0; c < cameras; ++c) {
        CameraResult r;
        if (m_host->cameraResult(c, m_currentDetect, &r) && !r.cameraOk)
            allOk = false;
    }
    verdict(false);
    m_host->updateReportForms();
    setDetectState(2);

    // Template auto update of the cavity group.
    if (m_showMode != ShowNgReview && allOk && value == 1 && !m_autoRecheck && p->templateAutoUpdate) {
        m_autoUpdateGroup = true;
        for (int c = 0; c < cameras; ++c)
            if (m_cameras->present(c))
                m_cameras->keepRetrainPicture(c, 1);
    }

    // A manual capture that opened the review keeps the machine waiting.
    if (manualCapture && m_showMode == ShowNgReview && !p->okNgOutputPulses) {
        output(0, true);
        if (value == 0 && !p->noEjectorControlInProduct && !p->ejectorPulseOnProductNg)
            output(1, true);
        apply();
    }
}

qint64 MouldCycle::clockMs() const
{
    return m_clock ? m_clock() : monotonicMs();
}

void MouldCycle::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

unsigned MouldCycle::camerasWithoutNewFrame() const
{
    unsigned stale = 0;
    for (int c = 0; c < cameraSlots(); ++c)
        if (m_cameras->present(c) && !m_cameras->simulated(c) && m_cameras->framesGrabbed(c) <= m_openingFrames[c])
            stale |= 1u << c;
    return stale;
}

bool MouldCycle::referencesPending(int group) const
{
    for (int c = 0; c < cameraSlots(); ++c)
        if (m_cameras->present(c) && m_host->referencesPending(c, group))
            return true;
    return false;
}

bool MouldCycle::awaitingReferences() const
{
    for (qint64 since : m_referencesAwaitedSince)
        if (since >= 0)
            return true;
    return false;
}

bool MouldCycle::awaitReferences(int k)
{
    // Re-sampling takes templates; it inspects nothing. The safety door's
    // evaluation is judged in the pass that saw the door, with the
    // references in force.
    if (m_runState == 2 || m_safetyDoorTriggered) {
        m_referencesAwaitedSince[k] = -1;
        return false;
    }
    bool earlierWaits = false;
    for (int j = 0; j < k; ++j)
        earlierWaits = earlierWaits || (m_referencesAwaitedSince[j] >= 0 && groupTimers[j]->isActive());
    if (earlierWaits || referencesPending(m_currentDetect)) {
        if (!groupTimers[k]->isActive())
            groupTimers[k]->start(100);
        if (m_referencesAwaitedSince[k] < 0) {
            m_referencesAwaitedSince[k] = clockMs();
            qInfo().noquote() << QStringLiteral("group %1 waits for its references being rebuilt; the clamp stays "
                                                "withheld")
                                     .arg(m_currentDetect);
        }
        return true;
    }
    if (m_referencesAwaitedSince[k] >= 0) {
        qInfo().noquote() << QStringLiteral("group %1 inspected with its new references after %2 ms")
                                 .arg(m_currentDetect)
                                 .arg(clockMs() - m_referencesAwaitedSince[k]);
        m_referencesAwaitedSince[k] = -1;
    }
    return false;
}

bool MouldCycle::awaitNewFrames(int k)
{
    // A manual capture and the safety door's evaluation are no cycle of an
    // opening.
    if (!m_openingMarked || m_manualCaptureRound || m_safetyDoorTriggered)
        return false;
    unsigned stale = camerasWithoutNewFrame();
    if (stale == 0)
        return false;
    // A frame may have come since the last pass.
    for (int c = 0; c < cameraSlots(); ++c)
        if (stale >> c & 1u)
            m_cameras->grabFrame(c);
    stale = camerasWithoutNewFrame();
    if (stale == 0)
        return false;
    if (!groupTimers[k]->isActive())
        groupTimers[k]->start(100);
    if (clockMs() - m_openedAt >= kFreshFrameBoundMs)
        stallCameras(stale);
    return true;
}

void MouldCycle::stallCameras(unsigned cameras)
{
    // Told once per stall: the loss also slows the passes, which a repeat
    // from every tick would hold off. A camera the view lost already was
    // told and recorded as such.
    unsigned fresh = 0;
    for (int c = 0; c < cameraSlots(); ++c)
        if ((cameras >> c & 1u) && !(m_stalledCameras >> c & 1u) && m_cameras->connected(c))
            fresh |= 1u << c;
    if (fresh == 0)
        return;
    for (int c = 0; c < cameraSlots(); ++c) {
        if (!(fresh >> c & 1u))
            continue;
        m_stalledCameras |= 1u << c;
        qWarning().noquote() << QStringLiteral("camera %1: no new picture within %2 ms of the mould opening; it "
                                               "counts as lost and the clamp stays withheld until it delivers")
                                    .arg(c + 1)
                                    .arg(kFreshFrameBoundMs);
        m_host->cameraStalled(c, true);
    }
    cameraLost();
}

void MouldCycle::recoverStalledCameras()
{
    for (int c = 0; c < 8; ++c) {
        if (!(m_stalledCameras >> c & 1u))
            continue;
        const bool gone = c >= cameraSlots() || !m_cameras->present(c);
        if (!gone && m_cameras->framesGrabbed(c) <= m_openingFrames[c])
            continue;
        m_stalledCameras &= ~(1u << c);
        if (gone)
            continue;
        qInfo().noquote() << QStringLiteral("camera %1 delivers pictures again").arg(c + 1);
        m_host->cameraStalled(c, false);
    }
}

void MouldCycle::inputSettled(int index)
{
    checkInputTimers[index]->stop();
    judgeDebounce(index);
    // An activation that held is acted on at once, not a pass later: an
    // opening's clamp goes out within the debounce and one exchange.
    if (m_inputTriggered[index] && !m_inPass)
        runTimer->start(0);
    // The pass is alive while an opening is judged between its runs.
    if (m_port)
        publishOpeningGuard();
}

void MouldCycle::judgeDebounce(int index)
{
    int left = 0;
    switch (m_port->CheckInputHeld(index, m_debounceFrom[index], m_debounceMs[index], &left)) {
    case InputHold::Held:
        m_inputTriggered[index] = true;
        break;
    case InputHold::Released:
        m_inputTriggered[index] = false;
        break;
    case InputHold::Open:
        // Until the board's samples cover the whole time (a line that is
        // down leaves it open).
        checkInputTimers[index]->start(qBound(10, left, qMax(10, m_debounceMs[index])));
        break;
    }
}

void MouldCycle::manualCapture(int group)
{
    settleEvaluation();
    // Stopped (also in NG review): nothing is evaluated or counted, and
    // nothing is kept for later.
    if (m_runState == 3) {
        qInfo() << "manual capture while detection is stopped: ignored";
        return;
    }
    if (group == 0 && !m_host->cycleParams()->productDetectEnabled) {
        m_host->cycleMessage(CycleMessage::ProductDetectionOff, true);
        return;
    }
    m_manualDetect = group;
    for (int c = 0; c < cameraSlots(); ++c) {
        if (!m_cameras->present(c))
            continue;
        m_cameras->forgetSkip(c, -1);
        if (m_cameras->simulated(c))
            m_cameras->loadNextPicture(c);
    }
}

bool MouldCycle::reviewRecheck()
{
    settleEvaluation();
    for (int c = 0; c < cameraSlots(); ++c) {
        if (!m_cameras->present(c))
            continue;
        // A streaming camera's frame delivered before the request is taken
        // now, so that only a later one counts.
        m_cameras->grabFrame(c);
        m_recheckFrameMark[c] = m_cameras->framesGrabbed(c);
    }
    m_recheckWaiting = true;
    m_recheckWaitPasses = 0;
    // References rebuilt for it (a region saved, a template added) are
    // waited for too.
    if (!recheckFramesFresh() || referencesPending(m_currentDetect))
        return false;
    return completeReviewRecheck(false);
}

void MouldCycle::skipAllCameras()
{
    settleEvaluation();
    const int g = m_currentDetect;
    if (g < 0 || g >= 8)
        return;
    resetRun();
    for (int c = 0; c < cameraSlots(); ++c)
        if (m_pictureState[c][g] == PictureNgHeld)
            m_pictureState[c][g] = PictureNgSkipped;
    verdict(true);
}

void MouldCycle::skipCamera(int camera)
{
    settleEvaluation();
    const int g = m_currentDetect;
    if (g < 0 || g >= 8 || camera < 0 || camera >= cameraSlots() || !m_cameras->present(camera))
        return;
    m_cameras->skip(camera, g);
    if (m_pictureState[camera][g] == PictureNgHeld)
        m_pictureState[camera][g] = PictureNgSkipped;
}

bool MouldCycle::recheckFramesFresh() const
{
    const SysParams *p = m_host->cycleParams();
    const int g = m_currentDetect;
    for (int c = 0; c < cameraSlots(); ++c) {
        if (!m_cameras->present(c) || g < 0 || g >= 8 || m_cameras->skipped(c, g) || !p->detectGroupEnabled[g])
            continue;
        if (!m_cameras->simulated(c) && m_cameras->framesGrabbed(c) <= m_recheckFrameMark[c])
            return false;
    }
    return true;
}

bool MouldCycle::completeReviewRecheck(bool tellHost)
{
    m_recheckWaiting = false;
    const SysParams *p = m_host->cycleParams();
    const int g = m_currentDetect;
    resetRun();
    const int role = (p->machineType == 1 || p->machineType == 2) ? (g & 1) : g;
    const int k = role > 1 ? 1 : role;
    m_pendingCameras[k] = 0;
    if (k == 1 && !p->cutClampOnCavityAlarm)
        output(0, true);
    if (k == 0 && !p->noEjectorControlInProduct && !p->ejectorPulseOnProductNg && !p->cutEjectorOnProductAlarm)
        output(1, true);
    apply();
    QList<int> cameras;
    for (int c = 0; c < cameraSlots(); ++c) {
        if (!m_cameras->present(c) || m_cameras->skipped(c, g) || !p->detectGroupEnabled[g])
            continue;
        m_pendingCameras[k] |= 1 << c;
        if (m_pictureState[c][g] == PictureNgHeld)
            m_pictureState[c][g] = PictureNgRechecked;
        cameras << c;
    }
    m_reviewRecheckRound = true;
    // Judged after the return: the host hears of it as of a re-check the
    // passes waited for.
    auto returned = std::make_shared<bool>(false);
    const bool atOnce = evaluateCameras(cameras, g, [this, tellHost, returned] {
        m_reviewRecheckRound = false;
        verdict(true);
        // The tables show the re-check's values, not the NG ones it replaced.
        m_host->updateReportForms();
        if (tellHost || *returned)
            m_host->reviewRecheckDone();
    });
    *returned = true;
    return atOnce;
}

// The machine side of a group's verdict: release, withhold and pulse of the
// outputs, the NG stop into review, automatic re-checks and counting; the
// start and stop of detection, the end of the result display and of the
// area check, and the triggers that start a cycle and its group delays.

#include "cycle/mouldcycle.h"

#include "app/params/sysparams.h"

#include <QDebug>
#include <QTimer>

namespace {

// Index of MouldCycle::regionOutputs -> machine output.
const int kRegionOutput[10] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 0};

} // namespace

int regionOutputIndex(int slot)
{
    return slot >= 0 && slot < 10 ? kRegionOutput[slot] : -1;
}

bool MouldCycle::isCycleStart(int pos) const
{
    const SysParams *p = m_host->cycleParams();
    switch (p->machineType) {
    case 0:
    case 1:
        return pos == 0 || (pos == 2 && p->separateDetectSignals);
    case 2:
        return (pos == 0 && p->machineSubMode != 1) || (pos == 3 && p->machineSubMode != 0);
    default:
        return false;
    }
}

int MouldCycle::evaluatedGroup(int k) const
{
    const int type = m_host->cycleParams()->machineType;
    if (type != 1 && type != 2)
        return k;
    if (k >= 2)
        k -= 2;
    return m_sideSelector == 1 ? k : k + 2;
}

void MouldCycle::startDetect()
{
    settleEvaluation();
    const SysParams *p = m_host->cycleParams();
    if (m_port) {  // none in a window without the monitor's start-up
        m_port->ResetOutputs();
        if (p->cutEjectorWhenClamping
            || (p->separateDetectSignals == 1 && p->cutEjectorAfterProductOk && p->ejectorPulse > 0))
            m_port->SetOutput(1, true);
        // A mould found open at start-up waits for its own inspection.
        if (m_heldOpening >= 0 && !p->okNgOutputPulses)
            m_port->SetOutput(0, true);
        apply();
    }
    m_showMode = ShowMonitoring;
    m_autoRecheck = 0;
    m_recheckLeft[0] = m_recheckLeft[1] = 0;
    resetRun();
    setRunState(1);
}

void MouldCycle::restartDetect()
{
    settleEvaluation();
    // The start's idle outputs and the clamp withheld again go as one word.
    const OneWord word(*this);
    startDetect();
    const SysParams *p = m_host->cycleParams();
    if (p->cutClampAfterCavityOk && p->clampPulse > 0)
        withholdClamp();
}

void MouldCycle::areaCheckEnded()
{
    settleEvaluation();
    const SysParams *p = m_host->cycleParams();
    // The time-out of the cycle before the re-sampling counted the check's
    // time; the next opening arms it again.
    inCheckTimer->stop();
    Judged judged;
    {
        // The release and the verdict's own outputs go as one word.
        const OneWord word(*this);
        if (p && m_port && !p->okNgOutputPulses) {
            if (m_heldOpening < 0)
                m_port->SetOutput(0, false);
            if (p->cutEjectorWhenClamping && p->detectGroupEnabled[0] && !p->noEjectorControlInProduct
                && !p->ejectorPulseOnProductNg && p->machineType == 0)
                m_port->SetOutput(1, true);
            apply();
        }
        setRunState(1);
        judged = judge(true);
    }
    verdictPictures(judged);
    setDetectState(2);
    m_rebuildReferences = true;
}

void MouldCycle::endAreaCheck()
{
    settleEvaluation();
    if (!m_areaCheckPending)
        return;
    m_areaCheckPending = 0;
    areaCheckEnded();
}

void MouldCycle::areaCheckStarted()
{
    m_areaCheckPending = 1;
    inCheckTimer->stop();
}

void MouldCycle::resamplingEnded()
{
    // Nothing may wait inside the word below.
    settleEvaluation();
    // Not a word with the clamp released between the start and its withhold.
    const OneWord word(*this);
    startDetect();
    if (!m_host->cycleParams()->okNgOutputPulses)
        withholdClamp();
    setRunState(2);
}

void MouldCycle::stopDetect()
{
    settleEvaluation();
    m_host->detectionStopped();
    m_port->ResetOutputs();
    if (m_host->cycleParams()->stopClampOnStop == 1)
        m_port->SetOutput(0, true);
    apply();
    setStopDetect();
}

void MouldCycle::setStopDetect()
{
    settleEvaluation();
    const bool productGroup = m_currentDetect % 2 == 0;
    m_pendingCameras[productGroup ? 0 : 1] = 0;
    for (int k = 0; k < m_host->cycleGroupCount() && k < 8; ++k) {
        if (groupTimers[k]->isActive()) {
            groupTimers[k]->stop();
            m_groupCountdown[k] = 0;
        }
    }
    for (qint64 &since : m_referencesAwaitedSince)
        since = -1;
    // From here the stop or the NG review decides the clamp; a review's
    // re-check inspects frames taken after any held opening.
    m_heldOpening = -1;
    setRunState(3);
}

bool MouldCycle::openingUnjudged() const
{
    if (m_awaitingInputs || m_heldOpening >= 0)
        return true;
    if (m_runState == 3)
        return false;
    if (m_pendingCameras[0] != 0 || m_pendingCameras[1] != 0 || m_autoRecheck || m_areaCheckPending)
        return true;
    for (int k = 0; k < 8; ++k) {
        if (groupTimers[k]->isActive())
            return true;
        if (isCycleStart(k) && (m_inputTriggered[k] || checkInputTimers[k]->isActive()))
            return true;
    }
    return false;
}

MouldCycle::ExitEnd MouldCycle::endForExit()
{
    settleEvaluation();
    const bool unjudged = openingUnjudged();
    for (QTimer *t : {runTimer, inCheckTimer, showTimer, outNgTimer, notAllowCloseTimer, notAllowThimbleTimer,
                      alarmOffTimer})
        t->stop();
    for (int k = 0; k < 8; ++k)
        for (QTimer *t : {groupTimers[k], checkInputTimers[k], output4Timers[k]})
            t->stop();
    if (m_showMode != ShowNgReview) {
        // In pulse mode output 0 is the NG pulse, not the clamp lock.
        const bool holdClamp = unjudged && !m_host->cycleParams()->okNgOutputPulses;
        // The stop's word is made whole and sent alone: the board answers
        // reports in between, and would act on the stopped state's release.
        const OneWord word(*this);
        if (m_runState != 3 && m_port)
            stopDetect();
        else if (m_runState != 3)
            setStopDetect();
        if (holdClamp)
            withholdClamp();
        return holdClamp ? ExitEnd::OpeningHeld : ExitEnd::Stopped;
    }
    // Nobody answers the review once the program is gone: the NG part stays
    // in the mould, and the board keeps the last word it is sent.
    if (!m_host->cycleParams()->okNgOutputPulses) {
        output(0, true);
        apply();
    }
    if (!m_reviewOfManualCapture && !m_cycleCounted) {
        const QVector<bool> ngCameras(m_cycleNgCameras, m_cycleNgCameras + qBound(0, m_host->cycleCameraCount(), 8));
        m_counters.count(ngCameras);
        m_cycleCounted = true;
        emit cycleCounted(ngCameras);
    }
    for (auto &camera : m_pictureState)
        for (PictureState &state : camera)
            if (state == PictureNgHeld)
                state = PictureNgReady;
    handOffPictures(true);
    return ExitEnd::ReviewEnded;
}

void MouldCycle::resetRun()
{
    m_host->clearResults();
    for (float &d : m_groupCountdown)
        d = 0;
}

void MouldCycle::cameraEvaluated(int c, int g, const CameraResult &result)
{
    if (result.cameraOk)
        return;
    const SysParams *p = m_host->cycleParams();
    const int parity = g % 2;
    if (!p->okNgOutputPulses) {
        bool skip = false;
        if (parity == 0) {
            if (!p->noEjectorControlInProduct) {
                if (p->ejectorPulseOnProductNg) {
                    skip = true;
                } else {
                    output(1, true);
                    if (!p->preCutClamp && !p->cutClampOnCavityAlarm && !p->separateDetectSignals)
                        output(0, true);
                }
            }
            if (p->ejectorPulseOnProductNg)
                skip = true;
        } else if (p->preCutClamp == 0 || m_recheckLeft[1] == 0) {
            output(0, true);
        }
        if (!skip && m_recheckLeft[parity] == 0)
            output(2, true);
    }

    // The region outputs of the NG regions, from the evaluated group's own
    // regions (the second station has its own).
    if (parity == 1 || p->ejectorPulseOnProductNg)
        for (int slot = 0; slot < 10; ++slot)
            if (result.ngOutputSlots & (1u << slot))
                m_regionOutputs[slot] = true;
}

void MouldCycle::verdict(bool isClearNG)
{
    Judged judged;
    {
        // Release, withhold and pulses of one verdict go as one word.
        const OneWord word(*this);
        judged = judge(isClearNG);
    }
    verdictPictures(judged);
}

MouldCycle::Judged MouldCycle::judge(bool isClearNG)
{
    Judged judged;
    // 1. The area check after a re-sampling decides nothing.
    if (m_areaCheckPending)
        return judged;
    const SysParams *p = m_host->cycleParams();
    const int type = p->machineType;
    const int cameras = m_host->cycleCameraCount();

    // 2, 3. Result registers and the camera blink.
    int g = m_currentDetect;
    bool ng = false, inspectionNg = false, temperatureNg = false;
    for (int c = 0; c < cameras; ++c) {
        CameraResult r;
        if (!m_host->cameraResult(c, g, &r))
            continue;
        if (!r.cameraOk)
            m_host->blinkCameraAlarm(c);
        m_host->setResultRegister(153 + 3 * c, r.cameraOk ? 1 : 2);
        m_host->setResultRegister(154 + 3 * c, r.inspectionOk ? 1 : 2);
        m_host->setResultRegister(155 + 3 * c, r.temperatureOk ? 1 : 2);
        ng = ng || !r.cameraOk;
        inspectionNg = inspectionNg || !r.inspectionOk;
        temperatureNg = temperatureNg || !r.temperatureOk;
    }
    m_host->setResultRegister(150, ng ? 2 : 1);
    m_host->setResultRegister(151, inspectionNg ? 2 : 1);
    m_host->setResultRegister(152, temperatureNg ? 2 : 1);
    m_lastCycleNg = ng;

    // 4. Product or cavity role.
    if (type == 1 || type == 2)
        g = g % 2;
    const int role = g > 1 ? 1 : g;

    if (!ng) {
        output(4, false);
        apply();
    }

    bool toResultDisplay = true;
    if (!p->okNgOutputPulses) {
        // 6. Normal output mode.
        if (!ng) {
            if (role == 0 && !p->noEjectorControlInProduct && !p->ejectorPulseOnProductNg)
                output(1, false);
            // Not while a mould opening that came during this cycle waits
            // for its own inspection.
            if (role == 1 && !m_rebuildReferences && m_heldOpening < 0)
                output(0, false);
            m_autoRecheck = 0;
            apply();
            if (m_showMode == ShowNgReview && (!p->ejectorPulseOnProductNg || role == 1)) {
                // Leaving NG review.
                m_host->setResultRegister(1, 0);
                m_showMode = ShowMonitoring;
                emit reviewClosed();
                m_recheckCount = 0;
                if (role == 0) {
                    output(2, false);
                    output(1, false);
                    apply();
                    m_showMode = ShowMonitoring;
                    resetRun();
                    setRunState(1);
                    if (type == 0 && !p->semiAuto) {
                        // The cavity group follows on the next pass without
                        // waiting for its trigger.
                        m_forcedInput = 1;
                        m_forcedGroup = 1;
                    }
                } else {
                    startDetect();
                }
            }
            temperatureAlarmWithoutStop(temperatureNg);
        } else {
            if ((!p->ejectorPulseOnProductNg || role == 1) && m_showMode != ShowNgReview) {
                if (m_recheckLeft[role] > 0)
                    m_autoRecheck = 1;
                else
                    stopIntoReview(role);
            }
            // A product NG with the ejector pulse shows its result; every
            // other NG goes straight to counting.
            if (!(role == 0 && p->ejectorPulseOnProductNg))
                toResultDisplay = false;
        }
    } else {
        // 7. Pulse output mode.
        output(0, ng);
        output(1, !ng);
        output(2, ng);
        apply();
        if (p->clampPulse > 0)
            notAllowCloseTimer->start(p->clampPulse * 100);
        if (!ng)
            temperatureAlarmWithoutStop(temperatureNg);
    }

    if (toResultDisplay) {
        // 8. Result display for 2 s.
        bool lampsDone = false;
        if (m_showMode != ShowNgReview && m_showMode != ShowAreaAdjusting && m_host->resultDisplayAllowed()) {
            m_showMode = ShowResult;
            showTimer->start(2000);
            m_shownDetect = m_currentDetect;
            m_host->showResult();
            if (p->okNgOutputPulses && ng) {
                m_host->setLamps(0, 1);
                lampsDone = true;
            } else {
                m_host->setLamps(1, 0);
            }
        }
        // 9. Cut the ejector while clamping.
        if (!lampsDone && !ng && role == 1 && p->detectGroupEnabled[0] && p->cutEjectorWhenClamping
            && !p->noEjectorControlInProduct && !p->ejectorPulseOnProductNg) {
            output(1, true);
            apply();
        }
    }

    // 10. Counting, once per machine cycle at the cavity verdict.
    if ((m_recheckLeft[role] == 0 || !ng) && !isClearNG && !m_manualCaptureRound) {
        for (int c = 0; c < cameras && c < 8; ++c) {
            CameraResult r;
            if (m_host->cameraResult(c, m_currentDetect, &r) && !r.cameraOk)
                m_cycleNgCameras[c] = true;
        }
        if (role == 1) {
            const QVector<bool> ngCameras(m_cycleNgCameras, m_cycleNgCameras + qBound(0, cameras, 8));
            m_counters.count(ngCameras);
            m_cycleCounted = true;
            emit cycleCounted(ngCameras);
        }
    }

    // 11. Region output pulses and the timed cuts after OK.
    if (ng && role == 1) {
        pulseRegionOutputs();
        apply();
        if (p->clampPulse > 0)
            outNgTimer->start(p->clampPulse * 100);
    } else if (ng && role == 0 && p->ejectorPulseOnProductNg) {
        pulseRegionOutputs();
        if (!p->noEjectorControlInProduct)
            output(1, true);
        apply();
        if (p->ejectorPulse > 0)
            outNgTimer->start(p->ejectorPulse * 100);
    } else if (!ng) {
        if (role == 1 && p->cutClampAfterCavityOk && p->clampPulse > 0)
            notAllowCloseTimer->start(p->clampPulse * 100);
        if (role == 0 && p->cutEjectorAfterProductOk && p->ejectorPulse > 0)
            notAllowThimbleTimer->start(p->ejectorPulse * 100);
    }

    judged.judged = true;
    judged.role = role;
    judged.ng = ng;
    return judged;
}

void MouldCycle::verdictPictures(const Judged &judged)
{
    if (!judged.judged)
        return;
    const SysParams *p = m_host->cycleParams();
    const int role = judged.role;
    const bool ng = judged.ng;
    // 12. Pictures of the group's result.
    resultPictures(role, m_recheckLeft[role] == 0);

    // 13. Hand the finished pictures to the writer, unless this NG stopped
    // into review (the held pictures go when the review ends).
    if (!(ng && !p->okNgOutputPulses && !(role == 0 && p->ejectorPulseOnProductNg)))
        handOffPictures(role == 1);
    m_manualCaptureRound = false;
}

void MouldCycle::resultShowEnded()
{
    // The display and the rebuilds it asks for read the views: not while
    // cameras are out.
    if (evaluationRunning()) {
        showTimer->start(100);
        return;
    }
    showTimer->stop();
    const SysParams *p = m_host->cycleParams();
    const int groups = m_host->cycleGroupCount();
    if (m_showMode != ShowNgReview) {
        m_host->setLamps(1, 1);
        if (m_autoRecheck == 0 && m_currentDetect == m_shownDetect && groups > 0) {
            int n = (m_currentDetect + 1) % groups;
            if (n % 2 == 0 && !p->productDetectEnabled)
                n = (n + 1) % groups;
            m_currentDetect = n;
        }
    }
    setDetectState(3);
    if (m_showMode == ShowResult) {
        m_showMode = ShowMonitoring;
        m_host->showResult();
    }
    const auto rebuild = [this](int c, int g) {
        m_host->retrainStep(c, g, RetrainStep::Locator);
        m_host->retrainStep(c, g, RetrainStep::AlignReference);
        m_host->retrainStep(c, g, RetrainStep::Train);
    };
    if (m_rebuildReferences) {
        m_rebuildReferences = false;
        for (int c = 0; c < cameraSlots(); ++c)
            for (int g = 0; g < groups && g < 8; ++g)
                if (p->detectGroupEnabled[g])
                    rebuild(c, g);
    } else if (m_autoUpdateGroup) {
        m_autoUpdateGroup = false;
        for (int c = 0; c < cameraSlots(); ++c)
            if (p->detectGroupEnabled[1])
                rebuild(c, 1);
    }
}

void MouldCycle::output4DelayEnded(int k)
{
    output4Timers[k]->stop();
    output(4, true);
    apply();
}

void MouldCycle::pulseRegionOutputs()
{
    for (int slot = 0; slot < 10; ++slot)
        if (m_regionOutputs[slot])
            output(regionOutputIndex(slot), true);
}

void MouldCycle::temperatureAlarmWithoutStop(bool temperatureNg)
{
    const SysParams *p = m_host->cycleParams();
    if (p->temperatureAlarmNoStop && temperatureNg) {
        output(2, true);
        apply();
        alarmOffTimer->start(p->alarmDuration * 100);
    }
}

void MouldCycle::stopIntoReview(int role)
{
    if (m_safetyDoorTriggered) {
        output(0, true);
        apply();
    }
    m_host->setResultRegister(1, role + 1);
    setStopDetect();
    m_reviewOfManualCapture = m_manualCaptureRound;
    m_showMode = ShowNgReview;
    m_autoRecheck = 0;
    m_host->openReview();
    emit reviewOpened();
}

void MouldCycle::holdOpening(int pos)
{
    if (m_heldOpening < 0)
        qInfo().noquote() << QStringLiteral("mould opening at input %1 during a running cycle: the clamp stays "
                                            "withheld until it is inspected")
                                 .arg(pos);
    m_heldOpening = pos;
    // In pulse mode output 0 is the NG pulse, not the clamp lock.
    if (!m_host->cycleParams()->okNgOutputPulses) {
        output(0, true);
        apply();
    }
}

void MouldCycle::beginCycle(int pos)
{
    const SysParams *p = m_host->cycleParams();
    const int type = p->machineType;
    const int cameras = m_host->cycleCameraCount();
    const int groups = m_host->cycleGroupCount();

    for (bool &f : m_cycleNgCameras)
        f = false;
    m_cycleCounted = false;

    // The frames the pass took so far may predate the opening.
    m_openingMarked = m_cameras != nullptr;
    m_openedAt = clockMs();
    for (int c = 0; c < cameras && c < 8; ++c)
        m_openingFrames[c] = m_cameras && m_cameras->present(c) ? m_cameras->framesGrabbed(c) : 0;

    if (m_inputTimeoutShown) {
        m_inputTimeoutShown = false;
        m_host->cycleMessage(CycleMessage::InputTimeout, false);
    } else if (p->inputTimeout > 0 && !m_areaCheckPending) {
        // Not while the area check holds the clamp: the machine cannot open
        // again before it ends.
        inCheckTimer->start(p->inputTimeout * 1000);
    }

    m_pendingCameras[0] = m_pendingCameras[1] = 0;
    for (bool &o : m_regionOutputs)
        o = false;
    m_recheckLeft[0] = 0;
    m_recheckLeft[1] = p->okNgOutputPulses ? 0 : p->cavityRecheckCount;

    for (int c = 0; c < cameras && c < 8; ++c) {
        for (int l = 0; l < groups && l < 8; ++l) {
            if (p->detectGroupEnabled[l])
                m_pendingCameras[l % 2] |= 1 << c;
            m_pictureState[c][l] = PictureWanted;
        }
    }

    if (!p->okNgOutputPulses) {
        bool clampFlag = true;
        bool ejectorFlag = true;
        if (type == 0 && p->separateDetectSignals == 1) {
            if (pos == 0)
                clampFlag = false;
            else if (pos == 2)
                ejectorFlag = false;
        }
        if (p->preCutClamp == 0 && p->cutClampOnCavityAlarm == 0 && clampFlag)
            output(0, true);
        if (m_pendingCameras[0] != 0) {
            if (p->ejectorPulseOnProductNg || p->cutEjectorOnProductAlarm) {
                // The clamp keeps the rule above while the cavity is still
                // to be inspected; only the ejector and the region outputs
                // start idle.
                if (m_pendingCameras[1] == 0)
                    output(0, false);
                output(1, false);
                for (int i = 3; i <= 9; ++i)
                    output(i, false);
            } else if (!p->noEjectorControlInProduct && ejectorFlag) {
                output(1, true);
            }
        }
        apply();
    }

    // Turntable: the station follows the start input.
    if (type == 2) {
        if (pos == 0)
            m_sideSelector = 1;
        else if (pos == 3)
            m_sideSelector = 0;
    }
}

void MouldCycle::triggerPass()
{
    const SysParams *p = m_host->cycleParams();
    const int type = p->machineType;
    const int cameras = m_host->cycleCameraCount();
    // The opening held during the last cycle starts a cycle of its own.
    if (m_heldOpening >= 0) {
        m_inputTriggered[m_heldOpening] = true;
        m_heldOpening = -1;
    }
    for (int pos = 0; pos < 8; ++pos) {
        if (!m_inputTriggered[pos] && m_forcedInput != pos)
            continue;
        m_inputTriggered[pos] = false;
        m_forcedInput = -1;
        if (isCycleStart(pos)) {
            m_host->startingCycle(pos);
            markCycleStart();
            beginCycle(pos);
        }
        if (m_pendingCameras[1] == 0)
            continue;

        // Re-arm of the cavity work.
        bool rearm = false;
        if (type == 1) {
            if (pos == 2 && p->machineSubMode != 1) {
                m_sideSelector = 1;
                rearm = true;
            } else if (pos == 3 && p->machineSubMode != 0) {
                m_sideSelector = 0;
                rearm = true;
            }
        } else if ((type == 0 && p->semiAuto) || type == 2) {
            rearm = pos == 2;
        }
        if (rearm) {
            forgetSkips();
            const bool cavityOn = p->detectGroupEnabled[1] || ((type == 1 || type == 2) && p->detectGroupEnabled[3]);
            m_pendingCameras[1] = cavityOn ? (1 << cameras) - 1 : 0;
            if (!p->okNgOutputPulses) {
                if (p->preCutClamp <= 0)
                    output(0, true);
                apply();
            }
        }

        const int n = type == 1 || type == 2 ? 2 : m_host->cycleGroupCount();
        for (int k = 0; k < n && k < 8 && m_pendingCameras[1] != 0; ++k) {
            if (!p->detectGroupEnabled[evaluatedGroup(k)] || groupTimers[k]->isActive())
                continue;
            bool match = false;
            if (type == 0) {
                if (k == m_forcedGroup) {
                    match = true;
                    m_delayAccumulator = 0;
                    m_forcedGroup = -1;
                } else {
                    match = k < 2 && p->modeCode[k] == pos;
                }
            } else if (type == 1) {
                match = p->modeCode[k] == pos || (p->modeCode[k] == 255 && (pos == 2 || pos == 3));
            } else if (type == 2) {
                match = p->modeCode[k] == pos || (p->modeCode[k] == 255 && (pos == 0 || pos == 3));
            }
            if (!match)
                continue;
            int d = p->triggerDelay[k];
            if (type == 0 && k > 0 && !p->semiAuto && p->productDetectEnabled)
                d = m_delayAccumulator + p->triggerDelay[k];
            m_delayAccumulator = d;
            if (d > 0) {
                m_groupCountdown[k] = float(d) / 10.0f;
                groupTimers[k]->start(100);
                setDetectState(1);
            } else {
                m_groupCountdown[k] = 0;
                groupTick(k, true);
                if (m_runState == 3)
                    return;
            }
        }
        m_host->showResult();
    }
}

void MouldCycle::inputTimedOut()
{
    output(0, true);
    apply();
    inCheckTimer->stop();
    m_host->cycleMessage(CycleMessage::InputTimeout, true);
    m_inputTimeoutShown = true;
}

void MouldCycle::cameraLost()
{
    settleEvaluation();
    m_whiteBalanceRound = 0;
    output(0, true);
    apply();
    // Told once a loss: shown again every pass, the box would come back
    // in front of whatever the operator opened.
    if (m_camerasOk)
        m_host->cycleMessage(CycleMessage::CameraLost, true);
    inCheckTimer->stop();
    runTimer->start(500);
    m_camerasOk = false;
    if (m_port)
        m_port->Heartbeat();
}

void MouldCycle::camerasBack()
{
    if (m_camerasOk)
        return;
    m_camerasOk = true;
    m_host->cycleMessage(CycleMessage::CameraLost, false);
}

void MouldCycle::ngPulseEnded()
{
    outNgTimer->stop();
    const SysParams *p = m_host->cycleParams();
    // Stopped in NG review, outputs 0 and 1 keep the machine locked; only the
    // other region outputs end their pulse.
    const bool holdLocks = m_runState == 3 && m_showMode == ShowNgReview;
    // Output 0 keeps the mould open until a verdict releases it: a region
    // pulse mapped onto it (slots 0 and 9) must not end the lock between
    // automatic re-checks or before the cavity verdict. Only in pulse mode
    // is output 0 itself a pulse.
    const bool holdClose = holdLocks || !p->okNgOutputPulses;
    if (!p->noEjectorControlInProduct && !holdLocks)
        output(1, false);
    for (int slot = 0; slot < 10; ++slot) {
        const int out = regionOutputIndex(slot);
        if (!m_regionOutputs[slot] || (holdLocks && out == 1) || (holdClose && out == 0))
            continue;
        output(out, false);
    }
    apply();
}

void MouldCycle::clampCutEnded()
{
    permissionCutEnded(notAllowCloseTimer, 0, 3);
}

void MouldCycle::ejectorCutEnded()
{
    permissionCutEnded(notAllowThimbleTimer, 1, 2);
}

void MouldCycle::permissionCutEnded(QTimer *timer, int index, int pulsed)
{
    timer->stop();
    // Pulse mode: the cut was the pulse; its outputs go idle.
    if (m_host->cycleParams()->okNgOutputPulses) {
        for (int k = 0; k < pulsed; ++k)
            output(k, false);
        apply();
        return;
    }
    if (m_runState == 3)
        return;
    output(index, true);
    apply();
}

void MouldCycle::alarmEnded()
{
    output(2, false);
    apply();
}

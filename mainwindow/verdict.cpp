// The verdict of a group: Modbus result registers, the machine outputs
// (release, withhold, pulse), the NG stop into review, automatic re-checks,
// counting, hourly statistics and the result pictures.

#include "mainwindow/mojuwizard.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/helpwidget.h"
#include "mainwindow/imagepickform.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "camera/camerainterface.h"
#include "inspection/cammerdetector.h"
#include "machineio/controlport.h"
#include "machineio/modbusserver.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/savefialimagethread.h"
#include "records/statisticsdata.h"

#include <QMutexLocker>
#include <QTime>

int regionOutputIndex(int slot);

// A re-check of NG review is evaluating: its cycle was counted NG at the
// stop, so its results must not replace the cycle's in the day's results.
bool g_reviewRecheckRound = false;

namespace {

// No board in a window without the monitor's start-up.
void output(int index, bool active)
{
    if (g_controlPort)
        g_controlPort->SetOutput(index, active);
}

void apply()
{
    if (g_controlPort)
        g_controlPort->ApplyOutputs();
}

} // namespace

void MoJuWizard::setLampPattern(int line1, int line0)
{
    writeLed(1, line1);
    writeLed(0, line0);
}

void MoJuWizard::CheckNG(bool isClearNG)
{
    // 1. The area check after a re-sampling decides nothing.
    if (g_areaCheckPending)
        return;
    const SysParams *p = g_liveParams;
    const int type = p->machineType;

    // 2, 3. Result registers and the camera blink.
    int g = currentDetect;
    bool ng = false, inspectionNg = false, temperatureNg = false;
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = cameraViews[c];
        if (!view)
            continue;
        if (!view->cameraOk && view->alarmTimer)
            view->alarmTimer->start(1000);
        if (modbusServer) {
            modbusServer->setReadRegister(153 + 3 * c, view->cameraOk ? 1 : 2);
            modbusServer->setReadRegister(154 + 3 * c, view->inspectionOk ? 1 : 2);
            modbusServer->setReadRegister(155 + 3 * c, view->temperatureOk ? 1 : 2);
        }
        ng = ng || !view->cameraOk;
        inspectionNg = inspectionNg || !view->inspectionOk;
        temperatureNg = temperatureNg || !view->temperatureOk;
    }
    if (modbusServer) {
        modbusServer->setReadRegister(150, ng ? 2 : 1);
        modbusServer->setReadRegister(151, inspectionNg ? 2 : 1);
        modbusServer->setReadRegister(152, temperatureNg ? 2 : 1);
    }
    lastCycleNg = ng;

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
            if (role == 1 && !g_rebuildReferences && heldOpening < 0)
                output(0, false);
            autoRecheck = 0;
            apply();
            if (showMode == 2 && (!p->ejectorPulseOnProductNg || role == 1)) {
                // Leaving NG review.
                if (modbusServer)
                    modbusServer->setReadRegister(1, 0);
                if (roiEditor)
                    roiEditor->closeReview();
                SetShowMode(0);
                recheckCount = 0;
                if (role == 0) {
                    output(2, false);
                    output(1, false);
                    apply();
                    showMode = 0;
                    ResetRun();
                    runState = 1;
                    if (type == 0 && !p->semiAuto) {
                        // The cavity group follows on the next pass without
                        // waiting for its trigger.
                        forcedInput = 1;
                        forcedGroup = 1;
                    }
                } else {
                    StartDetect();
                }
            }
            temperatureAlarmWithoutStop(temperatureNg);
        } else {
            if ((!p->ejectorPulseOnProductNg || role == 1) && showMode != 2) {
                if (recheckLeft[role] > 0) {
                    autoRecheck = 1;
                } else {
                    stopIntoReview(role);
                }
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
        if (showMode != 2 && showMode != 3 && !editingScreenVisible()) {
            showMode = 1;
            showTimer->start(2000);
            shownDetect = currentDetect;
            update();
            if (p->okNgOutputPulses && ng) {
                setLampPattern(0, 1);
                lampsDone = true;
            } else {
                setLampPattern(1, 0);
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
    if ((recheckLeft[role] == 0 || !ng) && !isClearNG && !manualCaptureRound) {
        for (int c = 0; c < g_cameraCount; ++c)
            if (cameraViews[c] && !cameraViews[c]->cameraOk)
                cycleNgCameras[c] = true;
        if (role == 1) {
            bool anyNg = false;
            for (int c = 0; c < g_cameraCount; ++c) {
                g_cameraTotal[c] += 1;
                if (cycleNgCameras[c]) {
                    g_cameraNg[c] += 1;
                    anyNg = true;
                }
            }
            if (anyNg)
                g_ngCount += 1;
            g_totalCount += 1;
            CommunicateManager::instance()->onCheckNG();
            PublishCounters();
        }
    }

    // 11. Region output pulses and the timed cuts after OK.
    if (ng && role == 1) {
        for (int slot = 0; slot < 10; ++slot)
            if (regionOutputs[slot])
                output(regionOutputIndex(slot), true);
        apply();
        if (p->clampPulse > 0)
            outNgTimer->start(p->clampPulse * 100);
    } else if (ng && role == 0 && p->ejectorPulseOnProductNg) {
        for (int slot = 0; slot < 10; ++slot)
            if (regionOutputs[slot])
                output(regionOutputIndex(slot), true);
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

    // 12. Pictures of the group's result.
    const int group = currentDetect;
    const int hour = QTime::currentTime().hour();
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = cameraViews[c];
        if (!view || pictureState[c][group] != 1)
            continue;
        if (!view->cameraOk) {
            if (g_ngImageKeepCount > 0 && recheckLeft[role] == 0) {
                if (!p->okNgOutputPulses)
                    pictureState[c][group] = (role == 0 && p->ejectorPulseOnProductNg) ? 9 : 3;
                else
                    pictureState[c][group] = 9;
                view->SaveFailImage(group, false);
                if (g_statisticsEnabled && g_statisticsData)
                    g_statisticsData->addCount(hour, false, c, group);
            } else if (g_ngImageKeepCount == 0) {
                pictureState[c][group] = 0;
            }
        } else {
            if (g_okImageKeepCount > 0) {
                pictureState[c][group] = 2;
                view->SaveFailImage(group, true);
                if (g_statisticsEnabled && g_statisticsData)
                    g_statisticsData->addCount(hour, true, c, group);
            } else {
                pictureState[c][group] = 0;
            }
        }
    }
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = cameraViews[c];
        if (!view)
            continue;
        const int s = pictureState[c][group];
        if (s == 4 || s == 5 || s == 6) {
            view->UpdateFailImage(group, false);
        } else if (s == 7) {
            if (!view->cameraOk) {
                pictureState[c][group] = 3;
            } else {
                view->UpdateFailImage(group, false);
                view->SaveFailImage(group, true);
                view->UpdateFailImage(group, true);
            }
        }
    }

    // 13. Hand the finished pictures to the writer, unless this NG stopped
    // into review (the held pictures go when the review ends).
    if (ng && !p->okNgOutputPulses && !(role == 0 && p->ejectorPulseOnProductNg)) {
        manualCaptureRound = false;
        return;
    }
    handOffPictures();

    if (role == 1)
        CountWrite();

    manualCaptureRound = false;
}

void MoJuWizard::temperatureAlarmWithoutStop(bool temperatureNg)
{
    const SysParams *p = g_liveParams;
    if (p->temperatureAlarmNoStop && temperatureNg) {
        output(2, true);
        apply();
        alarmOffTimer->start(p->alarmDuration * 100);
    }
}

void MoJuWizard::stopIntoReview(int role)
{
    const SysParams *p = g_liveParams;
    if (safetyDoorTriggered) {
        output(0, true);
        apply();
    }
    if (backlightOff) {
        setBacklight(1);
        backlightOff = 0;
        if (p->screenOffSeconds > 0)
            backlightTimer->start(p->screenOffSeconds * 1000);
    }
    if (modbusServer)
        modbusServer->setReadRegister(1, quint16(role + 1));
    SetStopDetect();
    selectedCamera = g_cameraCount == 1 ? 0 : g_cameraCount;
    if (helpViewer)
        helpViewer->hide();
    if (wizardScreen)
        wizardScreen->hide();
    showMode = 2;
    if (imagePickerForm) {
        imagePickerForm->setSource(1);
        imagePickerForm->setCamera(selectedCamera);
    }
    if (roiEditor)
        roiEditor->openPanel();
    SetShowMode(2);
    autoRecheck = 0;
    setLampPattern(0, 1);

    QString text;
    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c] && !cameraViews[c]->cameraOk)
            text += messageText(MSG_CAMERA_N_LIST_ITEM).arg(c + 1);
    text.chop(1);
    text += messageText(MSG_ALARM_LABEL);
    InsertRecord(text);
}

void MoJuWizard::handOffPictures()
{
    QMutexLocker lock(g_alarmImageMutex);
    for (int c = 0; c < g_cameraCount; ++c) {
        for (int l = 0; l < g_detectGroupCount && l < 8; ++l) {
            const int s = pictureState[c][l];
            if (s == 2 || s == 10)
                g_alarmPending[c][2 * l + 1] = true;
            if (s == 9 || s == 10)
                g_alarmPending[c][2 * l] = true;
            if (s == 2 || s == 9 || s == 10)
                pictureState[c][l] = 0;
        }
    }
}

void MoJuWizard::TimerShow()
{
    showTimer->stop();
    const SysParams *p = g_liveParams;
    if (showMode != 2) {
        setLampPattern(1, 1);
        if (autoRecheck == 0 && currentDetect == shownDetect && g_detectGroupCount > 0) {
            int n = (currentDetect + 1) % g_detectGroupCount;
            if (n % 2 == 0 && !p->productDetectEnabled)
                n = (n + 1) % g_detectGroupCount;
            currentDetect = n;
        }
    }
    detectState = 3;
    if (showMode == 1) {
        showMode = 0;
        update();
    }
    if (g_rebuildReferences) {
        g_rebuildReferences = false;
        for (int c = 0; c < g_cameraCount; ++c) {
            if (!cameraViews[c] || !cameraViews[c]->detector)
                continue;
            for (int g = 0; g < g_detectGroupCount && g < 8; ++g) {
                if (!p->detectGroupEnabled[g])
                    continue;
                cameraViews[c]->detector->initLocator(g);
                cameraViews[c]->detector->buildAlignReference(g);
                cameraViews[c]->detector->trainGroup(g);
            }
        }
    } else if (g_autoUpdateGroup) {
        g_autoUpdateGroup = false;
        for (int c = 0; c < g_cameraCount; ++c) {
            if (!cameraViews[c] || !cameraViews[c]->detector || !p->detectGroupEnabled[1])
                continue;
            cameraViews[c]->detector->initLocator(1);
            cameraViews[c]->detector->buildAlignReference(1);
            cameraViews[c]->detector->trainGroup(1);
        }
    }
}

void MoJuWizard::OutTimerOutNG()
{
    outNgTimer->stop();
    const SysParams *p = g_liveParams;
    // Stopped in NG review, outputs 0 and 1 keep the machine locked; only the
    // other region outputs end their pulse.
    const bool holdLocks = runState == 3 && showMode == 2;
    // Output 0 keeps the mould open until a verdict releases it: a region
    // pulse mapped onto it (slots 0 and 9) must not end the lock between
    // automatic re-checks or before the cavity verdict. Only in pulse mode
    // is output 0 itself a pulse.
    const bool holdClose = holdLocks || !p->okNgOutputPulses;
    if (!p->noEjectorControlInProduct && !holdLocks)
        output(1, false);
    for (int slot = 0; slot < 10; ++slot) {
        const int out = regionOutputIndex(slot);
        if (!regionOutputs[slot] || (holdLocks && out == 1) || (holdClose && out == 0))
            continue;
        output(out, false);
    }
    apply();
}

void MoJuWizard::OutTimerNotAllowClose()
{
    notAllowCloseTimer->stop();
    if (g_liveParams->okNgOutputPulses) {
        output(0, false);
        output(1, false);
        output(2, false);
        apply();
        return;
    }
    if (runState == 3)
        return;
    output(0, true);
    apply();
}

void MoJuWizard::OutTimerNotAllowThimble()
{
    notAllowThimbleTimer->stop();
    if (g_liveParams->okNgOutputPulses) {
        output(0, false);
        output(1, false);
        apply();
        return;
    }
    if (runState == 3)
        return;
    output(1, true);
    apply();
}

void MoJuWizard::ReCheck()
{
    const SysParams *p = g_liveParams;
    const int g = currentDetect;
    const int parity = g % 2;
    pendingCameras[parity] = 0;
    if (parity == 1 && (p->preCutClamp == 0 || recheckLeft[1] == 0))
        output(0, true);
    apply();
    if (p->detectGroupEnabled[g]) {
        QList<int> cameras;
        for (int c = 0; c < g_cameraCount; ++c) {
            pendingCameras[parity] |= 1 << c;
            cameras << c;
        }
        RunAlgorithms(cameras, g);
    }
    CheckNG(false);
}

bool MoJuWizard::reviewRecheck()
{
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        CammerWidget *view = cameraViews[c];
        if (!view)
            continue;
        // A simulated camera's picture is taken when it is grabbed; a
        // streaming camera's frame delivered before the request is taken now,
        // so that only a later one counts.
        view->GrabFrame();
        m_recheckFrameMark[c] = view->framesGrabbed;
    }
    recheckWaiting = true;
    m_recheckWaitPasses = 0;
    if (!recheckFramesFresh())
        return false;
    completeReviewRecheck();
    return true;
}

bool MoJuWizard::recheckFramesFresh() const
{
    const SysParams *p = g_liveParams;
    const int g = currentDetect;
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        const CammerWidget *view = cameraViews[c];
        if (!view || g < 0 || g >= 8 || view->ngHandled[g] || !p->detectGroupEnabled[g])
            continue;
        const bool simulated = view->driver && view->driver->cameraType() == CAMERA_SIMULATE;
        if (!simulated && view->framesGrabbed <= m_recheckFrameMark[c])
            return false;
    }
    return true;
}

void MoJuWizard::completeReviewRecheck()
{
    recheckWaiting = false;
    const SysParams *p = g_liveParams;
    const int g = currentDetect;
    ResetRun();
    const int role = (p->machineType == 1 || p->machineType == 2) ? (g & 1) : g;
    const int k = role > 1 ? 1 : role;
    pendingCameras[k] = 0;
    if (k == 1 && !p->cutClampOnCavityAlarm)
        output(0, true);
    if (k == 0 && !p->noEjectorControlInProduct && !p->ejectorPulseOnProductNg && !p->cutEjectorOnProductAlarm)
        output(1, true);
    apply();
    QList<int> cameras;
    for (int c = 0; c < g_cameraCount; ++c) {
        if (!cameraViews[c] || cameraViews[c]->ngHandled[g] || !p->detectGroupEnabled[g])
            continue;
        pendingCameras[k] |= 1 << c;
        if (pictureState[c][g] == 3)
            pictureState[c][g] = 7;
        cameras << c;
    }
    g_reviewRecheckRound = true;
    RunAlgorithms(cameras, g);
    g_reviewRecheckRound = false;
    CheckNG(true);
}

void MoJuWizard::ResetRun()
{
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = cameraViews[c];
        if (!view)
            continue;
        view->cameraOk = view->inspectionOk = view->temperatureOk = true;
        for (int i = 0; i < 400; ++i) {
            view->roiOk[i] = true;
            view->roiValues[i] = 0;
        }
    }
    for (float &d : groupCountdown)
        d = 0;
}

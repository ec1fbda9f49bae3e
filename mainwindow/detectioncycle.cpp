// The detection cycle: a pass every 100 ms (and at once after an input
// change) polls the machine inputs, grabs the newest frames, recognises the
// cycle start and each group's trigger, and counts down the group delays.

#include "mainwindow/mojuwizard.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "camera/camerainterface.h"
#include "machineio/controlport.h"
#include "machineio/publish/businessid.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "records/statisticsdata.h"
#include "records/temperaturechartdata.h"
#include "uikit/messagebox.h"

#include <QDateTime>
#include <QDebug>

#include <optional>

namespace {

// Marks a pass as running for its whole length.
struct PassGuard {
    explicit PassGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~PassGuard() { m_flag = false; }
    bool &m_flag;
};

// Every camera slot in use, in order.
QList<int> allCameras()
{
    QList<int> cameras;
    for (int c = 0; c < g_cameraCount; ++c)
        cameras << c;
    return cameras;
}

qint64 nowTenths()
{
    return QDateTime::currentMSecsSinceEpoch() / 100;
}

// Set while a pass itself calls TimerUp. A group timer that fires in a
// nested event loop (a modal box inside a pass) finds it clear.
bool s_passCallsTimerUp = false;

} // namespace

void MoJuWizard::Run()
{
    // A modal box or nested event loop inside a pass must not start another
    // pass; the timer brings the next one.
    if (m_inPass) {
        if (cycle->runTimer)
            cycle->runTimer->start(100);
        return;
    }
    PassGuard guard(m_inPass);
    const SysParams *p = g_liveParams;
    const int type = p->machineType;

    // 1. One white balance about 5 s after start or after a camera loss.
    if (++cycle->whiteBalanceRound == 50)
        for (int c = 0; c < g_cameraCount; ++c)
            if (cameraViews[c])
                cameraViews[c]->WhiteBalanceOnce();

    bool busy = false;
    for (int k = 0; k < g_detectGroupCount && k < 8; ++k)
        busy = busy || (cycle->groupTimers[k] && cycle->groupTimers[k]->isActive());
    if (busy)
        cycle->forcedInput = -1;

    // 3. Input edges, consumed every pass; while busy they are lost, except
    // a mould opening: the machine opened again before this cycle was
    // judged, so the clamp stays withheld until that opening is inspected.
    for (int i = 0; i < 8; ++i) {
        if (!cycle->port()->CheckInputEdge(i))
            continue;
        if (busy) {
            if (cycle->runState != 3 && cycle->showMode != 2 && cycle->isCycleStart(i))
                cycle->holdOpening(i);
            continue;
        }
        if (cycle->checkInputTimers[i]->isActive())
            cycle->checkInputTimers[i]->stop();
        if (p->debounceTime == 0)
            cycle->inputTriggered[i] = true;
        else
            cycle->checkInputTimers[i]->start(p->debounceTime * 100);
    }

    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c])
            cameraViews[c]->GrabFrame();

    // 5. Camera loss stops the pass before anything is evaluated.
    for (int c = 0; c < g_cameraCount; ++c) {
        if (cameraViews[c] && !cameraViews[c]->connected) {
            cycle->cameraLost();
            return;
        }
    }

    cycle->camerasBack();

    if (cycle->showMode != 2)
        cycle->recheckWaiting = false;
    if (cycle->showMode == 2) {
        // A re-check asked for earlier, once every camera has a frame taken
        // after it.
        if (cycle->recheckWaiting) {
            if (recheckFramesFresh()) {
                completeReviewRecheck();
                if (roiEditor)
                    roiEditor->followRecheck();
            } else if (++m_recheckWaitPasses == 50) {
                qWarning() << "re-check: still waiting for a new frame of every camera";
            }
        }
        // 7. NG review: only the re-check inputs act.
        const bool in0 = cycle->port()->GetIO(false, 0);
        const bool in3 = cycle->port()->GetIO(false, 3);
        const bool recheck = cycle->inputTriggered[1] || cycle->forcedInput == 1
                             || (cycle->currentDetect > 0 && p->semiAuto && (cycle->inputTriggered[2] || cycle->forcedInput == 2));
        if (recheck) {
            cycle->inputTriggered[0] = cycle->inputTriggered[1] = false;
            cycle->forcedInput = -1;
            ++cycle->recheckCount;
            if (p->recheckCount > 0 && cycle->recheckCount > p->recheckCount) {
                g_msgBox->setText(QStringLiteral("复检次数已到，请人工确认并解除！"));
                g_msgBox->exec();
            } else {
                for (int c = 0; c < g_cameraCount; ++c)
                    if (cameraViews[c])
                        for (bool &h : cameraViews[c]->ngHandled)
                            h = false;
                if (type == 2) {
                    if (in0 && !in3)
                        cycle->sideSelector = 1;
                    else if (in3 && !in0)
                        cycle->sideSelector = 0;
                }
                // The panel's re-check: pending edits are saved first and
                // the selection follows the cameras still NG.
                if (roiEditor) {
                    roiEditor->SlotReCheck();
                } else {
                    reviewRecheck();
                    const QString level = messageText(accessLevel == 2   ? MSG_USER_ADVANCED
                                                      : accessLevel == 1 ? MSG_USER_PRIMARY
                                                                         : MSG_USER_NOT_LOGGED_IN);
                    CommunicateManager::instance()->onAlarmOperate(quint32(selectedCamera), quint32(cycle->currentDetect), 2,
                                                                   level);
                }
            }
        }
        cycle->inCheckTimer->stop();
    } else if (cycle->autoRecheck) {
        // 8. Automatic re-check.
        const int parity = type == 1 || type == 2 ? cycle->currentDetect % 2 : cycle->currentDetect;
        const int pidx = parity > 1 ? 1 : parity;
        if (cycle->recheckLeft[pidx] > 0) {
            --cycle->recheckLeft[pidx];
            cycle->pendingCameras[pidx] = 0;
            if (pidx == 1 && (p->preCutClamp == 0 || cycle->recheckLeft[1] == 0))
                cycle->output(0, true);
            cycle->apply();
            if (p->detectGroupEnabled[cycle->currentDetect]) {
                for (int c = 0; c < g_cameraCount; ++c)
                    cycle->pendingCameras[pidx] |= 1 << c;
                RunAlgorithms(allCameras(), cycle->currentDetect);
            }
            CheckNG(false);
        }
        cycle->inCheckTimer->stop();
    } else {
        // 9. Normal work.
        // 9.1 Safety door trigger: the cavity group at once.
        if (p->safetyDoorTriggersDetect && cycle->runState != 3 && (cycle->inputTriggered[1] || cycle->forcedInput == 1)) {
            cycle->forcedInput = -1;
            for (int c = 0; c < g_cameraCount; ++c) {
                if (!cameraViews[c])
                    continue;
                cameraViews[c]->ngHandled[1] = false;
                cycle->pictureState[c][1] = 1;
                if (type == 1 || type == 2) {
                    cameraViews[c]->ngHandled[3] = false;
                    cycle->pictureState[c][3] = 1;
                }
            }
            cycle->safetyDoorTriggered = 1;
            s_passCallsTimerUp = true;
            TimerUp(1);
            cycle->safetyDoorTriggered = 0;
        }

        if (cycle->runState == 3) {
            // 9.2 Stopped: only the station selection of a two-colour machine.
            cycle->inputTriggered[0] = cycle->inputTriggered[1] = false;
            if (type == 1) {
                if (cycle->inputTriggered[2] && p->machineSubMode != 1)
                    cycle->sideSelector = 1;
                if (cycle->inputTriggered[3] && p->machineSubMode != 0)
                    cycle->sideSelector = 0;
            }
            cycle->inputTriggered[2] = cycle->inputTriggered[3] = false;
            // A manual capture asked for before the stop is dropped, not
            // kept for the first pass after the start.
            cycle->manualDetect = g_detectGroupCount;
            cycle->inCheckTimer->stop();
        } else {
            runCyclePass(busy);
        }
    }

    cycle->port()->ApplyOutputs();
    cycle->runTimer->start(100);
    cycle->port()->Heartbeat();
}

void MoJuWizard::runCyclePass(bool busy)
{
    const SysParams *p = g_liveParams;
    const int type = p->machineType;

    // 9.3 Continuous timed detection: every free pass starts a cycle.
    if (p->continuousTimedDetect && !busy && cycle->showMode != 2)
        cycle->forcedInput = 0;

    // 9.4 Manual capture.
    if (cycle->manualDetect != g_detectGroupCount) {
        const int g = cycle->manualDetect;
        cycle->manualDetect = g_detectGroupCount;
        const bool enabled = (type == 1 || type == 2)
                                 ? (p->detectGroupEnabled[g] || (g + 2 < 8 && p->detectGroupEnabled[g + 2]))
                                 : p->detectGroupEnabled[g];
        if (enabled) {
            beginCycleRecord();
            cycle->manualCaptureRound = true;
            for (bool &o : cycle->regionOutputs)
                o = false;
            cycle->recheckLeft[0] = cycle->recheckLeft[1] = 0;
            for (int c = 0; c < g_cameraCount; ++c)
                cycle->pictureState[c][g] = 1;
            s_passCallsTimerUp = true;
            TimerUp(g);
            if (cycle->showMode == 2) {
                if (!p->okNgOutputPulses) {
                    cycle->output(0, true);
                    if (g == 0 && !p->noEjectorControlInProduct && !p->ejectorPulseOnProductNg)
                        cycle->output(1, true);
                }
                cycle->apply();
                return;
            }
        }
    }

    // 9.5 Output 4 after its delays.
    if (cycle->inputTriggered[3] && p->productDetectEnabled) {
        if (p->firstDelay == 0) {
            cycle->output(4, true);
            cycle->apply();
        } else {
            cycle->output4Timers[0]->start(p->firstDelay * 100);
        }
    }
    if (cycle->inputTriggered[4]) {
        if (p->secondDelay == 0) {
            cycle->output(4, true);
            cycle->apply();
        } else {
            cycle->output4Timers[1]->start(p->secondDelay * 100);
        }
    }

    // 9.6 Trigger loop.
    if (busy)
        return;
    cycle->triggerPass();
}

void MoJuWizard::groupDue(int group)
{
    s_passCallsTimerUp = true;
    TimerUp(group);
}

void MoJuWizard::clearSkips()
{
    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c])
            for (bool &h : cameraViews[c]->ngHandled)
                h = false;
}

void MoJuWizard::startingCycle(int pos)
{
    const SysParams *p = g_liveParams;
    const int type = p->machineType;

    // 1. The cycle as published.
    PeriodRecord period;
    period.businessId = makeBusinessId(0);
    period.startTime = QDateTime::currentSecsSinceEpoch();
    period.secondTime = 0;
    period.cameraCount = g_cameraCount;
    period.machineMode = type;
    CommunicateManager::instance()->onPeriodStart(period);

    beginCycleRecord();
    g_input1Released = false;
    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c])
            for (int l = 0; l < g_detectGroupCount && l < 8; ++l)
                cameraViews[c]->ngHandled[l] = false;
}

void MoJuWizard::beginCycleRecord()
{
    if (g_statisticsData)
        g_statisticsData->checkDayRollover();
    ResultRecord record = TemperatureChartData::instance()->currentRecord();
    record.roundStart = QDateTime::currentDateTime();
    TemperatureChartData::instance()->setCurrentRecord(record);
    const qint64 now = nowTenths();
    cycle->cycleTime = int(now - cycle->roundStartTime);
    cycle->roundStartTime = now;
}

void MoJuWizard::TimerUp(int value)
{
    // A group timer must not evaluate inside a running pass or evaluation
    // (a modal box there spins the event loop); its next tick comes anyway.
    const bool fromPass = s_passCallsTimerUp;
    s_passCallsTimerUp = false;
    if (m_inPass && !fromPass) {
        if (cycle->runTimer)
            cycle->runTimer->start(100);
        return;
    }
    // Called by its timer: no pass may start inside this evaluation either.
    std::optional<PassGuard> guard;
    if (!m_inPass)
        guard.emplace(m_inPass);

    const SysParams *p = g_liveParams;
    if (value < 0 || value > 7)
        return;

    // 1. Pre-cut clamp: the permission goes that many tenths before the
    // cavity evaluation.
    if (value == 1 && p->preCutClamp >= 1 && p->preCutClamp <= 99
        && cycle->groupCountdown[1] * 10 <= float(p->preCutClamp) + 0.01f && !p->okNgOutputPulses) {
        cycle->output(0, true);
        cycle->apply();
    }

    cycle->currentDetect = cycle->evaluatedGroup(value);

    // 3. A delay of d tenths ends on the d-th tick.
    if (cycle->groupCountdown[value] > 0.11f) {
        cycle->groupCountdown[value] -= 0.1f;
        for (int c = 0; c < g_cameraCount; ++c)
            if (cameraViews[c])
                cameraViews[c]->update(QRect(int(cameraViews[c]->scaleX * 520), int(cameraViews[c]->scaleY * 5), 130, 36));
        return;
    }

    // 4. The evaluation of the group on every camera.
    cycle->groupTimers[value]->stop();
    cycle->cycleTemperatures.clear();
    RunAlgorithms(allCameras(), cycle->currentDetect);
    PublishTemperatures();
    bool allOk = true;
    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c] && !cameraViews[c]->cameraOk)
            allOk = false;
    CheckNG(false);
    UpdateReportForms();
    cycle->setDetectState(2);

    // 5. Template auto update of the cavity group.
    if (cycle->showMode != 2 && allOk && value == 1 && !cycle->autoRecheck && p->templateAutoUpdate) {
        cycle->autoUpdateGroup = true;
        for (int c = 0; c < g_cameraCount; ++c)
            if (cameraViews[c])
                cameraViews[c]->SaveReTrainImage(1);
    }
}

void MoJuWizard::checkInputAt(int index)
{
    cycle->checkInputTimers[index]->stop();
    cycle->inputTriggered[index] = cycle->port()->GetIO(false, index);
}

void MoJuWizard::TimerCheckInput0() { checkInputAt(0); }
void MoJuWizard::TimerCheckInput1() { checkInputAt(1); }
void MoJuWizard::TimerCheckInput2() { checkInputAt(2); }
void MoJuWizard::TimerCheckInput3() { checkInputAt(3); }
void MoJuWizard::TimerCheckInput4() { checkInputAt(4); }
void MoJuWizard::TimerCheckInput5() { checkInputAt(5); }
void MoJuWizard::TimerCheckInput6() { checkInputAt(6); }
void MoJuWizard::TimerCheckInput7() { checkInputAt(7); }

void MoJuWizard::InCheck()
{
    cycle->inputTimedOut();
}

void MoJuWizard::cycleMessage(CycleMessage message, bool shown)
{
    if (!shown) {
        g_msgBox->hide();
        return;
    }
    const MessageId id = message == CycleMessage::CameraLost ? MSG_WARN_CAMERA_LOST : MSG_WARN_NO_INPUT_SIGNAL;
    if (message == CycleMessage::InputTimeout)
        InsertRecord(messageText(id));
    g_msgBox->setText(messageText(id));
    g_msgBox->show();
}

void MoJuWizard::SlotManualTrig(int detect)
{
    if (editingScreenVisible())
        return;
    // Stopped (also in NG review): nothing is evaluated or counted, and
    // nothing is kept for later.
    if (cycle->runState == 3) {
        qInfo() << "manual capture while detection is stopped: ignored";
        return;
    }
    if (detect == 0 && !g_liveParams->productDetectEnabled) {
        Warnbox box(this);
        box.setText(tr("警告：成品检测没有启用！"));
        box.exec();
        return;
    }
    cycle->manualDetect = detect;
    for (int c = 0; c < g_cameraCount; ++c) {
        if (!cameraViews[c])
            continue;
        for (bool &h : cameraViews[c]->ngHandled)
            h = false;
        if (cameraViews[c]->driver && cameraViews[c]->driver->cameraType() == CAMERA_SIMULATE)
            cameraViews[c]->driver->loadNextImage();
    }
}

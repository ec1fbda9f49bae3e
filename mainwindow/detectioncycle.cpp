// The window's side of the detection cycle (MouldCycle runs the passes and
// the group timers): what a cycle start publishes and records, the
// operator's messages, the review's re-check through the editing panel, and
// each camera slot answered from its view.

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

// Needs g_liveParams set, as it is read without a test. The period is published first, then the
// round is stamped in the records, and last the skip flags of the groups in use are cleared.
// Values held from a skipped result are not dropped here.
void MoJuWizard::startingCycle(int pos)
{
    const SysParams *p = g_liveParams;
    const int type = p->machineType;

    // The cycle as published.
    PeriodRecord period;
    period.businessId = makeBusinessId(0);
    period.startTime = QDateTime::currentSecsSinceEpoch();
    period.secondTime = 0;
    period.cameraCount = g_cameraCount;
    period.machineMode = type;
    CommunicateManager::instance()->onPeriodStart(period);

    newCycleRecord();
    g_input1Released = false;
    for (int c = 0; c < g_cameraCount; ++c)
        if (m_cameraViews[c])
            for (int l = 0; l < g_detectGroupCount && l < 8; ++l)
                m_cameraViews[c]->ngHandled[l] = false;
}

void MoJuWizard::newCycleRecord()
{
    if (g_statisticsData)
        g_statisticsData->checkDayRollover();
    // The record is a copy, so it has to be set back; its other fields pass through unchanged.
    ResultRecord record = TemperatureChartData::instance()->currentRecord();
    record.roundStart = QDateTime::currentDateTime();
    TemperatureChartData::instance()->setCurrentRecord(record);
}

// The first two messages go through exec() and disregard `shown`; the other two share g_msgBox,
// which is shown or hidden as the cycle asks.
void MoJuWizard::cycleMessage(CycleMessage message, bool shown)
{
    if (message == CycleMessage::RecheckLimit) {
        g_msgBox->setText(QStringLiteral("复检次数已到，请人工确认并解除！"));
        g_msgBox->exec();
        return;
    }
    if (message == CycleMessage::ProductDetectionOff) {
        Warnbox box(this);
        box.setText(tr("警告：成品检测没有启用！"));
        box.exec();
        return;
    }
    if (!shown) {
        g_msgBox->hide();
        return;
    }
    const MessageId id = message == CycleMessage::CameraLost ? MSG_WARN_CAMERA_LOST : MSG_WARN_NO_INPUT_SIGNAL;
    // Only the timeout is recorded here; a camera loss gets its record through cameraStalled().
    if (message == CycleMessage::InputTimeout)
        InsertRecord(messageText(id));
    g_msgBox->setText(messageText(id));
    g_msgBox->show();
}

void MoJuWizard::cameraStalled(int camera, bool stalled)
{
    if (present(camera))
        m_cameraViews[camera]->RecordLoss(stalled);
}

void MoJuWizard::reviewRecheckAsked()
{
    // The panel's re-check: pending edits are saved first and the selection
    // follows the cameras still NG.
    if (m_roiEditor) {
        m_roiEditor->SlotReCheck();
        return;
    }
    // Runs before the operation is published, so currentDetect() below is read after the re-check.
    m_cycle->reviewRecheck();
    const QString level = messageText(m_accessLevel == 2   ? MSG_USER_ADVANCED
                                      : m_accessLevel == 1 ? MSG_USER_PRIMARY
                                                         : MSG_USER_NOT_LOGGED_IN);
    CommunicateManager::instance()->onAlarmOperate(quint32(m_editSession.selectedCamera()), quint32(m_cycle->currentDetect()), 2, level);
}

void MoJuWizard::reviewRecheckDone()
{
    if (m_roiEditor)
        m_roiEditor->followRecheck();
}

// A manual trigger is dropped, not queued, while the editing screen is visible.
void MoJuWizard::SlotManualTrig(int detect)
{
    if (editingScreenVisible())
        return;
    m_cycle->manualCapture(detect);
}

// What the cycle asks of each camera slot, from its view.

bool MoJuWizard::present(int camera) const
{
    // The range is tested first, so camera 8 gives false without touching the array. The functions
    // below index the views untested and need a camera for which this holds.
    return camera >= 0 && camera < 8 && m_cameraViews[camera];
}

void MoJuWizard::whiteBalanceOnce(int camera)
{
    m_cameraViews[camera]->WhiteBalanceOnce();
}

void MoJuWizard::grabFrame(int camera)
{
    m_cameraViews[camera]->GrabFrame();
}

bool MoJuWizard::connected(int camera) const
{
    return m_cameraViews[camera]->connected;
}

int MoJuWizard::framesGrabbed(int camera) const
{
    return m_cameraViews[camera]->framesGrabbed;
}

bool MoJuWizard::simulated(int camera) const
{
    const CammerWidget *view = m_cameraViews[camera];
    // A view may have no driver; it then counts as not simulated.
    return view->driver && view->driver->cameraType() == CAMERA_SIMULATE;
}

void MoJuWizard::loadNextPicture(int camera)
{
    // The driver is used untested, so ask simulated() first: true there means that one exists.
    m_cameraViews[camera]->driver->loadNextImage();
}

bool MoJuWizard::skipped(int camera, int group) const
{
    return m_cameraViews[camera]->ngHandled[group];
}

void MoJuWizard::skip(int camera, int group)
{
    m_cameraViews[camera]->ngHandled[group] = true;
}

// A negative group means all groups. With heldGroup 2, group 1 clears only its own flag, group 2
// also drops the held values, and -1 drops them and clears all eight flags.
void MoJuWizard::forgetSkip(int camera, int group)
{
    CammerWidget *view = m_cameraViews[camera];
    if (group < 0 || view->heldGroup == group)
        view->dropHeldResults();
    if (group >= 0) {
        view->ngHandled[group] = false;
        return;
    }
    for (bool &h : m_cameraViews[camera]->ngHandled)
        h = false;
}

void MoJuWizard::showCountdown(int camera)
{
    CammerWidget *view = m_cameraViews[camera];
    // Only the countdown's rectangle is scheduled for repainting. Its corner scales with the view
    // but its size does not: at scales of 0.5 it starts at (260, 2), still 130 by 36.
    view->update(QRect(int(view->scaleX * 520), int(view->scaleY * 5), 130, 36));
}

void MoJuWizard::keepRetrainPicture(int camera, int group)
{
    // Overwrites the group's template 0, so the frame wanted must be the one grabbed last.
    m_cameraViews[camera]->SaveReTrainImage(group);
}

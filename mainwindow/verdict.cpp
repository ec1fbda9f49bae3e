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
#include "inspection/cammersingleton.h"
#include "records/statisticsdata.h"

#include <QMutexLocker>

void MoJuWizard::setLampPattern(int line1, int line0)
{
    writeLed(1, line1);
    writeLed(0, line0);
}

const SysParams *MoJuWizard::cycleParams() const
{
    return g_liveParams;
}

int MoJuWizard::cycleCameraCount() const
{
    return g_cameraCount;
}

int MoJuWizard::cycleGroupCount() const
{
    return g_detectGroupCount;
}

// Copies the pass flags of one camera and reduces its failed regions of the group to a bit mask of
// machine outputs. False means there is no view for that number, and the caller's result is then
// left untouched. With no region data, or a group outside 0 to 7, the flags are still copied and
// the mask stays 0.
bool MoJuWizard::cameraResult(int camera, int group, CameraResult *result) const
{
    const CammerWidget *view = cameraView(camera);
    if (!view)
        return false;
    result->cameraOk = view->cameraOk;
    result->inspectionOk = view->inspectionOk;
    result->temperatureOk = view->temperatureOk;
    result->ngOutputSlots = 0;
    if (const CammerSingleton *regions = view->liveSingleton; regions && group >= 0 && group < 8) {
        // Each group owns 50 places in the flat region arrays, so a larger count would run into
        // the next group's entries.
        const int count = qMin(regions->regionCount[group], 50);
        for (int i = 0; i < count; ++i) {
            // Region 3 of group 2 sits at 2 * 50 + 3 = 103. If it failed and its output number is
            // 4, bit 4 (value 16) is set; several failed regions on one output still give a single
            // bit, and numbers outside 0 to 9 are ignored.
            const int G = group * 50 + i;
            const int out = regions->outputNo[G];
            if (!view->roiOk[G] && out >= 0 && out < 10)
                result->ngOutputSlots |= 1u << out;
        }
    }
    return true;
}

// The register holds 16 unsigned bits, so a value outside 0 to 65535 wraps: -1 is written as
// 65535. Without a server the call does nothing.
void MoJuWizard::setResultRegister(int address, int value)
{
    if (m_modbusServer)
        m_modbusServer->setReadRegister(address, quint16(value));
}

void MoJuWizard::blinkCameraAlarm(int camera)
{
    if (m_cameraViews[camera] && m_cameraViews[camera]->alarmTimer)
        m_cameraViews[camera]->alarmTimer->start(1000);
}

void MoJuWizard::clearResults()
{
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = m_cameraViews[c];
        if (!view)
            continue;
        // The cleared state is a pass, not an unknown: a flag left alone from here on reads as OK.
        view->cameraOk = view->inspectionOk = view->temperatureOk = true;
        for (int i = 0; i < 400; ++i) {
            view->roiOk[i] = true;
            view->roiValues[i] = 0;
        }
        // What a skip left shown was measured; only the verdict is cleared.
        view->restoreHeldResults();
    }
}

void MoJuWizard::setLamps(int line1, int line0)
{
    setLampPattern(line1, line0);
}

bool MoJuWizard::resultDisplayAllowed() const
{
    return !editingScreenVisible();
}

void MoJuWizard::showResult()
{
    update();
}

void MoJuWizard::openReview()
{
    const SysParams *p = g_liveParams;
    if (m_backlightOff) {
        setBacklight(1);
        m_backlightOff = 0;
        // Seconds become milliseconds, 60 giving 60000. With 0 the timer is not started again and
        // the backlight stays on.
        if (p->screenOffSeconds > 0)
            m_backlightTimer->start(p->screenOffSeconds * 1000);
    }
    // A selection equal to the camera count stands for all cameras together. A single camera is
    // selected directly as 0. This comes first because the picker below reads its camera from the
    // session.
    m_editSession.setSelectedCamera(g_cameraCount == 1 ? 0 : g_cameraCount);
    if (m_helpViewer)
        m_helpViewer->hide();
    if (m_wizardScreen)
        m_wizardScreen->hide();
    if (m_imagePicker) {
        m_imagePicker->setSource(1);
        m_imagePicker->setCamera(m_editSession.selectedCamera());
    }
    if (m_roiEditor)
        m_roiEditor->openPanel();

    QString text;
    for (int c = 0; c < g_cameraCount; ++c)
        if (m_cameraViews[c] && !m_cameraViews[c]->cameraOk)
            text += messageText(MSG_CAMERA_N_LIST_ITEM).arg(c + 1);
    // Takes the last character off the joined list, so the list-item message has to end in a
    // one-character separator. With no failed camera the text is empty and chop leaves it so.
    text.chop(1);
    text += messageText(MSG_ALARM_LABEL);
    InsertRecord(text);
}

void MoJuWizard::showReviewOpened()
{
    SetShowMode(2);
    setLampPattern(0, 1);
}

void MoJuWizard::showReviewClosed()
{
    // The editor ends its review first, since SetShowMode reads the edit session to decide whether
    // the bottom dock shows.
    if (m_roiEditor)
        m_roiEditor->closeReview();
    SetShowMode(0);
}

void MoJuWizard::showCycleCounted()
{
    CommunicateManager::instance()->onCheckNG();
    PublishCounters();
}

int MoJuWizard::picturesKept(bool ok) const
{
    return ok ? g_okImageKeepCount : g_ngImageKeepCount;
}

void MoJuWizard::composePicture(int camera, int group, bool ok)
{
    if (CammerWidget *view = cameraView(camera))
        view->SaveFailImage(group, ok);
}

void MoJuWizard::countPicture(int hour, int camera, int group, bool ok)
{
    if (g_statisticsEnabled && g_statisticsData)
        g_statisticsData->addCount(hour, ok, camera, group);
}

void MoJuWizard::markPicture(int camera, int group, bool ok)
{
    if (CammerWidget *view = cameraView(camera))
        view->UpdateFailImage(group, ok);
}

void MoJuWizard::picturesDone(bool cavity)
{
    if (cavity)
        CountWrite();
}

void MoJuWizard::detectionStopped()
{
    CommunicateManager::instance()->onStopDetect();
}

void MoJuWizard::handOff(const QVector<Ready> &pictures)
{
    // One lock covers the whole batch, so a reader holding the same mutex never sees half of it.
    QMutexLocker lock(g_alarmImageMutex);
    for (const Ready &picture : pictures) {
        // Each group has two flags, NG at the even index and OK at the odd one: group 3 uses 6 and
        // 7. Flags are only set here, so a picture still pending stays pending.
        if (picture.ok)
            g_alarmPending[picture.camera][2 * picture.group + 1] = true;
        if (picture.ng)
            g_alarmPending[picture.camera][2 * picture.group] = true;
    }
}

void MoJuWizard::publishTemperatures()
{
    PublishTemperatures();
}

void MoJuWizard::updateReportForms()
{
    UpdateReportForms();
}

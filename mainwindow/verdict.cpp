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
#include <QTime>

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
        const int count = qMin(regions->regionCount[group], 50);
        for (int i = 0; i < count; ++i) {
            const int G = group * 50 + i;
            const int out = regions->outputNo[G];
            if (!view->roiOk[G] && out >= 0 && out < 10)
                result->ngOutputSlots |= 1u << out;
        }
    }
    return true;
}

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
        if (p->screenOffSeconds > 0)
            m_backlightTimer->start(p->screenOffSeconds * 1000);
    }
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
    if (m_roiEditor)
        m_roiEditor->closeReview();
    SetShowMode(0);
}

void MoJuWizard::showCycleCounted()
{
    CommunicateManager::instance()->onCheckNG();
    PublishCounters();
}

void MoJuWizard::resultPictures(int group, int role, bool keepNg)
{
    const SysParams *p = g_liveParams;
    const int hour = QTime::currentTime().hour();
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = m_cameraViews[c];
        if (!view || m_cycle->pictureState(c, group) != 1)
            continue;
        if (!view->cameraOk) {
            if (g_ngImageKeepCount > 0 && keepNg) {
                if (!p->okNgOutputPulses)
                    m_cycle->setPictureState(c, group, (role == 0 && p->ejectorPulseOnProductNg) ? 9 : 3);
                else
                    m_cycle->setPictureState(c, group, 9);
                view->SaveFailImage(group, false);
                if (g_statisticsEnabled && g_statisticsData)
                    g_statisticsData->addCount(hour, false, c, group);
            } else if (g_ngImageKeepCount == 0) {
                m_cycle->setPictureState(c, group, 0);
            }
        } else {
            if (g_okImageKeepCount > 0) {
                m_cycle->setPictureState(c, group, 2);
                view->SaveFailImage(group, true);
                if (g_statisticsEnabled && g_statisticsData)
                    g_statisticsData->addCount(hour, true, c, group);
            } else {
                m_cycle->setPictureState(c, group, 0);
            }
        }
    }
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = m_cameraViews[c];
        if (!view)
            continue;
        const int s = m_cycle->pictureState(c, group);
        if (s == 4 || s == 5 || s == 6) {
            view->UpdateFailImage(group, false);
        } else if (s == 7) {
            if (!view->cameraOk) {
                m_cycle->setPictureState(c, group, 3);
            } else {
                view->UpdateFailImage(group, false);
                view->SaveFailImage(group, true);
                view->UpdateFailImage(group, true);
            }
        }
    }
}

void MoJuWizard::picturesDone(bool cavity)
{
    handOffPictures();
    if (cavity)
        CountWrite();
}

void MoJuWizard::detectionStopped()
{
    CommunicateManager::instance()->onStopDetect();
}

void MoJuWizard::handOffPictures()
{
    QMutexLocker lock(g_alarmImageMutex);
    for (int c = 0; c < g_cameraCount; ++c) {
        for (int l = 0; l < g_detectGroupCount && l < 8; ++l) {
            const int s = m_cycle->pictureState(c, l);
            if (s == 2 || s == 10)
                g_alarmPending[c][2 * l + 1] = true;
            if (s == 9 || s == 10)
                g_alarmPending[c][2 * l] = true;
            if (s == 2 || s == 9 || s == 10)
                m_cycle->setPictureState(c, l, 0);
        }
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

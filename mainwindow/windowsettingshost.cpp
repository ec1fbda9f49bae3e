// What the window does for the settings pages (SettingsHost).

#include "mainwindow/mojuwizard.h"

#include "app/params/sysparams.h"
#include "machineio/customionamewidget.h"
#include "mainwindow/widgetchangecamera.h"
#include "uikit/edit.h"

CammerWidget *MoJuWizard::cameraView(int camera) const
{
    return camera >= 0 && camera < 8 ? cameraViews[camera] : nullptr;
}

void MoJuWizard::showCamera(int camera)
{
    m_editSession.setSelectedCamera(camera);
    ChangeCammer();
}

bool MoJuWizard::lensOptimizedAtStart() const
{
    return g_lensOptimization != 0;
}

void MoJuWizard::endAdvancedAccess()
{
    if (accessLevel == 2)
        accessLevel = g_liveParams && g_liveParams->passwordEnabled ? 1 : 0;
}

void MoJuWizard::releaseKeyboardField()
{
    if (activeEdit && activeEdit->hasFocus()) {
        activeEdit->clearFocus();
        activeEdit = nullptr;
    }
}

void MoJuWizard::showCameraOrder()
{
    if (cameraOrderDialog) {
        cameraOrderDialog->show();
        cameraOrderDialog->raise();
    }
}

void MoJuWizard::showIoNames()
{
    if (ioNamePage) {
        ioNamePage->show();
        ioNamePage->raise();
    }
}

// What the window does for the settings pages (SettingsHost).

#include "mainwindow/mojuwizard.h"

#include "app/params/sysparams.h"
#include "machineio/customionamewidget.h"
#include "mainwindow/widgetchangecamera.h"
#include "uikit/edit.h"

// Null for a number outside 0 to 7 and for a slot without an opened camera, so callers must test
// the result.
CammerWidget *MoJuWizard::cameraView(int camera) const
{
    return camera >= 0 && camera < 8 ? m_cameraViews[camera] : nullptr;
}

// Passing the camera count shows the grid.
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
    // Only level 2 is lowered, to 1 with password protection on and to 0 without it.
    if (m_accessLevel == 2)
        m_accessLevel = g_liveParams && g_liveParams->passwordEnabled ? 1 : 0;
}

void MoJuWizard::releaseKeyboardField()
{
    // A field that has already lost the focus stays remembered.
    if (m_activeEdit && m_activeEdit->hasFocus()) {
        m_activeEdit->clearFocus();
        m_activeEdit = nullptr;
    }
}

void MoJuWizard::showCameraOrder()
{
    if (m_cameraOrderDialog) {
        m_cameraOrderDialog->show();
        m_cameraOrderDialog->raise();
    }
}

void MoJuWizard::showIoNames()
{
    if (m_ioNamePage) {
        m_ioNamePage->show();
        m_ioNamePage->raise();
    }
}

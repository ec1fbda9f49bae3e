// The window's layout: camera grid and side menu over the bottom dock; the
// camera shown alone; the show modes; the zoom of a stored picture.

#include "mainwindow/mojuwizard.h"

#include "app/appglobals.h"
#include "uikit/messagebox.h"
#include "camera/cameraregistry.h"
#include "app/sysutils.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/dottomdockwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/helpwidget.h"
#include "mainwindow/imagepickform.h"
#include "mainwindow/menubtnwidget.h"
#include "mainwindow/savefialimagethread.h"
#include "uikit/sliders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds from the cameras outwards: the editing screens and the menu connections come last because
// they use the side menu made here.
void MoJuWizard::buildLayout(const QList<CameraInterface *> &drivers)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addLayout(row);

    // The references are built aside once the views are there.
    m_cameraBox = new CameraWgtBox(drivers, this, true);
    // All eight slots are filled, with null beyond the opened cameras, so methods that walk the
    // slots can test the pointer alone.
    for (int k = 0; k < 8; ++k) {
        m_cameraViews[k] = k < g_cameraCount ? m_cameraBox->cammerWidget(k) : nullptr;
        if (CammerWidget *view = m_cameraViews[k]) {
            view->setEditSession(&m_editSession);
            connect(view, &CammerWidget::panned, this, &MoJuWizard::showPanned);
        }
    }
    row->addWidget(m_cameraBox, 1);
    m_sideMenu = new MenuBtnWidget(this);
    row->addWidget(m_sideMenu);

    m_bottomDock = new DottomDockWidget(this);
    m_bottomDock->setObjectName(QStringLiteral("pWgtDottomDock"));
    outer->addWidget(m_bottomDock);

    createEditingScreens();
    connectMenu();
}

void MoJuWizard::ChangeCammer()
{
    // With four cameras, a selection of 4 becomes -1 and shows the grid, while 2 shows the third
    // camera alone. The zoom slider appears only for a single camera whose picture is not live,
    // and each change puts it back to its minimum.
    const int selectedCamera = m_editSession.selectedCamera();
    if (m_cameraBox)
        m_cameraBox->slotChangeCameraLayout(selectedCamera == g_cameraCount ? -1 : selectedCamera);
    setZoomSliderVisible(selectedCamera != g_cameraCount && !m_editSession.showsLive());
    MScaleSetToMin();
}

void MoJuWizard::RefreshCameraPanels()
{
    if (m_cameraBox) {
        for (int c = 0; c < m_cameraBox->panels.size(); ++c) {
            CameraWgt_DataWidget *panel = m_cameraBox->panel(c);
            // The test c < 8 comes first so that a panel beyond the parameter array is disabled
            // without reading past its end.
            panel->enabled = c < 8 && g_liveParams->cameraEnabled[c] != 0;
            panel->setEnabled(panel->enabled);
        }
        // The grid is rebuilt after the flags of all panels are set. The selection then goes back
        // to all cameras, as the one shown alone may have just been disabled.
        m_cameraBox->rebuildGrid();
        m_cameraBox->equalizeSizes();
    }
    m_editSession.setSelectedCamera(g_cameraCount);
    ChangeCammer();
}

// Runs every 100 ms from the TaskManager ticker, so hidden panels are skipped and nothing slow
// belongs here.
void MoJuWizard::refreshTitles()
{
    if (!m_cameraBox)
        return;
    for (CameraWgt_DataWidget *panel : m_cameraBox->panels) {
        if (panel && panel->isVisible())
            if (CameraWgt_DataWidget_Title *title = panel->currentTitle())
                title->refresh();
    }
}

// Modes 0 and 1 share the menu's main page; review (2) and area adjusting (3) are passed on as
// they are. The dock's visibility follows the edit session and not the mode, so the session must
// be up to date before this is called.
void MoJuWizard::SetShowMode(int mode)
{
    if (m_cameraBox) {
        for (CameraWgt_DataWidget *panel : m_cameraBox->panels) {
            panel->applyShowMode(mode);
            panel->applyLayoutIndex(m_editSession.selectedCamera() == g_cameraCount ? -1 : m_editSession.selectedCamera());
        }
    }
    // Main page while monitoring or showing a result, the editing page in
    // review and area adjusting.
    if (m_sideMenu)
        m_sideMenu->SetShowMode(mode <= 1 ? 0 : mode);
    if (m_bottomDock)
        m_bottomDock->setVisible(m_editSession.showsLive());
}

void MoJuWizard::ApplyFrameRate()
{
    for (int c = 0; c < g_cameraCount; ++c)
        if (m_cameraViews[c])
            m_cameraViews[c]->RestartGrab();
}

void MoJuWizard::CloseCameras()
{
    for (int c = 0; c < g_cameraCount; ++c) {
        if (!m_cameraViews[c])
            continue;
        // Grabbing stops before the camera is closed, so no grab is left running on a closed
        // device. The views themselves stay in their slots.
        m_cameraViews[c]->StopGrab();
        m_cameraViews[c]->CloseCamera();
    }
}

void MoJuWizard::SlotReturn()
{
    if (editingScreenVisible())
        return;
    // With several cameras, returning means going back to the grid. A single camera has no grid to
    // return to, so only its zoom is reset.
    if (g_cameraCount > 1) {
        m_editSession.setSelectedCamera(g_cameraCount);
        ChangeCammer();
    } else {
        m_editSession.setSelectedCamera(0);
        m_editSession.resetZoom();
    }
}

void MoJuWizard::startPictureWriter()
{
    // The picture buffers are sized from each view's pixel count and must exist before the writer
    // thread starts below.
    for (int c = 0; c < g_cameraCount; ++c)
        if (m_cameraViews[c])
            allocateAlarmImages(c, m_cameraViews[c]->pixelCount);
    // The writer announces pictures through the publishing manager; it is
    // made here, in the GUI thread, not first in the writer's.
    CommunicateManager::instance();
    g_saveImageThread = new SaveFialImageThread;
    g_saveImageThread->start(QThread::InheritPriority);
}

void MoJuWizard::connectMenu()
{
    Main_MenuBtnWidget *buttons = m_sideMenu->mainButtons;
    connect(buttons, &Main_MenuBtnWidget::startStopClicked, this, &MoJuWizard::SlotStartStop);
    connect(buttons, &Main_MenuBtnWidget::manualTrigClicked, this, &MoJuWizard::SlotManualTrig);
    connect(buttons, &Main_MenuBtnWidget::systemParaClicked, this, &MoJuWizard::SlotSystemPara);
    connect(buttons, &Main_MenuBtnWidget::temperatureChartClicked, this, &MoJuWizard::SlotTemperatureChart);
    connect(buttons, &Main_MenuBtnWidget::statisticsClicked, this, &MoJuWizard::SlotShowStatisticsWidget);
    connect(buttons, &Main_MenuBtnWidget::adjustAreaClicked, this, &MoJuWizard::SlotAdjustArea);
    connect(buttons, &Main_MenuBtnWidget::reTrainClicked, this, &MoJuWizard::SlotReTrain);
}

void MoJuWizard::createEditingScreens()
{
    // The editor is created with the side menu as its parent, so the menu must already exist.
    m_roiEditor = new DrawROIWidget(m_editSession, m_sideMenu);
    m_sideMenu->setEditPanel(m_roiEditor);
    connect(m_roiEditor, &DrawROIWidget::recentNgImg, this, &MoJuWizard::showPictureInfo);
    m_imagePicker = new ImagePickForm(m_screenHeight);
    m_imagePicker->setObjectName(QStringLiteral("pImgForm"));
    m_imagePicker->hide();
    // The picker is constructed without being given this window as a parent, so its deletion is
    // tied to the window's destroyed signal instead.
    connect(this, &QObject::destroyed, m_imagePicker, &QObject::deleteLater);
    // Picker changes reach the editor through these connections, including those that other
    // methods make by setting its source or camera.
    connect(m_imagePicker, &ImagePickForm::sourceChange, m_roiEditor, &DrawROIWidget::SlotChangeSource);
    connect(m_imagePicker, &ImagePickForm::cameraChange, m_roiEditor, &DrawROIWidget::SlotChangeCamera);
    connect(m_imagePicker, &ImagePickForm::detectChange, m_roiEditor, &DrawROIWidget::SlotChangeDetect);
    connect(m_imagePicker, &ImagePickForm::imageChange, m_roiEditor, &DrawROIWidget::SlotTempList);
    m_helpViewer = new HelpWidget(this);
    m_helpViewer->hide();
}

void MoJuWizard::showPictureInfo(const QString &text)
{
    if (!m_cameraBox)
        return;
    for (int c = 0; c < m_cameraBox->panels.size(); ++c) {
        const int selected = m_editSession.selectedCamera();
        if (selected != g_cameraCount && c != selected)
            continue;
        CameraWgt_DataWidget *panel = m_cameraBox->panel(c);
        if (!panel || !panel->titleStack)
            continue;
        // Only the stack's second page can show the text. A missing page or one of another type
        // gives null from the cast and is skipped.
        if (auto *title = qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(panel->titleStack->widget(1)))
            title->setInfoText(text);
    }
}

void MoJuWizard::SlotAdjustArea()
{
    // Refused while another screen is open, during NG review and in run state 2, which SlotReTrain
    // sets. These tests come before the operator check, so nobody is asked for an action that
    // cannot go ahead.
    if (childScreenVisible() || m_cycle->showMode() == ShowNgReview || m_cycle->runState() == 2 || !m_roiEditor)
        return;
    if (CheckOperator() <= 0)
        return;
    if (m_imagePicker) {
        m_imagePicker->setSource(0);
        m_imagePicker->setCamera(m_editSession.selectedCamera());
    }
    m_roiEditor->openPanel();
    m_cycle->editingPanelOpened();
    SetShowMode(3);
    m_roiEditor->SlotChangePage();
}

void MoJuWizard::SlotShowAlarmImgae()
{
    if (childScreenVisible() || m_cycle->showMode() == ShowNgReview || !m_roiEditor)
        return;
    m_cycle->editingPanelOpened();
    m_roiEditor->openPanel();
    m_roiEditor->SetSourceIndex(4);
}

// Starts a new round of template sampling: the verdicts are reset, the old templates deleted and
// the ignore masks emptied. Everything up to the second state test can still end without a change.
void MoJuWizard::SlotReTrain()
{
    const SysParams *p = g_liveParams;
    if (childScreenVisible() || !p)
        return;
    if (CheckOperator() <= 0)
        return;
    {
        // The inner block destroys the question box before the work starts.
        tipbox box(2, nullptr, 600, 420);
        box.setText(messageText(MSG_CONFIRM_RESAMPLE_TEMPLATES));
        if (box.exec() != 1)
            return;
    }
    // The question box ran an event loop of its own, so the cycle may have entered review or an
    // editing screen may have opened meanwhile. The state is therefore tested again.
    if (editingScreenVisible() || m_cycle->showMode() == ShowNgReview)
        return;
    m_cycle->resamplingStarted();
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        if (CammerWidget *v = m_cameraViews[c]) {
            v->cameraOk = true;
            std::fill(std::begin(v->roiOk), std::end(v->roiOk), true);
        }
    }
    // This must look at the run state before it is overwritten with 2 below; otherwise a cycle in
    // state 3 would never be restarted.
    if (m_cycle->runState() == 3) {
        m_cycle->restartDetect();
        writeLed(3, 1);
    }
    m_cycle->setRunState(2);
    if (m_roiEditor)
        m_roiEditor->SlotTempDeleteAll();
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        CammerWidget *v = m_cameraViews[c];
        if (!v)
            continue;
        for (int g = 0; g < g_detectGroupCount && g < 8; ++g) {
            // Only enabled groups are marked as resampled, but the ignore masks are zeroed and
            // saved for all groups, disabled ones included.
            if (p->detectGroupEnabled[g])
                v->resampled[g] = true;
            std::fill(v->ignoreMasks[g].begin(), v->ignoreMasks[g].end(), 0);
            v->SaveIgnoreMask(g);
        }
    }
    InsertRecord(messageText(MSG_REC_RESAMPLING_TEMPLATES));
    saveCameraSerials(false);
    update();
}

void MoJuWizard::CheckArea(bool)
{
    if (m_wizardScreen && m_wizardScreen->isVisible())
        m_wizardScreen->hide();
    // A check that gives 0 sets run state 1 and returns before the editor opens, so the input
    // time-out is left as it was.
    if (CheckOperator() == 0) {
        m_cycle->setRunState(1);
        return;
    }
    m_cycle->editingPanelOpened();
    if (m_roiEditor)
        m_roiEditor->openPanel();
    SetShowMode(3);
    // The clamp is withheld for the check: no opening can come meanwhile,
    // so the input time-out must not run through it.
    m_cycle->areaCheckStarted();
}

void MoJuWizard::SlotHelp()
{
    if (!m_helpViewer)
        return;
    m_helpViewer->raise();
    m_helpViewer->show();
    m_helpViewer->update();
}

void MoJuWizard::createZoomSlider()
{
    m_zoomSlider = new FloatSlider(this);
    m_zoomSlider->setFixedSize(1000, 35);
    // Centred across the screen: at a width of 1920 the left edge is at 460. With a height of 35
    // it leaves 40 pixels free below.
    m_zoomSlider->move((g_screenWidth - 1000) / 2, g_screenHeight - 75);
    m_zoomSlider->scale = 100.0f;
    m_zoomSlider->slider->setRange(100, 500);
    connect(m_zoomSlider, &FloatSlider::updateValue, this, [this](float v) { MScale(double(v)); });
    m_zoomSlider->hide();
}

void MoJuWizard::MScaleSetToMin()
{
    if (m_zoomSlider)
        m_zoomSlider->resetToMinimum();
}

void MoJuWizard::setZoomSliderVisible(bool visible)
{
    // Null until createZoomSlider has run; layout changes before that simply skip the slider.
    if (m_zoomSlider)
        m_zoomSlider->setVisible(visible);
}

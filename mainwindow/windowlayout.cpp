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

void MoJuWizard::buildLayout(const QList<CameraInterface *> &drivers)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addLayout(row);

    cameraBox = new CameraWgtBox(drivers, this);
    for (int k = 0; k < 8; ++k)
        cameraViews[k] = k < g_cameraCount ? cameraBox->cammerWidget(k) : nullptr;
    row->addWidget(cameraBox, 1);
    sideMenu = new MenuBtnWidget(this);
    row->addWidget(sideMenu);

    bottomDock = new DottomDockWidget(this);
    bottomDock->setObjectName(QStringLiteral("pWgtDottomDock"));
    outer->addWidget(bottomDock);

    createEditingScreens();
    connectMenu();
}

void MoJuWizard::ChangeCammer()
{
    if (cameraBox)
        cameraBox->slotChangeCameraLayout(selectedCamera == g_cameraCount ? -1 : selectedCamera);
    setZoomSliderVisible(selectedCamera != g_cameraCount && g_imageSource != -1 && g_imageSource != 1);
    MScaleSetToMin();
}

void MoJuWizard::RefreshCameraPanels()
{
    if (cameraBox) {
        for (int c = 0; c < cameraBox->panels.size(); ++c) {
            CameraWgt_DataWidget *panel = cameraBox->panel(c);
            panel->enabled = c < 8 && g_liveParams->cameraEnabled[c] != 0;
            panel->setEnabled(panel->enabled);
        }
        cameraBox->rebuildGrid();
        cameraBox->equalizeSizes();
    }
    selectedCamera = g_cameraCount;
    ChangeCammer();
}

void MoJuWizard::refreshTitles()
{
    if (!cameraBox)
        return;
    for (CameraWgt_DataWidget *panel : cameraBox->panels) {
        if (panel && panel->isVisible())
            if (CameraWgt_DataWidget_Title *title = panel->currentTitle())
                title->refresh();
    }
}

void MoJuWizard::SetShowMode(int mode)
{
    if (cameraBox) {
        for (CameraWgt_DataWidget *panel : cameraBox->panels) {
            panel->applyShowMode(mode);
            panel->applyLayoutIndex(selectedCamera == g_cameraCount ? -1 : selectedCamera);
        }
    }
    // Main page while monitoring or showing a result, the editing page in
    // review and area adjusting.
    if (sideMenu)
        sideMenu->SetShowMode(mode <= 1 ? 0 : mode);
    if (bottomDock)
        bottomDock->setVisible(g_imageSource == -1 || g_imageSource == 1);
}

void MoJuWizard::ApplyFrameRate()
{
    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c])
            cameraViews[c]->RestartGrab();
}

void MoJuWizard::CloseCameras()
{
    for (int c = 0; c < g_cameraCount; ++c) {
        if (!cameraViews[c])
            continue;
        cameraViews[c]->StopGrab();
        cameraViews[c]->CloseCamera();
    }
}

void MoJuWizard::SlotReturn()
{
    if (editingScreenVisible())
        return;
    if (g_cameraCount > 1) {
        selectedCamera = g_cameraCount;
        ChangeCammer();
    } else {
        selectedCamera = 0;
        zoomOffset[0] = zoomOffset[1] = 0.0;
        zoomFactor = 1.0;
    }
}

void MoJuWizard::startPictureWriter()
{
    for (int c = 0; c < g_cameraCount; ++c)
        if (cameraViews[c])
            allocateAlarmImages(c, cameraViews[c]->pixelCount);
    // The writer announces pictures through the publishing manager; it is
    // made here, in the GUI thread, not first in the writer's.
    CommunicateManager::instance();
    g_saveImageThread = new SaveFialImageThread;
    g_saveImageThread->start(QThread::InheritPriority);
}

void MoJuWizard::connectMenu()
{
    Main_MenuBtnWidget *buttons = sideMenu->mainButtons;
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
    roiEditor = new DrawROIWidget(sideMenu);
    sideMenu->setEditPanel(roiEditor);
    connect(roiEditor, &DrawROIWidget::recentNgImg, this, &MoJuWizard::showPictureInfo);
    imagePickerForm = new ImagePickForm(screenHeight);
    imagePickerForm->setObjectName(QStringLiteral("pImgForm"));
    imagePickerForm->hide();
    connect(this, &QObject::destroyed, imagePickerForm, &QObject::deleteLater);
    connect(imagePickerForm, &ImagePickForm::sourceChange, roiEditor, &DrawROIWidget::SlotChangeSource);
    connect(imagePickerForm, &ImagePickForm::cameraChange, roiEditor, &DrawROIWidget::SlotChangeCamera);
    connect(imagePickerForm, &ImagePickForm::detectChange, roiEditor, &DrawROIWidget::SlotChangeDetect);
    connect(imagePickerForm, &ImagePickForm::imageChange, roiEditor, &DrawROIWidget::SlotTempList);
    helpViewer = new HelpWidget(this);
    helpViewer->hide();
}

void MoJuWizard::showPictureInfo(const QString &text)
{
    if (!cameraBox)
        return;
    for (int c = 0; c < cameraBox->panels.size(); ++c) {
        if (selectedCamera != g_cameraCount && c != selectedCamera)
            continue;
        CameraWgt_DataWidget *panel = cameraBox->panel(c);
        if (!panel || !panel->titleStack)
            continue;
        if (auto *title = qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(panel->titleStack->widget(1)))
            title->setInfoText(text);
    }
}

void MoJuWizard::SlotAdjustArea()
{
    if (childScreenVisible() || cycle->showMode() == ShowNgReview || cycle->runState() == 2 || !roiEditor)
        return;
    if (CheckOperator() <= 0)
        return;
    if (imagePickerForm) {
        imagePickerForm->setSource(0);
        imagePickerForm->setCamera(selectedCamera);
    }
    roiEditor->openPanel();
    cycle->editingPanelOpened();
    SetShowMode(3);
    roiEditor->SlotChangePage();
}

void MoJuWizard::SlotShowAlarmImgae()
{
    if (childScreenVisible() || cycle->showMode() == ShowNgReview || !roiEditor)
        return;
    cycle->editingPanelOpened();
    roiEditor->openPanel();
    roiEditor->SetSourceIndex(4);
}

void MoJuWizard::SlotReTrain()
{
    const SysParams *p = g_liveParams;
    if (childScreenVisible() || !p)
        return;
    if (CheckOperator() <= 0)
        return;
    {
        tipbox box(2, nullptr, 600, 420);
        box.setText(messageText(MSG_CONFIRM_RESAMPLE_TEMPLATES));
        if (box.exec() != 1)
            return;
    }
    if (editingScreenVisible() || cycle->showMode() == ShowNgReview)
        return;
    cycle->resamplingStarted();
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        if (CammerWidget *v = cameraViews[c]) {
            v->cameraOk = true;
            std::fill(std::begin(v->roiOk), std::end(v->roiOk), true);
        }
    }
    if (cycle->runState() == 3) {
        cycle->restartDetect();
        writeLed(3, 1);
    }
    cycle->setRunState(2);
    if (roiEditor)
        roiEditor->SlotTempDeleteAll();
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        CammerWidget *v = cameraViews[c];
        if (!v)
            continue;
        for (int g = 0; g < g_detectGroupCount && g < 8; ++g) {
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
    if (wizardScreen && wizardScreen->isVisible())
        wizardScreen->hide();
    if (CheckOperator() == 0) {
        cycle->setRunState(1);
        return;
    }
    cycle->editingPanelOpened();
    if (roiEditor)
        roiEditor->openPanel();
    SetShowMode(3);
    // The clamp is withheld for the check: no opening can come meanwhile,
    // so the input time-out must not run through it.
    cycle->areaCheckStarted();
}

void MoJuWizard::SlotHelp()
{
    if (!helpViewer)
        return;
    helpViewer->raise();
    helpViewer->show();
    helpViewer->update();
}

void MoJuWizard::createZoomSlider()
{
    zoomSlider = new FloatSlider(this);
    zoomSlider->setFixedSize(1000, 35);
    zoomSlider->move((g_screenWidth - 1000) / 2, g_screenHeight - 75);
    zoomSlider->scale = 100.0f;
    zoomSlider->slider->setRange(100, 500);
    connect(zoomSlider, &FloatSlider::updateValue, this, [this](float v) { MScale(double(v)); });
    zoomSlider->hide();
}

void MoJuWizard::MScaleSetToMin()
{
    if (zoomSlider)
        zoomSlider->resetToMinimum();
}

void MoJuWizard::setZoomSliderVisible(bool visible)
{
    if (zoomSlider)
        zoomSlider->setVisible(visible);
}

// The region editing panel: its controls, the source, camera and group
// switching, and the page of controls each source shows.

#include "mainwindow/drawroiwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "machineio/controlport.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/helpwidget.h"
#include "mainwindow/imagepickform.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/panelresources.h"
#include "uikit/buttons.h"
#include "uikit/dialogframe.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

bool g_syncNoteDue = true;

int editableGroup(const SysParams &p, int current, int detectGroupCount, bool reviewMode)
{
    int g = current;
    if (reviewMode)
        return g;
    if (p.machineType == 1 || p.machineType == 2) {
        if (g > 1 && p.syncCavityWithProduct)
            g -= 2;
        if (p.machineSubMode == 0 && g > 1)
            g -= 2;
        if (p.machineSubMode == 1 && g < 2)
            g = 2;
        if (!p.detectGroupEnabled[0] && g % 2 == 0)
            g += 1;
        if (g < 0 || g >= detectGroupCount)
            g = 0;
    } else if (p.machineType == 0) {
        if (!p.detectGroupEnabled[0])
            g = 1;
        else if (p.syncCavityWithProduct)
            g = 0;
    }
    return g;
}

namespace {

struct ToolButton {
    const char *caption;
    const char *name;
    const char *icon;
};

// Order of the column, top to bottom.
const ToolButton kButtons[] = {
    {QT_TRANSLATE_NOOP("DrawROIWidget", "完成设定"), "pCButtonReturn", ":/SetSystem.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "不检测此模"), "pCButtonNoCheckCur", ":/DoNotDetectTemp.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "添加为模板"), "pCButtonAddTemp", ":/AddTemplate.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "实时↔模板"), "pCButtonAutoChange", ":/RealTime2Temp.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "画矩形"), "pCButtonDrawRect", ":/Rectangle.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "画圆形"), "pCButtonDrawCircle", ":/Circle.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "画多边形"), "pCButtonDrawPloygn", ":/Polygon.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "画手势区域"), "pCButtonDrawHand", ":/DrawGestureArea.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "复制当前区域"), "pCButtonCopyArea", ":/CopyArea.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "删除选中区域"), "pCButtonDeleteROI", ":/DeleteSelect.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "删除全部区域"), "pCButtonDeleteAllROI", ":/DeleteAll.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "上一张"), "pCButtonTempLast", ":/LastPage.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "下一张"), "pCButtonTempNext", ":/NextPage.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "删除当前模板"), "pCButtonTempDeleteCur", ":/DeleteTemp.png"},
    {QT_TRANSLATE_NOOP("DrawROIWidget", "重新检测"), "pCButtonReCheck", ":/Retest.png"},
};

// The side column's button rules (icon on top, caption below). A negative
// bottom padding hides the caption under Qt's style sheets, so it is 0 here
// as on the main buttons.
QString buttonRules(const QString &name, const QString &icon, const QString &normal)
{
    return QStringLiteral("QPushButton#%1{padding-top:5px;padding-bottom:0px;background-image:url(%2);"
                          "background-repeat:no-repeat;background-origin:content;background-position:top;"
                          "font-size:16px;text-align:bottom;color:white;font-weight:400;"
                          "background-color:%3;}"
                          "QPushButton#%1:!hover{background-color:%3;}"
                          "QPushButton#%1:pressed{background-color:#2687F2;}")
        .arg(name, icon, normal);
}

MoJuWizard *win() { return g_mainWindow; }

CammerWidget *viewOf(int camera)
{
    MoJuWizard *w = win();
    if (!w || camera < 0 || camera >= g_cameraCount || camera >= 8)
        return nullptr;
    return w->cameraView(camera);
}

template <typename F>
void forEachView(F f)
{
    for (int c = 0; c < g_cameraCount && c < 8; ++c)
        if (CammerWidget *v = viewOf(c))
            f(v);
}

bool cameraEnabled(int camera)
{
    MoJuWizard *w = win();
    if (w)
        return w->cameraEnabled(camera);
    return g_liveParams && camera >= 0 && camera < 8 && g_liveParams->cameraEnabled[camera] != 0;
}

} // namespace

DrawROIWidget::DrawROIWidget(QWidget *parent)
    : QWidget(parent)
{
    initPanelResources();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(4);

    QFont comboFont(QStringLiteral("SimHei"));
    comboFont.setPointSize(16);
    const auto makeCombo = [&](const char *name) {
        auto *combo = new ComboBox(this);
        combo->setObjectName(QLatin1String(name));
        combo->setFont(comboFont);
        setComboBoxStyle(combo, 72);
        ComboBox::setViewFont(combo, comboFont);
        combo->setMinimumHeight(72);
        layout->addWidget(combo);
        return combo;
    };
    sourceCombo = makeCombo("pComboChangeSource");
    sourceCombo->addItem(tr("模板"), 0);
    sourceCombo->addItem(tr("实时画面"), 1);
    sourceCombo->addItem(tr("最近NG图"), 2);
    sourceCombo->addItem(tr("OK图片记录"), 3);
    sourceCombo->addItem(tr("NG图片记录"), 4);

    cameraCombo = makeCombo("pComboChangeCamera");
    for (int c = 0; c < g_cameraCount; ++c)
        cameraCombo->addItem(tr("%1 号相机").arg(c + 1), c);
    if (g_cameraCount > 1)
        cameraCombo->addItem(tr("全部相机"), g_cameraCount);

    detectCombo = makeCombo("pComboChangeDetect");
    const int type = g_liveParams ? g_liveParams->machineType : 0;
    if (type == 1 || type == 2) {
        const QString names[] = {tr("左成品"), tr("左模腔"), tr("右成品"), tr("右模腔")};
        for (int g = 0; g < 4; ++g)
            detectCombo->addItem(names[g] + tr("检测"), g);
    } else if (type == 0) {
        detectCombo->addItem(tr("成品") + tr("检测"), 0);
        detectCombo->addItem(tr("模腔") + tr("检测"), 1);
    }

    QPushButton **members[] = {&returnButton,      &noCheckCurButton,   &addTempButton,    &autoChangeButton,
                               &drawRectButton,    &drawCircleButton,   &drawPolygonButton, &drawHandButton,
                               &copyAreaButton,    &deleteRoiButton,    &deleteAllRoiButton, &tempLastButton,
                               &tempNextButton,    &tempDeleteCurButton, &reCheckButton};
    QString style = QStringLiteral("QWidget{background-color:#353D45;outline:0px;border:none;}");
    QHBoxLayout *paging = nullptr;
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i) {
        const ToolButton &b = kButtons[i];
        auto *button = new QPushButton(tr(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setMinimumHeight(72);
        *members[i] = button;
        style += buttonRules(QLatin1String(b.name), QLatin1String(b.icon),
                             button == reCheckButton ? QStringLiteral("#F24C3F") : QStringLiteral("#4F5963"));
        if (button == tempLastButton || button == tempNextButton) {
            button->setFixedWidth(80);
            if (!paging) {
                paging = new QHBoxLayout;
                paging->setSpacing(5);
                layout->addLayout(paging);
            }
            paging->addWidget(button);
        } else {
            layout->addWidget(button);
        }
        if (button == tempDeleteCurButton)
            layout->addStretch();
    }

    connect(sourceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DrawROIWidget::SlotChangeSource);
    connect(cameraCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DrawROIWidget::SlotChangeCamera);
    connect(detectCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DrawROIWidget::SlotChangeDetect);
    connect(returnButton, &QPushButton::clicked, this, &DrawROIWidget::SlotReturn);
    connect(noCheckCurButton, &QPushButton::clicked, this, &DrawROIWidget::SlotNoCheckCur);
    connect(addTempButton, &QPushButton::clicked, this, &DrawROIWidget::SlotAddTemp);
    connect(autoChangeButton, &QPushButton::clicked, this, &DrawROIWidget::SlotAutoChange);
    connect(drawRectButton, &QPushButton::clicked, this, &DrawROIWidget::SlotDrawRect);
    connect(drawCircleButton, &QPushButton::clicked, this, &DrawROIWidget::SlotDrawCircle);
    connect(drawPolygonButton, &QPushButton::clicked, this, &DrawROIWidget::SlotDrawPloygn);
    connect(drawHandButton, &QPushButton::clicked, this, &DrawROIWidget::SlotDrawHand);
    connect(copyAreaButton, &QPushButton::clicked, this, &DrawROIWidget::SlotCopyArea);
    connect(deleteRoiButton, &QPushButton::clicked, this, &DrawROIWidget::SlotDeleteROI);
    connect(deleteAllRoiButton, &QPushButton::clicked, this, &DrawROIWidget::SlotDeleteAllROI);
    connect(tempLastButton, &QPushButton::clicked, this, &DrawROIWidget::SlotTempLast);
    connect(tempNextButton, &QPushButton::clicked, this, &DrawROIWidget::SlotTempNext);
    connect(tempDeleteCurButton, &QPushButton::clicked, this, &DrawROIWidget::SlotTempDeleteCur);
    connect(reCheckButton, &QPushButton::clicked, this, &DrawROIWidget::SlotReCheck);

    setDarkStyleSheet(this, style);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    SlotChangePage();
}

CammerWidget *DrawROIWidget::selectedView() const
{
    MoJuWizard *w = win();
    return w ? viewOf(w->selectedCamera) : nullptr;
}

bool DrawROIWidget::confirm(const QString &text)
{
    tipbox box(2, nullptr, 600, 420);
    box.setText(text);
    return box.exec() == 1;
}

void DrawROIWidget::warn(const QString &text)
{
    Warnbox box(nullptr);
    box.setText(text);
    box.exec();
}

void DrawROIWidget::SetSourceIndex(int index)
{
    sourceCombo->setCurrentIndex(index);
}

void DrawROIWidget::openPanel()
{
    MoJuWizard *w = win();
    if (!w)
        return;
    editCopiesStale = true;
    forEachView([](CammerWidget *v) {
        v->editSingleton->copyFrom(*v->liveSingleton);
        v->ResetEditMasks();
    });
    w->editDetect = w->cycle()->currentDetect();
    if (g_liveParams)
        w->editDetect = editableGroup(*g_liveParams, w->editDetect, g_detectGroupCount, w->cycle()->showMode() == 2);
    {
        const QSignalBlocker block(detectCombo);
        detectCombo->setCurrentIndex(w->editDetect);
    }
    if (auto *picker = qobject_cast<ImagePickForm *>(w->imagePicker()))
        picker->setDetect(w->editDetect);
    const int wanted = w->cycle()->showMode() == ShowNgReview ? 1 : 0;
    if (sourceCombo->currentIndex() == wanted)
        SlotChangeSource(wanted);
    else
        sourceCombo->setCurrentIndex(wanted);
}

void DrawROIWidget::SlotChangeSource(int source)
{
    MoJuWizard *w = win();
    if (!w)
        return;
    g_imageSource = source;
    w->copyAreaPending = false;
    if (w->cycle()->showMode() == ShowNgReview) {
        if (source == 0 && w->CheckOperator() == 0)
            return;
        // Leaving the live review picture: the alarm output goes idle.
        if (source != 1)
            w->cycle()->alarmEnded();
    }
    forEachView([](CammerWidget *v) {
        v->templateIndex = 0;
        v->ClearEditState();
        v->RefreshRegionControls();
    });
    const int last = source == 1 ? g_cameraCount : g_cameraCount - 1;
    if (w->selectedCamera < 0 || w->selectedCamera > last) {
        w->selectedCamera = 0;
        w->ChangeCammer();
    }
    {
        const QSignalBlocker block(cameraCombo);
        cameraCombo->setCurrentIndex(w->selectedCamera);
    }
    // A source picked in the image picker shows in the source combo too.
    if (sourceCombo->currentIndex() != source && source >= 0 && source < sourceCombo->count()) {
        const QSignalBlocker block(sourceCombo);
        sourceCombo->setCurrentIndex(source);
    }
    w->MScaleSetToMin();
    w->setZoomSliderVisible(g_liveParams && g_liveParams->imageZoom && source != 1
                            && w->selectedCamera != g_cameraCount);
    CammerWidget *view = selectedView();
    switch (source) {
    case 0:
        drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
        w->drawTool = 0;
        if (editCopiesStale) {
            editCopiesStale = false;
            forEachView([](CammerWidget *v) {
                v->editSingleton->copyFrom(*v->liveSingleton);
                v->ResetEditMasks();
            });
        }
        showTemplate();
        break;
    case 1:
        if (w->cycle()->showMode() == ShowNgReview)
            forEachView([](CammerWidget *v) { v->blinkState = 0; });
        emit recentNgImg(tr("实时画面"));
        break;
    case 2:
        if (view)
            view->recentFrameIndex = 0;
        showRecentFrame(true);
        break;
    case 3:
    case 4:
        recordKind = source == 3 ? 1 : 0;
        recordIndex = 0;
        LoadPic();
        emit recentNgImg(recordCaption());
        if (view)
            view->update();
        break;
    default:
        break;
    }
    w->SetShowMode(w->cycle()->showMode());
    SlotChangePage();
}

void DrawROIWidget::SlotChangeCamera(int camera)
{
    MoJuWizard *w = win();
    if (!w)
        return;
    const auto comboBack = [&] {
        const QSignalBlocker block(cameraCombo);
        cameraCombo->setCurrentIndex(w->selectedCamera);
    };
    if (camera == g_cameraCount) {
        if (g_imageSource == 0) {
            comboBack();
            return;
        }
        if (g_imageSource == 1)
            w->selectedCamera = g_cameraCount == 1 ? 0 : g_cameraCount;
        else
            w->selectedCamera = g_cameraCount - 1;
    } else {
        if (!cameraEnabled(camera)) {
            comboBack();
            warn(tr("此相机未启用"));
            return;
        }
        w->selectedCamera = camera;
    }
    w->ChangeCammer();
    SlotChangeSource(g_imageSource);
}

void DrawROIWidget::SlotChangeDetect(int group)
{
    MoJuWizard *w = win();
    if (!w || !g_liveParams || !selectedView() || g_imageSource == -1 || g_imageSource == 1)
        return;
    const SysParams &p = *g_liveParams;
    w->copyAreaPending = false;
    const bool twoStation = p.machineType == 1 || p.machineType == 2;
    const int role = twoStation ? (group & 1) : group;
    if (role == 0 && !p.productDetectEnabled) {
        warn(messageText(MSG_WARN_PRODUCT_DETECTION_OFF));
        detectCombo->setCurrentIndex(1);
        return;
    }
    if (role == 1 && p.syncCavityWithProduct && p.detectGroupEnabled[0] && g_imageSource == 0 && g_syncNoteDue
        && p.machineType == 0) {
        g_syncNoteDue = false;
        warn(messageText(MSG_NOTE_SAME_PARAMS_USE_PRODUCT));
    }
    if (p.syncCavityWithProduct && g_imageSource == 0 && g_syncNoteDue && twoStation && group > 1) {
        g_syncNoteDue = false;
        warn(messageText(MSG_NOTE_SAME_PARAMS_USE_LEFT));
    }
    selectedView()->ClearEditState();
    w->editDetect = group;
    SlotChangeSource(g_imageSource);
}

void DrawROIWidget::SlotShowHide() { SlotChangePage(); }
void DrawROIWidget::SlotChangeOp() { SlotChangePage(); }
void DrawROIWidget::SlotTimerAutoC() {}

void DrawROIWidget::SlotChangePage()
{
    for (QWidget *w : std::initializer_list<QWidget *>{sourceCombo, cameraCombo, detectCombo})
        w->hide();
    for (QPushButton *b : findChildren<QPushButton *>())
        b->hide();
    const ShowMode mode = win() ? win()->cycle()->showMode() : ShowMonitoring;
    const bool manyCameras = g_cameraCount > 1;
    QList<QWidget *> shown;
    switch (g_imageSource) {
    case 0:
        shown = {detectCombo,    returnButton,       sourceCombo,    drawRectButton, drawCircleButton,
                 drawPolygonButton, drawHandButton,  copyAreaButton, deleteRoiButton, deleteAllRoiButton,
                 tempLastButton, tempNextButton,     tempDeleteCurButton};
        if (mode == ShowNgReview)
            shown << autoChangeButton;
        break;
    case 1:
        shown = {sourceCombo};
        if (mode == ShowNgReview)
            shown << addTempButton << noCheckCurButton << autoChangeButton << reCheckButton;
        else
            shown << returnButton;
        break;
    case 2:
    case 3:
    case 4:
        shown = {sourceCombo, detectCombo, returnButton, tempLastButton, tempNextButton};
        if (g_imageSource == 2)
            shown << addTempButton;
        break;
    default:
        break;
    }
    if (g_imageSource >= 0 && g_imageSource <= 4 && manyCameras)
        shown << cameraCombo;
    for (QWidget *w : shown)
        w->show();
    update();
}

void DrawROIWidget::SlotReturn()
{
    MoJuWizard *w = win();
    if (!w)
        return;
    if (gpNumCharInput)
        gpNumCharInput->HideUpdate();
    if (w->imagePicker())
        w->imagePicker()->hide();
    forEachView([](CammerWidget *v) {
        v->templateIndex = 0;
        v->ClearEditState();
        v->RefreshRegionControls();
    });
    w->MScaleSetToMin();
    SlotSaveData();
    if (w->cycle()->showMode() == ShowNgReview) {
        sourceCombo->setCurrentIndex(1);
    } else {
        w->copyAreaPending = false;
        g_imageSource = -1;
        w->cycle()->editingPanelClosed();
        forEachView([](CammerWidget *v) { v->ClearEditState(); });
        hide();
        forEachView([](CammerWidget *v) {
            v->RefreshRegionControls();
            v->update();
        });
        // The area check after re-sampling ends here.
        g_mainWindow->cycle()->endAreaCheck();
    }
    forEachView([](CammerWidget *v) { v->UpdateMeasureObjects(); });
    w->setZoomSliderVisible(false);
    w->SetShowMode(w->cycle()->showMode());
}

void DrawROIWidget::closeReview()
{
    MoJuWizard *w = win();
    if (!w)
        return;
    forEachView([](CammerWidget *v) { v->ClearEditState(); });
    hide();
    forEachView([](CammerWidget *v) {
        v->RefreshRegionControls();
        v->update();
    });
}

void DrawROIWidget::SlotHelp()
{
    g_helpPage = 6;
    if (MoJuWizard *w = win())
        w->SlotHelp();
}

// Region tools: one camera shown alone on the template source.

// Puts the camera shown alone on the template source into drawing with
// `tool`, leaving any edit in progress; false when there is no such camera.
bool DrawROIWidget::startDrawing(int tool)
{
    CammerWidget *view = selectedView();
    if (!view || g_imageSource != 0)
        return false;
    win()->copyAreaPending = false;
    view->ClearEditState();
    view->RefreshRegionControls();
    win()->drawTool = tool;
    drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
    return true;
}

void DrawROIWidget::SlotDrawRect()
{
    startDrawing(1);
}

void DrawROIWidget::SlotDrawCircle()
{
    startDrawing(4);
}

void DrawROIWidget::SlotDrawHand()
{
    if (startDrawing(2))
        win()->freehandDraw = true;
}

void DrawROIWidget::SlotDrawPloygn()
{
    CammerWidget *view = selectedView();
    if (!view || g_imageSource != 0)
        return;
    MoJuWizard *w = win();
    w->freehandDraw = false;
    w->copyAreaPending = false;
    if (w->drawTool == 2) {
        view->SavePolygon();
        if (w->drawTool == 0)
            drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
        view->update();
    } else {
        view->ClearEditState();
        view->RefreshRegionControls();
        w->drawTool = 2;
        drawPolygonButton->setText(messageText(MSG_END_POLYGON));
    }
}

void DrawROIWidget::SlotCopyArea()
{
    if (!selectedView() || g_imageSource != 0)
        return;
    win()->copyAreaPending = true;
    win()->drawTool = 0;
    drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
}

void DrawROIWidget::SlotDeleteROI()
{
    CammerWidget *view = selectedView();
    if (!view || g_imageSource != 0)
        return;
    MoJuWizard *w = win();
    w->copyAreaPending = false;
    if (view->selectedRoi < 0) {
        warn(messageText(MSG_NO_AREA_SELECTED));
        w->update();
        return;
    }
    if (!confirm(messageText(MSG_CONFIRM_DELETE_SELECTED_AREA)))
        return;
    view = selectedView();
    if (view && g_imageSource != -1 && g_imageSource != 1) {
        view->DeleteRoi(view->selectedRoi);
        view->selectedRoi = -1;
        view->RefreshRegionControls();
    }
    w->update();
}

void DrawROIWidget::SlotDeleteAllROI()
{
    CammerWidget *view = selectedView();
    if (!view || g_imageSource != 0)
        return;
    MoJuWizard *w = win();
    w->copyAreaPending = false;
    if (!confirm(messageText(MSG_CONFIRM_DELETE_ALL_AREAS)))
        return;
    view = selectedView();
    const int g = w->editDetect;
    if (view && g_imageSource == 0 && g >= 0 && g < 8) {
        CammerSingleton &set = *view->editSingleton;
        set.regionCount[g] = 0;
        if (g < set.shapes.size()) {
            qDeleteAll(set.shapes[g]);
            set.shapes[g].clear();
        }
        view->selectedRoi = -1;
        view->RefreshRegionControls();
        std::fill(view->ignoreMasks[g].begin(), view->ignoreMasks[g].end(), 0);
        view->SaveIgnoreMask(g);
    }
    w->update();
}

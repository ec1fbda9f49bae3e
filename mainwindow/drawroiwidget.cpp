// The region editing panel: its controls, the source, camera and group
// switching, and the page of controls each source shows.

#include "mainwindow/drawroiwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/regioneditsession.h"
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

// True until one of the notes about shared parameters has been given. SlotChangeDetect clears it
// on showing either note, so the two together appear once and not at every change of group.
bool g_syncNoteDue = true;

// Turns the cycle's current group into one the operator can edit, given the machine type, shared
// parameters and switched-off groups. The steps build on each other, so their order matters. The
// review keeps the group unchanged, because there the operator must see the group that was judged.
int editableGroup(const SysParams &p, int current, int detectGroupCount, bool reviewMode)
{
    int g = current;
    if (reviewMode)
        return g;
    if (p.machineType == 1 || p.machineType == 2) {
        // Groups 2 and 3 share the parameters of 0 and 1, so editing goes to the lower pair: 3
        // becomes 1.
        if (g > 1 && p.syncCavityWithProduct)
            g -= 2;
        // Tests the value already reduced above, so 2 is never taken off twice and g cannot fall
        // below 0.
        if (p.machineSubMode == 0 && g > 1)
            g -= 2;
        // Sub-mode 1 works on the upper pair and overrides the step for shared parameters: 3
        // becomes 1 above and then 2 here.
        if (p.machineSubMode == 1 && g < 2)
            g = 2;
        // With group 0 switched off, an even group gives way to its odd neighbour, so 0 becomes 1
        // and 2 becomes 3.
        if (!p.detectGroupEnabled[0] && g % 2 == 0)
            g += 1;
        // Comes last because the steps above can lead past the configured groups: with a count of
        // 2, group 3 falls back to 0.
        if (g < 0 || g >= detectGroupCount)
            g = 0;
    } else if (p.machineType == 0) {
        // With a single station, a switched-off group 0 leaves only group 1 to edit, and that
        // outranks shared parameters, which would choose group 0.
        if (!p.detectGroupEnabled[0])
            g = 1;
        else if (p.syncCavityWithProduct)
            g = 0;
    }
    return g;
}

namespace {

using Session = RegionEditSession;

// One row of the button table. The caption is only marked for translation and is translated when
// the button is built. The name becomes the object name, which the style rules select by.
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

// The panel's slots reach the cycle, the views and the operator record through the one window of the run.
MoJuWizard *win() { return g_mainWindow; }

// Gives null for an index outside the cameras. That includes g_cameraCount, the value standing for
// all cameras, so methods that need one single view stop there by testing for null.
CammerWidget *viewOf(int camera)
{
    MoJuWizard *w = win();
    if (!w || camera < 0 || camera >= g_cameraCount || camera >= 8)
        return nullptr;
    return w->cameraView(camera);
}

// Calls f for each camera that has a view, and for none when there is no window.
template <typename F>
void forEachView(F f)
{
    for (int c = 0; c < g_cameraCount && c < 8; ++c)
        if (CammerWidget *v = viewOf(c))
            f(v);
}

// The window's answer comes first; the stored parameters serve only while there is no window.
bool cameraEnabled(int camera)
{
    MoJuWizard *w = win();
    if (w)
        return w->cameraEnabled(camera);
    return g_liveParams && camera >= 0 && camera < 8 && g_liveParams->cameraEnabled[camera] != 0;
}

} // namespace

DrawROIWidget::DrawROIWidget(RegionEditSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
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
    // The row numbers are the image sources themselves: SlotChangeSource hands the row to the
    // session, and openPanel and SlotReturn select row 1 for the live picture. Reordering the rows
    // would switch to wrong sources.
    sourceCombo = makeCombo("pComboChangeSource");
    sourceCombo->addItem(tr("模板"), 0);
    sourceCombo->addItem(tr("实时画面"), 1);
    sourceCombo->addItem(tr("最近NG图"), 2);
    sourceCombo->addItem(tr("OK图片记录"), 3);
    sourceCombo->addItem(tr("NG图片记录"), 4);

    cameraCombo = makeCombo("pComboChangeCamera");
    for (int c = 0; c < g_cameraCount; ++c)
        cameraCombo->addItem(tr("%1 号相机").arg(c + 1), c);
    // The extra row has index g_cameraCount, one past the last camera, and the session stores that
    // number as the selection of all cameras. With one camera the row would add nothing.
    if (g_cameraCount > 1)
        cameraCombo->addItem(tr("全部相机"), g_cameraCount);

    // Here too the row is the group number, which SlotChangeDetect receives directly. For other
    // machine types the list stays empty.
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

    // Parallel to kButtons: entry i receives the button built from row i. A row added, removed or
    // moved there needs the same change here, or the members point at the wrong buttons.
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
        // The comparison with reCheckButton works because the member was assigned just above. The
        // rules of all buttons are gathered into one sheet, set on the panel at the end.
        style += buttonRules(QLatin1String(b.name), QLatin1String(b.icon),
                             button == reCheckButton ? QStringLiteral("#F24C3F") : QStringLiteral("#4F5963"));
        // The two paging buttons share one row, created when the first of them comes up, so it
        // takes that button's place in the column.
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
        // The stretch pushes what follows, the re-check button, to the bottom of the column.
        if (button == tempDeleteCurButton)
            layout->addStretch();
    }

    // Connected after the lists are filled: the first item added to an empty combo box changes its
    // current index, and the slots would run on a half-built panel.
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
    return viewOf(m_session.selectedCamera());
}

// Blocks in a nested event loop until the operator answers; true only for result 1. Other events
// are handled meanwhile, so callers must read the view and the session again afterwards.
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

// Starts an editing session on the group the cycle is at, then lets SlotChangeSource set up the
// rest: the live picture in the NG review, the templates otherwise.
void DrawROIWidget::openPanel()
{
    MoJuWizard *w = win();
    if (!w)
        return;
    m_session.begin(g_cameraCount, g_detectGroupCount);
    int group = w->cycle()->currentDetect();
    if (g_liveParams)
        group = editableGroup(*g_liveParams, group, g_detectGroupCount, w->cycle()->showMode() == ShowNgReview);
    m_session.setEditDetect(group);
    {
        // Without the blocker the new row would call SlotChangeDetect, which can raise notes and
        // would run SlotChangeSource before the right source is chosen.
        const QSignalBlocker block(detectCombo);
        detectCombo->setCurrentIndex(group);
    }
    if (auto *picker = qobject_cast<ImagePickForm *>(w->imagePicker()))
        picker->setDetect(group);
    const int wanted = w->cycle()->showMode() == ShowNgReview ? 1 : 0;
    // A combo box sends no signal when its index stays the same, so in that case the slot is
    // called by hand; otherwise the change of index calls it.
    if (sourceCombo->currentIndex() == wanted)
        SlotChangeSource(wanted);
    else
        sourceCombo->setCurrentIndex(wanted);
}

// The common path for every change of picture: SlotChangeCamera and SlotChangeDetect end here too.
// It leaves any edit, makes the selected camera valid for the source, brings the combos into line,
// loads the picture and finally shows the matching controls.
void DrawROIWidget::SlotChangeSource(int source)
{
    MoJuWizard *w = win();
    if (!w)
        return;
    m_session.setImageSource(source);
    m_session.setCopyAreaPending(false);
    if (w->cycle()->showMode() == ShowNgReview) {
        if (source == 0 && w->CheckOperator() == 0)
            return;
        // Leaving the live review picture: the alarm output goes idle.
        if (source != 1)
            w->cycle()->alarmEnded();
    }
    // Each view restarts at template slot 0 without an edit in progress, so no selection or
    // half-drawn shape carries over to another picture.
    forEachView([](CammerWidget *v) {
        v->templateIndex = 0;
        v->ClearEditState();
        v->RefreshRegionControls();
    });
    // Only the live source can show all cameras. With 2 cameras, index 2 is kept for live, but for
    // any other source the selection falls back to camera 0.
    const int last = source == Session::LiveSource ? g_cameraCount : g_cameraCount - 1;
    if (m_session.selectedCamera() < 0 || m_session.selectedCamera() > last) {
        m_session.setSelectedCamera(0);
        w->ChangeCammer();
    }
    {
        // Blocked because SlotChangeCamera would call this method again. The source combo below is
        // blocked for the same reason.
        const QSignalBlocker block(cameraCombo);
        cameraCombo->setCurrentIndex(m_session.selectedCamera());
    }
    // A source picked in the image picker shows in the source combo too.
    if (sourceCombo->currentIndex() != source && source >= 0 && source < sourceCombo->count()) {
        const QSignalBlocker block(sourceCombo);
        sourceCombo->setCurrentIndex(source);
    }
    w->MScaleSetToMin();
    // Zooming applies to a still picture of one camera, so the slider is hidden for live pictures
    // and for the view of all cameras.
    w->setZoomSliderVisible(g_liveParams && g_liveParams->imageZoom && source != Session::LiveSource
                            && m_session.selectedCamera() != g_cameraCount);
    CammerWidget *view = selectedView();
    switch (source) {
    case Session::TemplateSource:
        drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
        // Editing starts with the select tool; the polygon button's caption is put back with it,
        // since it may still offer to end a polygon.
        m_session.setDrawTool(Session::Select);
        m_session.refreshStaleCopies(g_cameraCount, g_detectGroupCount);
        showTemplate();
        break;
    case Session::LiveSource:
        if (w->cycle()->showMode() == ShowNgReview)
            forEachView([](CammerWidget *v) { v->blinkState = 0; });
        emit recentNgImg(tr("实时画面"));
        break;
    case Session::LatestNgSource:
        if (view)
            view->recentFrameIndex = 0;
        showRecentFrame(true);
        break;
    case Session::SavedOkSource:
    case Session::SavedNgSource:
        // LoadPic reads recordKind and recordIndex to choose the folder and file, and sets the
        // count and name that recordCaption uses. The order of these lines must therefore stay.
        recordKind = source == Session::SavedOkSource ? 1 : 0;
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
    // Reads the source back from the session, so it belongs after all changes of it.
    SlotChangePage();
}

void DrawROIWidget::SlotChangeCamera(int camera)
{
    MoJuWizard *w = win();
    if (!w)
        return;
    // Returns the combo to the camera still selected when a choice is refused; blocked so that
    // this does not count as another choice.
    const auto comboBack = [&] {
        const QSignalBlocker block(cameraCombo);
        cameraCombo->setCurrentIndex(m_session.selectedCamera());
    };
    const Session::ImageSource source = m_session.imageSource();
    // The row for all cameras is refused on templates, taken on live and turned into the last
    // camera elsewhere. With 3 cameras, row 3 selects 3 on live and camera 2 on saved pictures.
    if (camera == g_cameraCount) {
        if (source == Session::TemplateSource) {
            comboBack();
            return;
        }
        if (source == Session::LiveSource)
            m_session.setSelectedCamera(g_cameraCount == 1 ? 0 : g_cameraCount);
        else
            m_session.setSelectedCamera(g_cameraCount - 1);
    } else {
        if (!cameraEnabled(camera)) {
            // Put back before the warning, which blocks, so the list does not show the refused
            // camera behind the box.
            comboBack();
            warn(tr("此相机未启用"));
            return;
        }
        m_session.setSelectedCamera(camera);
    }
    w->ChangeCammer();
    // Runs the source change with the same source, to end edits and load the picture of the new
    // camera.
    SlotChangeSource(source);
}

void DrawROIWidget::SlotChangeDetect(int group)
{
    MoJuWizard *w = win();
    // The live picture has no group to edit, and with all cameras selected there is no single view
    // to change.
    if (!w || !g_liveParams || !selectedView() || m_session.showsLive())
        return;
    const SysParams &p = *g_liveParams;
    const bool editing = m_session.editing();
    m_session.setCopyAreaPending(false);
    const bool twoStation = p.machineType == 1 || p.machineType == 2;
    // Reduces the group to 0 for product or 1 for cavity. Two-station machines alternate them, so
    // the low bit tells: group 2 gives 0 and group 3 gives 1.
    const int role = twoStation ? (group & 1) : group;
    if (role == 0 && !p.productDetectEnabled) {
        warn(messageText(MSG_WARN_PRODUCT_DETECTION_OFF));
        // This change of row calls the slot again with group 1, whose role is 1 and passes the
        // test. That inner call finishes the switch, hence the return.
        detectCombo->setCurrentIndex(1);
        return;
    }
    // For a single station: the cavity follows the product's parameters, so the operator is told
    // to edit the product. The group is still switched.
    if (role == 1 && p.syncCavityWithProduct && p.detectGroupEnabled[0] && editing && g_syncNoteDue
        && p.machineType == 0) {
        g_syncNoteDue = false;
        warn(messageText(MSG_NOTE_SAME_PARAMS_USE_PRODUCT));
    }
    // The two-station counterpart, for groups 2 and 3, which follow the left station's parameters.
    if (p.syncCavityWithProduct && editing && g_syncNoteDue && twoStation && group > 1) {
        g_syncNoteDue = false;
        warn(messageText(MSG_NOTE_SAME_PARAMS_USE_LEFT));
    }
    selectedView()->ClearEditState();
    // The group must be stored first, as the source change loads the picture of the session's
    // edited group.
    m_session.setEditDetect(group);
    SlotChangeSource(m_session.imageSource());
}

void DrawROIWidget::SlotShowHide() { SlotChangePage(); }
void DrawROIWidget::SlotChangeOp() { SlotChangePage(); }
void DrawROIWidget::SlotTimerAutoC() {}

// Hides all combos and buttons, then shows those that fit the source and mode, so a control not
// listed for a source cannot linger from the one before. New buttons have to be added to a list
// below to be seen.
void DrawROIWidget::SlotChangePage()
{
    for (QWidget *w : std::initializer_list<QWidget *>{sourceCombo, cameraCombo, detectCombo})
        w->hide();
    for (QPushButton *b : findChildren<QPushButton *>())
        b->hide();
    // Without a window there is no cycle to ask, and the page is laid out as for monitoring.
    const ShowMode mode = win() ? win()->cycle()->showMode() : ShowMonitoring;
    const bool manyCameras = g_cameraCount > 1;
    QList<QWidget *> shown;
    const Session::ImageSource source = m_session.imageSource();
    switch (source) {
    case Session::TemplateSource:
        shown = {detectCombo,    returnButton,       sourceCombo,    drawRectButton, drawCircleButton,
                 drawPolygonButton, drawHandButton,  copyAreaButton, deleteRoiButton, deleteAllRoiButton,
                 tempLastButton, tempNextButton,     tempDeleteCurButton};
        if (mode == ShowNgReview)
            shown << autoChangeButton;
        break;
    case Session::LiveSource:
        shown = {sourceCombo};
        // The live page differs by mode: the review offers its decisions on the NG picture and no
        // return button, any other mode only the way out.
        if (mode == ShowNgReview)
            shown << addTempButton << noCheckCurButton << autoChangeButton << reCheckButton;
        else
            shown << returnButton;
        break;
    case Session::LatestNgSource:
    case Session::SavedOkSource:
    case Session::SavedNgSource:
        shown = {sourceCombo, detectCombo, returnButton, tempLastButton, tempNextButton};
        // A recent NG frame can become a template; SlotAddTemp does not accept a saved picture.
        if (source == Session::LatestNgSource)
            shown << addTempButton;
        break;
    // Nothing is being shown for editing, so all controls stay hidden.
    case Session::NoSource:
        break;
    }
    if (source != Session::NoSource && manyCameras)
        shown << cameraCombo;
    for (QWidget *w : shown)
        w->show();
    update();
}

// Ends editing and offers to save. In the NG review this leads back to the live picture with the
// panel open; otherwise the panel closes and the cycle is told.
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
    // Saves while the session still has its source and selection; both branches below go on to
    // change the source.
    SlotSaveData();
    if (w->cycle()->showMode() == ShowNgReview) {
        // The change of row runs SlotChangeSource, which switches session, views and buttons to
        // the live page.
        sourceCombo->setCurrentIndex(1);
    } else {
        m_session.setCopyAreaPending(false);
        // Set before the views refresh their region controls further down, so they see a session
        // that shows nothing.
        m_session.setImageSource(Session::NoSource);
        w->cycle()->editingPanelClosed();
        forEachView([](CammerWidget *v) { v->ClearEditState(); });
        hide();
        forEachView([](CammerWidget *v) {
            v->RefreshRegionControls();
            v->update();
        });
        // The area check after re-sampling ends here.
        w->cycle()->endAreaCheck();
    }
    forEachView([](CammerWidget *v) { v->UpdateMeasureObjects(); });
    w->setZoomSliderVisible(false);
    w->SetShowMode(w->cycle()->showMode());
}

// Closes the panel at the end of a review. Unlike SlotReturn it asks for no save and leaves the
// session's source as it is.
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
    if (!view || !m_session.editing())
        return false;
    m_session.setCopyAreaPending(false);
    view->ClearEditState();
    view->RefreshRegionControls();
    // The tool is set after ClearEditState and the refresh, so that the cleanup of the old edit
    // comes before the new tool is in force.
    m_session.setDrawTool(RegionEditSession::DrawTool(tool));
    drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
    return true;
}

void DrawROIWidget::SlotDrawRect()
{
    startDrawing(Session::Rectangle);
}

void DrawROIWidget::SlotDrawCircle()
{
    startDrawing(Session::Circle);
}

void DrawROIWidget::SlotDrawHand()
{
    // Freehand drawing is the polygon tool with a flag on top, set only if drawing could start.
    // SlotDrawPloygn clears the flag for corner-by-corner drawing.
    if (startDrawing(Session::Polygon))
        m_session.setFreehandDraw(true);
}

// One button starts and ends a polygon: the first press chooses the tool and changes the caption
// to the ending text, the next one saves the shape.
void DrawROIWidget::SlotDrawPloygn()
{
    CammerWidget *view = selectedView();
    if (!view || !m_session.editing())
        return;
    m_session.setFreehandDraw(false);
    m_session.setCopyAreaPending(false);
    if (m_session.drawTool() == Session::Polygon) {
        view->SavePolygon();
        // SavePolygon may leave the polygon tool in force; the caption changes back only when the
        // tool has returned to Select, so it keeps matching what the next press does.
        if (m_session.drawTool() == Session::Select)
            drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
        view->update();
    } else {
        view->ClearEditState();
        view->RefreshRegionControls();
        m_session.setDrawTool(Session::Polygon);
        drawPolygonButton->setText(messageText(MSG_END_POLYGON));
    }
}

// Only arms the copy by setting the pending flag. Drawing, deleting, or changing source, camera or
// group clears it again.
void DrawROIWidget::SlotCopyArea()
{
    if (!selectedView() || !m_session.editing())
        return;
    m_session.setCopyAreaPending(true);
    m_session.setDrawTool(Session::Select);
    drawPolygonButton->setText(messageText(MSG_DRAW_POLYGON));
}

void DrawROIWidget::SlotDeleteROI()
{
    CammerWidget *view = selectedView();
    if (!view || !m_session.editing())
        return;
    MoJuWizard *w = win();
    m_session.setCopyAreaPending(false);
    if (view->selectedRoi < 0) {
        warn(messageText(MSG_NO_AREA_SELECTED));
        w->update();
        return;
    }
    if (!confirm(messageText(MSG_CONFIRM_DELETE_SELECTED_AREA)))
        return;
    // Read again because the selection can change while the question is open.
    view = selectedView();
    if (view && !m_session.showsLive()) {
        view->DeleteRoi(view->selectedRoi);
        // Reset after the deletion, which needs the index as its argument; left as it was, it
        // could name a different region or none.
        view->selectedRoi = -1;
        view->RefreshRegionControls();
    }
    w->update();
}

// Removes the regions of the edited group for the selected camera only, together with the group's
// ignore mask. Count, shapes, selection and mask change together, so none of them refers to a
// region that is gone.
void DrawROIWidget::SlotDeleteAllROI()
{
    CammerWidget *view = selectedView();
    if (!view || !m_session.editing())
        return;
    MoJuWizard *w = win();
    m_session.setCopyAreaPending(false);
    if (!confirm(messageText(MSG_CONFIRM_DELETE_ALL_AREAS)))
        return;
    view = selectedView();
    const int g = m_session.editDetect();
    if (view && m_session.editing() && g >= 0 && g < 8) {
        CammerSingleton &set = *view->editSingleton;
        set.regionCount[g] = 0;
        if (g < set.shapes.size()) {
            // The list holds bare pointers and clear() only drops them, so the shapes are deleted
            // first.
            qDeleteAll(set.shapes[g]);
            set.shapes[g].clear();
        }
        view->selectedRoi = -1;
        view->RefreshRegionControls();
        // The mask is zeroed in memory before SaveIgnoreMask, so that the emptied mask is the one
        // saved.
        std::fill(view->ignoreMasks[g].begin(), view->ignoreMasks[g].end(), 0);
        view->SaveIgnoreMask(g);
    }
    w->update();
}

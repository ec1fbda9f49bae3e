/*
 * Builds a settings page that works on one camera at a time, chosen by cameraIndex, and keeps its
 * controls, the working record and the camera in step. loadPage and switchCamera fill the controls
 * from the record with signals blocked, so that showing a value does not send it out. Changes by
 * the operator go the other way: per-camera words are written to g_workingParams at once, and the
 * value boxes and mirrors are then pushed through the camera's view. storePage writes the bound
 * controls back. Whether the camera is thermal decides the captions and which value boxes are
 * visible.
 */
#include "settings/cameraparamwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "camera/camerainterface.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/settingshost.h"
#include "mainwindow/widgetchangecamera.h"
#include "settings/fieldlists.h"
#include "settings/settingsresources.h"
#include "settings/systemparamdialog.h"
#include "uikit/buttons.h"
#include "uikit/dialogframe.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPair>
#include <QVBoxLayout>

// Outside any namespace: the resource initialiser is a global symbol.
static int registerCameraPageResources()
{
    // Registers the resource file by hand, which Qt needs when resources sit in a static library,
    // where the linker may drop the automatic initialiser.
    Q_INIT_RESOURCE(camerapage);
    return 1;
}

namespace {

// Blocks the signals of the widgets for its lifetime.
class SignalsBlocked
{
public:
    // Remembers for each widget whether it was already blocked. Null entries are skipped.
    explicit SignalsBlocked(const QList<QWidget *> &widgets)
    {
        for (QWidget *w : widgets)
            if (w)
                m_previous.append(qMakePair(w, w->blockSignals(true)));
    }
    ~SignalsBlocked()
    {
        // Puts back the earlier state instead of simply unblocking, so a widget that was blocked
        // before stays blocked.
        for (const auto &p : m_previous)
            p.first->blockSignals(p.second);
    }
    // A copy would restore the signals when it is destroyed, while the first guard is still meant
    // to hold them.
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    QList<QPair<QWidget *, bool>> m_previous;
};

const char *const kTitleStyle = "QLabel{color: #2687F2;background-color:transparent;}";
// Transparent text instead of a hidden label: the title keeps its place and the rows below do not
// move when the display changes.
const char *const kHiddenTitleStyle = "QLabel{color: transparent;background-color:transparent;}";

// The name is the selector of the rule, so it has to equal the object name set on the button, or
// the button loses its picture and colours.
QString iconButtonStyle(const QString &name, const QString &icon)
{
    return QStringLiteral("QPushButton#%1{background-image: url(%2);background-repeat: no-repeat;"
                          "background-origin: content;background-position: left;background-color: #2687F2;"
                          "font-size: 24px;text-align: bottom;color: #FFFFFF;font-weight: 400;"
                          "padding-left: 40px;padding-right: 20px}")
        .arg(name, icon);
}

// The five per-camera words behind the value boxes.
int32_t (SysParams::*const kValueWords[5])[8] = {
    &SysParams::exposureTime, &SysParams::gain, &SysParams::sharpness, &SysParams::contrast, &SysParams::gamma,
};

} // namespace

CameraParamWidget::CameraParamWidget(SettingsHost *host, QWidget *parent)
    : TabParamWidget(parent)
    , m_host(host)
{
    // A static local is initialised once, so the registration runs for the first page built and
    // not again for later ones.
    static const int once = registerCameraPageResources();
    Q_UNUSED(once);
    initSettingsResources();

    // 1. The page works on one camera, shown alone in the main window.
    cameraIndex = 0;
    // The opposite of how the page opens: the call at the end of the constructor flips it to full
    // display and sets all visibilities on the way.
    simpleDisplay = true;
    if (m_host) {
        const int shown = m_host->shownCamera();
        // An index outside the configured cameras falls back to the first. With two cameras, both
        // -1 and 2 become 0.
        cameraIndex = shown >= g_cameraCount || shown < 0 ? 0 : shown;
        m_host->showCamera(cameraIndex);
    }

    // 2. Title, enable box and the four buttons.
    titleLabel = new QLabel(this);
    titleLabel->setFixedHeight(50);
    titleLabel->setStyleSheet(QLatin1String(kTitleStyle));
    enableBox = new CheckBox(this, tr("启用"));
    // The shared controls; their captions come with them.
    FieldMaker::Style style;
    style.number = [this](const QString &caption, const QString &unit, int type, int scale) {
        return new EditBox(0, 0, this, caption, unit, type, scale);
    };
    style.check = [this](const QString &caption) { return new CheckBox(this, caption); };
    style.button = [this](const QString &caption) { return new ColorButton(caption, this); };
    // Fills the pointers inherited from CameraControls, which are null before this; the names,
    // layouts and connections below depend on it.
    FieldMaker(FieldMaker::Dialog, style).make(static_cast<CameraControls *>(this));
    showModeButton->setObjectName(QStringLiteral("pCButtonShowMode"));
    nextCameraButton->setObjectName(QStringLiteral("pCButtonCamera"));
    autoExposeButton->setObjectName(QStringLiteral("pCButtonOpenAutoExposeTime"));
    restoreButton = new ColorButton(messageText(MSG_RESTORE_DEFAULTS), this);
    restoreButton->setObjectName(QStringLiteral("pCButtonRestoreDefaultSettings"));
    // Room for the picture at the left of the caption; longer captions widen
    // the button.
    for (ColorButton *b : {showModeButton, nextCameraButton, autoExposeButton, restoreButton}) {
        b->setMinimumWidth(250);
        b->setFixedHeight(60);
    }

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(enableBox);
    buttonRow->addSpacing(30);
    for (ColorButton *b : {restoreButton, autoExposeButton, showModeButton, nextCameraButton})
        buttonRow->addWidget(b);
    buttonRow->addStretch();

    // The value boxes; their labels follow the camera kind, their ranges
    // the fields they are bound to.
    auto *valueColumn = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        // Object names count from 1, the array from 0: valueBoxes[0] is cameraValue1.
        valueBoxes[i]->setObjectName(QStringLiteral("cameraValue%1").arg(i + 1));
        valueBoxes[i]->label->setFixedWidth(240);
        // The box number is captured by value, so the one handler knows which word and which
        // camera setting the change belongs to.
        connect(valueBoxes[i], &EditBox::valueChanged, this, [this, i](int v) { onValueChanged(i, v); });
        valueColumn->addWidget(valueBoxes[i]);
    }
    speedBox->setObjectName(QStringLiteral("captureSpeed"));
    speedBox->label->setFixedWidth(240);
    valueColumn->addWidget(speedBox);

    // 2. The switches in a column under their heading.
    switchHeading = new QLabel(tr("参数开关"), this);
    switchHeading->setStyleSheet(QLatin1String(kTitleStyle));
    auto *switches = new QVBoxLayout;
    switches->addWidget(switchHeading);
    for (CheckBox *box : switchColumn())
        switches->addWidget(box);
    switches->addStretch();

    // Mirrors and timed detection; the reorder row.
    mirrorHorizontalBox = new CheckBox(this, tr("水平镜像"));
    mirrorVerticalBox = new CheckBox(this, tr("垂直镜像"));
    timedDetectionBox = new CheckBox(this, tr("连续采集定时检测"));
    auto *mirrorRow = new QHBoxLayout;
    mirrorRow->setContentsMargins(40, 0, 0, 0);
    mirrorRow->addWidget(mirrorHorizontalBox);
    mirrorRow->addSpacing(40);
    mirrorRow->addWidget(mirrorVerticalBox);
    mirrorRow->addStretch();
    auto *timedRow = new QHBoxLayout;
    timedRow->setContentsMargins(40, 0, 0, 0);
    timedRow->addWidget(timedDetectionBox);
    timedRow->addStretch();

    reorderRow = new QWidget(this);
    reorderLabel = new QLabel(messageText(MSG_REORDER_CAMERAS), reorderRow);
    reorderButton->setFixedSize(170, 50);
    auto *reorderLayout = new QHBoxLayout(reorderRow);
    reorderLayout->setContentsMargins(40, 0, 0, 0);
    reorderLayout->addWidget(reorderLabel);
    reorderLayout->addSpacing(20);
    reorderLayout->addWidget(reorderButton);
    reorderLayout->addStretch();

    valueColumn->addSpacing(10);
    valueColumn->addLayout(mirrorRow);
    valueColumn->addLayout(timedRow);
    valueColumn->addWidget(reorderRow);
    valueColumn->addStretch();

    auto *columns = new QHBoxLayout;
    columns->addLayout(valueColumn);
    columns->addSpacing(30);
    columns->addLayout(switches);
    columns->addStretch();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(20, 0, 20, 10);
    page->addWidget(titleLabel);
    page->addLayout(buttonRow);
    page->addSpacing(10);
    page->addLayout(columns, 1);

    // The controls common to both front ends are bound by the shared list; the dialog's own
    // controls and the per-camera ones are added after it.
    bindCameraFields(m_fields, *this);
    m_fields.bind(timedDetectionBox, PARAM_WORD(continuousTimedDetect));
    // Words of the camera shown; the controls write them as they change.
    m_fields.bindPerCamera({
        {enableBox, PARAM_WORD(cameraEnabled)},
        {colorCameraBox, PARAM_WORD(colorCamera)},
        {mirrorHorizontalBox, PARAM_WORD(mirrorHorizontal)},
        {mirrorVerticalBox, PARAM_WORD(mirrorVertical)},
    });

    // Per-camera words change at once; the mirrors also reach the camera.
    connect(enableBox, &QCheckBox::toggled, this, [this](bool on) {
        // Written at once rather than in storePage, because switching the camera loads the next
        // camera's word into the same box and the change would be lost.
        if (g_workingParams && cameraIndex >= 0 && cameraIndex < 8)
            g_workingParams->cameraEnabled[cameraIndex] = on ? 1 : 0;
    });
    connect(colorCameraBox, &QCheckBox::toggled, this, [this](bool on) {
        if (g_workingParams && cameraIndex >= 0 && cameraIndex < 8)
            g_workingParams->colorCamera[cameraIndex] = on ? 1 : 0;
    });
    connect(mirrorHorizontalBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!g_workingParams || cameraIndex < 0 || cameraIndex >= 8)
            return;
        // The record has to be updated before the call: ApplyMirror is not given the new mirror
        // value.
        g_workingParams->mirrorHorizontal[cameraIndex] = on ? 1 : 0;
        if (CammerWidget *view = cameraView())
            view->ApplyMirror(true);
    });
    connect(mirrorVerticalBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!g_workingParams || cameraIndex < 0 || cameraIndex >= 8)
            return;
        g_workingParams->mirrorVertical[cameraIndex] = on ? 1 : 0;
        if (CammerWidget *view = cameraView())
            view->ApplyMirror(true);
    });
    // Shading is one word for all cameras, pushed to every one of them.
    connect(autoShadingBox, &QCheckBox::stateChanged, this, [this](int state) {
        if (!g_workingParams)
            return;
        g_workingParams->autoShading = state;
        // Goes through the configured cameras, eight at most, and not just the one on the page.
        // Without a host the loop does not start, and cameras without a view are skipped.
        for (int c = 0; m_host && c < qMin(g_cameraCount, 8); ++c)
            if (CammerWidget *view = m_host->cameraView(c))
                view->ApplyWideDynamicRange(true);
    });
    connect(showModeButton, &QPushButton::clicked, this, &CameraParamWidget::SlotChangeShowMode);
    connect(nextCameraButton, &QPushButton::clicked, this, &CameraParamWidget::switchCamera);
    connect(autoExposeButton, &QPushButton::clicked, this, [this] {
        CammerWidget *view = cameraView();
        // Only an open camera with a driver is asked for the one-shot exposure; otherwise the
        // click does nothing.
        if (view && view->driver && view->cameraOpen)
            view->driver->autoExpose(true);
    });
    connect(restoreButton, &QPushButton::clicked, this, &CameraParamWidget::restoreDefaults);
    connect(reorderButton, &QPushButton::clicked, this, &CameraParamWidget::openCameraOrder);

    // 3. Styles; the kind of the page's camera decides the value boxes.
    setDarkStyleSheet(this, iconButtonStyle(QStringLiteral("pCButtonRestoreDefaultSettings"), QStringLiteral(":/Resume.png"))
                                + iconButtonStyle(QStringLiteral("pCButtonOpenAutoExposeTime"), QStringLiteral(":/Exposure.png"))
                                + iconButtonStyle(QStringLiteral("pCButtonShowMode"), QStringLiteral(":/Display.png"))
                                + iconButtonStyle(QStringLiteral("pCButtonCamera"), QStringLiteral(":/CameraSwitch.png")));
    // Comes after the boxes are made and bound, because it changes their captions and visibility
    // and sets a range through m_fields.
    showCameraKind();

    // 4. The page opens in full display.
    SlotChangeShowMode();
}

CammerWidget *CameraParamWidget::cameraView() const
{
    // Gives null without a host or for an index beyond the configured cameras, with eight as the
    // upper limit, so callers must test the result. With two cameras index 2 gives null; with ten,
    // index 8 does.
    if (!m_host || cameraIndex < 0 || cameraIndex >= qMin(g_cameraCount, 8))
        return nullptr;
    return m_host->cameraView(cameraIndex);
}

// The one list behind both the layout and the display mode: a box added here is placed in the
// column and is also shown and hidden with the others.
QList<CheckBox *> CameraParamWidget::switchColumn() const
{
    return {autoShadingBox, noLensOptimizationBox, colorCameraBox, grayChannelBox, externalTriggerBox,
            algorithmDetailsBox, defectBox, spotBox, ignoreAreaBox, targetLocationBox, blackAreaBox,
            whiteAreaBox, similarityBox, whiteCountBox, temperatureBox, matchBrightnessBox,
            angleCorrectionBox};
}

void CameraParamWidget::showCameraKind()
{
    const CammerWidget *view = cameraView();
    // A camera without a view is treated as an ordinary one.
    const bool thermal = view && view->isThermal;
    const QString thermalLabels[5] = {tr("发射率"), tr("反射温度"), tr("大气温度"), tr("温度范围"), tr("目标距离")};
    // The ordinary captions are fetched again each time, since the boxes may still carry the
    // thermal ones of the camera shown before.
    for (int i = 0; i < 5; ++i)
        valueBoxes[i]->setText(thermal ? thermalLabels[i]
                                       : FieldMaker::caption(FieldMaker::Dialog, QStringLiteral("valueBoxes[%1]").arg(i)));
    // A thermal camera keeps its temperature range in the fourth word.
    m_fields.offerRange(valueBoxes[3], ParamFields::find(thermal ? "temperatureRange" : "contrast"));
    // A thermal camera is set by its temperature range and target distance.
    for (int i = 0; i < 3; ++i)
        valueBoxes[i]->setVisible(!thermal);
    // A thermal camera is left with the fourth and fifth value boxes; the first three and the
    // speed box disappear.
    speedBox->setVisible(!thermal);
}

void CameraParamWidget::setTitle()
{
    // The operator counts cameras from 1, so index 0 is shown as camera 1.
    titleLabel->setText(tr("%1 号相机").arg(cameraIndex + 1));
}

void CameraParamWidget::fillValueBoxes()
{
    // The arrays of the record hold eight cameras, and any index outside them is refused before it
    // is used.
    if (!g_workingParams || cameraIndex < 0 || cameraIndex >= 8)
        return;
    // Signals are not blocked here, so a box that changes reports to onValueChanged, which pushes
    // the value on. restoreDefaults relies on that; code that only wants to show values must block
    // the signals itself.
    for (int i = 0; i < 5; ++i)
        valueBoxes[i]->setValue((g_workingParams->*kValueWords[i])[cameraIndex]);
}

void CameraParamWidget::onValueChanged(int box, int value)
{
    if (!g_workingParams || cameraIndex < 0 || cameraIndex >= 8)
        return;
    (g_workingParams->*kValueWords[box])[cameraIndex] = value;
    // The word is already in the record at this point. A camera without a view keeps the new value
    // there, and only the push is left out.
    CammerWidget *view = cameraView();
    if (!view)
        return;
    // The cases follow the order of kValueWords, with gamma as the last one under default. A
    // change of order in one place must be made in the other too.
    switch (box) {
    case 0: view->ApplyExposure(true); break;
    case 1: view->ApplyGain(true); break;
    case 2: view->ApplySharpness(true); break;
    case 3: view->ApplyContrast(true); break;
    default: view->ApplyGamma(true); break;
    }
}

void CameraParamWidget::switchCamera()
{
    // At least 1, so that with no camera configured the index stays at 0.
    const int count = qBound(1, g_cameraCount, 8);
    // Wraps round after the last camera: with three cameras the page goes 0, 1, 2 and back to 0.
    cameraIndex = cameraIndex + 1 >= count ? 0 : cameraIndex + 1;
    if (m_host)
        m_host->showCamera(cameraIndex);
    setTitle();
    // Done before the values are loaded, so the fourth box already has the range for the new
    // camera's kind when its value arrives.
    showCameraKind();
    if (!g_workingParams)
        return;
    // Showing another camera changes nothing of it.
    QList<QWidget *> fields = {enableBox, mirrorHorizontalBox, mirrorVerticalBox, colorCameraBox};
    for (EditBox *b : valueBoxes)
        fields << b;
    // Holds until the method returns. Without it the loaded values would run the change handlers,
    // which write to the record and push to the camera now shown.
    const SignalsBlocked blocked(fields);
    m_fields.loadCamera(*g_workingParams, cameraIndex);
    update();
}

void CameraParamWidget::restoreDefaults()
{
    tipbox ask(2, this, 600, 420);
    ask.setText(messageText(MSG_CONFIRM_RESTORE_DEFAULTS));
    // Any result other than 1 leaves the camera and the record as they are.
    if (ask.exec() != 1)
        return;
    // Has to precede the refill below, which takes its values from the record.
    if (CammerWidget *view = cameraView())
        view->ReadCameraDefaults();
    if (!g_workingParams)
        return;
    // The boxes write what they show back and push it to the camera.
    fillValueBoxes();
    // The speed is a single word and not one of the five per-camera values, so fillValueBoxes does
    // not cover it.
    speedBox->setValue(g_workingParams->acquisitionSpeed);
}

void CameraParamWidget::openCameraOrder()
{
    // The cast fails when the page sits in some other window. The power-off callback then stays
    // empty, and that window becomes the parent.
    auto *settings = qobject_cast<SystemParamDialog *>(window());
    WidgetChangeCamera::PowerOffFlow powerOff;
    if (settings) {
        powerOff = [settings] {
            settings->saveAndPowerOff();
            // Reports whether the settings dialog ended up accepted, so the order window can tell
            // a completed save from one that did not go through.
            return settings->result() == QDialog::Accepted;
        };
    }
    WidgetChangeCamera order(settings ? static_cast<QWidget *>(settings) : window(), powerOff);
    order.exec();
}

void CameraParamWidget::loadPage()
{
    if (!g_workingParams)
        return;
    const SysParams &w = *g_workingParams;
    // Keeps the index within the eight entries of the per-camera arrays.
    const int c = qBound(0, cameraIndex, 7);
    setTitle();
    // Loading shows the record; it pushes nothing to the cameras.
    QList<QWidget *> quiet = {speedBox, colorCameraBox, mirrorHorizontalBox, mirrorVerticalBox, autoShadingBox};
    for (EditBox *b : valueBoxes)
        quiet << b;
    const SignalsBlocked blocked(quiet);
    m_fields.load(w, c);
}

void CameraParamWidget::storePage()
{
    if (!g_workingParams)
        return;
    SysParams &w = *g_workingParams;
    // Stored first, because the test below reads the words that this call has just written.
    m_fields.store(&w);
    // The spot, area, count and temperature checks need the details shown.
    if (w.spotDetectEnabled || w.whiteAreaEnabled || w.blackAreaEnabled || w.whiteCountEnabled
        || w.temperatureAlarmEnabled) {
        // Box and word are set together so the page shows what the record holds. Turning on the
        // spot check alone, for example, is enough to switch the details on.
        algorithmDetailsBox->setCheckedState(true);
        w.showAlgorithmDetails = 1;
    }
}

void CameraParamWidget::SlotChangeShowMode()
{
    // Flipped first; everything after it follows the new mode. The value boxes and timed detection
    // are not touched and stay in both modes.
    simpleDisplay = !simpleDisplay;
    const bool full = !simpleDisplay;
    // The caption names the mode a click leads to, not the current one: in simple display the
    // button offers full display.
    showModeButton->setText(messageText(simpleDisplay ? MSG_FULL_DISPLAY : MSG_SIMPLE_DISPLAY));
    for (CheckBox *box : switchColumn())
        box->setVisible(full);
    mirrorHorizontalBox->setVisible(full);
    mirrorVerticalBox->setVisible(full);
    switchHeading->setVisible(full);
    reorderRow->setVisible(full);
    titleLabel->setStyleSheet(QLatin1String(simpleDisplay ? kHiddenTitleStyle : kTitleStyle));
    // Sends 1 for simple and 0 for full display. The call made in the constructor comes before an
    // owner can connect, so its signal is not received there.
    emit showModeChange(simpleDisplay ? 1 : 0);
}

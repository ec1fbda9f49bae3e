/*
 * Builds and refreshes the title bars of a camera panel. The base class creates the caption, the
 * camera buttons and the run status; a derived constructor adds its own label and lays them all
 * out, passing that label through makeTextColumn so that resizeEvent can stack the two texts on a
 * narrow bar. refresh() pulls its texts from the main screen state, and the normal title adds
 * frame rate, counters and the verdict field from the panel's view. A title whose parent is not a
 * camera panel stays empty, and the methods check for that.
 */
#include "mainwindow/cameratitle.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/panelresources.h"
#include "uikit/dialogframe.h"
#include "uikit/messagebox.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

QString g_templateTimeText;

// Camera and group are 0-based here but 1-based in the folder name: camera 0, group 1, template 3
// looks at ./cammer12/template3.bmp. The result replaces the global text, so it has to be read
// before the next call for another template.
void updateTemplateTimeText(int camera, int group, int templateNumber)
{
    const QFileInfo file(QStringLiteral("./cammer%1%2/template%3.bmp").arg(camera + 1).arg(group + 1).arg(templateNumber));
    g_templateTimeText = file.exists() ? file.lastModified().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) : QString();
}

namespace {
const char kTitleStyle[] = "QWidget{background-color:#353D45;outline:0px;border:none;}";
// The verdict styles select the label by its object name, so they apply only while the label is
// called _lab_result.
const char kResultOkStyle[] =
    "QLabel#_lab_result{color:white;background-color:#4CAF50;font-size:45px;text-align:center;}";
const char kResultNgStyle[] =
    "QLabel#_lab_result{color:white;background-color:#F44336;font-size:45px;text-align:center;}";
// A skip is neither verdict: the skip wording in the yellow of the skipped
// table rows, in a font that fits its longer text.
const char kResultSkippedStyle[] =
    "QLabel#_lab_result{color:#353D45;background-color:yellow;font-size:30px;padding:0px 8px;text-align:center;}";
} // namespace

// The cast gives null for a parent of another type, and the constructor then leaves the labels and
// buttons null. Derived constructors have to test panel before they use them.
CameraWgt_DataWidget_Title::CameraWgt_DataWidget_Title(QWidget *parent)
    : QWidget(parent)
    , panel(qobject_cast<CameraWgt_DataWidget *>(parent))
{
    if (!panel)
        return;
    initPanelResources();
    cameraIndex = panel->cameraIndex;
    setFixedHeight(60);

    cameraLabel = new QLabel(tr("相机%1").arg(cameraIndex + 1), this);
    cameraLabel->setObjectName(QStringLiteral("cameraLabel"));
    // The base class does nothing with the caption's events; the filter is installed here for the
    // eventFilter override of the picture-information title.
    cameraLabel->installEventFilter(this);

    cameraButtons = new MultipleBtnGroup(g_cameraCount, this);
    cameraButtons->setObjectName(QStringLiteral("_pBtnGroup"));
    cameraButtons->disableButton(cameraIndex);
    // The connection goes to the QButtonGroup inside the widget, found by its object name; without
    // a child of that name the buttons would do nothing.
    if (auto *group = cameraButtons->findChild<QButtonGroup *>(QStringLiteral("btnGroup")))
        connect(group, &QButtonGroup::idClicked, this, &CameraWgt_DataWidget_Title::onCameraButton);

    runStatusLabel = new QLabel(this);
    runStatusLabel->setObjectName(QStringLiteral("_lab_runstatus"));
    runStatusLabel->setTextFormat(Qt::RichText);

    // The caption until the grid says otherwise.
    cameraButtons->hide();
}

// Joins camera number, group name, state and countdown into one coloured line. Run states 2 and 3
// each fix both text and colour; any other run state is shown in green and takes its text from the
// detection state, which may leave it empty.
void CameraWgt_DataWidget_Title::refresh()
{
    if (!panel)
        return;
    const MainScreenState &state = mainScreenState();

    QString colour;
    QString stateText;
    switch (state.runState()) {
    case 2:
        colour = QStringLiteral("#00ffff");
        stateText = tr("取样中");
        break;
    case 3:
        colour = QStringLiteral("#FF0000");
        stateText = tr("停止中");
        break;
    default:
        colour = QStringLiteral("#00FF00");
        switch (state.detectState()) {
        case 1: stateText = tr("检测中"); break;
        case 2: stateText = tr("检测完"); break;
        case 3: stateText = tr("等待中"); break;
        default: break;
        }
        break;
    }

    const int machineType = g_liveParams ? g_liveParams->machineType : 0;
    // Machine types 1 and 2 have a left and a right station, so groups 0 to 3 get side names. On
    // other types only groups 0 and 1 are named, and 2 and 3 stay blank.
    const bool twoStations = machineType == 1 || machineType == 2;
    QString groupText;
    switch (state.currentDetect()) {
    case 0: groupText = twoStations ? tr("左成品") : tr("成品"); break;
    case 1: groupText = twoStations ? tr("左模腔") : tr("模腔"); break;
    case 2: groupText = twoStations ? tr("右成品") : QString(); break;
    case 3: groupText = twoStations ? tr("右模腔") : QString(); break;
    default: break;
    }

    float countdown = 0;
    // The first group with a running delay wins, even if a later one is running too. The count is
    // clamped to the range 0 to 8 before it bounds the loop.
    for (int g = 0; g < qBound(0, g_detectGroupCount, 8); ++g) {
        if (state.groupDelayRunning(g)) {
            countdown = state.groupCountdown(g);
            break;
        }
    }

    // The view's own camera index goes before the one the title took from the panel at
    // construction.
    const int camera = panel->cammerWidget ? panel->cammerWidget->cameraIndex : cameraIndex;
    QString text = tr("%1号相机 %2 %3").arg(camera + 1).arg(groupText, stateText);
    // A countdown of 0.02 or less is left out. Three significant digits are shown, so 1.234 reads
    // 1.23 and 12.34 reads 12.3.
    if (countdown > 0.02f)
        text += QLatin1Char(' ') + QString::number(double(countdown), 'g', 3);
    runStatusLabel->setText(toColorText(colour, text));
}

// One line of caption, counters, run status with a countdown and the result
// field needs about 770 pixels at the dark style's 26-pixel labels; a title
// narrower than this (three panels in a row) would cut the texts off.
constexpr int kOneLineTitleWidth = 800;

// Has to be called from a derived constructor after the base one has made runStatusLabel. The
// returned layout has no parent yet; the caller's addLayout takes ownership. It starts side by
// side, which matches stacked being false.
QBoxLayout *CameraWgt_DataWidget_Title::makeTextColumn(QLabel *first)
{
    textFirst = first;
    textColumn = new QBoxLayout(QBoxLayout::LeftToRight);
    textColumn->setSpacing(10);
    textColumn->addWidget(first);
    textColumn->addWidget(runStatusLabel);
    return textColumn;
}

void CameraWgt_DataWidget_Title::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of 799 stacks the texts and 800 puts them side by side.
    const bool narrow = width() < kOneLineTitleWidth;
    // Until makeTextColumn has run there is nothing to arrange. Past that, only crossing the limit
    // does any work, so the style sheets are not set anew on each resize step.
    if (!textColumn || narrow == stacked)
        return;
    stacked = narrow;
    textColumn->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    textColumn->setSpacing(narrow ? 0 : 10);
    // Two lines of 20 pixels fit the 60-pixel bar.
    const QString font = narrow ? QStringLiteral("QLabel{font-size:20px;}") : QString();
    // An empty sheet on the wide title removes the 20-pixel rule, and the labels fall back to the
    // font of the sheets above them.
    textFirst->setStyleSheet(font);
    runStatusLabel->setStyleSheet(font);
}

// Exactly one of caption and buttons is left visible, as both stand for the camera in the same
// place of the bar.
void CameraWgt_DataWidget_Title::setCompact(bool compact)
{
    if (!panel)
        return;
    cameraButtons->setVisible(compact);
    cameraLabel->setVisible(!compact);
    update();
}

QString CameraWgt_DataWidget_Title::styleSheet() const
{
    return QString::fromLatin1(kTitleStyle);
}

void CameraWgt_DataWidget_Title::onCameraButton(int id)
{
    // The all-cameras button: Qt numbers a button added without an id from
    // -2 down, as -1 cannot be given.
    if (id < 0)
        id = -1;
    // The all-cameras id skips the enabled check, as it names no single camera. Without a box to
    // ask, a single camera counts as not enabled.
    if (id != -1 && !(panel->box && panel->box->isCameraEnabled(id))) {
        auto *box = new Warnbox(nullptr);
        box->setText(tr("此相机未启用！"));
        box->setWindowModality(Qt::ApplicationModal);
        // The box has no parent and is shown without waiting for an answer, so it has to delete
        // itself once it is closed.
        connect(box, &QDialog::finished, box, &QObject::deleteLater);
        box->show();
        update();
        return;
    }
    // The title changes no layout itself; it emits the panel's signal with the camera index, or -1
    // for all cameras.
    emit panel->sigChangeCameraLayout(id);
    update();
}

CameraWgt_DataWidget_Title_Normal::CameraWgt_DataWidget_Title_Normal(QWidget *parent)
    : CameraWgt_DataWidget_Title(parent)
{
    if (!panel)
        return;
    counterLabel = new QLabel(this);
    counterLabel->setObjectName(QStringLiteral("_lab_detectreport"));
    counterLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    counterLabel->setTextFormat(Qt::RichText);

    resultLabel = new QLabel(this);
    resultLabel->setObjectName(QStringLiteral("_lab_result"));
    resultLabel->setAlignment(Qt::AlignCenter);
    resultLabel->setMinimumSize(100, 50);
    // refresh() compares this property with the view's verdict, so it has to hold the verdict last
    // shown.
    resultLabel->setProperty("isok", false);
    resultLabel->setStyleSheet(QStringLiteral("QLabel{color:white;background-color:#4CAF50;font-size:45px}"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(cameraLabel);
    layout->addWidget(cameraButtons, 0, Qt::AlignTop);
    layout->addLayout(makeTextColumn(counterLabel));
    layout->addWidget(resultLabel);

    // Within a constructor the virtual call reaches this class's own styleSheet(), not that of a
    // class derived from it.
    setDarkStyleSheet(this, styleSheet());
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
}

// Runs the base refresh first for the status line. Without a view the counters and the result
// field keep what they last showed.
void CameraWgt_DataWidget_Title_Normal::refresh()
{
    CameraWgt_DataWidget_Title::refresh();
    CammerWidget *view = panel ? panel->cammerWidget : nullptr;
    if (!view)
        return;
    const MainScreenState &state = mainScreenState();
    const QString white = QStringLiteral("#ffffff");
    const QString cyan = QStringLiteral("#00ffff");
    const QString blank = QStringLiteral(" ");
    // A camera that sends nothing says so where its frame rate stands.
    const QString rate = view->frameSilence.silent() ? toColorText(QStringLiteral("#F24C3F"), tr("无图像"))
                                                     : toColorText(cyan, QString::number(view->framesPerSecond));
    counterLabel->setText(toColorText(white, tr("帧率 ")) + rate + blank
                          + toColorText(white, tr("NG数 ")) + toColorText(cyan, QString::number(state.cameraNg(cameraIndex)))
                          + blank + toColorText(white, tr("总数 "))
                          + toColorText(cyan, QString::number(state.cameraTotal(cameraIndex))) + blank);

    // Only a change of the camera's verdict or skip touches the field; the
    // first refresh always fills it (a view NG before it would leave it empty).
    const bool skipped = view->resultSkipped();
    // The skip is compared on its own, because going from OK to skipped leaves cameraOk true and
    // the verdict alone would show no change.
    if (!resultShown || resultLabel->property("isok").toBool() != view->cameraOk || skipped != skipShown) {
        resultShown = true;
        skipShown = skipped;
        if (skipped) {
            // The reset a skip makes leaves the verdict OK; the field must not say so.
            resultLabel->setStyleSheet(QString::fromLatin1(kResultSkippedStyle));
            resultLabel->setText(messageText(MSG_DONT_DETECT_THIS_MOLD));
            // Stores the real verdict even though the skip wording is shown; a fixed value could
            // differ from cameraOk and make each later refresh fill the field again.
            resultLabel->setProperty("isok", view->cameraOk);
        } else if (view->cameraOk) {
            resultLabel->setStyleSheet(QString::fromLatin1(kResultOkStyle));
            resultLabel->setText(QStringLiteral("OK"));
            resultLabel->setProperty("isok", true);
        } else {
            resultLabel->setStyleSheet(QString::fromLatin1(kResultNgStyle));
            resultLabel->setText(QStringLiteral("NG"));
            resultLabel->setProperty("isok", false);
        }
        resultLabel->update();
    }
    // The view is repainted on each refresh, whether or not the result field changed.
    view->update();
}

// Adds the result field's rules to the common bar style, with %1 standing for the label's name in
// both. A sheet set on the label itself, as refresh() does, goes before these.
QString CameraWgt_DataWidget_Title_Normal::styleSheet() const
{
    return CameraWgt_DataWidget_Title::styleSheet()
           + QStringLiteral("QLabel#%1{color:white;background-color:#4CAF50;font-size:45px;text-align:center;}"
                            "QLabel#%1[isok = false]{color:white;background-color:#F44336;font-size:45px;"
                            "text-align:center;}")
                 .arg(QStringLiteral("_lab_result"));
}

// Leaves cameraButtons out of the layout; they stay hidden, since setCompact here never shows
// them.
CameraWgt_DataWidget_Title_SetROI::CameraWgt_DataWidget_Title_SetROI(QWidget *parent)
    : CameraWgt_DataWidget_Title(parent)
{
    if (!panel)
        return;
    infoLabel = new QLabel(tr("图片信息"), this);
    infoLabel->setAlignment(Qt::AlignCenter);
    infoLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QHBoxLayout(this);
    // A gap after the run status, which would run into the next panel's caption.
    layout->setContentsMargins(0, 0, 10, 0);
    layout->setSpacing(10);
    layout->addWidget(cameraLabel);
    layout->addLayout(makeTextColumn(infoLabel));

    setDarkStyleSheet(this, QString::fromLatin1(kTitleStyle));
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
}

void CameraWgt_DataWidget_Title_SetROI::setInfoText(const QString &text)
{
    // The label is null when the parent was not a camera panel.
    if (infoLabel)
        infoLabel->setText(text);
}

void CameraWgt_DataWidget_Title_SetROI::refresh()
{
    CameraWgt_DataWidget_Title::refresh();
}

void CameraWgt_DataWidget_Title_SetROI::setCompact(bool compact)
{
    Q_UNUSED(compact);
    CameraWgt_DataWidget_Title::setCompact(false);
}

// A press toggles the picker. The event is not consumed: the base implementation decides the
// return value, so the caption still gets the press.
bool CameraWgt_DataWidget_Title_SetROI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cameraLabel && event->type() == QEvent::MouseButtonPress) {
        if (QWidget *picker = mainScreenState().imagePicker()) {
            if (picker->isVisible()) {
                picker->hide();
            } else {
                // Moved to y = 60, the fixed height of the bar, so that the picker opens below it.
                picker->move(0, height());
                // Qt applies a changed modality only when a window is next shown, so this has to
                // come before show().
                picker->setWindowModality(Qt::WindowModal);
                picker->show();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

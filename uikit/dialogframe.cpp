/*
 * Supplies a frameless dialog with a title bar, an OK button and an empty content area, a row of
 * camera buttons, and the style sheets that colour them. The frame clears its own surface when it
 * paints, so what is seen comes from its children and from the sheet applied to it.
 * setDarkStyleSheet() gives the normal look and setTransparentDialogStyle() hides title bar,
 * button and tabs while they keep their places. The sheets find their widgets by the object names
 * set in the constructor, so names and selectors must change together.
 */
#include "uikit/dialogframe.h"

#include "uikit/uikitresources.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// ---- CComp_DialogFrame ------------------------------------------------------

CComp_DialogFrame::CComp_DialogFrame(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    qInfo().noquote() << "open dialog:" << title;
    titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setFixedHeight(60);
    titleLabel = new QLabel(title, titleBar);
    titleLabel->setObjectName(QStringLiteral("labtitle"));
    titleLabel->setFixedHeight(60);
    // The shared OK button's text, in the language in force.
    okButton = new QPushButton(QCoreApplication::translate("okbtn", "确定"), titleBar);
    okButton->setObjectName(QStringLiteral("okBtn"));
    okButton->setFixedSize(120, 60);
    // On press, not on release.
    connect(okButton, &QPushButton::pressed, this, &CComp_DialogFrame::acceptDialog);
    titleLayout = new QHBoxLayout(titleBar);
    titleLayout->addWidget(titleLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(okButton);
    titleLayout->setContentsMargins(8, 0, 0, 0);

    // Created without a layout or children, as the place for a concrete dialog's own controls.
    contentWidget = new QWidget(this);
    contentWidget->setObjectName(QStringLiteral("contentWgt"));

    auto *column = new QVBoxLayout(this);
    column->addWidget(titleBar);
    column->addWidget(contentWidget);
    // setContentsMargins() below has the last word: no margin at the top and sides, 5 pixels at
    // the bottom.
    column->setMargin(0);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 5);

    setMinimumSize(1000, 800);
    // Keeps the window type and replaces the default hints. Losing the type bits would embed a
    // dialog that has a parent into that parent.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
}

void CComp_DialogFrame::acceptDialog()
{
    accept();
}

void CComp_DialogFrame::paintEvent(QPaintEvent *)
{
    // The frame itself is transparent; its children and style sheet give
    // the colours.
    QPainter painter(this);
    // In this mode filling sets colour and alpha to zero, whatever colour is passed. With
    // WA_TranslucentBackground, which setTransparentDialogStyle() sets, the windows behind then
    // show through.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(rect(), Qt::transparent);
}

// ---- MultipleBtnGroup -------------------------------------------------------

MultipleBtnGroup::MultipleBtnGroup(int cameraCount, QWidget *parent)
    : QWidget(parent)
{
    initUikitResources();
    auto *row = new QHBoxLayout(this);
    auto *group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("btnGroup"));
    // Ids and object names count from 0, captions from 1: three cameras give the ids 0 to 2 under
    // captions numbered 1 to 3. A count of 0 adds no button.
    for (int i = 0; i < cameraCount; ++i) {
        auto *button = new QPushButton(tr("相机%1").arg(i + 1), this);
        button->setFixedSize(80, 40);
        button->setObjectName(QStringLiteral("button%1").arg(i));
        group->addButton(button, i);
        row->addWidget(button, 0, Qt::AlignCenter);
    }
    // A single camera needs no button for all of them. This one gets no object name and is not in
    // the group, so disableButton() cannot reach it.
    if (cameraCount > 1) {
        auto *all = new QPushButton(tr("所有相机"), this);
        all->setFixedSize(80, 40);
        row->addWidget(all);
        // A button group cannot hold the id -1 (it hands out -2 instead), so
        // the all-cameras button reports -1 through the group's signals.
        connect(all, &QPushButton::clicked, group, [group, all]() {
            // Emits the button, the int and the idClicked form by hand, as the group would for one
            // of its own buttons. A listener connected to any one of them therefore hears of this
            // press as well.
            emit group->buttonClicked(static_cast<QAbstractButton *>(all));
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            emit group->buttonClicked(-1);
            QT_WARNING_POP
            emit group->idClicked(-1);
        });
    }
    row->setSpacing(2);
    // Ties the widget's size to the layout's size hint, so the row grows by itself when
    // disableButton() enlarges a button.
    row->setSizeConstraint(QLayout::SetFixedSize);
    setStyleSheet(QStringLiteral("QPushButton::disabled{background-color:#444444;}"));
}

// Marks a camera's button by making it larger and switching it off, which also turns it grey
// through the style sheet. An index without a button is ignored.
void MultipleBtnGroup::disableButton(int index)
{
    auto *button = findChild<QPushButton *>(QStringLiteral("button%1").arg(index));
    if (!button)
        return;
    // 80 x 40 becomes 100 x 50. The factor applies to the present size, so a second call for the
    // same index gives 125 x 63.
    button->setFixedSize(qRound(button->width() * 1.25), qRound(button->height() * 1.25));
    button->setEnabled(false);
}

// ---- shared styles ----------------------------------------------------------

QString darkStyleSheet()
{
    // Between selectors of equal weight the later rule wins, so the order counts: the pressed rule
    // must follow the hover rules or a button under the pointer would not change when pressed. The
    // rule for okBtn names an object and outweighs all three, so that button keeps its colours.
    static const char *const rules[] = {
        "QWidget{background-color: #1E1E1E;outline:0px;border:none;}",
        "QWidget#titleBar{color:white;background-color:rgb(80,80,80);font-size:32px;}",
        "QDialog{background-color:#1E1E1E;outline:0px;border:none;}",
        "QTabWidget::pane{border: 1px solid #BDBDBD;background-color:#616161;}",
        "QTabWidget::tab-bar{alignment:left;top:1px;}",
        "QTabBar::tab{color:white;border: 1px solid #BDBDBD;padding-left: 10px;padding-right: 10px;}",
        "QTabBar::tab:selected{height:50px;width:335px;color:white;font-size:22px;background-color:#2687F2;"
        "border: 1px solid #BDBDBD;border-bottom: 1px solid #616161;}",
        "QTabBar::tab:!selected{height:40px;width:335px;font-size:22px;top:10px;background-color: rgb(110, 110, 110);}",
        "QPushButton{outline:0px;border:none;font-size:15px;height:40px;width:80px;color:white;"
        "background-color:#3498DB;padding-left: 5px;}",
        "QPushButton:hover{background-color:#2972F4;color:white;}",
        "QPushButton:!hover{background-color:#3498DB;color:white;}",
        "QPushButton:pressed{background-color:#FFC107;color:#3498DB;}",
        "QPushButton#okBtn{outline:0px;border:none;font-size:32px;color:white;background-color:#2687F2;}",
        "QLabel{color:white;font-size:26px;background-color: transparent;}",
        "QRadioButton,QCheckBox{color:white;font-size:26px;}",
        "QRadioButton::indicator{width:32px;height:32px;}",
        "QCheckBox::indicator{width:32px;height:32px;}",
        "QRadioButton::indicator::unchecked {image: url(:/img/Resources/RadioBox1.png);}",
        "QRadioButton::indicator::checked {image: url(:/img/Resources/RadioBox2.png);}",
        "QCheckBox::indicator::unchecked {width: 24px;height: 24px;image: url(:/Unchecked.png);}",
        "QCheckBox::indicator::checked {width: 24px;height: 24px;image: url(:/Checked.png);}",
        "QCheckBox::enabled::checked {color: #ffffff;}",
        "QCheckBox::enabled::unchecked {color: #999999;}",
        "QListWidget{font-size:22px;color:white;background-color:#616161;alternate-background-color:#757575;"
        "border:1px solid #BDBDBD;}",
        "QScrollArea{background-color:white;border:0px;}",
        "QScrollBar:vertical{background:white;padding-top:0px;padding-bottom:0px;padding-left:0px;"
        "padding-right:0px;solid #d7d7d7;}",
        "QScrollBar::handle:vertical{background:#B7B7B7;border-radius:7px;min-height:80px}",
        "QScrollBar::handle:vertical:hover{background:#949494;}",
        "QScrollBar::add-line:vertical {height:0px;subcontrol-position:bottom;subcontrol-origin:margin;}",
        "QScrollBar::sub-line:vertical {height:0px;subcontrol-position:top;subcontrol-origin:margin;}",
        "QScrollBar::sub-line:vertical:pressed {background-color:#FFC107;}",
        "QLineEdit{color:white;font-size:20px;padding:0px 5px 0px 5px;border: 1px solid #959595;height:32px;}",
        "QLineEdit:!focus{border: 1px solid #959595;background:transparent;color:white;}",
        "QLineEdit:focus{background:white;color:black;}",
    };
    QString sheet;
    // The rules are joined without a separator, so each must close its own brace. They are read as
    // Latin-1, so other characters do not belong in the table.
    for (const char *rule : rules)
        sheet += QLatin1String(rule);
    return sheet;
}

// Replaces any sheet the widget had. The addition comes last and so overrides a dark rule of equal
// weight. The sheet also applies to the widget's children.
void setDarkStyleSheet(QWidget *widget, const QString &addition)
{
    if (!widget)
        return;
    initUikitResources();
    widget->setStyleSheet(darkStyleSheet() + addition);
}

// Either pointer may be null and is then skipped. The dialog's sheet is replaced, not extended, so
// a dark sheet set on the same dialog before is lost.
void setTransparentDialogStyle(QWidget *dialog, QWidget *tabWidget)
{
    if (dialog)
        dialog->setAttribute(Qt::WA_TranslucentBackground);
    // The tab sizes are those of the dark sheet, 335 x 50 selected and 335 x 40 otherwise, so the
    // unseen tabs take up the same room and still react to touch.
    if (tabWidget)
        tabWidget->setStyleSheet(QStringLiteral(
            "QTabWidget::pane{border: none;background-color: transparent;border: 1px solid transparent;}"
            "QTabWidget::tab-bar{alignment:left;top:1px;}QTabBar::tab{color: transparent;border: none;"
            "padding-left: 10px;padding-right: 10px;}QTabBar::tab:selected{height:50px;width:335px;"
            "background-color:transparent;border: 1px solid transparent;}QTabBar::tab:!selected{height:40px;"
            "width:335px;background-color: transparent;border: 1px solid transparent;top: 10px;}"));
    // Transparent is not hidden: the OK button keeps its place and still accepts the dialog when
    // pressed.
    if (dialog)
        dialog->setStyleSheet(QStringLiteral(
            "QWidget#titleBar{background-color: transparent;outline: 0px;}QLabel{color: transparent;}"
            "QPushButton#okBtn{background-color: transparent;color: transparent;}"));
}

QString toColorText(const QString &colour, const QString &text)
{
    // Both values go in through one arg() call, so a %1 or %2 inside the text stays as it is;
    // chained calls would replace it. The text is not escaped, so markup in it takes effect where
    // the result is shown as rich text.
    return QStringLiteral("<font style='color:%1;'>%2</font>").arg(colour, text);
}

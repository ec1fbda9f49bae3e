/*
 * Draws the program's message and question boxes and turns their buttons into the result of
 * exec(). A caller sets the text, which is stored and scheduled for repainting, then runs the box;
 * a button click ends it through accept, reject or close. The constructors place the buttons by
 * hand or by layout, and the paint handlers draw the rest. The shared helpers set window hints,
 * centre a box from the global screen size and paint the common bands, picture and border. Warnbox
 * and WarnBox are two different classes, told apart only by the case of one letter.
 */
#include "uikit/messagebox.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "uikit/buttons.h"
#include "uikit/touchkithost.h"
#include "uikit/uikitresources.h"

#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

Warnbox *g_msgBox = nullptr;
tipbox *g_confirmBox = nullptr;

namespace {

const Qt::WindowFlags kFramelessOnTop =
    Qt::CustomizeWindowHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
const Qt::WindowFlags kFrameless = Qt::CustomizeWindowHint | Qt::FramelessWindowHint;

// Replaces the hints but keeps the window type, so a box given a parent is
// still a window of its own.
void setHints(QWidget *widget, Qt::WindowFlags hints)
{
    // Qt hides a visible widget when its flags change, so this belongs before the box is shown;
    // otherwise the caller has to show it again.
    widget->setWindowFlags((widget->windowFlags() & Qt::WindowType_Mask) | hints);
}

void centreOnScreen(QWidget *widget, int width, int height)
{
    // On a 1280 x 800 screen a 600 x 420 box goes to 340,190. The screen size is read at the time
    // of the call.
    widget->setGeometry(g_screenWidth / 2 - width / 2, g_screenHeight / 2 - height / 2, width, height);
}

// Title band and body of the plain boxes.
void paintBands(QPainter &painter, int width, int height)
{
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 0, width, 60), QColor(0x35, 0x3D, 0x45));
    painter.fillRect(QRect(0, 60, width, height - 60), QColor(0x26, 0x2E, 0x34));
}

void paintBackgroundPicture(QPainter &painter, const QRect &rect)
{
    // Without a loaded picture nothing is drawn, and the box keeps its plain widget background.
    if (g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(rect, *g_pixmapBackground);
}

void paintWhiteBorder(QPainter &painter, int width, int height)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5));
    // The 5-pixel pen is centred on the outline, so about half of it falls outside the widget and
    // is clipped.
    painter.drawRect(0, 0, width - 1, height - 1);
}

} // namespace

void paintBoxTitle(QPainter &painter, QRect spot, const QString &title)
{
    // The spot fits the Chinese title; a longer (English) one grows it to
    // the right instead of being cut off at both ends.
    const int wanted = painter.fontMetrics().horizontalAdvance(title) + 4;
    // The painter's font must be set before the call, since the width is measured with it. A title
    // 150 pixels wide in a 96-pixel spot widens it to 154, with the left edge unchanged.
    if (wanted > spot.width())
        spot.setWidth(wanted);
    painter.drawText(spot, Qt::AlignCenter, title);
}

void setFramelessFlags(QWidget *widget, bool onTop)
{
    if (widget)
        setHints(widget, onTop ? kFramelessOnTop : kFrameless);
}

okbtn::okbtn(QWidget *parent)
    : QPushButton(parent)
{
    initUikitResources();
    setStyleSheet(QStringLiteral("QPushButton{width: 135px;height: 60px;background-color: #2687F2;"
                                 "color: #FFFFFF;font: 24px;border-radius: 4px;opacity: 1;}"));
    // Translated once, when the button is made; a later language change does not reach it.
    setText(tr("确定"));
}

cancelbtn::cancelbtn(QWidget *parent)
    : QPushButton(parent)
{
    initUikitResources();
    setStyleSheet(QStringLiteral("QPushButton{width: 135px;height: 60px;background-color: #CCCCCC;"
                                 "color: #F24C3F;font: 24px;border-radius: 4px;opacity: 1;"
                                 "border: 1px solid #999999}"));
    setText(tr("取消"));
}

// ---- Warnbox ----------------------------------------------------------------

Warnbox::Warnbox(QWidget *parent)
    : QDialog(parent)
{
    initUikitResources();
    centreOnScreen(this, 600, 420);
    closeButton = new QPushButton(this);
    closeButton->setStyleSheet(QStringLiteral("QPushButton{background-color: red;border-image: url(:/Close.png);}"));
    // 540 + 60 = 600, so the button fills the right end of the 60-pixel title band.
    closeButton->setGeometry(540, 0, 60, 60);
    connect(closeButton, &QPushButton::clicked, this, &Warnbox::acceptDialog);
    setHints(this, kFramelessOnTop);
}

QString Warnbox::title() const
{
    return tr("警告提示");
}

void Warnbox::setText(const QString &text)
{
    message = text;
    // The text is drawn by paintEvent(), so assigning message directly would not show until
    // something else caused a repaint.
    update();
}

void Warnbox::acceptDialog()
{
    // Closing a visible QDialog goes through reject(), which is why exec() returns 0 here in spite
    // of the slot's name.
    close();
}

void Warnbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBands(painter, width(), height());
    // Loaded at the first paint and kept for later ones; a QPixmap must not be created before the
    // application object exists, which rules out a file-level constant.
    static const QPixmap warn(QStringLiteral(":/Warn.png"));
    painter.drawPixmap(QRect(width() / 2 - 30, height() / 2 - 67, 60, 54), warn);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("SimHei"), 15));
    paintBoxTitle(painter, QRect(15, 15, 96, 33), title());
    painter.drawText(QRect(100, 190, 400, 150), Qt::AlignCenter | Qt::TextWordWrap, message);
}

// ---- tipbox -----------------------------------------------------------------

tipbox::tipbox(int buttons, QWidget *parent, int width, int height)
    : QDialog(parent)
{
    initUikitResources();
    // Only the size is fixed. Unless the caller moves the box, QDialog chooses the position when
    // it is shown.
    setFixedSize(width, height);
    // The buttons are 60 high, so they fit only from a height of 360 (y = 300). The two-button row
    // likewise needs a width of at least 300.
    const int y = (height + 240) / 2;
    if (buttons == 1) {
        okButton = new okbtn(this);
        okButton->setGeometry(width / 2 - 67, y, 135, 60);
    } else if (buttons == 2) {
        cancelButton = new cancelbtn(this);
        cancelButton->setGeometry((width - 30) / 2 - 135, y, 135, 60);
        okButton = new okbtn(this);
        okButton->setGeometry((width + 30) / 2, y, 135, 60);
        connect(cancelButton, &QPushButton::clicked, this, &tipbox::rejectDialog);
    }
    // With any count other than 1 or 2 both pointers stay null, so code using them has to check
    // first. Such a box offers no button to end exec().
    if (okButton)
        connect(okButton, &QPushButton::clicked, this, &tipbox::acceptDialog);
    setHints(this, kFramelessOnTop);
}

QString tipbox::title() const
{
    return tr("提示");
}

void tipbox::setText(const QString &text)
{
    message = text;
    update();
}

void tipbox::acceptDialog()
{
    // The buttons are connected to these virtual slots and not to accept() and reject() directly,
    // so a derived box can act before it closes or refuse to.
    accept();
}

void tipbox::rejectDialog()
{
    reject();
}

void tipbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    paintBands(painter, w, h);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("SimHei"), 15));
    paintBoxTitle(painter, QRect(15, 15, 48, 32), title());
    // A box of 600 x 420 gives a text area at 100,60, just below the title band; in a lower box
    // the area reaches up into the band.
    painter.drawText(QRect((w - 400) / 2, (h - 300) / 2, 400, 300), Qt::AlignCenter | Qt::TextWordWrap,
                     message);
}

// ---- ChooseBox --------------------------------------------------------------

ChooseBox::ChooseBox(QWidget *parent, int width, int height)
    : QDialog(parent)
    , boxWidth(width)
    , boxHeight(height)
{
    setHints(this, Qt::CustomizeWindowHint);
    centreOnScreen(this, width, height);
    yesButton = new ColorButton(messageText(MSG_YES), this, 0);
    // YES ends 50 pixels left of the middle and NO begins 50 right of it. The pair needs a width
    // of at least 540 and a height of at least 300 to fit.
    yesButton->setGeometry(width / 2 - 270, height / 2 + 50, 220, 100);
    connect(yesButton, &QPushButton::clicked, this, &QDialog::accept);
    noButton = new ColorButton(messageText(MSG_NO), this, 0);
    noButton->setGeometry(width / 2 + 50, height / 2 + 50, 220, 100);
    connect(noButton, &QPushButton::clicked, this, &QDialog::reject);
    hide();
}

void ChooseBox::setText(const QString &text)
{
    caption = text;
    update();
}

void ChooseBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackgroundPicture(painter, rect());
    painter.setPen(Qt::red);
    painter.setFont(QFont(QStringLiteral("SimHei"), 40));
    painter.drawText(QRect(0, 0, boxWidth, boxHeight / 2 - 50), Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom,
                     caption);
    // Drawn last so that neither the picture nor the text covers the border.
    paintWhiteBorder(painter, width(), height());
}

// ---- WarnBox ----------------------------------------------------------------

WarnBox::WarnBox(QWidget *parent)
    : QDialog(parent)
{
    setHints(this, Qt::CustomizeWindowHint);
    centreOnScreen(this, 750, 370);
    // The OK label is always the English one.
    okButton = new ColorButton(messageText(MSG_OK, 1), this, 0);
    okButton->setFixedSize(220, 100);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretches share the free height 20 to 3: of the 270 pixels left beside the 100-pixel
    // button, about 235 go above it and 35 below.
    layout->addStretch(20);
    layout->addWidget(okButton, 0, Qt::AlignCenter);
    layout->addStretch(3);
}

void WarnBox::setText(const QString &text)
{
    message = text;
    update();
}

void WarnBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackgroundPicture(painter, rect());
    painter.setPen(Qt::red);
    painter.setFont(QFont(QStringLiteral("SimHei"), 40));
    painter.drawText(QRect(0, 5, width(), (2 * height()) / 3), Qt::AlignCenter, message);
    paintWhiteBorder(painter, width(), height());
}

void WarnBox::showEvent(QShowEvent *event)
{
    // Centred again at each show, because the screen size may have been set or changed after the
    // box was built.
    centreOnScreen(this, 750, 370);
    // Without an installed host the box simply opens and no wake request is made.
    if (TouchKitHost *host = touchKitHost())
        host->wakeScreen();
    QDialog::showEvent(event);
}

void WarnBox::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
}

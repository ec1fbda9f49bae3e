/*
 * Implements two sliders. In Slider, the step buttons, typed digits and handle drags all end in
 * setValue, which clamps to the range and schedules a repaint; resizeEvent stores the track sizes
 * that painting and dragging then use. The pixel sums sit in SliderMath, apart from the widget.
 * FloatSlider wraps a QSlider whose whole positions are divided by scale, shown with two decimals
 * and sent on through updateValue. Each change of position also restarts a 30 second timer that
 * takes the slider back to its minimum.
 */
#include "uikit/sliders.h"

#include "app/appglobals.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/textfit.h"
#include "uikit/uikitresources.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <climits>

// ---- arithmetic -------------------------------------------------------------

namespace SliderMath {

Track track(int widgetWidth)
{
    Track t;
    // The 390 pixels are the 315 left of the track and 75 on its right: a gap of 5 and the 70 wide
    // add button. A widget 800 wide gets a track of 410, an inset of 12 and a span of 383.
    t.trackWidth = widgetWidth - 390;
    t.fillInset = int(t.trackWidth * 0.03);
    t.fillSpan = int(t.trackWidth * 0.935);
    return t;
}

int fill(int fillSpan, int value, int minimum, int maximum)
{
    // An empty range would otherwise divide zero by zero, and the result has no int value.
    if (maximum == minimum)
        return 0;
    // Divided as floats, because whole-number division would give 0 for values below the maximum.
    // With a span of 383, the value 25 in 0 to 100 fills int(95.75) = 95 pixels.
    return int(fillSpan * (float(value - minimum) / float(maximum - minimum)));
}

int handleX(const Track &t, int value, int minimum, int maximum)
{
    // The handle's left edge meets the end of the filled part: 315 + 12 + 95 = 422 in a widget 800
    // wide at 25 of 100.
    return 315 + t.fillInset + fill(t.fillSpan, value, minimum, maximum);
}

int dragStep(int dx, int fillSpan, int minimum, int maximum)
{
    if (fillSpan == 0)
        return 0;
    // The cast cuts towards zero, so both directions behave alike. With a span of 383 over 0 to
    // 100, 3 pixels are 0.78 and make no step, while 10 pixels are 2.61 and make 2.
    return int(float(dx) / float(fillSpan) * float(maximum - minimum));
}

bool grabsHandle(int x, int handleX, int handleWidth)
{
    // A handle 10 wide at 422 is grabbed from 402 to 451.
    return handleX - 20 <= x && x < handleX + handleWidth + 20;
}

} // namespace SliderMath

// ---- Slider -----------------------------------------------------------------

Slider::Slider(int min, int max, int pageStep, int value, QWidget *parent, const QString &name)
    : QAbstractSlider(parent)
{
    initUikitResources();
    setOrientation(Qt::Horizontal);
    setObjectName(name);
    // The range comes before the value, because setValue clamps to the range in force at that
    // moment.
    setMinimum(min);
    setMaximum(max);
    setPageStep(pageStep);
    setValue(value);
    pressX = -1;
    pressY = -1;

    addButton = new ColorButton(QStringLiteral("+ 1"), this, 0);
    addButton->setFixedSize(70, 41);
    setButtonAutoRepeat(addButton);
    connect(addButton, &QPushButton::clicked, this, &Slider::Add);
    subButton = new ColorButton(QStringLiteral("- 1"), this, 0);
    subButton->setFixedSize(70, 41);
    setButtonAutoRepeat(subButton);
    connect(subButton, &QPushButton::clicked, this, &Slider::Sub);

    // Invisible: it only carries the digit pad's keys into the slider.
    valueEdit = new Edit(9, this, 1);
    valueEdit->setGeometry(0, 0, 0, 60);
    // Each key takes effect at once. Typing 45 with a range of 10 to 100 gives 10 after the first
    // digit and 45 after the second.
    connect(valueEdit, &QLineEdit::textChanged, this, &Slider::SetText);
    updateHandle();
}

void Slider::setParameters(int min, int max, int pageStep, int value, const QString &name)
{
    setObjectName(name);
    setMinimum(min);
    setMaximum(max);
    setPageStep(pageStep);
    setValue(value);
    // Drops a drag in progress, whose start point belonged to the old range.
    pressX = -1;
    pressY = -1;
    updateHandle();
    update();
}

void Slider::Add()
{
    // At the maximum the clamping in setValue makes this a no-op, so auto-repeat can run on
    // without a check here.
    setValue(this->value() + 1);
}

void Slider::Sub()
{
    setValue(this->value() - 1);
}

void Slider::SetText(const QString &text)
{
    bool ok = false;
    // Read as 64 bits and cut to INT_MAX before the cast, so that 3000000000 ends at the maximum
    // instead of wrapping to a negative number.
    const qulonglong typed = text.toULongLong(&ok);
    // Not a whole number: 0, which the range raises to the minimum.
    setValue(ok ? int(qMin<qulonglong>(typed, qulonglong(INT_MAX))) : 0);
    update();
}

void Slider::resizeEvent(QResizeEvent *event)
{
    const SliderMath::Track t = SliderMath::track(width());
    trackWidth = t.trackWidth;
    fillInset = t.fillInset;
    fillSpan = t.fillSpan;
    // Comes within a pixel of centring the 41 high buttons: a height of 60 gives 10.
    const int y = (height() - 28) / 2 - 6;
    addButton->move(width() - 70, y);
    subButton->move(240, y);
    updateHandle();
    QAbstractSlider::resizeEvent(event);
}

void Slider::updateHandle()
{
    // Rebuilt from the stored sizes, which are 0 until the first resize; the handle then stands at
    // 315.
    SliderMath::Track t;
    t.trackWidth = trackWidth;
    t.fillInset = fillInset;
    t.fillSpan = fillSpan;
    handleX = SliderMath::handleX(t, value(), minimum(), maximum());
    handleY = 3;
    handleWidth = 10;
    handleHeight = height() - 6;
}

QRect Slider::captionRect() const
{
    return QRect(0, 0, 140, height());
}

QFont Slider::captionFont() const
{
    return fittedFont(QFont(QStringLiteral("SimHei"), 16), captionRect().size(), Qt::AlignLeft | Qt::AlignVCenter,
                      {objectName()});
}

void Slider::paintEvent(QPaintEvent *)
{
    const int h = height();
    QPainter painter(this);
    painter.setPen(Qt::green);
    painter.setFont(captionFont());
    painter.drawText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter, objectName());
    // Back to the full size, so that a caption shrunk to fit does not shrink the number too.
    painter.setFont(QFont(QStringLiteral("SimHei"), 16));

    const QRect valueBox(155, 3, 80, h - 6);
    if (g_pixmapEdit)
        painter.drawPixmap(valueBox, *g_pixmapEdit);
    painter.drawText(valueBox, Qt::AlignCenter, QString::number(value()));

    if (g_pixmapSliderd)
        painter.drawPixmap(QRect(315, 3, trackWidth, h - 6), *g_pixmapSliderd);
    const int filled = SliderMath::fill(fillSpan, value(), minimum(), maximum());
    if (g_pixmapSlideru)
        painter.drawPixmap(QRect(315 + fillInset, 11, filled, h - 22), *g_pixmapSlideru);

    // The buttons and the typed digits change the value without moving the handle fields.
    // Refreshing them here keeps the picture, and the area the next press is tested against, in
    // step with the value.
    updateHandle();
    if (g_pixmapSlidert)
        painter.drawPixmap(QRect(handleX, handleY, handleWidth, handleHeight), *g_pixmapSlidert);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the handle starts a drag. Elsewhere pressX becomes -1, which mouseMoveEvent
    // reads as no drag, so touching the track does not make the value jump.
    if (SliderMath::grabsHandle(event->pos().x(), handleX, handleWidth)) {
        pressX = event->pos().x();
        pressY = event->pos().y();
    } else {
        pressX = -1;
        pressY = -1;
    }
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    if (pressX <= 0)
        return;
    const int d = SliderMath::dragStep(event->pos().x() - pressX, fillSpan, minimum(), maximum());
    if (d == 0)
        return;   // slow drags add up until they make a whole step
    setValue(value() + d);
    // Later moves are measured from here; otherwise the distance already turned into steps would
    // count again.
    pressX = event->pos().x();
    pressY = event->pos().y();
    update();
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    pressX = -1;
    pressY = -1;
    const int x = event->pos().x();
    if (135 <= x && x < 215) {
        // The value box: the hidden field becomes the active one and opens
        // its pad under the slider; the real focus stays where it is.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack.
        QCoreApplication::sendEvent(valueEdit, &focusIn);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(valueEdit, &release);
    }
}

// ---- FloatSlider ------------------------------------------------------------

FloatSlider::FloatSlider(QWidget *parent)
    : QWidget(parent)
{
    initUikitResources();
    value = 1.0f;
    scale = 1.0f;
    auto *row = new QHBoxLayout(this);

    valueLabel = new QLabel(QStringLiteral("0.00"), this);
    valueLabel->setAlignment(Qt::AlignCenter);
    valueLabel->setStyleSheet(QStringLiteral("QLabel{outline:0px;border:none;font-size:25px;color:#00FF00;}"));
    row->addWidget(valueLabel, 0, Qt::AlignCenter);

    toggleButton = new QPushButton(this);
    toggleButton->setFixedSize(25, 35);
    toggleButton->setIconSize(toggleButton->size());
    setToggleIcon(":/hide.png");
    row->addWidget(toggleButton, 0, Qt::AlignCenter);
    connect(toggleButton, &QPushButton::clicked, this, &FloatSlider::toggleSlider);

    slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(0, 100);
    slider->setContentsMargins(20, 0, 20, 0);
    row->addWidget(slider, 0, Qt::AlignCenter);
    row->addStretch();
    row->setContentsMargins(0, 0, 0, 0);
    // The ./images paths are resolved against the working directory of the process.
    setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{border: 0px solid #bbb;}"
        "QSlider::sub-page:horizontal{border-image:url(./images/slideru.png);background: rgb(90,49,255);"
        "border-radius: 2px;margin-top:8px;margin-bottom:8px;}"
        "QSlider::add-page:horizontal{border-image:url(./images/sliderd.png);background: rgb(255,255, 255);"
        "border: 0px solid #777;border-radius: 2px;margin-top:9px;margin-bottom:9px;}"
        "QSlider::handle:horizontal{border-image:url(./images/slidert.png);background: rgb(193,204,208);"
        "width: 25px;border: 1px solid rgb(193,204,208);border-radius: 2px;margin-top:1px;margin-bottom:1px;}"));
    connect(slider, &QSlider::valueChanged, this, &FloatSlider::updateLabel);

    resetTimer = new QTimer(this);
    resetTimer->setInterval(30000);
    resetTimer->setSingleShot(true);
    connect(resetTimer, &QTimer::timeout, this, &FloatSlider::resetToMinimum);
}

void FloatSlider::setToggleIcon(const char *path)
{
    const QPixmap picture(QString::fromLatin1(path));
    toggleButton->setIcon(QIcon(picture.scaled(toggleButton->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void FloatSlider::updateLabel(int intValue)
{
    // With a scale of 10, position 25 becomes 2.5 and is shown as 2.50. The scale must not be 0.
    value = float(intValue) / scale;
    valueLabel->setText(QString::number(value, 'f', 2));
    resetTimer->start();
    emit updateValue(value);
}

void FloatSlider::resetToMinimum()
{
    const int m = slider->minimum();
    // If the position changes, this runs updateLabel, which emits updateValue and starts the timer
    // again. If it is already at the minimum, no signal comes and the timer stays stopped; the
    // lines below still set the label and the value.
    slider->setValue(int(scale * (float(m) / scale)));
    valueLabel->setText(QString::number(float(m) / scale, 'f', 2));
    value = float(m) / scale;
}

void FloatSlider::restartResetTimer()
{
    resetTimer->start();
}

void FloatSlider::toggleSlider()
{
    slider->setHidden(!slider->isHidden());
    // Asked after the switch, so the icon matches the new state. isHidden tells whether the slider
    // itself was hidden, whatever its parents do.
    setToggleIcon(slider->isHidden() ? ":/show.png" : ":/hide.png");
}

void FloatSlider::showEvent(QShowEvent *event)
{
    // The slider takes what the label and the button leave, less 10 pixels. This is worked out at
    // each show, not on a resize.
    slider->setFixedWidth(width() - valueLabel->width() - toggleButton->width() - 10);
    slider->setFixedHeight(height());
    QWidget::showEvent(event);
}

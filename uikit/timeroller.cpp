/*
 * Lets the user pick a time by rolling numbers. A press on a field in mode 1 opens a _RollingTime
 * popup; its OK button reads the three rollers and sends the time back to the field. Each
 * RollingBoxY copies its fields into a RollerMath::State, lets the arithmetic change the copy and
 * takes the result back. Dragging sets the deviation, painting turns a full quarter of the height
 * into a step of the value, and releasing settles on a number and animates the rest of the
 * deviation to 0.
 */
#include "uikit/timeroller.h"

#include "uikit/uikitresources.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

QPointer<_RollingTime> g_openTimeRoller;

void closeOpenTimeRoller()
{
    if (g_openTimeRoller)
        g_openTimeRoller->close();
    // A popup that deletes itself on close goes only when the event loop gets to it, so the
    // QPointer would stay set until then.
    g_openTimeRoller = nullptr;
}

// ---- arithmetic -------------------------------------------------------------

namespace RollerMath {

bool drag(State &s, int y, int height)
{
    const int q = (height - 1) / 4;
    // No scrolling past the ends of the range.
    if (s.value == s.minimum && y >= s.pressY)
        return false;
    if (s.value == s.maximum && y <= s.pressY)
        return false;
    // At a height of 200, q is 49: a finger 70 pixels below the press gives 49, which the next
    // paint turns into a step.
    s.deviation = qBound(-q, y - s.pressY, q);
    return true;
}

Settle settle(State &s, int height, int lastFrom)
{
    const int e = height / 8;
    const int rest = (height - 1) / 8;
    Settle out;
    out.from = lastFrom;
    // More than an eighth of the height counts as a step. At a height of 200, e is 25 and rest is
    // 24: a deviation of 30 lowers the value and slides from -6, -30 raises it and slides from 6,
    // and 10 keeps the value and slides back from 10.
    if (s.deviation > e) {
        out.from = rest - s.deviation;
        s.value -= 1;
    } else if (s.deviation > -e) {
        out.from = s.deviation;
    } else if (s.deviation < -e) {
        out.from = -rest - s.deviation;
        s.value += 1;
    }
    if (s.value < s.minimum) {
        s.value += 1;
        return out;
    }
    if (s.value > s.maximum) {
        s.value -= 1;
        return out;
    }
    out.inRange = true;
    return out;
}

void stepWhilePainting(State &s, int height)
{
    const int q = (height - 1) / 4;
    if (s.deviation >= q && s.value > s.minimum) {
        // pressY moves along with the deviation, so the next drag measures only the new distance.
        // Pressed at 100 and dragged to 149 at a height of 200, the value drops by one, pressY
        // becomes 149 and the deviation 0.
        s.pressY += q;
        s.deviation -= q;
        s.value -= 1;
    }
    if (s.deviation <= -q && s.value < s.maximum) {
        s.pressY -= q;
        s.deviation += q;
        s.value += 1;
    }
    // Still a full quarter here means that an end of the range stopped the step, as after a wheel
    // turn at the minimum; the numbers go back to rest.
    if (s.deviation == q || s.deviation == -q)
        s.deviation = 0;
}

NumberPlace numberPlace(int d, int height)
{
    const int h = height - 1;
    const int a = std::abs(d);
    NumberPlace p;
    // Numbers fade and shrink away from the centre. At a height of 200, offset 0 gives alpha 255,
    // text height 99 and top 50; offset 49 gives 130, 70 and 113.
    p.alpha = h > 0 ? 255 - (a * 510) / h : 255;
    p.textHeight = h / 2 - (3 * a) / 5;
    p.top = h / 2 - p.textHeight / 2 + d;
    return p;
}

} // namespace RollerMath

// ---- RollingBoxY ------------------------------------------------------------

RollingBoxY::RollingBoxY(int unit, int minimum, int maximum, QWidget *parent)
    : QWidget(parent)
    , unit(unit)
    , minimum(minimum)
    , maximum(maximum)
{
    initUikitResources();
    const QTime now = QTime::currentTime();
    value = unit == 0 ? now.hour() : unit == 1 ? now.minute() : now.second();
    pressed = false;
    m_deviation = 0;
    setStyleSheet(QStringLiteral("background-color: white;"));
    // Drives the property by name: each tick calls setDeviation, which repaints at once. The name
    // must match the Q_PROPERTY.
    animation = new QPropertyAnimation(this, "deviation", this);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
}

void RollingBoxY::setDeviation(int deviation)
{
    m_deviation = deviation;
    repaint();
}

void RollingBoxY::setValue(int v)
{
    value = qBound(minimum, v, maximum);
    update();
}

int RollingBoxY::readValue()
{
    return value;
}

RollerMath::State RollingBoxY::state() const
{
    RollerMath::State s;
    s.minimum = minimum;
    s.maximum = maximum;
    s.value = value;
    s.deviation = m_deviation;
    s.pressY = pressY;
    return s;
}

void RollingBoxY::take(const RollerMath::State &s)
{
    // The range is not copied back, since RollerMath only reads it.
    value = s.value;
    m_deviation = s.deviation;
    pressY = s.pressY;
}

void RollingBoxY::mousePressEvent(QMouseEvent *event)
{
    // A slide still running would keep overwriting the deviation while the finger drags.
    animation->stop();
    pressed = true;
    pressY = event->pos().y();
}

void RollingBoxY::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    RollerMath::State s = state();
    if (!RollerMath::drag(s, event->pos().y(), height()))
        return;
    take(s);
    const int fifth = (height() - 1) / 5;
    // Sent before the repaint, so it carries the deviation as dragged, before painting may take a
    // step off it.
    if (fifth > 0)
        emit deviationChange(float(m_deviation) / float(fifth));
    repaint();
}

void RollingBoxY::mouseReleaseEvent(QMouseEvent *)
{
    if (!pressed)
        return;
    pressed = false;
    settle();
}

void RollingBoxY::wheelEvent(QWheelEvent *event)
{
    const int q = (height() - 1) / 4;
    // A wheel turn acts like a drag by a quarter, past the eighth that settle asks for. At a
    // height of 200, scrolling up from 12 gives 11 and a slide from -25.
    m_deviation = event->angleDelta().y() > 0 ? q : -q;
    settle();
    repaint();
}

void RollingBoxY::settle()
{
    RollerMath::State s = state();
    // The previous start is the fallback for an offset of exactly -height/8; before the first
    // slide it reads as 0.
    const RollerMath::Settle out = RollerMath::settle(s, height(), animation->startValue().toInt());
    take(s);
    if (!out.inRange)
        return;
    animation->setStartValue(out.from);
    animation->setEndValue(0);
    // Sent before the slide, while the value is already final, and also when a short drag ends on
    // the same number.
    emit currentValueChanged(value);
    animation->start();
}

void RollingBoxY::paintEvent(QPaintEvent *)
{
    // Painting changes the state: the step happens here, after a drag has stored its deviation,
    // and must come before the numbers are placed.
    RollerMath::State s = state();
    RollerMath::stepWhilePainting(s, height());
    take(s);

    const int h = height() - 1;
    const int w = width() - 1;
    const int q = h / 4;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintNumber(painter, value, m_deviation);
    if (value != minimum)
        paintNumber(painter, value - 1, m_deviation - q);
    if (value != maximum)
        paintNumber(painter, value + 1, m_deviation + q);
    // Neighbours stand a quarter of the height apart. When the numbers have moved down, room opens
    // at the top for a second smaller one; when they have moved up, the mirrored case below fills
    // the bottom.
    if (m_deviation >= 0 && value - 2 >= minimum)
        paintNumber(painter, value - 2, m_deviation - h / 2);
    if (m_deviation <= 0 && value + 2 <= maximum)
        paintNumber(painter, value + 2, h / 2 + m_deviation);

    painter.setPen(QPen(QColor(70, 144, 249), 2));
    // The two lines frame the centre number: at a height of 200 they lie at 72 and 120.
    painter.drawLine(0, 3 * (h / 8), w, 3 * (h / 8));
    painter.drawLine(0, 5 * (h / 8), w, 5 * (h / 8));
}

QString RollingBoxY::unitText() const
{
    if (unit == 0)
        return tr("时");
    if (unit == 1)
        return tr("分");
    if (unit == 2)
        return tr("秒");
    return QString();
}

void RollingBoxY::paintNumber(QPainter &painter, int number, int offset)
{
    const QString unitText = this->unitText();
    if (unitText.isEmpty())
        return;
    const RollerMath::NumberPlace place = RollerMath::numberPlace(offset, height());
    painter.setFont(QFont(QStringLiteral("SimHei"), 12));
    QColor ink(Qt::black);
    // numberPlace can go below 0 for offsets beyond half the height, and setAlpha accepts only 0
    // to 255.
    ink.setAlpha(qBound(0, place.alpha, 255));
    painter.setPen(ink);
    painter.drawText(QRect(0, place.top, width() - 1, place.textHeight), Qt::AlignCenter,
                     QString::number(number) + unitText);
}

// ---- _RollingTime -----------------------------------------------------------

_RollingTime::_RollingTime(QWidget *parent)
    : QDialog(parent)
{
    setFont(QFont(QStringLiteral("SimHei"), 12));
    hourRoller = new RollingBoxY(0, 0, 23, this);
    minuteRoller = new RollingBoxY(1, 0, 59, this);
    secondRoller = new RollingBoxY(2, 0, 59, this);
    auto *rollers = new QHBoxLayout;
    rollers->setSpacing(0);
    for (RollingBoxY *r : {hourRoller, minuteRoller, secondRoller}) {
        r->setFixedSize(50, 200);
        rollers->addWidget(r);
    }

    auto *strip = new QWidget(this);
    strip->setFixedSize(150, 60);
    // The texts of the shared OK and Cancel buttons, in the language in force.
    auto *ok = new QPushButton(QCoreApplication::translate("okbtn", "确定"), strip);
    ok->setStyleSheet(QStringLiteral("color:#2687F2;border: none;background-color: transparent;"));
    ok->setFixedHeight(30);
    auto *cancel = new QPushButton(QCoreApplication::translate("cancelbtn", "取消"), strip);
    cancel->setStyleSheet(QStringLiteral("color:black;border: none;background-color: transparent;"));
    cancel->setFixedHeight(30);
    auto *buttons = new QHBoxLayout(strip);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(15);
    buttons->addWidget(cancel);
    buttons->setContentsMargins(0, 0, 10, 0);
    connect(ok, &QPushButton::clicked, this, &_RollingTime::addDayTime);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rollers);
    layout->addWidget(strip);
    layout->setSpacing(0);

    setObjectName(QStringLiteral("rollingbox"));
    // Selecting by object name keeps the white background rule to this dialog.
    setStyleSheet(QStringLiteral("QDialog#rollingbox{background-color: white;}"));
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
}

void _RollingTime::addDayTime()
{
    // The values are final even while a roller still slides. The time is sent before accept closes
    // the popup; Cancel sends nothing.
    emit confirmOnClicked(QTime(hourRoller->readValue(), minuteRoller->readValue(), secondRoller->readValue()));
    accept();
}

// ---- _EditDateTime ----------------------------------------------------------

_EditDateTime::_EditDateTime(QWidget *parent, int mode)
    : QLineEdit(parent)
    , mode(mode)
{
    setFont(QFont(QStringLiteral("SimHei"), 10));
    setStyleSheet(QStringLiteral("QLineEdit{background-color: white;border-radius: 4px;border: %1;color: black;}")
                      .arg(mode == 2 ? QStringLiteral("none") : QStringLiteral("1px solid rgba(0, 0, 0, 0.5)")));
    if (mode == 0)
        setReadOnly(true);   // a date field is filled by its calendar
}

void _EditDateTime::addTime(QTime t)
{
    setText(t.toString(QStringLiteral("hh:mm:ss")));
    // Kept so that the next popup starts from the chosen time; it does not read the field's text.
    time = t;
}

bool _EditDateTime::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && mode == 1) {
        // Positions are relative to the parent, so those of two ancestors are added. The sum is a
        // screen position when the last of them is a top-level window.
        int x = this->x();
        int y = this->y() + height() + 10;
        if (QWidget *p = parentWidget()) {
            x += p->x();
            y += p->y();
            if (QWidget *g = p->parentWidget()) {
                x += g->x();
                y += g->y();
            }
        }
        closeOpenTimeRoller();
        auto *popup = new _RollingTime(nullptr);
        popup->setAttribute(Qt::WA_DeleteOnClose);   // a closed popup is discarded
        // Without a chosen time the rollers keep the current time they were built with.
        if (time.isValid()) {
            popup->hourRoller->setValue(time.hour());
            popup->minuteRoller->setValue(time.minute());
            popup->secondRoller->setValue(time.second());
        }
        g_openTimeRoller = popup;
        popup->move(x, y);
        // Set before show, because a change of modality has no effect on a visible window.
        popup->setWindowModality(Qt::WindowModal);
        popup->show();
        // show returns at once, so the connection is in place before OK can be clicked.
        connect(popup, &_RollingTime::confirmOnClicked, this, &_EditDateTime::addTime);
    }
    return QLineEdit::event(event);
}

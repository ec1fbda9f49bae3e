#pragma once
// Time of day on a touch screen: a time field opens a popup with three
// rollers (hours, minutes, seconds) that follow the finger.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTime>
#include <QWidget>

class QPropertyAnimation;
class RollingBoxY;

// The drag, settle and step arithmetic of one roller, free of widgets.
// H is the roller's height - 1 and q = H / 4 (integer division).
namespace RollerMath {
struct State {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int deviation = 0;   // offset of the numbers, positive downwards
    int pressY = 0;
};
// A move to y during a drag; false when refused at an end of the range.
bool drag(State &s, int y, int height);
struct Settle {
    // Inside the range: the value is reported and the numbers slide from
    // `from` to 0. Outside: the step is taken back, nothing reported.
    bool inRange = false;
    int from = 0;
};
// After a release or a wheel step. `lastFrom` is the animation's previous
// start, kept when the offset sits exactly on -height/8.
Settle settle(State &s, int height, int lastFrom);
// The stepping the paint does while a drag passes a quarter of the height.
void stepWhilePainting(State &s, int height);
struct NumberPlace {
    int alpha = 0;
    int textHeight = 0;
    int top = 0;
};
// Where and how faint a number at offset d is drawn.
NumberPlace numberPlace(int d, int height);
} // namespace RollerMath

// One vertical number roller.
class RollingBoxY : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int deviation READ deviation WRITE setDeviation)
public:
    // unit 0 hours, 1 minutes, 2 seconds; starts at the current one.
    RollingBoxY(int unit, int minimum, int maximum, QWidget *parent = nullptr);

    int deviation() const { return m_deviation; }
    void setDeviation(int deviation);
    void setValue(int value);
    // The unit written after each number (empty for an unknown unit).
    QString unitText() const;

    int unit = 0;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    bool pressed = false;
    int pressY = 0;
    QPropertyAnimation *animation = nullptr;

public slots:
    int readValue();

signals:
    void currentValueChanged(int value);
    void deviationChange(float deviation);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void settle();
    void paintNumber(QPainter &painter, int number, int offset);
    RollerMath::State state() const;
    void take(const RollerMath::State &s);

    int m_deviation = 0;
};

// The popup with the three rollers and OK / Cancel.
class _RollingTime : public QDialog
{
    Q_OBJECT
public:
    explicit _RollingTime(QWidget *parent = nullptr);

    RollingBoxY *hourRoller = nullptr;
    RollingBoxY *minuteRoller = nullptr;
    RollingBoxY *secondRoller = nullptr;

signals:
    void confirmOnClicked(QTime time);

public slots:
    void addDayTime();
};

// Date, time or range text field; only the time mode (1) opens the popup.
class _EditDateTime : public QLineEdit
{
    Q_OBJECT
public:
    _EditDateTime(QWidget *parent, int mode);

    int mode = 0;
    QTime time;

public slots:
    void addTime(QTime time);

protected:
    bool event(QEvent *event) override;
};

// The popup open at the moment (null when none; never left dangling).
extern QPointer<_RollingTime> g_openTimeRoller;
// Closes the open popup, if any, and clears the pointer.
void closeOpenTimeRoller();

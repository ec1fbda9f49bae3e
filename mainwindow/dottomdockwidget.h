#pragma once
// The strip along the bottom of the main window: the machine I/O lamps at
// the left, the date, time and last cycle time in the middle.

#include <QString>
#include <QWidget>

class IOStatusWidget_2;

// The number of the cycle text: tenths of a second as seconds with one
// decimal, at least 4 characters, blanks on the left (7 gives " 0.7").
QString cycleSecondsText(int tenths);

class DottomDock_Describe_part1 : public QWidget
{
    Q_OBJECT
public:
    explicit DottomDock_Describe_part1(QWidget *parent = nullptr);

    // The cycle text painted now (from the main window's cycle time).
    QString cycleText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class DottomDock_Describe : public QWidget
{
    Q_OBJECT
public:
    explicit DottomDock_Describe(QWidget *parent = nullptr);

    DottomDock_Describe_part1 *part1 = nullptr;
};

class DottomDockWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DottomDockWidget(QWidget *parent = nullptr);

    IOStatusWidget_2 *ioLamps = nullptr;
    DottomDock_Describe *describe = nullptr;
};

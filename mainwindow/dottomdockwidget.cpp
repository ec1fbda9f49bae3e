/*
 * Lays out the bottom strip of the main window as one row: the lamps, a stretch, the text block
 * and an empty spacer. The lamps are refreshed through a queued signal of the control port,
 * connected only if that port exists when the strip is built. The text block keeps no values of
 * its own: each paint reads the clock and the cycle time afresh, so a new value appears with the
 * next repaint.
 */
#include "mainwindow/dottomdockwidget.h"

#include "machineio/controlport.h"
#include "machineio/iolamps.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/panelresources.h"
#include "uikit/dialogframe.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

QString cycleSecondsText(int tenths)
{
    // The width is a minimum, so 1234 tenths give all of "123.4"; dividing by 10.0 keeps the
    // decimal that an integer division would drop.
    return QStringLiteral("%1").arg(tenths / 10.0, 4, 'f', 1, QLatin1Char(' '));
}

DottomDock_Describe_part1::DottomDock_Describe_part1(QWidget *parent)
    : QWidget(parent)
{
    initPanelResources();
    setFixedHeight(60);
    setObjectName(QStringLiteral("DottomDock_Describe_part1"));
}

QString DottomDock_Describe_part1::cycleText() const
{
    return tr("周期%1秒").arg(cycleSecondsText(mainScreenState().cycleTime()));
}

void DottomDock_Describe_part1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QFont font(QStringLiteral("SimHei"));
    font.setPointSize(20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The two text boxes, 300 and 200 pixels wide, fill the 500 pixels DottomDock_Describe sets as
    // its minimum width.
    painter.drawText(QRect(0, 0, 300, height()), Qt::AlignCenter,
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    painter.drawText(QRect(300, 0, 200, height()), Qt::AlignCenter, cycleText());
}

DottomDock_Describe::DottomDock_Describe(QWidget *parent)
    : QWidget(parent)
{
    setMinimumWidth(500);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    part1 = new DottomDock_Describe_part1(this);
    layout->addWidget(part1);
}

DottomDockWidget::DottomDockWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    ioLamps = new IOStatusWidget_2(this);
    // Every change of the output word repaints the lamps at once.
    if (g_controlPort)
        connect(g_controlPort, &ControlPort::sigIOChange, ioLamps, &IOStatusWidget_2::refresh, Qt::QueuedConnection);
    ioLamps->setObjectName(QStringLiteral("IOStatusWidget_2"));
    ioLamps->show();
    layout->addWidget(ioLamps);

    layout->addStretch();

    describe = new DottomDock_Describe(this);
    layout->addWidget(describe, 0, Qt::AlignCenter);

    auto *margin = new QLabel(this);
    margin->setFixedWidth(165);
    layout->addWidget(margin);

    setDarkStyleSheet(this, QStringLiteral("QWidget{background-color:#353D45;outline:0px;border:none;}"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    show();
}

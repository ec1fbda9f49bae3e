/*
 * Shows the machine's inputs and outputs as round lamps, kept current by polling. IOStatusWidget_2
 * creates all twenty lamps and hides those not wanted; its timer calls refresh, which compares the
 * bits from g_controlPort with the state kept in each lamp and asks for a repaint only where they
 * differ. A lamp paints purely from its on and unknown flags, so these must be set before update
 * is called.
 */
#include "machineio/iolamps.h"

#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "machineio/controlport.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kLamps = 10;
constexpr int kShownInputs = 5;
constexpr int kPollMs = 20;
} // namespace

IOWidget_Item::IOWidget_Item(int index, bool isInput, QWidget *parent)
    : QPushButton(parent)
    , isInput(isInput)
    , index(index)
{
    setFixedSize(60, 60);
    setStyleSheet(QStringLiteral(
        "outline:0px;border:none;font-size:20px;color:white;background-color:transparent;"));
}

QFont IOWidget_Item::captionFont()
{
    QFont font(QStringLiteral("SimHei"));
    font.setPointSize(10);
    return font;
}

QRect IOWidget_Item::captionRect()
{
    return QRect(0, 40, 60, 20);
}

void IOWidget_Item::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler ignores the event, which lets the press travel on to the parent; going
    // round QPushButton's handler keeps the mouse from pressing the lamp.
    QWidget::mousePressEvent(event);
}

void IOWidget_Item::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void IOWidget_Item::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base handler runs, since a widget may have
        // only one active painter at a time.
        QPainter painter(this);
        const QColor colour = unknown ? QColor(Qt::gray) : on ? QColor(Qt::green) : QColor(Qt::red);
        painter.setPen(colour);
        painter.setBrush(colour);
        // Centred in the 60-pixel lamp (12 + 36 + 12), with 4 pixels left free above the caption
        // box that starts at 40.
        painter.drawEllipse(QRect(12, 0, 36, 36));
        painter.setFont(captionFont());
        painter.setPen(Qt::white);
        painter.drawText(captionRect(), Qt::AlignCenter, text());
    }
    // QPushButton's own handler would draw the button and its text over the lamp.
    QWidget::paintEvent(event);
}

IOStatusWidget_2::IOStatusWidget_2(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < kLamps; ++i) {
        inputLamps[i] = new IOWidget_Item(i, true, this);
        outputLamps[i] = new IOWidget_Item(i, false, this);
        if (i < 5) {
            inputLamps[i]->setText(g_inputCaptions[i]);
            outputLamps[i]->setText(g_outputCaptions[i]);
        } else {
            // The number is the index plus one, so the first lamp captioned here, index 5, reads
            // I-6.
            inputLamps[i]->setText(QStringLiteral("I-%1").arg(i + 1));
            outputLamps[i]->setText(QStringLiteral("O-%1").arg(i + 1));
        }
    }

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);
    auto *inputRow = new QHBoxLayout;
    auto *outputRow = new QHBoxLayout;
    for (QHBoxLayout *row : {inputRow, outputRow}) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        outer->addLayout(row);
    }
    for (int i = 0; i < kLamps; ++i) {
        inputRow->addWidget(inputLamps[i]);
        outputRow->addWidget(outputLamps[i]);
    }

    // Outputs 6 to 10 carry the pulses of product-group regions; they show
    // only when that option was on at start-up.
    const bool extraOutputs = g_liveParams && g_liveParams->ejectorPulseOnProductNg != 0;
    for (int i = 0; i < kLamps; ++i) {
        inputLamps[i]->setVisible(i < kShownInputs);
        outputLamps[i]->setVisible(i < kShownInputs || extraOutputs);
    }

    pollTimer = new QTimer(this);
    // Started again only after refresh has returned, so slow passes cannot pile up; the period is
    // 20 ms plus the time refresh takes.
    pollTimer->setSingleShot(true);
    connect(pollTimer, &QTimer::timeout, this, [this] {
        refresh();
        pollTimer->start(kPollMs);
    });
    pollTimer->start(1);
}

void IOStatusWidget_2::refresh()
{
    // The timer goes on regardless, so the lamps come to life on the first pass after the port
    // exists.
    if (!g_controlPort)
        return;
    const bool watched = g_controlPort->boardWatched();
    for (int i = 0; i < kLamps; ++i) {
        for (IOWidget_Item *lamp : {inputLamps[i], outputLamps[i]}) {
            // GetIO asks whether the bit is an output, hence the negation. For an output it
            // returns the electrical level, so green there means a high level and not necessarily
            // an active output.
            const bool state = g_controlPort->GetIO(!lamp->isInput, i);
            const bool unknown = lamp->isInput && !watched;
            if (state != lamp->on || unknown != lamp->unknown) {
                lamp->on = state;
                lamp->unknown = unknown;
                lamp->update();
            }
        }
    }
}

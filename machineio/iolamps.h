#pragma once
// The machine I/O lamps at the left of the bottom dock: one row of input
// lamps and one of output lamps, each a disc (green while its bit reads
// true, red otherwise) with a short caption. While the monitor does not
// watch the board (its line or its reports lost, its inputs not known yet)
// the input lamps are grey. They only show; pressing one does nothing.

#include <QPushButton>
#include <QWidget>

class QTimer;

class IOWidget_Item : public QPushButton
{
    Q_OBJECT
public:
    IOWidget_Item(int index, bool isInput, QWidget *parent = nullptr);

    // The lamp's bit reads true (green).
    bool on = false;
    // The bit is not known (grey): an input while the monitor does not
    // watch the board.
    bool unknown = false;
    bool isInput;
    int index;

    // The caption is painted below the disc, in this font and box.
    static QFont captionFont();
    static QRect captionRect();

protected:
    // Plain widget handling: the lamp is never pressed and never clicked.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

class IOStatusWidget_2 : public QWidget
{
    Q_OBJECT
public:
    explicit IOStatusWidget_2(QWidget *parent = nullptr);

    IOWidget_Item *inputLamps[10] = {};
    IOWidget_Item *outputLamps[10] = {};

public slots:
    // Reads every lamp's bit from g_controlPort and repaints the changed ones.
    void refresh();

private:
    QTimer *pollTimer = nullptr;
};

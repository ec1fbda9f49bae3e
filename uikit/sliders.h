#pragma once
// Two sliders for touch use: the labelled whole-number Slider drawn with
// pictures, and the compact FloatSlider of the zoom control.

#include <QAbstractSlider>
#include <QWidget>

class ColorButton;
class Edit;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

// The track arithmetic of Slider, free of widgets.
namespace SliderMath {
struct Track {
    int trackWidth = 0;   // widget width - 390
    int fillInset = 0;    // int(trackWidth * 0.03)
    int fillSpan = 0;     // int(trackWidth * 0.935): what the range maps onto
};
Track track(int widgetWidth);
// Width of the filled part (0 for an empty range).
int fill(int fillSpan, int value, int minimum, int maximum);
// x of the handle's left edge.
int handleX(const Track &t, int value, int minimum, int maximum);
// Whole steps a drag of dx pixels makes (0 until it reaches one).
int dragStep(int dx, int fillSpan, int minimum, int maximum);
// Whether a press at x grabs the handle (20 pixels of grace each side).
bool grabsHandle(int x, int handleX, int handleWidth);
} // namespace SliderMath

class Slider : public QAbstractSlider
{
    Q_OBJECT
public:
    Slider(int min, int max, int pageStep, int value, QWidget *parent, const QString &name);

    void setParameters(int min, int max, int pageStep, int value, const QString &name);

    // Where the caption (the object name) is painted, left of the value, and
    // its font: smaller than the usual one when a long caption needs it.
    QRect captionRect() const;
    QFont captionFont() const;

    ColorButton *addButton = nullptr;
    ColorButton *subButton = nullptr;
    Edit *valueEdit = nullptr;
    int trackWidth = 0;
    int fillInset = 0;
    int fillSpan = 0;
    int handleX = 0;
    int handleY = 0;
    int handleWidth = 0;
    int handleHeight = 0;
    int pressX = -1;
    int pressY = -1;

public slots:
    void Add();
    void Sub();
    void SetText(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHandle();
};

class FloatSlider : public QWidget
{
    Q_OBJECT
public:
    explicit FloatSlider(QWidget *parent = nullptr);

    void resetToMinimum();
    void restartResetTimer();

    QSlider *slider = nullptr;
    QLabel *valueLabel = nullptr;
    QPushButton *toggleButton = nullptr;
    QTimer *resetTimer = nullptr;
    float value = 1.0f;
    float scale = 1.0f;

signals:
    void updateValue(float value);

private slots:
    void updateLabel(int intValue);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void toggleSlider();
    void setToggleIcon(const char *path);
};

#pragma once
// The boxes through which the program tells or asks the operator something:
// no title bar, drawn by the program itself, run modally with exec().

#include <QDialog>
#include <QPushButton>

class ColorButton;
class QPainter;

// The standard 135 x 60 OK and Cancel buttons.
class okbtn : public QPushButton
{
    Q_OBJECT
public:
    explicit okbtn(QWidget *parent = nullptr);
};

class cancelbtn : public QPushButton
{
    Q_OBJECT
public:
    explicit cancelbtn(QWidget *parent = nullptr);
};

// 600 x 420 warning with a red close button; exec() returns 0.
class Warnbox : public QDialog
{
    Q_OBJECT
public:
    explicit Warnbox(QWidget *parent = nullptr);
    // The caption in the title band.
    QString title() const;
    void setText(const QString &text);
    QString text() const { return message; }

    QString message;
    QPushButton *closeButton = nullptr;

public slots:
    virtual void acceptDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Message or question box: buttons 0 none, 1 OK, 2 Cancel and OK.
// exec() returns 1 for OK, 0 for Cancel.
class tipbox : public QDialog
{
    Q_OBJECT
public:
    tipbox(int buttons, QWidget *parent, int width, int height);
    // The caption in the title band.
    QString title() const;
    void setText(const QString &text);
    QString text() const { return message; }

    QString message;
    okbtn *okButton = nullptr;
    cancelbtn *cancelButton = nullptr;

public slots:
    virtual void acceptDialog();
    virtual void rejectDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Large YES/NO question on the background picture; exec() 1 YES, 0 NO.
class ChooseBox : public QDialog
{
public:
    ChooseBox(QWidget *parent, int width, int height);
    void setText(const QString &text);
    QString text() const { return caption; }

    ColorButton *yesButton = nullptr;
    ColorButton *noButton = nullptr;
    QString caption;
    int boxWidth = 0;
    int boxHeight = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Large 750 x 370 notice with one OK button; showing it wakes the screen.
class WarnBox : public QDialog
{
public:
    explicit WarnBox(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return message; }

    ColorButton *okButton = nullptr;
    QString message;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// Draws a box's title centred in its spot of the title band, widening the
// spot to the right when the title is longer.
void paintBoxTitle(QPainter &painter, QRect spot, const QString &title);

// Frameless and on top when onTop is true, else only frameless.
void setFramelessFlags(QWidget *widget, bool onTop);

// The shared boxes: the start-up notice is the main window's, the question
// box comes from createSharedBoxesAndKeyboards() (uikit/sharedboxes.h).
extern Warnbox *g_msgBox;
extern tipbox *g_confirmBox;

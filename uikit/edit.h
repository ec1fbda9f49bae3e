#pragma once
// The input fields of the touch screens: they pop their keyboard under (or
// above) themselves when touched and take the keys through appendKey and
// eraseKey.

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class ColorButton;
class EditBox;
class NumberKeyPad;
class QDateEdit;
class QHBoxLayout;
class QIntValidator;
class QLabel;
class QTimeEdit;

// Where a field puts its keyboard: (left, top) and height of the field in
// the container's coordinates, the keyboard's size, the container's size
// and the screen height. Below the field, moved left to stay inside the
// container, above the field when it would reach the container's bottom.
QPoint keyboardPlace(int left, int top, int fieldHeight, QSize keyboard, QSize container, int screenHeight);

class Edit : public QLineEdit
{
    Q_OBJECT
public:
    // kind bits: 1 integer validator; 2 character keyboard (else a digit pad
    // of its own); 8 keyboard container is the grandparent; 16 the
    // great-grandparent. mode is kept for callers and has no effect.
    explicit Edit(int kind, QWidget *parent = nullptr, int mode = 1);
    ~Edit() override;

    void setIntValue(int value);
    int intValue() const;

    int kind = 0;
    QPointer<QWidget> keypad;
    QIntValidator *validator = nullptr;
    int rangeMin = -1;
    int rangeMax = -1;
    int padOpen = 0;
    bool appendTypedDigits = false;

signals:
    void sig_Dot();
    void sig_keyPress(int keyNum);
    void focusOut();

public slots:
    virtual void appendKey(const QString &key, bool replace);
    virtual void eraseKey(bool *emptied);
    void SlotRange(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openKeyboard();
    // The text a pad's key makes of typed: what the validator refuses is
    // never set (a number past its range is held at the range's end).
    QString keyedText(const QString &typed) const;
    // The digit pad this field made; reused for every later touch.
    QPointer<NumberKeyPad> m_ownPad;
};

// The value field inside an EditBox.
class EditParam : public Edit
{
    Q_OBJECT
public:
    EditParam(int kind, const QString &unit, EditBox *owner);

    EditBox *ownerBox = nullptr;
    QLabel *unitLabel = nullptr;
    int unitCharWidth = 16;
    int unitLabelX = 0;

    void appendKey(const QString &key, bool replace) override;
    void eraseKey(bool *emptied) override;

public slots:
    void ChangeLabelP(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// Labelled whole-number field with -5 -1 +1 +5 step buttons. type 0 shows
// the raw value, type 2 the value divided by scale.
class EditBox : public QWidget
{
    Q_OBJECT
public:
    EditBox(int min, int max, QWidget *parent, const QString &label, const QString &unit, int type, int scale);

    void setRange(int min, int max);
    void setAllowZero(bool allow);

    EditParam *edit = nullptr;
    ColorButton *addOneButton = nullptr;
    ColorButton *subOneButton = nullptr;
    ColorButton *addFiveButton = nullptr;
    ColorButton *subFiveButton = nullptr;
    QLabel *label = nullptr;
    QHBoxLayout *layout = nullptr;
    int minimum = 0;
    int maximum = 0;
    int sizeMode = 4;
    int currentValue = 0;
    bool allowZero = false;
    int scale = 1;
    int type = 0;
    QString labelText;

signals:
    void valueChanged(int value);

public slots:
    void AddOne();
    void SubOne();
    void AddFive();
    void SubFive();
    int value();
    void setInputValue(int value);
    void setValue(int value);
    void setValue();
    void keyBoardValue(int value);
    void CheckRange();
    void setText(const QString &text);
    int getType();
    void setSampleShow();
    void setLabelColor(const QColor &colour);

private:
    void showValue();
};

class CheckBox : public QCheckBox
{
public:
    CheckBox(QWidget *parent, const QString &text);
    void setCheckedState(bool checked);
    bool isCheckedState() const;
};

// Date and time side by side; can set the computer's clock.
class EditDateTime : public QWidget
{
public:
    explicit EditDateTime(const QString &label, QWidget *parent = nullptr);

    void showCurrentDateTime();
    void setSystemTime();

    QDateEdit *dateEdit = nullptr;
    QTimeEdit *timeEdit = nullptr;
    QLabel *label = nullptr;
    QDateTime dateTime;
};

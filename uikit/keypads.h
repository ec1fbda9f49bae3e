#pragma once
// The on-screen keyboards. They never take the focus, so the field being
// edited keeps it; the field decides where a keyboard is shown.

#include <QPointer>
#include <QWidget>

class ColorButton;
class Edit;
class QButtonGroup;

// The digit pad a digit field opens under itself.
class NumberKeyPad : public QWidget
{
    Q_OBJECT
public:
    explicit NumberKeyPad(QWidget *parent = nullptr);
    ~NumberKeyPad() override;

    // The next key starts a new entry.
    bool firstKey = true;
    QButtonGroup *buttonGroup = nullptr;
    ColorButton *okButton = nullptr;
    ColorButton *backspaceButton = nullptr;
    // The field it serves (its parent at construction when that is a field).
    QPointer<Edit> edit;

public slots:
    void setContent(int id);
    void eraseContent();
    void eraseAll();
    void HideUpdate();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The hidden digit keyboard of the process; its eraseAll empties a digit
// field when the field is touched.
class NumberInput : public QWidget
{
    Q_OBJECT
public:
    explicit NumberInput(QWidget *parent = nullptr);
    ~NumberInput() override;

    QButtonGroup *buttonGroup = nullptr;
    ColorButton *digitButtons[10] = {};
    ColorButton *okButton = nullptr;
    ColorButton *backspaceButton = nullptr;
    bool firstKey = true;

signals:
    void chkpassword();

public slots:
    void setContent(int id);
    void eraseContent();
    void eraseAll();
    void HideUpdate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The character keyboard shared by every text field.
class NumCharInput : public QWidget
{
    Q_OBJECT
public:
    explicit NumCharInput(QWidget *parent = nullptr);
    ~NumCharInput() override;

    enum {
        SymbolKey = 37,
        CapitalsKey = 38,
        BackspaceKey = 39,
        OkKey = 40,
        KeyCount = 41
    };

    QButtonGroup *buttonGroup = nullptr;
    ColorButton *keys[KeyCount] = {};

public slots:
    void SlotChgChar_Punc();
    void setContent(int id);
    void eraseContent();
    void HideUpdate();
    void SlotCap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Keys 11..36 from three rows (each with a trailing space that is no key).
    void setLetterRows(const char *row1, const char *row2, const char *row3);
};

extern NumberInput *gpNumberInput;
extern NumCharInput *gpNumCharInput;
// The digit pad currently open under a field, or null; never left pointing
// at a destroyed pad.
extern QWidget *gpNumKeyPad;

// The field the keyboards deliver to (kept by the touch kit host when one is
// installed, uikit/touchkithost.h).
Edit *activeEdit();

/*
 * Builds the on-screen keyboards and turns their key clicks into edits of an Edit field. A button
 * group maps a click to an id, setContent() looks the key up again and sends its caption to the
 * field, so the caption is what gets typed. NumberKeyPad types into the field held in its edit
 * member, while the other two ask activeEdit() at each click. In the two digit keyboards firstKey
 * tells the field that the next key begins a new entry. The keys refuse the focus, because the
 * field being edited has to keep it.
 */
#include "uikit/keypads.h"

#include "app/messagetable.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/textfit.h"
#include "uikit/touchkithost.h"
#include "uikit/uikitresources.h"

#include <QButtonGroup>
#include <QDebug>
#include <QPaintEvent>
#include <QPainter>

// The destructors below reset these pointers, but only when they still point at the keyboard being
// destroyed, so a replacement already stored there survives.
NumberInput *gpNumberInput = nullptr;
NumCharInput *gpNumCharInput = nullptr;
QWidget *gpNumKeyPad = nullptr;

namespace {

ColorButton *makeKey(const QString &caption, QWidget *parent, int width, int height)
{
    auto *key = new ColorButton(caption, parent, 0);
    key->setFixedSize(width, height);
    // A key that took the focus would trigger the field's focus-out, which closes the digit pad in
    // the middle of an entry.
    key->setFocusPolicy(Qt::NoFocus);
    return key;
}

void paintKeyboard(QWidget *keyboard, QPaintEvent *event)
{
    QPainter painter(keyboard);
    // Only the exposed part is filled. The colour is translucent (alpha 200 of 255), so what lies
    // behind shows through a little.
    painter.fillRect(event->rect(), QColor(255, 251, 240, 200));
    painter.setPen(QColor(0x19, 0x15, 0x32));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline is drawn one pixel beyond the given width and height, hence the -1 to
    // keep the right and bottom edges inside the widget.
    painter.drawRect(0, 0, keyboard->width() - 1, keyboard->height() - 1);
}

// The first character of a key caption, as the field receives it.
QString firstLatin1(const QString &caption)
{
    const QByteArray latin = caption.toLatin1();
    return latin.isEmpty() ? QString() : QString(QLatin1Char(latin.at(0)));
}

} // namespace

// ---- NumberKeyPad -----------------------------------------------------------

NumberKeyPad::NumberKeyPad(QWidget *parent)
    : QWidget(parent)
{
    initUikitResources();
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    setFocusPolicy(Qt::NoFocus);
    // Null when the parent is not an Edit; the keys then do nothing until edit is set. As a
    // QPointer it also turns null when the field is destroyed.
    edit = qobject_cast<Edit *>(parent);
    firstKey = true;
    buttonGroup = new QButtonGroup(this);
    const int xs[4] = {5, 111, 217, 323};
    const int ys[3] = {5, 81, 157};
    // Reading order 1..9, 0; the group id is the digit.
    const int digits[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // Four keys to a row: i = 9 (digit 0) falls in column 1 of row 2, at 111,157, which leaves
    // columns 2 and 3 of that row for backspace and OK.
    for (int i = 0; i < 10; ++i) {
        ColorButton *key = makeKey(QString::number(digits[i]), this, 100, 70);
        key->move(xs[i % 4], ys[i / 4]);
        buttonGroup->addButton(key, digits[i]);
    }
    backspaceButton = makeKey(tr("退格"), this, 100, 70);
    backspaceButton->move(xs[2], ys[2]);
    okButton = makeKey(tr("确定"), this, 100, 70);
    okButton->move(xs[3], ys[2]);
    connect(buttonGroup, &QButtonGroup::idClicked, this, &NumberKeyPad::setContent);
    connect(backspaceButton, &QPushButton::clicked, this, &NumberKeyPad::eraseContent);
    connect(okButton, &QPushButton::clicked, this, &NumberKeyPad::HideUpdate);
    setGeometry(0, 0, 427, 230);
}

NumberKeyPad::~NumberKeyPad()
{
    if (gpNumKeyPad == this)
        gpNumKeyPad = nullptr;
}

void NumberKeyPad::setContent(int id)
{
    QAbstractButton *key = buttonGroup->button(id);
    if (!edit || !key)
        return;
    // The field gets the flag as it was before this key; clearing it afterwards makes the
    // following keys continue the same entry.
    edit->appendKey(key->text(), firstKey);
    firstKey = false;
}

void NumberKeyPad::eraseContent()
{
    // The flag goes by address, so the field can change it while erasing.
    if (edit)
        edit->eraseKey(&firstKey);
}

void NumberKeyPad::eraseAll()
{
    if (edit) {
        edit->setText(QString());
        edit->setCursorPosition(0);
    }
    // Set even without a field, so the next key that reaches one starts a new entry.
    firstKey = true;
}

void NumberKeyPad::HideUpdate()
{
    Edit *field = activeEdit();
    // Taking the focus away closes the pad through the field's focus-out.
    if (field && field->hasFocus())
        field->clearFocus();
    // Reached with the pad still open when no focused field was there to close it.
    if (isVisible())
        close();
}

void NumberKeyPad::paintEvent(QPaintEvent *event)
{
    paintKeyboard(this, event);
}

// ---- NumberInput ------------------------------------------------------------

NumberInput::NumberInput(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::CustomizeWindowHint);
    setGeometry(0, 0, 427, 230);
    firstKey = true;
    buttonGroup = new QButtonGroup(this);
    const int xs[4] = {5, 110, 215, 320};
    const int ys[3] = {5, 80, 155};
    // Here the group id is the key's position, not its digit: id 0 carries "1" and id 9 carries (9
    // + 1) % 10 = 0. setContent(5) therefore types 6, while the same call on NumberKeyPad types 5.
    for (int i = 0; i < 10; ++i) {
        digitButtons[i] = makeKey(QString::number((i + 1) % 10), this, 100, 70);
        digitButtons[i]->move(xs[i % 4], ys[i / 4]);
        buttonGroup->addButton(digitButtons[i], i);
    }
    backspaceButton = makeKey(messageText(MSG_KEY_BACKSPACE), this, 100, 70);
    backspaceButton->move(xs[2], ys[2]);
    okButton = makeKey(messageText(MSG_OK), this, 100, 70);
    okButton->move(xs[3], ys[2]);
    connect(buttonGroup, &QButtonGroup::idClicked, this, &NumberInput::setContent);
    connect(backspaceButton, &QPushButton::clicked, this, &NumberInput::eraseContent);
    connect(okButton, &QPushButton::clicked, this, &NumberInput::HideUpdate);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

NumberInput::~NumberInput()
{
    if (gpNumberInput == this)
        gpNumberInput = nullptr;
}

void NumberInput::setContent(int id)
{
    QAbstractButton *key = buttonGroup->button(id);
    // The field is looked up at each click, so one hidden or shared keyboard can serve whichever
    // field is active; without one the click is dropped and firstKey keeps its value.
    Edit *field = activeEdit();
    if (!field || !key)
        return;
    field->appendKey(key->text(), firstKey);
    firstKey = false;
}

void NumberInput::eraseContent()
{
    if (Edit *field = activeEdit())
        field->eraseKey(&firstKey);
}

void NumberInput::eraseAll()
{
    if (Edit *field = activeEdit()) {
        field->setText(QString());
        field->setCursorPosition(0);
    }
    firstKey = true;
}

void NumberInput::HideUpdate()
{
}

void NumberInput::paintEvent(QPaintEvent *event)
{
    paintKeyboard(this, event);
}

// The empty handlers keep a press between the keys here; the QWidget versions would ignore the
// event and pass it on to the parent.
void NumberInput::mousePressEvent(QMouseEvent *)
{
}

void NumberInput::mouseReleaseEvent(QMouseEvent *)
{
}

// ---- NumCharInput -----------------------------------------------------------

namespace {
const char kDigitRow[] = "1234567890_ ";
const char kLowerRows[3][12] = {"qwertyuiop ", "asdfghjkl ", "zxcvbnm "};
const char kUpperRows[3][12] = {"QWERTYUIOP ", "ASDFGHJKL ", "ZXCVBNM "};
const char kSymbolRows[3][12] = {"-=[]\\;',./ ", "@#$%^?*() ", "`~!{}:\" "};
// First key index, number of keys and left edge of the four rows. The indexes are running sums of
// the lengths (0, 11, 21, 30), and 30 + 7 = 37 is SymbolKey, so a change to one row has to be
// carried through both tables and the enum.
const int kRowFirst[4] = {0, 11, 21, 30};
const int kRowLength[4] = {11, 10, 9, 7};
const int kRowX[4] = {10, 42, 62, 106};
} // namespace

NumCharInput::NumCharInput(QWidget *parent)
    : QWidget(parent)
{
    // No window type is given, so with a parent the keyboard is a child widget placed in the
    // parent's coordinates.
    setWindowFlags(Qt::CustomizeWindowHint);
    setGeometry(0, 0, 785, 295);
    buttonGroup = new QButtonGroup(this);
    for (int i = 0; i < KeyCount; ++i) {
        keys[i] = new ColorButton(QString(), this, 0);
        keys[i]->setFocusPolicy(Qt::NoFocus);
        keys[i]->hide();
    }
    const char *rows[4] = {kDigitRow, kLowerRows[0], kLowerRows[1], kLowerRows[2]};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < kRowLength[r]; ++c) {
            // The letter d is r = 2, c = 2: key 21 + 2 = 23, at x = 62 + 140 = 202 and y = 10 +
            // 140 = 150.
            ColorButton *key = keys[kRowFirst[r] + c];
            key->setText(QStringLiteral("%1").arg(QLatin1Char(rows[r][c])));
            key->setGeometry(kRowX[r] + 70 * c, 10 + 70 * r, 65, 65);
            key->show();
        }
    }
    keys[SymbolKey]->setText(messageText(MSG_KEY_SYMBOL));
    keys[SymbolKey]->setGeometry(width() - 90, 150, 80, 65);
    keys[CapitalsKey]->setText(messageText(MSG_KEY_LOWER));
    keys[CapitalsKey]->setGeometry(10, 220, 80, 65);
    keys[BackspaceKey]->setText(messageText(MSG_KEY_BACKSPACE));
    keys[BackspaceKey]->setGeometry(width() - 180, 220, 80, 65);
    keys[OkKey]->setText(messageText(MSG_OK));
    keys[OkKey]->setGeometry(width() - 90, 220, 80, 65);
    for (int i = SymbolKey; i < KeyCount; ++i)
        keys[i]->show();
    // The 80-pixel keys fit the Chinese captions only.
    fitButtonCaption(keys[SymbolKey], {messageText(MSG_KEY_SYMBOL), messageText(MSG_KEY_CHARACTER)});
    // Both captions are passed because SlotCap() and SlotChgChar_Punc() swap them later without
    // fitting the key again.
    fitButtonCaption(keys[CapitalsKey], {messageText(MSG_KEY_CAPITAL), messageText(MSG_KEY_LOWER)});
    fitButtonCaption(keys[BackspaceKey]);
    fitButtonCaption(keys[OkKey]);
    // Only the 37 typing keys join the group. The four function keys have slots of their own, so a
    // click on them does not type their caption.
    for (int i = 0; i < SymbolKey; ++i)
        buttonGroup->addButton(keys[i], i);
    connect(buttonGroup, &QButtonGroup::idClicked, this, &NumCharInput::setContent);
    connect(keys[SymbolKey], &QPushButton::clicked, this, &NumCharInput::SlotChgChar_Punc);
    connect(keys[CapitalsKey], &QPushButton::clicked, this, &NumCharInput::SlotCap);
    connect(keys[BackspaceKey], &QPushButton::clicked, this, &NumCharInput::eraseContent);
    connect(keys[OkKey], &QPushButton::clicked, this, &NumCharInput::HideUpdate);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

NumCharInput::~NumCharInput()
{
    if (gpNumCharInput == this)
        gpNumCharInput = nullptr;
}

void NumCharInput::setLetterRows(const char *row1, const char *row2, const char *row3)
{
    const char *rows[3] = {row1, row2, row3};
    for (int r = 0; r < 3; ++r) {
        // The r + 1 skips the digit row, which stays the same in all modes. The loop stops at the
        // key count, so the trailing space in each string is not read.
        for (int c = 0; c < kRowLength[r + 1]; ++c) {
            ColorButton *key = keys[kRowFirst[r + 1] + c];
            key->setText(QStringLiteral("%1").arg(QLatin1Char(rows[r][c])));
            key->update();
        }
    }
}

void NumCharInput::SlotCap()
{
    // The caption is the only record of the mode: this key names the case now in use. While
    // symbols are shown it reads lower, so pressing it then goes straight to capitals.
    if (keys[CapitalsKey]->text() == messageText(MSG_KEY_LOWER)) {
        setLetterRows(kUpperRows[0], kUpperRows[1], kUpperRows[2]);
        keys[CapitalsKey]->setText(messageText(MSG_KEY_CAPITAL));
    } else {
        setLetterRows(kLowerRows[0], kLowerRows[1], kLowerRows[2]);
        keys[CapitalsKey]->setText(messageText(MSG_KEY_LOWER));
    }
    keys[SymbolKey]->setText(messageText(MSG_KEY_SYMBOL));
    keys[CapitalsKey]->update();
    keys[SymbolKey]->update();
}

void NumCharInput::SlotChgChar_Punc()
{
    // This key names the set it will switch to, so the symbol caption means letters are showing.
    // Coming back from the symbols gives lower case, even if capitals were on before.
    if (keys[SymbolKey]->text() == messageText(MSG_KEY_SYMBOL)) {
        setLetterRows(kSymbolRows[0], kSymbolRows[1], kSymbolRows[2]);
        keys[SymbolKey]->setText(messageText(MSG_KEY_CHARACTER));
    } else {
        setLetterRows(kLowerRows[0], kLowerRows[1], kLowerRows[2]);
        keys[SymbolKey]->setText(messageText(MSG_KEY_SYMBOL));
    }
    keys[CapitalsKey]->setText(messageText(MSG_KEY_LOWER));
    keys[CapitalsKey]->update();
    keys[SymbolKey]->update();
}

void NumCharInput::setContent(int id)
{
    QAbstractButton *key = buttonGroup->button(id);
    Edit *field = activeEdit();
    if (!field || !key)
        return;
    // With false, a key adds to the text already there and does not start a new entry.
    field->appendKey(key->text(), false);
}

void NumCharInput::eraseContent()
{
    Edit *field = activeEdit();
    if (!field)
        return;
    QString text = field->text();
    // Takes off the last character wherever the cursor is; on empty text chop does nothing.
    text.chop(1);
    field->setText(text);
    field->setCursorPosition(text.size() - 1);
}

void NumCharInput::HideUpdate()
{
    if (!isVisible())
        return;
    hide();
    // The parent repaints the area the keyboard covered.
    if (parentWidget())
        parentWidget()->update();
}

void NumCharInput::paintEvent(QPaintEvent *event)
{
    paintKeyboard(this, event);
}

void NumCharInput::showEvent(QShowEvent *event)
{
    // Every show starts with lower-case letters, captions in the current language.
    keys[SymbolKey]->setText(messageText(MSG_KEY_CHARACTER));
    keys[CapitalsKey]->setText(messageText(MSG_KEY_LOWER));
    // With the caption just set to the character one, the call takes its else branch and loads the
    // lower-case rows. Setting both captions first also matters after a language change, when the
    // old texts would no longer compare equal.
    SlotChgChar_Punc();
    QWidget::showEvent(event);
}

void NumCharInput::mousePressEvent(QMouseEvent *)
{
}

void NumCharInput::mouseReleaseEvent(QMouseEvent *)
{
}

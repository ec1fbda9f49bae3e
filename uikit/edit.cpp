/*
 * Turns touches and key presses into text or range-checked numbers, and shows an on-screen
 * keyboard next to the field being edited. A focus-in makes a field the active one, a mouse
 * release then opens its keyboard, and a focus-out puts the keyboards away. A plain Edit holds its
 * value as text, while EditParam hands its keys to the owning EditBox, whose currentValue is the
 * real value and whose CheckRange clamps, shows and signals it. The fields share their keyboards
 * through global pointers. The date and time row at the end writes its editors to the system
 * clock.
 */
#include "uikit/edit.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "uikit/buttons.h"
#include "uikit/keypads.h"
#include "uikit/touchkithost.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>

#include <limits>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimeEdit>

#include <utility>

// Example with a 400x300 keyboard, a 1024x768 container and screen height 768: a field 40 high at
// (700, 500) gives x = 1024 - 400 = 624. Below the field would be 545, and 545 + 300 passes 718,
// so y = 545 - 300 - 45 = 200 and the keyboard ends at 500, the field's top edge.
QPoint keyboardPlace(int left, int top, int fieldHeight, QSize keyboard, QSize container, int screenHeight)
{
    const int w = keyboard.width();
    const int h = keyboard.height();
    const int below = top + fieldHeight + 5;
    const int x = left + w > container.width() ? container.width() - w : left;
    int y = below;
    if (below + h > screenHeight - 50)
        y = below - h - 45;
    // This makes y + h equal to the container's height, which the strict comparison below counts
    // as touching, so an overflowing keyboard ends up above the field.
    if (y + h > container.height())
        y = container.height() - h;
    // Touching or passing the container's bottom: directly above the field.
    if (!(y + h < container.height()))
        y = top - h - 5;
    return QPoint(x, y);
}

namespace {

// An empty key gives an empty string, so appending it changes nothing and replacing with it clears
// the field.
QString firstLatin1(const QString &key)
{
    const QByteArray latin = key.toLatin1();
    return latin.isEmpty() ? QString() : QString(QLatin1Char(latin.at(0)));
}

// Null when no pad is open or the global holds another kind of widget; callers test the result.
NumberKeyPad *openPad()
{
    return qobject_cast<NumberKeyPad *>(gpNumKeyPad);
}

} // namespace

// ---- Edit -------------------------------------------------------------------

Edit::Edit(int kind, QWidget *parent, int mode)
    : QLineEdit(parent)
    , kind(kind)
{
    Q_UNUSED(mode);
    // Made for every kind, though attached only with bit 1, so that the validator pointer can be
    // used without a null test on a new field.
    validator = new QIntValidator(this);
    if (kind & 1)
        setValidator(validator);
    // Also fires for setText, so values set by the program pass through the range as well as typed
    // ones.
    connect(this, &QLineEdit::textChanged, this, &Edit::SlotRange);
    setStyleSheet(QStringLiteral("QLineEdit{background-color: white;color: black;}"));
}

Edit::~Edit()
{
    // A field destroyed while it had the focus gets no focus-out of its own.
    forgetActiveEdit(this);
    // openKeyboard gives the pad to another parent, so it would not die as a child of this field.
    // The QPointer is null if that parent has already deleted it, and deleting null does nothing.
    delete m_ownPad.data();
}

void Edit::setIntValue(int value)
{
    setText(QString::number(value));
}

// Empty text, or text that is not a whole number, reads as 0.
int Edit::intValue() const
{
    return text().toInt();
}

// setText does not consult the validator, so the new text goes through keyedText first. With "12"
// in the field, key "3" gives "123", or "3" when replace is set.
void Edit::appendKey(const QString &key, bool replace)
{
    const QString c = firstLatin1(key);
    setText(keyedText(replace ? c : text() + c));
    setCursorPosition(text().size());
}

// With a range of 10 to 60, "6" then "5" makes 65 and is held at "60", while a first "4" stays
// although it is below 10, because it can still become 40.
QString Edit::keyedText(const QString &typed) const
{
    // Only a validator given a range of its own narrows what a pad may
    // type; the plain one (the password fields) takes every digit string,
    // so that a password stored earlier can still be entered.
    if (!(kind & 1) || !validator
        || (validator->bottom() == std::numeric_limits<int>::min() && validator->top() == std::numeric_limits<int>::max()))
        return typed;
    // A number past the top is held there, as a range of the field holds
    // it (a smaller one may still grow into the range); anything else the
    // validator refuses leaves the text as it was.
    bool ok = false;
    // Read as 64 bits, so that a number too large for an int is still recognised and held at the
    // top.
    const qlonglong v = typed.toLongLong(&ok);
    if (ok && v > validator->top())
        return QString::number(validator->top());
    if (ok && v < 0 && v < validator->bottom())
        return QString::number(validator->bottom());
    // validate takes its arguments by reference and may change them, so it gets a copy and typed
    // stays as it was.
    QString probe = typed;
    int pos = probe.size();
    return ok || validator->validate(probe, pos) != QValidator::Invalid ? typed : text();
}

// Sets emptied to true but never to false, so the caller must initialise it. Erasing in an empty
// field also reports it as emptied.
void Edit::eraseKey(bool *emptied)
{
    QString t = text();
    t.chop(1);
    setText(t);
    if (t.isEmpty() && emptied)
        *emptied = true;
    setCursorPosition(text().size());
}

void Edit::SlotRange(const QString &text)
{
    // -1 at either end switches the range off, so -1 cannot serve as a real limit.
    if (rangeMin == -1 || rangeMax == -1)
        return;
    // qBound needs its lower limit first; the swap is kept in the members.
    if (rangeMin > rangeMax)
        std::swap(rangeMin, rangeMax);
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return;
    // With a range of 1 to 60, "75" becomes "60" and "007" becomes "7". The setText below calls
    // this slot again, and the comparison ends that second pass because the text is then already
    // normal.
    const QString normal = QStringLiteral("%1").arg(qBound(rangeMin, v, rangeMax));
    if (normal != text)
        setText(normal);
}

bool Edit::event(QEvent *event)
{
    // While either shared keyboard is missing, an event only creates what is needed and goes on to
    // QLineEdit, without the focus and touch handling below.
    if (!gpNumCharInput || !gpNumberInput) {
        if (!gpNumberInput)
            gpNumberInput = new NumberInput(nullptr);
        if (!gpNumCharInput)
            gpNumCharInput = new NumCharInput(nullptr);
        if (!gpNumKeyPad) {
            auto *pad = new NumberKeyPad(nullptr);
            pad->setAttribute(Qt::WA_DeleteOnClose);   // belongs to no field
            gpNumKeyPad = pad;
        }
        return QLineEdit::event(event);
    }

    switch (event->type()) {
    case QEvent::FocusIn:
        if (echoMode() == QLineEdit::Password) {
            // A masked field starts over and gives the focus straight back;
            // it still becomes the field the keys go to.
            clear();
            // Sends a focus-out through this same method before it returns, which clears the
            // active field and closes the keyboards.
            clearFocus();
            setPlaceholderText(messageText(MSG_PASSWORD_PROMPT));
        }
        // Has to come after clearFocus, or the nested focus-out would leave a password field
        // without its place as the active one and the release that follows would open no keyboard.
        setActiveEdit(this);
        break;
    case QEvent::FocusOut:
        setActiveEdit(nullptr);
        if (gpNumCharInput)
            gpNumCharInput->hide();
        if (gpNumberInput)
            gpNumberInput->hide();
        if (gpNumKeyPad) {
            qInfo() << "gpNumKeyPad is closed";
            gpNumKeyPad->close();
            gpNumKeyPad = nullptr;
        }
        // Makes the next touch set up the pad afresh instead of carrying on with the old entry.
        padOpen = 0;
        emit focusOut();
        break;
    case QEvent::MouseButtonRelease:
        // A password field has already given up the focus here, so the test is on the active field
        // and not on hasFocus.
        if (activeEdit())
            openKeyboard();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void Edit::openKeyboard()
{
    QWidget *keyboard = nullptr;
    if (kind & 2) {
        keyboard = gpNumCharInput;
        keypad = keyboard;
    } else {
        // A further touch during the same entry keeps the pad and its firstKey state; only a new
        // entry goes through the set-up below.
        if (padOpen == 1 && keypad) {
            keyboard = keypad;
        } else {
            // Closes the pad left by another field, or the ownerless first one, before the global
            // is pointed at this field's pad.
            if (gpNumKeyPad) {
                gpNumKeyPad->close();
                gpNumKeyPad = nullptr;
            }
            if (!m_ownPad)
                m_ownPad = new NumberKeyPad(this);
            else
                m_ownPad->firstKey = true;   // as good as a new pad
            keypad = m_ownPad.data();
            gpNumKeyPad = m_ownPad.data();
            padOpen = 1;
            keyboard = m_ownPad.data();
        }
        // A digit field starts empty whenever it is touched.
        if (gpNumberInput)
            gpNumberInput->eraseAll();
    }
    if (!keyboard)
        return;

    // The position is relative to the parent, so each level climbed adds that widget's offset: a
    // field at (10, 20) in a parent at (100, 200) lies at (110, 220) in the grandparent. If the
    // ancestors that bit 8 or 16 asks for do not exist, the direct parent is used.
    int left = x();
    int top = y();
    QWidget *container = parentWidget();
    if ((kind & 8) && container && container->parentWidget()) {
        left += container->x();
        top += container->y();
        container = container->parentWidget();
    } else if ((kind & 16) && container && container->parentWidget() && container->parentWidget()->parentWidget()) {
        QWidget *grandparent = container->parentWidget();
        left += container->x() + grandparent->x();
        top += container->y() + grandparent->y();
        container = grandparent->parentWidget();
    }
    if (!container)
        return;
    const QPoint place = keyboardPlace(left, top, height(), keyboard->size(), container->size(), g_screenHeight);
    // setParent hides the widget and resets its position, so it is called only on a change of
    // container, and before move and show.
    if (keyboard->parentWidget() != container)
        keyboard->setParent(container);
    keyboard->move(place);
    keyboard->show();
    keyboard->raise();
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Period || key == 13)
        emit sig_Dot();
    if (key == Qt::Key_Return) {
        if (gpNumCharInput && gpNumCharInput->isVisible()) {
            gpNumCharInput->HideUpdate();
        } else if (gpNumberInput && gpNumberInput->isVisible()) {
            // the hidden digit keyboard takes no Return
        } else {
            // Imitates a touch, so Return opens the keyboard by the same path and under the same
            // active-field condition.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(this, &release);
        }
    }
    // Qt's codes for the digit keys equal their ASCII codes: Key_7 is 55, and 55 - 48 = 7.
    const int d = key - '0';
    const bool digit = d >= 0 && d <= 9;
    if (appendTypedDigits) {
        if (digit) {
            // Appends at the end wherever the cursor stands. firstKey is then cleared so that the
            // next pad key does not start the number over.
            setText(text() + QString::number(d));
            if (NumberKeyPad *pad = openPad())
                pad->firstKey = false;
            // Goes past QLineEdit, which would insert the digit a second time.
            QWidget::keyPressEvent(event);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (digit || key == Qt::Key_Backspace) {
        // The text is left alone here; whoever receives the signal must change it, as
        // EditBox::keyBoardValue does. -1 stands for Backspace.
        emit sig_keyPress(digit ? d : -1);
        QWidget::keyPressEvent(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- EditParam --------------------------------------------------------------

EditParam::EditParam(int kind, const QString &unit, EditBox *owner)
    : Edit(kind, owner, 1)
    , ownerBox(owner)
{
    if (!unit.isEmpty()) {
        unitLabel = new QLabel(unit, this);
        // Width estimated from the character count: a two-letter unit gets 2 * 16 + 10 = 42
        // pixels.
        unitLabel->resize(unit.length() * unitCharWidth + 10, 35);
        unitLabel->setAlignment(Qt::AlignCenter);
        unitLabel->setStyleSheet(QStringLiteral(
            "color: #2687F2;font-family: SimHei;font-size: 18px;background-color: transparent"));
        const QMargins m = textMargins();
        // Reserves the label's width on the right so that the centred number does not run under
        // the unit.
        setTextMargins(m.left(), m.top(), unitLabel->width(), m.bottom());
        connect(this, &QLineEdit::textChanged, this, &EditParam::ChangeLabelP);
        ChangeLabelP(unit);
    }
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
}

void EditParam::ChangeLabelP(const QString &text)
{
    if (!unitLabel)
        return;
    // Keeps the unit just behind the centred text, counting 13.5 pixels a character. In a field
    // 150 wide with a 42-wide label, two characters give (27 + 150 - 42) / 2 = 67.
    unitLabelX = (int(text.length() * 27 * 0.5) + width() - unitLabel->width()) / 2;
    unitLabel->move(unitLabelX, (height() - unitLabel->height()) / 2);
}

// Works on the box's number and not on the text, which may be scaled: 12 followed by key 3 becomes
// 3 + 10 * 12 = 123. CheckRange then clamps it and rewrites the text.
void EditParam::appendKey(const QString &key, bool replace)
{
    if (!ownerBox)
        return;
    int v = key.toInt();
    if (!replace)
        v += 10 * ownerBox->currentValue;
    ownerBox->currentValue = v;
    ownerBox->CheckRange();
}

// Integer division drops the last digit, 123 to 12. A single digit becomes 0, which CheckRange
// raises to the minimum unless zero is allowed. The emptied flag is left untouched.
void EditParam::eraseKey(bool *)
{
    if (!ownerBox)
        return;
    ownerBox->currentValue /= 10;
    ownerBox->CheckRange();
}

void EditParam::focusInEvent(QFocusEvent *event)
{
    Edit::focusInEvent(event);
}

void EditParam::focusOutEvent(QFocusEvent *event)
{
    // Edit::event has emitted the same signal just before, so connected slots must bear a repeat;
    // CheckRange does, since a clamped value stays the same.
    emit focusOut();
    Edit::focusOutEvent(event);
}

// ---- EditBox ----------------------------------------------------------------

namespace {
// With a scale of 10, 5 units read "+ 0.5"; with a scale of 1, "+ 5". The scale must not be 0.
QString stepCaption(const char *sign, int units, int scale)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(sign),
                                       QString::number(double(units) / scale, 'g', QLocale::FloatingPointShortest));
}
} // namespace

EditBox::EditBox(int min, int max, QWidget *parent, const QString &labelText, const QString &unit, int type, int scale)
    : QWidget(parent)
    , minimum(min)
    , maximum(max)
    , scale(scale)
    , type(type)
    , labelText(labelText)
{
    sizeMode = 4;
    allowZero = false;
    // Neither clamped nor shown yet: the field stays blank until a value is set or a step or key
    // arrives.
    currentValue = 0;

    label = new QLabel(labelText, this);
    QPalette yellow = label->palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(yellow);
    label->setFont(QFont(QStringLiteral("SimHei"), 27));
    label->setFixedSize(120, 50);
    label->setAlignment(Qt::AlignCenter);

    addOneButton = new ColorButton(stepCaption("+", 1, scale), this, 0);
    subOneButton = new ColorButton(stepCaption("-", 1, scale), this, 0);
    addFiveButton = new ColorButton(stepCaption("+", 5, scale), this, 0);
    subFiveButton = new ColorButton(stepCaption("-", 5, scale), this, 0);
    for (ColorButton *b : {addOneButton, subOneButton, addFiveButton, subFiveButton}) {
        b->setFixedSize(130, 50);
        setButtonAutoRepeat(b);
    }
    connect(subFiveButton, &QPushButton::clicked, this, &EditBox::SubFive);
    connect(subOneButton, &QPushButton::clicked, this, &EditBox::SubOne);
    connect(addOneButton, &QPushButton::clicked, this, &EditBox::AddOne);
    connect(addFiveButton, &QPushButton::clicked, this, &EditBox::AddFive);

    // 9 is bits 1 and 8: an integer validator, and a keyboard placed in this box's parent, as the
    // box itself is only one row high.
    edit = new EditParam(9, unit, this);
    edit->setFixedSize(150, 50);
    edit->setFrame(true);
    edit->setFont(QFont(QStringLiteral("SimHei"), 27));
    // The box clamps its value itself; the field's own range stays off so it
    // cannot clamp the scaled text ("1" for 10 tenths) or an allowed zero.
    edit->validator->setRange(min, max);
    connect(edit, &Edit::sig_keyPress, this, &EditBox::keyBoardValue);
    connect(edit, &Edit::focusOut, this, &EditBox::CheckRange);

    layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(subFiveButton);
    layout->addWidget(subOneButton);
    layout->addWidget(edit);
    layout->addWidget(addOneButton);
    layout->addWidget(addFiveButton);
    layout->setSpacing(10);
    layout->setContentsMargins(40, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The present value is not checked against the new limits until the next CheckRange.
void EditBox::setRange(int min, int max)
{
    minimum = min;
    maximum = max;
    edit->validator->setRange(min, max);
}

void EditBox::setAllowZero(bool allow)
{
    allowZero = allow;
}

// The step slots count in raw units, so with a scale of 10 this adds one tenth to the number
// shown.
void EditBox::AddOne()
{
    currentValue += 1;
    CheckRange();
}

void EditBox::SubOne()
{
    currentValue -= 1;
    CheckRange();
}

void EditBox::AddFive()
{
    currentValue += 5;
    CheckRange();
}

void EditBox::SubFive()
{
    currentValue -= 5;
    CheckRange();
}

int EditBox::value()
{
    return currentValue;
}

// Stores the value without clamping, display or signal; setValue() without an argument then shows
// it.
void EditBox::setInputValue(int value)
{
    currentValue = value;
}

// Emits valueChanged even when the value stays the same, so a slot on that signal must not call
// this on the same box, or the two would call each other without end.
void EditBox::setValue(int value)
{
    currentValue = value;
    CheckRange();
}

void EditBox::setValue()
{
    showValue();
}

void EditBox::showValue()
{
    if (type == 0)
        edit->setText(QString::number(currentValue));
    else if (type == 2)
        edit->setText(QString::number(double(currentValue) / scale, 'g', 6));
}

void EditBox::keyBoardValue(int value)
{
    NumberKeyPad *pad = openPad();
    if (pad)
        qInfo() << "first key" << int(pad->firstKey);
    // The first key on a fresh pad starts a new number: with 12 stored, 5 gives 5 and then 3 gives
    // 53. Without a pad, keys extend the stored value. A negative key drops the last digit, 53 to
    // 5.
    const int base = pad && pad->firstKey ? 0 : currentValue;
    currentValue = value < 0 ? base / 10 : base * 10 + value;
    CheckRange();
    if (pad)
        pad->firstKey = false;
}

// With limits 10 and 60, 5 becomes 10 and 75 becomes 60, while 0 stays 0 if allowZero is set.
void EditBox::CheckRange()
{
    int v = currentValue;
    if (v < minimum && !(allowZero && v == 0))
        v = minimum;
    if (v > maximum)
        v = maximum;
    currentValue = v;
    showValue();
    emit valueChanged(currentValue);
}

void EditBox::setText(const QString &text)
{
    label->setText(text);
}

int EditBox::getType()
{
    return type;
}

// The layout leaves out hidden widgets and fixes the box to its contents, so the box shrinks to
// label and field.
void EditBox::setSampleShow()
{
    for (ColorButton *b : {addOneButton, subOneButton, addFiveButton, subFiveButton})
        b->hide();
}

void EditBox::setLabelColor(const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// ---- CheckBox ---------------------------------------------------------------

CheckBox::CheckBox(QWidget *parent, const QString &text)
    : QCheckBox(text, parent)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(p);
    setFont(QFont(QStringLiteral("SimHei"), 28));
}

void CheckBox::setCheckedState(bool checked)
{
    setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// A partly checked box counts as not checked.
bool CheckBox::isCheckedState() const
{
    return checkState() == Qt::Checked;
}

// ---- EditDateTime -----------------------------------------------------------

namespace {
// Puts the up button at the right edge and the down button at the left. The image paths are
// relative, so they depend on the program's working directory.
QString stepButtonSheet(const char *editor)
{
    return QStringLiteral("%1::up-button{subcontrol-origin:border;subcontrol-position:right;"
                          "image: url(./images/right.png);width: %2px;height: %2px;}"
                          "%1::down-button {subcontrol-origin:border;subcontrol-position:left;"
                          "image: url(./images/left.png);width: %2px;height: %2px;}")
        .arg(QLatin1String(editor))
        .arg(60);
}
} // namespace

EditDateTime::EditDateTime(const QString &labelText, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(80);
    const QFont font(QStringLiteral("wenquanyi"), 30);
    QPalette yellow = palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);

    label = new QLabel(labelText, this);
    label->setFont(font);
    label->setPalette(yellow);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Sets only the member; the editors show the present time once showCurrentDateTime has run.
    dateTime = QDateTime::currentDateTime();

    dateEdit = new QDateEdit(this);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setFont(font);
    dateEdit->setFixedSize(330, 60);
    dateEdit->setAlignment(Qt::AlignCenter);
    dateEdit->setStyleSheet(stepButtonSheet("QDateEdit"));

    timeEdit = new QTimeEdit(this);
    timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    timeEdit->setFont(font);
    timeEdit->setFixedSize(330, 60);
    timeEdit->setAlignment(Qt::AlignCenter);
    timeEdit->setStyleSheet(stepButtonSheet("QTimeEdit"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(dateEdit, 0, 1);
    grid->addWidget(timeEdit, 0, 2);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void EditDateTime::showCurrentDateTime()
{
    dateEdit->setDate(QDate::currentDate());
    timeEdit->setTime(QTime::currentTime());
}

void EditDateTime::setSystemTime()
{
    // Taken from the editors as local time, replacing whatever the member held.
    dateTime = QDateTime(dateEdit->date(), timeEdit->time());
    const QString text = dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Separate arguments, no shell: the text is one argument of "date".
    runSystemCommand(QStringLiteral("date"), {QStringLiteral("-s"), text}, 3000);
    // Copies the system clock to the hardware clock, so it must follow the date command; otherwise
    // the old time would be stored and come back after a restart.
    runSystemCommand(QStringLiteral("hwclock"), {QStringLiteral("--systohc")}, 3000);
}

/*
 * Styled buttons and a combo box for touch use, with helpers that give existing widgets the same
 * look or behaviour. The looks come from style sheets set on the widget, which replace any sheet
 * it had before. ComboBox additionally watches its own events to report presses and ignore the
 * wheel.
 */
#include "uikit/buttons.h"

#include "uikit/uikitresources.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QListView>

// Colour 1 gives the red button; any other value gives the blue one.
ColorButton::ColorButton(const QString &text, QWidget *parent, int colour)
    : QPushButton(parent)
{
    setStyleSheet(QStringLiteral("QPushButton{background-color: %1;border-radius: 4px;opacity:1;"
                                 "font-size: 18px;color: white}QPushButton:pressed{background-color: "
                                 "rgba(38, 135, 242, 0.5);color: white;}")
                      .arg(colour == 1 ? QStringLiteral("#F24C3F") : QStringLiteral("#2687F2")));
    setText(text);
}

// The checked state alone picks the colour, blue when checked and red when not, so no code has to
// restyle it on a toggle.
customButton::customButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    setStyleSheet(QStringLiteral(
        "QPushButton:checked{background-color: #2687F2;border-radius: 4px;opacity:1;font-size: 18px;"
        "color: white}QPushButton:!checked{background-color: #F24C3F;border-radius: 4px;opacity:1;"
        "font-size: 18px;color: white}"));
}

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Filtering itself lets eventFilter see each event before QComboBox handles it.
    installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
    listView = new QListView(this);
    setView(listView);
}

void ComboBox::setViewFont(QComboBox *comboBox, const QFont &font)
{
    if (!comboBox)
        return;
    if (comboBox->view())
        comboBox->view()->setFont(font);
    comboBox->setFont(font);
}

// A press emits clicked() and is then passed on, so the list still opens; returning true for the
// wheel ends that event here.
bool ComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::MouseButtonPress)
            emit clicked();
        else if (event->type() == QEvent::Wheel)
            return true;   // a stray wheel must not change the choice
    }
    return QComboBox::eventFilter(watched, event);
}

void setComboBoxStyle(QWidget *widget, int itemHeight)
{
    if (!widget)
        return;
    // Comes before the style sheet, which takes its arrow picture from a resource path.
    initUikitResources();
    const QString h = QString::number(itemHeight);
    widget->setStyleSheet(
        QStringLiteral("QComboBox{background-color:white;border-radius:4px;border:none;}"
                       "QComboBox::drop-down{width:30px;height:%1;border-style:none;}"
                       "QComboBox::down-arrow{width:15px;height:12px;image:url(:/down-arrow.png);}")
            .arg(h)
        + QStringLiteral("QComboBox QAbstractItemView::item{height:%1px;background-color: white;}").arg(h)
        + QStringLiteral("QComboBox QAbstractItemView::item:hover{color: black;}")
        + QStringLiteral("QComboBox QAbstractItemView::item:selected{color: black;}")
        + QStringLiteral("QComboBox::tab-bar{border-width:0px;}"));
}

void setButtonAutoRepeat(QAbstractButton *button)
{
    if (!button)
        return;
    // While held, the button emits its click again after 300 ms and then every 50 ms, about 20
    // times a second, so connected slots must bear repeated calls.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(300);
    button->setAutoRepeatInterval(50);
}

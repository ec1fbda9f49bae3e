#pragma once
// Answers modal boxes in tests: waits (in the event loop of the running
// exec()) until a modal widget is up, then hands it to the given action,
// which clicks what a finger would.

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace ModalHelper {

// Calls action with the active modal widget once there is one other than
// `except` and it has become the active window, so that touches give the
// focus as on the panel (checked every 10 ms, for at most 5 s).
inline void whenModal(std::function<void(QWidget *)> action, QWidget *except = nullptr, int triesLeft = 500)
{
    QTimer::singleShot(10, qApp, [action, except, triesLeft]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != except && modal->isVisible() && (modal->isActiveWindow() || triesLeft < 400)) {
            action(modal);
            return;
        }
        if (triesLeft > 0)
            whenModal(action, except, triesLeft - 1);
        else
            qWarning("ModalHelper: no modal widget appeared");
    });
}

// The visible button of the widget whose text is `text`.
inline QAbstractButton *button(QWidget *box, const QString &text)
{
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

inline void click(QWidget *widget, QPoint pos = QPoint())
{
    if (!widget)
        return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? widget->rect().center() : pos);
}

// Clicks the button with that text on the next modal widget.
inline void answer(const QString &text)
{
    whenModal([text](QWidget *modal) {
        QAbstractButton *b = button(modal, text);
        if (b) {
            click(b);
        } else {
            qWarning("ModalHelper: no button \"%s\"", qPrintable(text));
            modal->close();   // end the exec() so the test fails instead of hanging
        }
    });
}

} // namespace ModalHelper

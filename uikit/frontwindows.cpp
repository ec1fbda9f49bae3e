#include "uikit/frontwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool within(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

class RaiseWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // The show event comes after the native window is made and
            // before it is mapped, so the window is mapped where it is put.
            bringForward(widget);
            break;
        case QEvent::Hide:
            stack.removeAll(widget);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The shown windows in the order this filter stacked them, bottom first.
    // A window that an open modal box keeps input from goes just under the
    // first such box, and that box and every window above it are raised
    // again in their order.
    void bringForward(QWidget *window)
    {
        stack.removeAll(nullptr);
        stack.removeAll(window);
        int at = stack.size();
        // A popup takes the pointer while it is open, whatever box is open.
        const bool popup = window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip;
        for (int i = 0; i < stack.size() && !popup; ++i) {
            if (modalBoxBlocks(stack[i], window)) {
                at = i;
                break;
            }
        }
        stack.insert(at, window);
        for (int i = at; i < stack.size(); ++i)
            if (stack[i])
                stack[i]->raise();
    }

    QList<QPointer<QWidget>> stack;
};

} // namespace

bool modalBoxBlocks(const QWidget *box, const QWidget *window)
{
    if (!box || !window || box == window || !box->isVisible() || !box->isModal() || within(window, box))
        return false;
    if (box->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget *below = box->parentWidget(); below; below = below->parentWidget())
        if (within(window, below->window()))
            return true;
    return false;
}

void raiseWindowsWhenShown(QCoreApplication *application)
{
    static QCoreApplication *installedOn = nullptr;
    if (!application || application == installedOn)
        return;
    installedOn = application;
    application->installEventFilter(new RaiseWhenShown(application));
}

QPoint placeOnScreen(QPoint wanted, QSize size, const QRect &screen)
{
    const int x = qMax(screen.left(), qMin(wanted.x(), screen.right() + 1 - size.width()));
    const int y = qMax(screen.top(), qMin(wanted.y(), screen.bottom() + 1 - size.height()));
    return QPoint(x, y);
}

#include "uikit/frontwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

class RaiseWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The show event comes after the native window is made and before it
        // is mapped, so the window is mapped at the top of the stack.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                widget->raise();
        }
        return false;
    }
};

} // namespace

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

#include "mainwindow/mapplication.h"

#include "app/monotonic.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "mainwindow/mojuwizard.h"
#include "uikit/frontwindows.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>

MApplication *g_application = nullptr;
qint64 MApplication::lastTouchLog = 0;

MApplication::MApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    raiseWindowsWhenShown(this);
}

bool MApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const qint64 now = monotonicMs();
        if (now - lastTouchLog > 1000) {
            QString text;
            QDebug(&text) << event;
            qInfo().noquote() << "MApplication::notify touch once!" << receiver->objectName() << text;
            lastTouchLog = now;
        }
        // The first touch on a dark screen only wakes it. Every press of the
        // process counts, so the application asks the one window of the run.
        if (g_liveParams && g_mainWindow && g_mainWindow->screenPressed())
            return true;
    }
    return QApplication::notify(receiver, event);
}

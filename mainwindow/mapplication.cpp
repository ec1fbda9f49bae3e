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
        if (g_liveParams && g_mainWindow) {
            if (g_liveParams->autoLogoutSeconds > 0)
                g_mainWindow->logoutTimer->start(g_liveParams->autoLogoutSeconds * 1000);
            if (g_liveParams->screenOffSeconds > 0)
                g_mainWindow->backlightTimer->start(g_liveParams->screenOffSeconds * 1000);
            if (g_mainWindow->backlightOff) {
                // The first touch only wakes the screen.
                setBacklight(1);
                g_mainWindow->backlightOff = 0;
                return true;
            }
        }
    }
    return QApplication::notify(receiver, event);
}

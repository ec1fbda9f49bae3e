#pragma once
// The application object: it sees every touch first (logout and screen-off
// timers, waking the screen).

#include <QApplication>

class MApplication : public QApplication
{
    Q_OBJECT
public:
    MApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Milliseconds since the epoch of the last touch log line.
    static qint64 lastTouchLog;
};

extern MApplication *g_application;

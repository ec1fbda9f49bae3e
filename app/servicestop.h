#pragma once
// A service stop (SIGTERM) or an interrupt (SIGINT) ends the program the
// orderly way. The signal handler only writes the signal's number into a
// socket pair; the event loop reads it and emits stopRequested, so the
// stop itself runs in the GUI thread like any other event. Crash signals
// stay with the log library's failure handler.

#include <QObject>
#include <QString>

class QSocketNotifier;

class ServiceStop : public QObject
{
    Q_OBJECT
public:
    // Takes SIGTERM and SIGINT for the whole process, and ignores SIGXFSZ
    // so that a file-size limit fails writes instead of ending the program;
    // one object at a time.
    explicit ServiceStop(QObject *parent = nullptr);
    // Gives the three signals back to their default action.
    ~ServiceStop() override;

    bool isValid() const { return m_notifier != nullptr; }
    // The first stop signal taken, 0 while none came.
    int received() const { return m_received; }
    static QString signalName(int signo);

signals:
    // Once, for the first stop signal; later ones are only logged.
    void stopRequested(int signo);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};

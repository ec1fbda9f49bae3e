/*
 * Records the commands the tested code issues and runs a Python script as the far end of its
 * connection, so that a test can check both. The recorder is CommandRunner's instance for as long
 * as it lives, with one mutex around its calls and answers. IotServer turns each JSON line the
 * script prints into an event, and its queries filter that one list. Events arrive through
 * QProcess signals, so a test has to wait in the event loop, not sleep, to see new ones.
 */
#pragma once
// Shared by the publishing tests: a command recorder that the link thread
// may call while the test reads it, and the stand-in IoT program.

#include "tests/common/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTcpServer>

// RecordingRunner, safe to call from the link thread.
class LockedRecorder : public RecordingRunner
{
public:
    LockedRecorder() { CommandRunner::setInstance(this); }
    // Sets null, not the instance that was there before, so two recorders must not overlap.
    ~LockedRecorder() override { CommandRunner::setInstance(nullptr); }

    CommandResult run(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        QMutexLocker lock(&m_mutex);
        return RecordingRunner::run(program, arguments, timeoutMs);
    }
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                       qint64 *pid) override
    {
        QMutexLocker lock(&m_mutex);
        workingDirectories << workingDirectory;
        const bool started = RecordingRunner::startDetached(program, arguments, workingDirectory, pid);
        // Written after the base call, so startedPid replaces whatever pid that call stored.
        if (pid)
            *pid = startedPid;
        return started;
    }
    QStringList snapshot() const
    {
        // The returned list is built before the lock is released.
        QMutexLocker lock(&m_mutex);
        return lines();
    }
    int count(const QString &program) const
    {
        QMutexLocker lock(&m_mutex);
        int n = 0;
        for (const Call &c : calls)
            n += c.program == program;
        return n;
    }
    void answer(const QString &program, const QByteArray &output)
    {
        QMutexLocker lock(&m_mutex);
        outputs[program] = output;
    }
    // Appended under the lock but read without it: look at it only when no other thread can be
    // starting a program.
    QStringList workingDirectories;
    // The process id a start hands back (0: as when nothing runs).
    qint64 startedPid = 0;

private:
    // Not recursive: a method that holds it must not call another locking method of this class.
    mutable QMutex m_mutex;
};

// A port on 127.0.0.1 that nothing listens on (at the moment of asking).
inline quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The port is free again on return, so use it soon.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The stand-in IoT program (publish_wsserver.py) and what it saw.
class IotServer
{
public:
    explicit IotServer(quint16 port) : m_port(port) {}
    ~IotServer() { kill(); }

    // Can be called again after kill(). Old events stay in the list, so success means one more
    // "listening" event than at the last start: the second start waits for the count to go from 1
    // to 2.
    bool start(const QString &mode = QStringLiteral("fresh"))
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readEvents(); });
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {qEnvironmentVariable("RUVO_SOURCE_DIR")
                             + QStringLiteral("/tests/machineio/publish_wsserver.py"),
                         QString::number(m_port), mode});
        if (!m_process.waitForStarted(5000))
            return false;
        // At most 100 waits of 50 ms, 5 s in all; qWait runs the event loop, which delivers the
        // script's output.
        for (int i = 0; i < 100 && count("listening") == m_listening; ++i)
            QTest::qWait(50);
        if (count("listening") == m_listening)
            return false;
        m_listening = count("listening");
        return true;
    }
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        // Members are destroyed in reverse order, m_events before m_process, so no signal may
        // reach readEvents() after this. It also keeps a restart from connecting twice.
        QObject::disconnect(&m_process, nullptr, nullptr, nullptr);
    }

    QList<QJsonObject> events() const { return m_events; }
    QList<QJsonObject> events(const QString &kind) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &e : m_events)
            if (e.value("event").toString() == kind)
                out << e;
        return out;
    }
    int count(const QString &kind) const { return events(kind).size(); }
    // Envelopes received, parsed.
    QList<QJsonObject> envelopes() const
    {
        QList<QJsonObject> out;
        // Text that is no JSON object gives an empty object, so positions still match the "text"
        // events.
        for (const QJsonObject &e : events("text"))
            out << QJsonDocument::fromJson(e.value("data").toString().toUtf8()).object();
        return out;
    }
    QStringList topics() const
    {
        QStringList out;
        for (const QJsonObject &e : envelopes())
            out << e.value("topic").toString();
        return out;
    }

private:
    void readEvents()
    {
        // A line still incomplete stays in the process buffer until the next signal.
        while (m_process.canReadLine()) {
            const QJsonObject e = QJsonDocument::fromJson(m_process.readLine()).object();
            if (!e.isEmpty())
                m_events << e;
        }
    }

    quint16 m_port;
    QProcess m_process;
    QList<QJsonObject> m_events;
    int m_listening = 0;
};

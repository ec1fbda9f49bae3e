/*
 * Runs a Python script as a child process and talks to it through its standard output alone.
 * start() passes the configuration in a temporary file, waits for the line that names the two
 * ports and stores them both in this object and in the driver's globals g_fotricRestPort and
 * g_fotricStreamPort. What the child prints afterwards gathers in m_output, where requests() looks
 * for its request lines. The port members outlive kill(), so a test can hand them back to start()
 * to return on the same ports.
 */
#pragma once
// The camera stand-in (tools/fotric-standin.py) on 127.0.0.1 with ports
// it picks itself; the test points the driver's ports at it.

#include "camera/fotricrest.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <QtTest>

class FotricStandIn
{
public:
    ~FotricStandIn() { stop(); }

    // Starts with the configuration (JSON object text); fixed ports when
    // given (a restart on the same ports).
    bool start(const QByteArray &config = "{}", int restPort = 0, int streamPort = 0)
    {
        m_config.reset(new QTemporaryFile);
        if (!m_config->open())
            return false;
        m_config->write(config);
        // The child opens the file by name, so the bytes must have left this process's buffer
        // before it starts.
        m_config->flush();
        m_output.clear();
        m_process.reset(new QProcess);
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        const QString script = qEnvironmentVariable("RUVO_SOURCE_DIR") + QStringLiteral("/tools/fotric-standin.py");
        m_process->start(QStringLiteral("/usr/bin/python3"),
                         {script, QStringLiteral("--config"), m_config->fileName(), QStringLiteral("--rest-port"),
                          QString::number(restPort), QStringLiteral("--stream-port"), QString::number(streamPort)});
        if (!m_process->waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            // No event loop runs here, so this wait is what lets QProcess take in output. The text
            // is appended because the line may arrive in pieces.
            m_process->waitForReadyRead(200);
            m_output += m_process->readAllStandardOutput();
            const int end = m_output.indexOf('\n');
            if (end > 0 && m_output.startsWith("ports ")) {
                // "ports 8080 8081" gives 8080 and 8081; a missing word reads as 0, and start()
                // then returns false.
                const QList<QByteArray> w = m_output.left(end).split(' ');
                restPortNumber = w.value(1).toInt();
                streamPortNumber = w.value(2).toInt();
                g_fotricRestPort = uint16_t(restPortNumber);
                g_fotricStreamPort = uint16_t(streamPortNumber);
                // Request lines may have arrived in the same read, so the rest is kept.
                m_output = m_output.mid(end + 1);
                return restPortNumber > 0 && streamPortNumber > 0;
            }
            if (m_process->state() == QProcess::NotRunning)
                break;
        }
        qWarning() << "stand-in did not start:" << m_process->readAllStandardError();
        return false;
    }

    // Ends the process at once, as a camera losing power would.
    void kill()
    {
        if (!m_process)
            return;
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    void stop() { kill(); m_process.reset(); }

    // Request lines "METHOD PATH BODYLENGTH" seen so far (after settling).
    QStringList requests(int settleMs = 100)
    {
        if (m_process) {
            QTest::qWait(settleMs);
            m_output += m_process->readAllStandardOutput();
        }
        QStringList out;
        for (const QByteArray &line : m_output.split('\n'))
            if (line.startsWith("REQ "))
                out << QString::fromUtf8(line.mid(4));
        return out;
    }
    void clearRequests()
    {
        // Collects the lines still under way first, or they would turn up in the next requests().
        requests(100);
        m_output.clear();
    }

    int restPortNumber = 0;
    int streamPortNumber = 0;

private:
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryFile> m_config;
    QByteArray m_output;
};

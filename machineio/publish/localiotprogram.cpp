/*
 * Finds, launches and ends one external program through system commands, remembering the process
 * id of the latest successful start(). stop() acts on that id alone, after startedProcess() has
 * checked it against a fresh process list. The mutex guards just the id and is not held while a
 * command runs.
 */
#include "machineio/publish/localiotprogram.h"

#include "app/commandrunner.h"
#include "app/platform.h"
#include "app/sitesettings.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace LocalIotProgram {

namespace {

QMutex g_startedMutex;
qint64 g_startedPid = 0;  // guarded by g_startedMutex

// Clears the id only if it is still the one the caller dealt with. If stop() waits on process 100
// while start() stores 200, forgetting 100 leaves 200 in place.
void forgetStarted(qint64 pid)
{
    QMutexLocker lock(&g_startedMutex);
    if (g_startedPid == pid)
        g_startedPid = 0;
}

// A process id may be reused once its process ended: only a process that
// still runs the program's file is the one that was started.
bool stillRuns(qint64 pid)
{
    return runningProcesses().contains(pid);
}

void signalProcess(qint64 pid, bool force)
{
#ifdef Q_OS_WIN
    QStringList arguments{QStringLiteral("/PID"), QString::number(pid)};
    if (force)
        arguments << QStringLiteral("/F");
    runSystemCommand(QStringLiteral("taskkill"), arguments, 30000);
#else
    runSystemCommand(QStringLiteral("kill"), {force ? QStringLiteral("-KILL") : QStringLiteral("-TERM"), QString::number(pid)},
                     30000);
#endif
}

// Resolves symbolic links so that two spellings of one file compare equal. canonicalFilePath() is
// empty for a file that does not exist; the cleaned path then stands in.
QString sameFile(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

// Worked out anew on each call. The setting and the working directory must stay the same between
// start() and stop(), or the started process no longer matches and counts as ended.
QString executablePath()
{
    const QString configured = SiteSettings::instance().stringValue(
        QStringLiteral("iotProgram"),
        Platform::executableName(QStringLiteral("ruvonet/zuvraiot_publish/zuvraiot_publish.exe")));
    return QDir::cleanPath(QDir::current().absoluteFilePath(configured));
}

QString workingDirectory()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString imageName()
{
    return QFileInfo(executablePath()).fileName();
}

QList<qint64> runningProcesses()
{
    QList<qint64> ids;
#ifdef Q_OS_WIN
    // tasklist shows image names only; the name stands for the path here.
    const CommandResult r = runSystemCommand(
        QStringLiteral("tasklist"),
        {QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq %1").arg(imageName()),
         QStringLiteral("/FO"), QStringLiteral("CSV"), QStringLiteral("/NH")},
        30000);
    for (const QByteArray &line : r.output.split('\n')) {
        const QList<QByteArray> cells = line.trimmed().split(',');
        // Blank lines and plain notices have no second cell; a data row such as "a.exe","120"
        // gives the name and the id.
        if (cells.size() < 2)
            continue;
        QByteArray name = cells.at(0), pid = cells.at(1);
        name.replace('"', ""); pid.replace('"', "");
        bool ok = false;
        const qint64 id = pid.toLongLong(&ok);
        if (ok && QString::fromLocal8Bit(name).compare(imageName(), Qt::CaseInsensitive) == 0)
            ids << id;
    }
#else
    // One line per process: the id, then the path of its executable.
    const CommandResult r = runSystemCommand(
        QStringLiteral("ps"), {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pid=,exe=")},
        30000);
    const QString target = sameFile(executablePath());
    for (const QByteArray &raw : r.output.split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        // Trimming has removed the padding before the id, so the first space ends it. "812 /opt/my
        // app/run" splits into 812 and a path that keeps its own space.
        const int space = line.indexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        bool ok = false;
        const qint64 id = line.left(space).toLongLong(&ok);
        const QString exe = line.mid(space + 1).trimmed();
        // The leading slash is required because a relative name or a placeholder would otherwise
        // be resolved against the monitor's own working directory.
        if (ok && id > 0 && exe.startsWith(QLatin1Char('/')) && sameFile(exe) == target)
            ids << id;
    }
#endif
    return ids;
}

bool start()
{
    qint64 pid = 0;
    const bool started = CommandRunner::instance()->startDetached(executablePath(), QStringList(),
                                                                  workingDirectory(), &pid);
    // A failed start leaves an earlier id in place; a successful one replaces it.
    if (started && pid > 0) {
        QMutexLocker lock(&g_startedMutex);
        g_startedPid = pid;
    }
    return started;
}

qint64 startedProcess()
{
    qint64 pid = 0;
    {
        // The id is copied and the lock released before the process list is read. forgetStarted()
        // takes the same non-recursive mutex, so calling it with the lock held would deadlock.
        QMutexLocker lock(&g_startedMutex);
        pid = g_startedPid;
    }
    if (pid > 0 && !stillRuns(pid)) {
        forgetStarted(pid);
        return 0;
    }
    return pid;
}

void stop(int graceMs)
{
    const qint64 pid = startedProcess();
    if (pid <= 0) {
        qInfo().noquote() << imageName() << "was not started by the monitor: left running";
        return;
    }
    signalProcess(pid, false);
    QElapsedTimer waited;
    waited.start();
    // Each pass lists the processes and then sleeps, so the wait can run past graceMs by one
    // listing and 100 ms. With graceMs 0 the loop is skipped and the forced signal follows at
    // once.
    while (waited.elapsed() < graceMs) {
        if (!stillRuns(pid)) {
            forgetStarted(pid);
            qInfo().noquote() << imageName() << "process" << pid << "ended";
            return;
        }
        QThread::msleep(100);
    }
    qWarning().noquote() << imageName() << "process" << pid << "still runs" << graceMs << "ms after SIGTERM: killed";
    signalProcess(pid, true);
    forgetStarted(pid);
}

} // namespace LocalIotProgram

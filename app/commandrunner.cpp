/*
 * Carries out operating-system requests, or only logs them while liveSystemCommands is off.
 * Callers reach it through instance() or runSystemCommand, and each of the three actions asks
 * live() first, so the switch takes effect on the next request. A dry run reports success, which
 * lets the calling code follow its normal path.
 */
#include "app/commandrunner.h"

#include "app/sitesettings.h"

#include <QDebug>
#include <QFile>
#include <QProcess>

namespace {
CommandRunner *g_runner = nullptr;
CommandRunner g_defaultRunner;
} // namespace

CommandRunner *CommandRunner::instance()
{
    // With no runner set, the static default answers, so callers get a usable pointer.
    return g_runner ? g_runner : &g_defaultRunner;
}

void CommandRunner::setInstance(CommandRunner *runner)
{
    g_runner = runner;
}

QString CommandRunner::describe(const QString &program, const QStringList &arguments)
{
    QStringList parts{program};
    // For the log only: the argument "a b" is shown in quotes, and an empty one as "", so that it
    // stays visible.
    for (const QString &a : arguments)
        parts << (a.contains(QLatin1Char(' ')) || a.isEmpty() ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

bool CommandRunner::live() const
{
    return SiteSettings::instance().liveSystemCommands();
}

CommandResult CommandRunner::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    CommandResult result;
    if (!live()) {
        qInfo().noquote() << "would run:" << describe(program, arguments);
        // exitCode is already 0, so ok() holds for a dry run.
        result.started = true;
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This wait of up to 5 s comes on top of timeoutMs; on failure started stays false.
    if (!process.waitForStarted(5000)) {
        qWarning().noquote() << "command did not start:" << describe(program, arguments)
                             << process.errorString();
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(timeoutMs)) {
        qWarning().noquote() << "command timed out:" << describe(program, arguments);
        // The short wait after the kill lets the process be reaped; what it printed until then is
        // still returned.
        process.kill();
        process.waitForFinished(1000);
        result.exitCode = -1;
    } else {
        // A crashed program has no meaningful exit code, so it gets -1, as a timeout does.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    result.output = process.readAll();
    return result;
}

bool CommandRunner::startDetached(const QString &program, const QStringList &arguments,
                                  const QString &workingDirectory, qint64 *pid)
{
    // Cleared first, so a dry run leaves 0.
    if (pid)
        *pid = 0;
    if (!live()) {
        qInfo().noquote() << "would start:" << describe(program, arguments);
        return true;
    }
    return QProcess::startDetached(program, arguments, workingDirectory, pid);
}

bool CommandRunner::writeSystemFile(const QString &path, const QByteArray &data)
{
    if (!live()) {
        qInfo().noquote() << "would write:" << path << data.trimmed();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "cannot write" << path << file.errorString();
        return false;
    }
    return file.write(data) == data.size();
}

CommandResult runSystemCommand(const QString &program, const QStringList &arguments, int timeoutMs)
{
    return CommandRunner::instance()->run(program, arguments, timeoutMs);
}

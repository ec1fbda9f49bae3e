#pragma once
// The one place through which the program asks the operating system to act
// (reboot, clock, mount, backlight, external tools). Nothing runs unless the
// site setting liveSystemCommands is on; otherwise the request is logged and
// reported as done. Arguments are always passed separately, never through a
// shell string. Tests install a recording runner in its place.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CommandResult {
    bool started = false;   // the program ran (or would have run)
    int exitCode = 0;
    QByteArray output;      // standard output and error, merged
    bool ok() const { return started && exitCode == 0; }
};

class CommandRunner
{
public:
    virtual ~CommandRunner() = default;

    // Runs the program and waits up to timeoutMs (-1: no limit).
    virtual CommandResult run(const QString &program, const QStringList &arguments,
                              int timeoutMs = 30000);

    // Starts the program without waiting, in workingDirectory when given;
    // its process id goes to pid when asked (0 when nothing was started).
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory = QString(), qint64 *pid = nullptr);

    // Writes a system control file (backlight and the like).
    virtual bool writeSystemFile(const QString &path, const QByteArray &data);

    // The runner in use; the default one on first call.
    static CommandRunner *instance();
    // Replaces the runner (not owned). nullptr restores the default.
    static void setInstance(CommandRunner *runner);

    static QString describe(const QString &program, const QStringList &arguments);

protected:
    bool live() const;
};

// Shorthand for CommandRunner::instance()->run(...).
CommandResult runSystemCommand(const QString &program, const QStringList &arguments,
                               int timeoutMs = 30000);

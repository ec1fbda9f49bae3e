#pragma once
// The local IoT program beside the monitor: where it is, whether it runs,
// starting and stopping it. Every request goes through the command runner.
// Stopping ends only the process the monitor itself started, by its id,
// never another one that runs the same file or bears its name.

#include <QList>
#include <QString>

namespace LocalIotProgram {

// Absolute path of the executable: the site setting iotProgram, relative to
// the program folder (the working directory) unless absolute.
QString executablePath();
// Its folder, the program's working directory.
QString workingDirectory();
// The executable's file name as the process list shows it.
QString imageName();

// Ids of the running processes whose executable is executablePath().
QList<qint64> runningProcesses();

// Starts the program detached, without arguments, in its own folder, and
// keeps its process id for stop().
bool start();

// The id of the process start() started, while it runs; 0 otherwise.
qint64 startedProcess();

// How long the program may take to end by itself after SIGTERM.
constexpr int kStopGraceMs = 3000;

// Ends the process start() started: SIGTERM first, SIGKILL when it still
// runs after graceMs. Waits; not for the GUI thread. Nothing happens when
// the monitor started none (or it has ended): a program started by anyone
// else is left running.
void stop(int graceMs = kStopGraceMs);

} // namespace LocalIotProgram

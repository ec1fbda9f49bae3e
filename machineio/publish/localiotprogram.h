#pragma once
// The local IoT program beside the monitor: where it is, whether it runs,
// starting and stopping it. Every request goes through the command runner.
// Stopping ends only processes whose executable is the program's own file,
// never every process that happens to bear its name.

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

// Starts the program detached, without arguments, in its own folder.
bool start();

// Ends the given processes (as found by runningProcesses()).
void stop(const QList<qint64> &processes);

} // namespace LocalIotProgram

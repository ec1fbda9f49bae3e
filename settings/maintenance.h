#pragma once
// The file and system steps of the maintenance actions, without widgets:
// flushing and reopening the databases, the restarts, the clock, the USB
// export and the placing of update and factory packages. Every operating-
// system request goes through the command runner.

#include <QDateTime>
#include <QString>

#include <functional>

class SettingsHost;

namespace Maintenance {

// Closes PARAM.db and the operator record (the main window's flush when
// there is one).
void flushDatabases(SettingsHost *host);
// Opens PARAM.db again after a flush whose restart did not happen.
void reopenDatabases();

// "reboot"; on a failed request the databases are opened again, so the
// running program keeps saving. Whether the request was taken.
bool rebootComputer();
// Starts the program's own executable again (detached, no arguments) and
// tells the event loop to quit (through quitForRestart).
void restartProgram();
// What ends the running instance for a restart; QCoreApplication::quit
// unless a test replaces it (a quit outside the main loop would end every
// later modal box at once).
extern std::function<void()> quitForRestart;

// "date -s <yyyy-MM-dd hh:mm:ss>", then "hwclock --systohc". Refuses an
// invalid date-time without asking anything.
bool setSystemClock(const QDateTime &when);

// The name an update package is placed under, from the picked file's name:
// "newupdate.tar.gz", "newupdate.tar.xz", "newupdate.rar" (case-sensitive,
// anywhere in the name); empty for any other name.
QString updateTargetName(const QString &pickedPath);

// Checks the package's signature "<package>.sig" and copies it over
// workDir/<target>. False (and no file changed) when the name is not a
// package, the signature does not verify or the copy fails.
bool placeUpdatePackage(const QString &pickedPath, const QString &workDir, QString *error);

// Copies defaultGroup/20clearsh.tar.gz to programFolder/newupdate.tar.gz,
// leaving an existing file of that name in place.
bool placeFactoryPackage(const QString &defaultGroup, const QString &programFolder, QString *error);

// Copies programDir into driveRoot/stamp/<its name>, checks that every
// file arrived whole (same sizes), and only then empties the raw-frame
// folders programDir/originalimage/cammer<i><j>.
bool exportToDrive(const QString &programDir, const QString &driveRoot, const QString &stamp, int cameras,
                   int detectGroups, QString *error);

} // namespace Maintenance

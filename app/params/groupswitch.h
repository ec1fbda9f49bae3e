#pragma once
// Putting a parameter group in force: PARAM.db, the camera folders and
// sysadd.txt change together, so that a kill at any instant leaves either
// the old group in all of them or the new one. The group is first copied
// whole into a staging folder beside PARAM.db; renaming its PARAM.db over
// the working one is the moment the new group takes over, and the start-up
// repair finishes (or undoes) whatever a kill interrupted.

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

namespace GroupSwitch {

// Sub-folders of groupDir sorted by name: a group's index is its position.
QStringList groupList(const QDir &groupDir);

// Copies the file from to to, replacing a file or folder there, and flushes
// it to the disk.
bool copyFileSynced(const QString &from, const QString &to, QString *error);

// Copies the folder from into to (created), every file and sub-folder, each
// file flushed to the disk; links are not followed.
bool copyTreeSynced(const QString &from, const QString &to, QString *error);

// Puts the group in groupFolder in force in workDir under index: its
// PARAM.db and everything else in it; the folders named in replacedFolders
// (camera folders) that the group lacks are removed.
// flush runs once the new files are staged, before the first working file
// changes (it closes PARAM.db). False, with error set, when nothing changed;
// true once the new PARAM.db is in place, even when a later step failed,
// which the next start then completes.
bool install(const QDir &workDir, const QString &groupFolder, int index, const QStringList &replacedFolders,
             const std::function<void()> &flush, QString *error);

// At start, before PARAM.db is opened: undoes a switch a kill interrupted
// before the new PARAM.db was in place, completes one interrupted after it,
// then makes sysadd.txt name the group whose PARAM.db is in force when it
// names another one. The group in force is recognised by its PARAM.db
// being byte for byte the working one (a switch puts an exact copy in
// place; any later save of the parameters changes the file).
void repairAtStart(const QDir &workDir, const QDir &groupDir);

} // namespace GroupSwitch

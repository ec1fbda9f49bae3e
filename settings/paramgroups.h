#pragma once
// Parameter groups: named copies of PARAM.db and the per-camera, per-group
// template folders, kept as sub-folders of ./paraGroup. Plain file work with
// Qt (no shell); the widgets ask the questions.

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

namespace ParamGroups {

constexpr int kMaxNameLength = 64;

// "paraGroup" and its factory group.
QString groupsFolder();
QString defaultGroupName();

// A name that is one plain folder name: not empty, no "/", "\", "..",
// no leading ".", no control characters, at most kMaxNameLength.
bool isValidGroupName(const QString &name);

// Sub-folders of groupDir, sorted by name (hidden ones, such as a backup
// under way, are left out).
QStringList groupNames(const QDir &groupDir);

// Absolute path of the group's folder; empty when the name is not valid or
// the path would leave groupDir.
QString groupPath(const QDir &groupDir, const QString &name);

// "cammer<camera><group>" for camera 1..cameras and group 1..groups.
QStringList cameraFolderNames(int cameras, int detectGroups);

// Copies the folder from into to (created), every file and sub-folder,
// replacing files of the same name.
bool copyTree(const QString &from, const QString &to, QString *error);

// Copies the camera folders and PARAM.db of workDir into the group folder,
// replacing a group of that name only once the new copy is whole. Refuses
// "default" and invalid names.
bool backupGroup(const QDir &workDir, const QDir &groupDir, const QString &name, int cameras,
                 int detectGroups, QString *error);

// Replaces the camera folders of workDir with everything in the group
// folder (PARAM.db included) and writes the group's index to sysadd.txt, so
// that a kill at any point leaves the old group or the new one in force.
// Refuses a group without PARAM.db; flush runs after the checks and before
// the first working file changes.
bool restoreGroup(const QDir &workDir, const QDir &groupDir, const QString &name, int cameras,
                  int detectGroups, const std::function<void()> &flush, QString *error);

// Removes the group's folder; refuses "default" and invalid names.
bool deleteGroup(const QDir &groupDir, const QString &name, QString *error);

// The selected group's index after the group at deleted left the list:
// the same group, or defaultIndex (in the new list) when it was the one
// deleted.
int indexAfterDelete(int selected, int deleted, int defaultIndex);

} // namespace ParamGroups

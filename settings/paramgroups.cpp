/*
 * Keeps named copies of the working parameters on disk: a backup builds a folder from PARAM.db and
 * the camera folders, a restore hands such a folder to GroupSwitch for installation, and a delete
 * removes it. Backup, restore and delete turn the name into a path through groupPath first, so a
 * refused name comes back as an empty path before a file is touched. Failures travel as a false
 * result plus a text from setError or GroupSwitch. Backup and delete also refuse the factory
 * group, while restore accepts it.
 */
#include "settings/paramgroups.h"

#include "app/params/groupswitch.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ParamGroups {

QString groupsFolder()
{
    return QStringLiteral("paraGroup");
}

QString defaultGroupName()
{
    return QStringLiteral("default");
}

bool isValidGroupName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    // The leading dot is reserved for unfinished backups, which are built under "." + name +
    // ".part". Two dots in a row are refused anywhere, so "a..b" fails although it could not climb
    // out of the folder.
    if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QStringList groupNames(const QDir &groupDir)
{
    return GroupSwitch::groupList(groupDir);
}

QString groupPath(const QDir &groupDir, const QString &name)
{
    if (!isValidGroupName(name))
        return QString();
    const QString root = QDir::cleanPath(groupDir.absolutePath());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    // Second guard after the name check: with root "/w/paraGroup", the name "line1" gives
    // "/w/paraGroup/line1" and passes, whereas a cleaned path that equals the root, leaves it or
    // lies deeper than one level yields an empty string.
    if (!path.startsWith(root + QLatin1Char('/')) || path.mid(root.size() + 1).contains(QLatin1Char('/')))
        return QString();
    return path;
}

QStringList cameraFolderNames(int cameras, int detectGroups)
{
    QStringList names;
    // The group runs fastest: 2 cameras and 2 groups give cammer11, cammer12, cammer21, cammer22.
    for (int i = 1; i <= cameras; ++i)
        for (int j = 1; j <= detectGroups; ++j)
            names << QStringLiteral("cammer%1%2").arg(i).arg(j);
    return names;
}

namespace {

void setError(QString *error, const QString &text)
{
    // The log line is written even when the caller passes no error string.
    qWarning().noquote() << "parameter group:" << text;
    if (error)
        *error = text;
}

} // namespace

bool copyTree(const QString &from, const QString &to, QString *error)
{
    return GroupSwitch::copyTreeSynced(from, to, error);
}

bool backupGroup(const QDir &workDir, const QDir &groupDir, const QString &name, int cameras,
                 int detectGroups, QString *error)
{
    const QString path = groupPath(groupDir, name);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("the name \"%1\" is not a plain folder name").arg(name));
        return false;
    }
    if (name == defaultGroupName()) {
        setError(error, QStringLiteral("the factory group cannot be overwritten"));
        return false;
    }
    if (!QFileInfo(workDir.filePath(QStringLiteral("PARAM.db"))).isFile()) {
        setError(error, QStringLiteral("there is no PARAM.db to back up"));
        return false;
    }
    // Built beside the group under a hidden name; an old group of the same
    // name is replaced only by a whole copy.
    const QString part = groupDir.absoluteFilePath(QStringLiteral(".") + name + QStringLiteral(".part"));
    // Clears what an interrupted backup of the same name may have left, so stale files cannot mix
    // into the new copy.
    QDir(part).removeRecursively();
    bool ok = QDir().mkpath(part);
    if (!ok)
        setError(error, QStringLiteral("cannot create %1").arg(part));
    for (const QString &folder : cameraFolderNames(cameras, detectGroups)) {
        if (!ok)
            break;
        const QString from = workDir.absoluteFilePath(folder);
        // A camera folder that was never written has nothing to keep.
        ok = !QFileInfo(from).isDir() || copyTree(from, part + QLatin1Char('/') + folder, error);
    }
    if (ok)
        ok = GroupSwitch::copyFileSynced(workDir.absoluteFilePath(QStringLiteral("PARAM.db")),
                                         part + QStringLiteral("/PARAM.db"), error);
    // The old group goes only after the camera folders and PARAM.db have been copied, and it has
    // to go before the rename, because QDir::rename does not replace an existing folder.
    if (ok && QFileInfo::exists(path) && !QDir(path).removeRecursively()) {
        setError(error, QStringLiteral("cannot remove the old group %1").arg(path));
        ok = false;
    }
    if (ok && !QDir().rename(part, path)) {
        setError(error, QStringLiteral("cannot rename %1 to %2").arg(part, path));
        ok = false;
    }
    // After a failure at any step the hidden folder is dropped, so a failed copy does not stay
    // behind under its ".part" name.
    if (!ok)
        QDir(part).removeRecursively();
    return ok;
}

bool restoreGroup(const QDir &workDir, const QDir &groupDir, const QString &name, int cameras,
                  int detectGroups, const std::function<void()> &flush, QString *error)
{
    const QString path = groupPath(groupDir, name);
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        setError(error, QStringLiteral("there is no group \"%1\"").arg(name));
        return false;
    }
    if (!QFileInfo(path + QStringLiteral("/PARAM.db")).isFile()) {
        setError(error, QStringLiteral("the group \"%1\" holds no PARAM.db").arg(name));
        return false;
    }
    // The group's index is its place in the list; sysadd.txt changes with
    // the files, never apart from them.
    const int index = groupNames(groupDir).indexOf(name);
    return GroupSwitch::install(workDir, path, index, cameraFolderNames(cameras, detectGroups), flush, error);
}

bool deleteGroup(const QDir &groupDir, const QString &name, QString *error)
{
    const QString path = groupPath(groupDir, name);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("the name \"%1\" is not a plain folder name").arg(name));
        return false;
    }
    if (name == defaultGroupName()) {
        setError(error, QStringLiteral("the factory group cannot be deleted"));
        return false;
    }
    if (!QFileInfo(path).isDir()) {
        setError(error, QStringLiteral("there is no group \"%1\"").arg(name));
        return false;
    }
    // removeRecursively carries on past an entry it cannot delete, so a false result can leave the
    // group partly removed.
    if (!QDir(path).removeRecursively()) {
        setError(error, QStringLiteral("cannot remove %1 whole").arg(path));
        return false;
    }
    return true;
}

int indexAfterDelete(int selected, int deleted, int defaultIndex)
{
    // Groups behind the deleted one move up by one: selected 3 with 1 deleted gives 2, selected 1
    // with 3 deleted stays 1. If the selected group itself went and the list has no default (-1),
    // the result is 0.
    if (selected == deleted)
        return qMax(0, defaultIndex);
    return selected > deleted ? selected - 1 : selected;
}

} // namespace ParamGroups

/*
 * Carries out the maintenance actions: closing and reopening the databases, rebooting or
 * restarting, setting the clock, placing packages and exporting the program folder to a drive. The
 * package and export functions return false on failure and pass a text through an optional error
 * pointer, which setError also logs. The databases are meant to be flushed before a reboot
 * request, and rebootComputer opens them again itself when the request is refused. Placing an
 * update and exporting both check their copy before they delete anything it replaces or makes
 * redundant.
 */
#include "settings/maintenance.h"

#include "app/commandrunner.h"
#include "app/params/parametermanager.h"
#include "mainwindow/settingshost.h"
#include "settings/packagesignature.h"
#include "settings/paramgroups.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace Maintenance {

namespace {

constexpr char kParamConnection[] = "dbIn";

void setError(QString *error, const QString &text)
{
    qWarning().noquote() << "maintenance:" << text;
    if (error)
        *error = text;
}

} // namespace

void flushDatabases(SettingsHost *host)
{
    // With a host, its flush does the whole job; without one, only the parameter database is
    // closed here.
    if (host) {
        host->FLushAll();
        return;
    }
    ParameterManager::instance()->closeParamDb();
}

void reopenDatabases()
{
    // Passing false keeps Qt from opening the connection by itself, so a failed open is noticed
    // and logged below. An invalid result means no connection is registered under this name, and
    // there is nothing to reopen.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kParamConnection), false);
    if (!db.isValid())
        return;
    if (!db.isOpen() && !db.open()) {
        qCritical() << "cannot open PARAM.db again";
        return;
    }
    // A query made before the close cannot be relied on after it, so the manager gets a fresh one
    // on the open connection.
    ParameterManager::instance()->paramQuery = QSqlQuery(db);
    // The operator record opens itself on its next entry.
}

bool rebootComputer()
{
    if (runSystemCommand(QStringLiteral("reboot"), {}).ok())
        return true;
    qCritical() << "reboot was refused; the monitor keeps running";
    reopenDatabases();
    return false;
}

std::function<void()> quitForRestart = [] { QCoreApplication::quit(); };

void restartProgram()
{
    // The new instance is started while this one still runs. The default quit only asks the event
    // loop to end, so control returns to the caller first.
    CommandRunner::instance()->startDetached(QCoreApplication::applicationFilePath(), {});
    if (quitForRestart)
        quitForRestart();
}

bool setSystemClock(const QDateTime &when)
{
    if (!when.isValid()) {
        qWarning() << "clock: no valid date and time chosen; the clock is left as it is";
        return false;
    }
    const QString text = when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const bool set = runSystemCommand(QStringLiteral("date"), {QStringLiteral("-s"), text}, 3000).ok();
    // The date command changes only the running system's time; this copies it to the hardware
    // clock, which keeps it across a power-off. It runs even if date failed, and success needs
    // both.
    const bool stored = runSystemCommand(QStringLiteral("hwclock"), {QStringLiteral("--systohc")}, 3000).ok();
    if (!set || !stored)
        qWarning() << "clock: setting" << text << "failed";
    return set && stored;
}

QString updateTargetName(const QString &pickedPath)
{
    const QStringList parts = pickedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    const QString &name = parts.last();
    // The first match wins and the rest of the name is dropped: /media/usb/v2.tar.gz gives
    // newupdate.tar.gz, while v2.TAR.GZ gives an empty name.
    if (name.contains(QLatin1String(".tar.gz")))
        return QStringLiteral("newupdate.tar.gz");
    if (name.contains(QLatin1String(".tar.xz")))
        return QStringLiteral("newupdate.tar.xz");
    if (name.contains(QLatin1String(".rar")))
        return QStringLiteral("newupdate.rar");
    return QString();
}

bool placeUpdatePackage(const QString &pickedPath, const QString &workDir, QString *error)
{
    const QString target = updateTargetName(pickedPath);
    if (target.isEmpty()) {
        setError(error, QStringLiteral("%1 is no update package").arg(pickedPath));
        return false;
    }
    QString why;
    if (!verifyPackageFile(pickedPath, &why)) {
        setError(error, QStringLiteral("%1 not placed: %2").arg(pickedPath, why));
        return false;
    }
    // Copied beside the target first: a failed copy leaves the old package.
    const QString targetPath = QDir(workDir).absoluteFilePath(target);
    const QString part = targetPath + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left by an interrupted run would block this
    // one.
    QFile::remove(part);
    QFile source(pickedPath);
    if (!source.copy(part)) {
        setError(error, QStringLiteral("cannot copy %1: %2").arg(pickedPath, source.errorString()));
        return false;
    }
    // Evaluated from left to right: the sizes are compared before the old package is removed, and
    // the removal precedes the rename because QFile::rename does not replace an existing file.
    if (QFileInfo(part).size() != QFileInfo(pickedPath).size() || (QFile::exists(targetPath) && !QFile::remove(targetPath))
        || !QFile::rename(part, targetPath)) {
        QFile::remove(part);
        setError(error, QStringLiteral("cannot place %1").arg(targetPath));
        return false;
    }
    qInfo().noquote() << "update package placed:" << pickedPath << "->" << targetPath;
    return true;
}

bool placeFactoryPackage(const QString &defaultGroup, const QString &programFolder, QString *error)
{
    const QString from = QDir(defaultGroup).absoluteFilePath(QStringLiteral("20clearsh.tar.gz"));
    const QString to = QDir(programFolder).absoluteFilePath(QStringLiteral("newupdate.tar.gz"));
    // The factory package takes the same name as a .tar.gz update, so an update still waiting
    // there blocks it.
    if (QFileInfo::exists(to)) {
        setError(error, QStringLiteral("%1 is already waiting; left in place").arg(to));
        return false;
    }
    QFile source(from);
    if (!source.copy(to)) {
        setError(error, QStringLiteral("cannot copy %1 to %2: %3").arg(from, to, source.errorString()));
        return false;
    }
    return true;
}

namespace {

// Relative path -> size of every file under root.
QMap<QString, qint64> fileSizes(const QString &root)
{
    QMap<QString, qint64> sizes;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isSymLink())
            continue;
        // Keys are relative so that two trees can be compared: a/b.bmp under the program folder
        // and under the drive's copy share one key.
        sizes.insert(base.relativeFilePath(it.filePath()), it.fileInfo().size());
    }
    return sizes;
}

} // namespace

bool exportToDrive(const QString &programDir, const QString &driveRoot, const QString &stamp, int cameras,
                   int detectGroups, QString *error)
{
    const QDir program(programDir);
    const QString target = QDir(driveRoot).absoluteFilePath(stamp) + QLatin1Char('/') + program.dirName();
    if (!ParamGroups::copyTree(program.absolutePath(), target, error))
        return false;
    const QMap<QString, qint64> sent = fileSizes(program.absolutePath());
    const QMap<QString, qint64> arrived = fileSizes(target);
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        // A missing file yields -1, which no real size equals, so even a lost empty file (0 bytes)
        // is noticed.
        if (arrived.value(it.key(), -1) != it.value()) {
            setError(error, QStringLiteral("%1 did not arrive whole on the drive").arg(it.key()));
            return false;
        }
    }
    // Only now that they are on the drive: the saved raw frames.
    for (const QString &folder : ParamGroups::cameraFolderNames(cameras, detectGroups)) {
        QDir frames(program.absoluteFilePath(QStringLiteral("originalimage/") + folder));
        if (!frames.exists())
            continue;
        const QFileInfoList entries = frames.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            // A link to a folder is removed as a link; only real folders are emptied recursively,
            // so the files behind a link stay.
            const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                                     : QFile::remove(entry.absoluteFilePath());
            // Only a warning: the copy has already been checked, so a frame that cannot be deleted
            // does not make the export fail.
            if (!removed)
                qWarning().noquote() << "export: cannot empty" << entry.absoluteFilePath();
        }
    }
    return true;
}

} // namespace Maintenance

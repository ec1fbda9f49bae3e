/*
 * Puts a parameter group into the working folder so that a cut-off switch can be undone or
 * finished from what is left on the disk. install copies the group to .groupswitch.part, adds the
 * removal list and the index, renames the folder to .groupswitch and calls finishStaged, which
 * moves the entries out. repairAtStart reads the state back: a .part folder is an incomplete copy,
 * a staging folder still holding PARAM.db means no working file has changed, and one without it
 * has moves left to do. finishStaged serves both callers, so each of its steps must bear
 * repeating.
 */
#include "app/params/groupswitch.h"

#include "app/filesafety.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace GroupSwitch {

namespace {

// Both staging names begin with a dot, and finishStaged skips dotted names in the removal list, so
// a listed name cannot delete the staging folder.
const char kStaging[] = ".groupswitch";
const char kStagingPart[] = ".groupswitch.part";
// These two travel inside the staging folder under names of their own, so that the general move
// leaves them out and finishStaged can handle each at its proper moment.
const char kIndexFile[] = ".groupindex";
const char kRemoveFile[] = ".groupremove";
const char kParamDb[] = "PARAM.db";
const char kGroupIndexFile[] = "sysadd.txt";

// Logs the text in any case; error may be null. A later failure overwrites an earlier text, so the
// caller gets the last one.
void fail(QString *error, const QString &text)
{
    qWarning().noquote() << "parameter group:" << text;
    if (error)
        *error = text;
}

// Flushes a file or a folder (its entries) to the disk.
void syncPath(const QString &path)
{
    // Read-only is enough for fsync and is the only way to open a folder, whose flush makes the
    // renames inside it durable.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renamePath(const QString &from, const QString &to)
{
    // The system call replaces an existing file in one step, where QFile::rename refuses an
    // existing target. It cannot cross file systems, which is why the staging folder lies in the
    // working folder itself.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A folder in the way is removed first; a file is replaced by the rename.
bool replaceEntry(const QString &from, const QString &to, QString *error)
{
    // isDir follows links, so a link to a folder is excluded: removing it recursively would empty
    // the folder it points to.
    const QFileInfo target(to);
    if (target.isDir() && !target.isSymLink() && !QDir(to).removeRecursively()) {
        fail(error, QStringLiteral("cannot remove %1").arg(to));
        return false;
    }
    if (!renamePath(from, to)) {
        fail(error, QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

// The staged group goes in: PARAM.db first (from then on the new group is
// in force), then the other entries, then sysadd.txt. Each step is a
// rename, so running it again after a kill picks up where it stopped.
bool finishStaged(const QDir &workDir, QString *error)
{
    const QString staging = workDir.absoluteFilePath(QLatin1String(kStaging));
    const QString work = workDir.absolutePath();
    const QString stagedDb = staging + QLatin1Char('/') + QLatin1String(kParamDb);
    // On a repeated run the staged PARAM.db is already gone; its absence means this step is done
    // and is no error.
    if (QFileInfo::exists(stagedDb)) {
        if (!renamePath(stagedDb, workDir.absoluteFilePath(QLatin1String(kParamDb)))) {
            fail(error, QStringLiteral("cannot put %1 in place").arg(stagedDb));
            return false;
        }
        // The new PARAM.db must be on the disk before anything of the old group is deleted, or a
        // power cut could keep the deletions and lose the switch.
        syncPath(work);
    }
    // From here on a failure is only remembered, so that the remaining entries are still put in
    // place.
    bool ok = true;
    // Camera folders of the old group that the new one does not have.
    QFile removals(staging + QLatin1Char('/') + QLatin1String(kRemoveFile));
    if (removals.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : removals.readAll().split('\n')) {
            const QString name = QString::fromUtf8(line.trimmed());
            // An empty name, such as the piece after the last line feed, would mean the working
            // folder itself, and a slash or a leading ".." could lead out of it.
            if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
                continue;
            const QString target = workDir.absoluteFilePath(name);
            // A folder removed by an earlier, interrupted run is no longer a folder here and
            // passes without an error.
            if (QFileInfo(target).isDir() && !QDir(target).removeRecursively()) {
                fail(error, QStringLiteral("cannot remove %1").arg(target));
                ok = false;
            }
        }
        removals.close();
    }
    const QFileInfoList entries =
        QDir(staging).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == QLatin1String(kIndexFile) || entry.fileName() == QLatin1String(kRemoveFile))
            continue;
        // The call stands before "&& ok" so that it still runs after an earlier entry has failed.
        ok = replaceEntry(entry.absoluteFilePath(), workDir.absoluteFilePath(entry.fileName()), error) && ok;
    }
    // The staging folder stays and sysadd.txt is not yet touched, so repairAtStart can run the
    // same steps again.
    if (!ok)
        return false;
    syncPath(work);
    const QString index = staging + QLatin1Char('/') + QLatin1String(kIndexFile);
    if (QFileInfo::exists(index)
        && !replaceEntry(index, workDir.absoluteFilePath(QLatin1String(kGroupIndexFile)), error))
        return false;
    syncPath(work);
    // Last of all, after the flush: the folder's presence is the mark that work remains.
    QDir(staging).removeRecursively();
    return true;
}

bool sameBytes(const QString &a, const QString &b)
{
    // Different sizes settle it without reading. An empty read before the end is a read error and
    // counts as a difference; two empty files are equal.
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 16);
        if (x.isEmpty() || x != fb.read(x.size()))
            return false;
    }
    return true;
}

// The index sysadd.txt names, -1 when it names none.
int storedIndex(const QDir &workDir)
{
    QFile file(workDir.absoluteFilePath(QLatin1String(kGroupIndexFile)));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The first word counts: "3 old" gives 3, while "-2", "abc" and an empty file give -1.
    const QString first =
        QString::fromLatin1(file.read(64)).trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    bool ok = false;
    const int index = first.toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

} // namespace

QStringList groupList(const QDir &groupDir)
{
    // The sort order is part of the meaning of an index: with folders a, b and d, adding c moves d
    // from 2 to 3.
    return groupDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool copyFileSynced(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo(to).isDir() && !QDir(to).removeRecursively()) {
        fail(error, QStringLiteral("cannot replace the folder %1").arg(to));
        return false;
    }
    // QFile::copy does not overwrite, so the old file has to go first.
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        fail(error, QStringLiteral("cannot replace %1").arg(to));
        return false;
    }
    QFile file(from);
    if (!file.copy(to)) {
        fail(error, QStringLiteral("cannot copy %1 to %2: %3").arg(from, to, file.errorString()));
        return false;
    }
    syncPath(to);
    return true;
}

bool copyTreeSynced(const QString &from, const QString &to, QString *error)
{
    const QDir source(from);
    if (!source.exists()) {
        fail(error, QStringLiteral("%1 does not exist").arg(from));
        return false;
    }
    // An existing folder is accepted and merged into: files that the source lacks stay there.
    // install therefore clears its target beforehand.
    if (!QDir().mkpath(to)) {
        fail(error, QStringLiteral("cannot create %1").arg(to));
        return false;
    }
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // A link out of the folder is no part of it.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!copyTreeSynced(entry.absoluteFilePath(), target, error))
                return false;
            continue;
        }
        if (!copyFileSynced(entry.absoluteFilePath(), target, error))
            return false;
    }
    // Each file was flushed on its own; this flushes their entries in the folder, and every
    // sub-folder does the same for itself in the recursion.
    syncPath(to);
    return true;
}

bool install(const QDir &workDir, const QString &groupFolder, int index, const QStringList &replacedFolders,
             const std::function<void()> &flush, QString *error)
{
    // Has to be refused here, because finishStaged takes a staging folder without PARAM.db for a
    // switch already made.
    if (!QFileInfo(groupFolder + QLatin1Char('/') + QLatin1String(kParamDb)).isFile()) {
        fail(error, QStringLiteral("%1 holds no PARAM.db").arg(groupFolder));
        return false;
    }
    const QString part = workDir.absoluteFilePath(QLatin1String(kStagingPart));
    const QString staging = workDir.absoluteFilePath(QLatin1String(kStaging));
    // An old .part folder would mix its files into the new copy, and an old staging folder with
    // content would make the rename below fail.
    QDir(part).removeRecursively();
    QDir(staging).removeRecursively();
    bool ok = copyTreeSynced(groupFolder, part, error);
    // A camera folder the group does not hold goes, rather than stay from
    // the old group.
    QByteArray removals;
    // For the folders A and B and a group holding only A, the list is the one line "B".
    for (const QString &folder : replacedFolders)
        if (!QFileInfo::exists(part + QLatin1Char('/') + folder))
            removals += folder.toUtf8() + '\n';
    QString why;
    if (ok && !replaceFileWhole(part + QLatin1Char('/') + QLatin1String(kRemoveFile), removals, -1, &why)) {
        fail(error, QStringLiteral("cannot write the list of folders to remove: ") + why);
        ok = false;
    }
    if (ok && !replaceFileWhole(part + QLatin1Char('/') + QLatin1String(kIndexFile), QByteArray::number(index) + "\n", -1,
                                &why)) {
        fail(error, QStringLiteral("cannot write the group index: ") + why);
        ok = false;
    }
    // One rename turns the finished copy into a valid staging folder, so a kill before it leaves
    // only a .part folder, which repairAtStart discards.
    if (ok && !renamePath(part, staging)) {
        fail(error, QStringLiteral("cannot rename %1").arg(part));
        ok = false;
    }
    if (!ok) {
        QDir(part).removeRecursively();
        return false;
    }
    // The staging folder's name must be on the disk before the first working file changes, or
    // there would be nothing to resume from.
    syncPath(workDir.absolutePath());
    // A connection left open across the rename would go on using the replaced file instead of the
    // new one.
    if (flush)
        flush();
    if (finishStaged(workDir, error))
        return true;
    // Once PARAM.db is in place the switch is made, and the next start
    // completes what is left; before, nothing has changed.
    if (!QFileInfo::exists(staging + QLatin1Char('/') + QLatin1String(kParamDb)))
        return true;
    QDir(staging).removeRecursively();
    return false;
}

void repairAtStart(const QDir &workDir, const QDir &groupDir)
{
    const QString part = workDir.absoluteFilePath(QLatin1String(kStagingPart));
    if (QFileInfo::exists(part)) {
        QDir(part).removeRecursively();
        qWarning() << "a parameter group switch was cut off while it copied the group; the group in force stays";
    }
    const QString staging = workDir.absoluteFilePath(QLatin1String(kStaging));
    if (QFileInfo(staging).isDir()) {
        // A staged PARAM.db that was never moved shows that the old group is still whole, so
        // dropping the folder undoes the switch.
        if (QFileInfo::exists(staging + QLatin1Char('/') + QLatin1String(kParamDb))) {
            QDir(staging).removeRecursively();
            qWarning() << "a parameter group switch was cut off before the new PARAM.db was in place; "
                          "the group in force stays";
        } else {
            QString error;
            if (finishStaged(workDir, &error))
                qWarning() << "a parameter group switch was cut off after the new PARAM.db was in place; "
                              "its remaining files are now in place";
            else
                qCritical().noquote() << "a parameter group switch cut off by a kill cannot be completed:" << error;
        }
    }

    const QString working = workDir.absoluteFilePath(QLatin1String(kParamDb));
    const QStringList groups = groupList(groupDir);
    if (!QFileInfo(working).isFile() || groups.isEmpty())
        return;
    const auto holds = [&](int i) {
        return sameBytes(working, groupDir.absoluteFilePath(groups.at(i)) + QLatin1Char('/') + QLatin1String(kParamDb));
    };
    const int named = storedIndex(workDir);
    // The named group is tried first: when several groups hold identical parameters, the one
    // sysadd.txt names is kept.
    if (named >= 0 && named < groups.size() && holds(named))
        return;
    QList<int> matches;
    for (int i = 0; i < groups.size(); ++i)
        if (i != named && holds(i))
            matches << i;
    // No match: the parameters were changed since the group was put in
    // force, which says nothing about the group. Several: no telling which.
    if (matches.size() != 1)
        return;
    // For example, sysadd.txt names 0 but only group 2 has the same bytes as the working PARAM.db:
    // 2 is written.
    const int index = matches.first();
    const QString namedText =
        named >= 0 && named < groups.size() ? QStringLiteral("%1 (%2)").arg(named).arg(groups.at(named))
                                            : QStringLiteral("no group");
    qWarning().noquote() << QStringLiteral("sysadd.txt names %1, but PARAM.db holds the parameters of group %2 (%3); "
                                           "sysadd.txt now names group %2")
                                .arg(namedText)
                                .arg(index)
                                .arg(groups.at(index));
    writeStateFile(workDir.absoluteFilePath(QLatin1String(kGroupIndexFile)), QByteArray::number(index) + "\n");
}

} // namespace GroupSwitch

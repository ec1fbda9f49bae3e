/*
 * Replaces files through a synced temporary copy and a rename, and checks, archives or moves aside
 * SQLite databases. replaceFileWhole is the base of the writing half: BusyFile admits one thread
 * per target, writeWhole fills the temporary file, and the rename publishes it. On the database
 * side, setAsideBrokenDatabase runs checkDatabaseFile and moves the file only on a Broken verdict.
 * Both that move and the daily archiving end in moveDatabaseFile, which takes the journals along.
 */
#include "app/filesafety.h"

#include "app/messagetable.h"
#include "app/ratelimitedlog.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QWaitCondition>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void reportWriteFailure(const QString &file, const QString &error)
{
    logRateLimited(QtWarningMsg, QStringLiteral("cannot write ") + file,
                   QStringLiteral("cannot write %1 : %2").arg(file, error), QStringLiteral("failed writes of it"));
}

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes data to tmp and checks it reached the disk whole. A full disk shows
// as a failed or short write, a failed fsync, or a file shorter than data.
bool writeWhole(const QByteArray &tmp, const QByteArray &data, mode_t mode, QString *error)
{
    // O_TRUNC clears whatever a killed run left under the temporary name; O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    // The mode of open() is narrowed by the umask; the old file's is kept whole.
    ::fchmod(fd, mode);
    const char *p = data.constData();
    qint64 left = data.size();
    bool ok = true;
    // write() may take only part of the data: if 4096 of 10000 bytes go out, p moves on by 4096
    // and 5904 are left for the next round. Empty data skips the loop and gives an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        // A signal came before any byte was written, so the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes counts as a failure too; going on would loop without progress.
        if (n <= 0) {
            *error = n < 0 ? systemError(errno) : QStringLiteral("nothing written");
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    // Must succeed before the caller renames: otherwise a power cut could leave the final name on
    // contents that had not reached the disk.
    if (ok && ::fsync(fd) != 0) {
        *error = QStringLiteral("fsync: ") + systemError(errno);
        ok = false;
    }
    struct stat st;
    if (ok && ::fstat(fd, &st) != 0) {
        *error = QStringLiteral("fstat: ") + systemError(errno);
        ok = false;
    } else if (ok && st.st_size != data.size()) {
        *error = QStringLiteral("%1 of %2 bytes on disk").arg(qint64(st.st_size)).arg(data.size());
        ok = false;
    }
    // The descriptor is closed on the failure paths as well, but a close error is reported only
    // when no earlier one is, so error keeps the first cause.
    if (::close(fd) != 0 && ok) {
        *error = QStringLiteral("close: ") + systemError(errno);
        ok = false;
    }
    return ok;
}

void syncFolderOf(const QByteArray &path)
{
    // The rename is an entry in the folder, so the folder itself is flushed to make it last
    // through a power cut. This is best effort: the new contents are already in place, and a
    // failure here changes no result.
    const int fd = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Marks a target as being written for the object's lifetime, waiting while
// another thread writes it.
class BusyFile
{
public:
    explicit BusyFile(const QByteArray &target) : m_target(target)
    {
        QMutexLocker lock(&s_mutex);
        // Checked in a loop because one condition serves all targets: a wake-up may be for another
        // file, or another waiter may have taken this one first. The wait releases s_mutex, so
        // other threads can finish.
        while (s_busy.contains(m_target))
            s_done.wait(&s_mutex);
        s_busy.insert(m_target);
    }
    ~BusyFile()
    {
        QMutexLocker lock(&s_mutex);
        s_busy.remove(m_target);
        // Waking a single thread could pick one waiting for a different file and leave the right
        // one asleep.
        s_done.wakeAll();
    }

private:
    QByteArray m_target;
    static QMutex s_mutex;
    static QWaitCondition s_done;
    static QSet<QByteArray> s_busy;
};

QMutex BusyFile::s_mutex;
QWaitCondition BusyFile::s_done;
QSet<QByteArray> BusyFile::s_busy;

} // namespace

bool replaceFileWhole(const QString &path, const QByteArray &data, int mode, QString *error)
{
    // One temporary name per file, so a kill leaves at most one behind; a
    // file in the works keeps other threads off its temporary name, and only
    // off that one (a picture's write does not hold up a state file's).
    const QByteArray target = QFile::encodeName(path);
    const BusyFile busy(target);
    const QByteArray tmp = target + ".tmp";
    // With mode -1 an existing file of 0600 stays 0600, and a file that does not exist yet gets
    // 0644. The mask 07777 drops the file-type bits that st_mode also carries.
    mode_t fileMode = 0644;
    struct stat old;
    if (mode >= 0)
        fileMode = mode_t(mode);
    else if (::stat(target.constData(), &old) == 0)
        fileMode = old.st_mode & 07777;
    // Removing the partial copy also gives its space back when a full disk was the cause.
    if (!writeWhole(tmp, data, fileMode, error)) {
        ::unlink(tmp.constData());
        return false;
    }
    // The temporary file lies in the target's own folder, so the rename replaces the target in one
    // step: a reader sees either the old contents or the new.
    if (::rename(tmp.constData(), target.constData()) != 0) {
        *error = QStringLiteral("rename: ") + systemError(errno);
        ::unlink(tmp.constData());
        return false;
    }
    syncFolderOf(target);
    return true;
}

bool writeStateFile(const QString &path, const QByteArray &data)
{
    QString error;
    if (replaceFileWhole(path, data, -1, &error))
        return true;
    reportWriteFailure(path, error);
    return false;
}

DatabaseFileState checkDatabaseFile(const QString &path, const QString &requiredTable, QString *why)
{
    QFile file(path);
    if (!file.exists())
        return DatabaseFileState::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot be read: ") + file.errorString();
        return DatabaseFileState::Broken;
    }
    // Looked at before SQLite is, because SQLite accepts an empty file as a new database. The
    // header is 16 bytes with its closing zero, hence the explicit length in the comparison.
    const QByteArray magic = file.read(16);
    file.close();
    if (magic != QByteArray("SQLite format 3\0", 16)) {
        *why = magic.isEmpty() ? QStringLiteral("is empty") : QStringLiteral("is not an SQLite database");
        return DatabaseFileState::Broken;
    }

    DatabaseFileState state = DatabaseFileState::Sound;
    // Qt keeps connections in one table by name; a unique name keeps checks running at the same
    // time from replacing each other's.
    const QString connection = QStringLiteral("fileCheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block ends the lives of db and q before removeDatabase, which needs the
        // connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Opened for writing as the program opens it, so that a journal a
        // kill left behind is rolled back rather than taken for damage.
        if (!db.open()) {
            *why = QStringLiteral("does not open: ") + db.lastError().text();
            state = DatabaseFileState::Broken;
        } else {
            QSqlQuery q(db);
            // A sound file gives the single row "ok"; otherwise the rows describe damage, and the
            // first, cut to 200 characters, becomes the reason.
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
                *why = QStringLiteral("cannot be checked: ") + q.lastError().text();
                state = DatabaseFileState::Broken;
            } else if (q.value(0).toString() != QLatin1String("ok")) {
                *why = QStringLiteral("fails the integrity check: ") + q.value(0).toString().left(200);
                state = DatabaseFileState::Broken;
            } else if (!requiredTable.isEmpty()) {
                q.finish();
                q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
                q.addBindValue(requiredTable);
                if (!q.exec() || !q.next() || q.value(0).toInt() != 1) {
                    *why = QStringLiteral("has no table ") + requiredTable;
                    state = DatabaseFileState::Broken;
                }
            }
            // An unfinished statement would keep the database from closing fully.
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return state;
}

bool moveDatabaseFile(const QString &path, const QString &target, QString *error)
{
    QFile file(path);
    // QFile::rename refuses a target that exists, so nothing is overwritten. The main file goes
    // first: if it stays, its journals stay with it.
    if (!file.rename(target)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A journal left beside it belongs to the moved file, not to the next one.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        // SQLite finds a journal by the database's name plus the suffix, so x.db-wal has to become
        // y.db-wal when x.db becomes y.db.
        const QString journal = path + QLatin1String(suffix);
        if (QFile::exists(journal))
            QFile::rename(journal, target + QLatin1String(suffix));
    }
    return true;
}

QString moveAsideBrokenFile(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = path + QStringLiteral(".bad-") + stamp;
    // The stamp counts whole seconds; a second move of the same file within one gets "-2" at the
    // end.
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".bad-") + stamp + QStringLiteral("-%1").arg(n);
    if (!moveDatabaseFile(path, target, nullptr)) {
        qCritical().noquote() << "cannot move the broken" << path << "aside as" << target;
        return QString();
    }
    return target;
}

QString archiveDayDatabase(const QString &path, const QString &folder, const QString &day, QString *error)
{
    QString target = QStringLiteral("%1/%2.db").arg(folder, day);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1/%2_%3.db").arg(folder, day).arg(n);
    return moveDatabaseFile(path, target, error) ? target : QString();
}

// Splits at the first underscore: "d.db" gives day d and number 1, "d_3.db" gives d and 3. The
// day's own format is not checked, and the outputs may be set even when the result is false.
bool archiveNameParts(const QString &fileName, QString *day, int *number)
{
    if (!fileName.endsWith(QLatin1String(".db")))
        return false;
    const QString base = fileName.left(fileName.size() - 3);
    const int underscore = base.indexOf(QLatin1Char('_'));
    *day = underscore < 0 ? base : base.left(underscore);
    *number = 1;
    if (underscore < 0)
        return true;
    const QString suffix = base.mid(underscore + 1);
    bool ok = false;
    *number = suffix.toInt(&ok);
    // Writing the number back and comparing rejects spellings archiveDayDatabase does not produce,
    // such as "d_03.db"; "d_1.db" fails the lower bound.
    return ok && *number >= 2 && suffix == QString::number(*number);
}

QString setAsideBrokenDatabase(const QString &path, const QString &requiredTable)
{
    QString why;
    // isFile() turns away folders and missing paths before the check, which fills why only for a
    // Broken file.
    if (!QFileInfo(path).isFile() || checkDatabaseFile(path, requiredTable, &why) != DatabaseFileState::Broken)
        return QString();
    const QString moved = moveAsideBrokenFile(path);
    if (moved.isEmpty()) {
        qCritical().noquote() << path << why << "and cannot be moved aside";
        return QString();
    }
    qCritical().noquote() << path << why << "- kept as" << moved;
    return messageText(MSG_REC_FILE_MOVED_ASIDE).arg(path, moved);
}

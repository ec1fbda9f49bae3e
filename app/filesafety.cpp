#include "app/filesafety.h"

#include "app/messagetable.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
constexpr qint64 kWriteFailureLogMs = 60000;
}

void reportWriteFailure(const QString &file, const QString &error)
{
    static QMutex mutex;
    static QHash<QString, qint64> lastLogged;
    static QHash<QString, int> suppressed;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int more = 0;
    {
        QMutexLocker lock(&mutex);
        auto it = lastLogged.find(file);
        if (it != lastLogged.end() && now - it.value() < kWriteFailureLogMs) {
            ++suppressed[file];
            return;
        }
        lastLogged[file] = now;
        more = suppressed.take(file);
    }
    if (more > 0)
        qWarning().noquote() << "cannot write" << file << ":" << error
                             << QStringLiteral("(%1 more failed writes of it in the last minute)").arg(more);
    else
        qWarning().noquote() << "cannot write" << file << ":" << error;
}

bool writeStateFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reportWriteFailure(path, file.errorString());
        return false;
    }
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        reportWriteFailure(path, error);
        return false;
    }
    if (!file.commit()) {
        reportWriteFailure(path, file.errorString());
        return false;
    }
    return true;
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
    const QByteArray magic = file.read(16);
    file.close();
    if (magic != QByteArray("SQLite format 3\0", 16)) {
        *why = magic.isEmpty() ? QStringLiteral("is empty") : QStringLiteral("is not an SQLite database");
        return DatabaseFileState::Broken;
    }

    DatabaseFileState state = DatabaseFileState::Sound;
    const QString connection = QStringLiteral("fileCheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Opened for writing as the program opens it, so that a journal a
        // kill left behind is rolled back rather than taken for damage.
        if (!db.open()) {
            *why = QStringLiteral("does not open: ") + db.lastError().text();
            state = DatabaseFileState::Broken;
        } else {
            QSqlQuery q(db);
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
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return state;
}

QString moveAsideBrokenFile(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = path + QStringLiteral(".bad-") + stamp;
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".bad-") + stamp + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(path, target)) {
        qCritical().noquote() << "cannot move the broken" << path << "aside as" << target;
        return QString();
    }
    // A journal left beside it belongs to the broken file, not to the next one.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = path + QLatin1String(suffix);
        if (QFile::exists(journal))
            QFile::rename(journal, target + QLatin1String(suffix));
    }
    return target;
}

QString setAsideBrokenDatabase(const QString &path, const QString &requiredTable)
{
    QString why;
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

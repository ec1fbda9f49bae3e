#pragma once
// Keeping the program's own files sound: small state files written whole or
// not at all, broken databases moved aside instead of silently reused, and
// failed writes logged without flooding the log.

#include <QByteArray>
#include <QString>

// Replaces path with data in one step (a temporary file renamed over it),
// so a kill or a full disk leaves the old contents, never an empty file.
// A failure is reported through reportWriteFailure.
bool writeStateFile(const QString &path, const QByteArray &data);

// Logs that a write of `file` failed, at most once a minute per file.
void reportWriteFailure(const QString &file, const QString &error);

enum class DatabaseFileState { Missing, Sound, Broken };

// Broken: not an SQLite database (an empty file included), fails
// "pragma quick_check", or lacks requiredTable when one is named. why gets
// a short reason for the log.
DatabaseFileState checkDatabaseFile(const QString &path, const QString &requiredTable, QString *why);

// Renames path (and a journal beside it) to "<path>.bad-<yyyyMMdd-hhmmss>"
// so it is kept for inspection; returns the new name, empty on failure.
QString moveAsideBrokenFile(const QString &path);

// At start, before the program opens its database: a file that is not a
// sound database is moved aside (moveAsideBrokenFile) and logged, so that a
// fresh one is started and the old one kept for inspection. Returns the
// operator-record text of the move; empty when nothing was moved. A folder
// in the file's place is left alone.
QString setAsideBrokenDatabase(const QString &path, const QString &requiredTable);

#pragma once
// Keeping the program's own files sound: small state files written whole or
// not at all, broken databases moved aside instead of silently reused, and
// failed writes logged without flooding the log.

#include <QByteArray>
#include <QString>

// Replaces path with data in one step: data goes to "<path>.tmp", is
// flushed to the disk and its size checked, and only then renamed over path.
// A kill, a full disk or a short write leaves the old contents, never an
// empty or partial file. mode: the new file's permission bits, or -1 to keep
// those of the old file. False, with a reason in error, when path is unchanged.
bool replaceFileWhole(const QString &path, const QByteArray &data, int mode, QString *error);

// replaceFileWhole keeping the old permissions; a failure is reported
// through reportWriteFailure.
bool writeStateFile(const QString &path, const QByteArray &data);

// Logs that a write of `file` failed, at most once a minute per file.
void reportWriteFailure(const QString &file, const QString &error);

enum class DatabaseFileState { Missing, Sound, Broken };

// Broken: not an SQLite database (an empty file included), fails
// "pragma quick_check", or lacks requiredTable when one is named. why gets
// a short reason for the log.
DatabaseFileState checkDatabaseFile(const QString &path, const QString &requiredTable, QString *why);

// Renames a database file and the journals beside it to target; false,
// with the reason in error when given, when the file itself stayed.
bool moveDatabaseFile(const QString &path, const QString &target, QString *error);

// Moves a day's database into folder as "<day>.db", or as "<day>_2.db",
// "<day>_3.db" ... when that name is taken (a clock set back brings a day
// twice). The new path; empty, with the reason in error, on failure.
QString archiveDayDatabase(const QString &path, const QString &folder, const QString &day, QString *error);
// The day and the number (1 for "<day>.db") of a file name
// archiveDayDatabase gives; false for any other name.
bool archiveNameParts(const QString &fileName, QString *day, int *number);

// Renames path (and a journal beside it) to "<path>.bad-<yyyyMMdd-hhmmss>"
// so it is kept for inspection; returns the new name, empty on failure.
QString moveAsideBrokenFile(const QString &path);

// At start, before the program opens its database: a file that is not a
// sound database is moved aside (moveAsideBrokenFile) and logged, so that a
// fresh one is started and the old one kept for inspection. Returns the
// operator-record text of the move; empty when nothing was moved. A folder
// in the file's place is left alone.
QString setAsideBrokenDatabase(const QString &path, const QString &requiredTable);

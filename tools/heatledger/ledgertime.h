#pragma once
// Times of the export window, kept to the microsecond like the command line
// allows, and the clip of that window to the day of one archive.

#include <QDate>
#include <QString>
#include <QTime>

// Microseconds since the start of the Julian day count; only compared.
using LedgerInstant = qint64;

// "yyyy-MM-dd hh:mm:ss" followed by a fraction of 1 to 6 digits.
bool parseWindowTime(const QString &text, LedgerInstant &instant);

// A stored detection start, "yyyy-MM-dd hh:mm:ss" with or without a
// fraction, which is dropped.
bool parseStoredTime(const QString &text, QDate &date, QTime &time);

// The first "yyyy-MM-dd" in a file name, the day the archive holds.
// found: a text of that form is there; the result is its date (invalid
// when the text names no real day).
QDate archiveDay(const QString &fileName, bool &found);

struct ClippedWindow {
    QString from;   // six fraction digits
    QString to;
};

// False when the day lies wholly outside [start, end]. The bounds are written
// with six fraction digits; the text comparison against rows stored with
// three leaves out a row stamped exactly at the clipped start.
bool clipWindowToDay(const QDate &day, LedgerInstant start, LedgerInstant end, ClippedWindow &window);

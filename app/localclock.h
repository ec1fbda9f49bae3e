#pragma once
// The local date and time for paths that read the clock on every
// evaluation. Qt re-reads the time-zone file at every local conversion
// (a file check and a lock shared by all threads); these convert with the
// zone the process has loaded, reloaded at most once a second. The result is
// the instant QDateTime::currentDateTime() would give, with the same local
// date and time (held as that instant's offset from UTC).

#include <QDateTime>

// The loaded zone's offset from UTC at an instant, in seconds; false when
// the C library cannot convert it.
bool localUtcOffset(qint64 epochSecs, int *offset);
// msecs since the epoch in the loaded zone.
QDateTime localDateTime(qint64 msecsSinceEpoch);
// Now.
QDateTime currentLocalDateTime();

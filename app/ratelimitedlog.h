#pragma once
// Log lines that a lasting fault would repeat every second (a file that
// cannot be written, a link that drops at once): each kind is logged at most
// once a minute, and the next line of it says how many were held back.

#include <QString>
#include <QtGlobal>

// Logs text with the given severity unless a line of the same key was
// logged less than a minute ago (on the monotonic clock); then it only
// counts. A line after held-back ones ends with "(<n> more <what> in the
// last minute)". Any thread.
void logRateLimited(QtMsgType type, const QString &key, const QString &text, const QString &what);

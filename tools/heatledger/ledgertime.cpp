/*
 * Turns typed window bounds into microsecond counts and cuts them to a single calendar day.
 * parseWindowTime yields the instants, archiveDay takes the day from a file name, and
 * clipWindowToDay combines them and writes the bounds back as text. parseStoredTime stands apart
 * and splits a stored stamp into date and time.
 */
#include "tools/heatledger/ledgertime.h"

#include <QRegularExpression>

namespace {

constexpr qint64 kMicrosPerDay = 86400LL * 1000 * 1000;

LedgerInstant instantOf(const QDate &date, qint64 microsOfDay)
{
    return date.toJulianDay() * kMicrosPerDay + microsOfDay;
}

// An instant as year-month-day hours:minutes:seconds with six fraction digits.
QString formatMicros(LedgerInstant instant)
{
    const QDate date = QDate::fromJulianDay(instant / kMicrosPerDay);
    // The remainder is split again because QTime holds only milliseconds: 1500 microseconds give
    // .001 from QTime and 500 as the last three digits, so .001500.
    const qint64 micros = instant % kMicrosPerDay;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(micros / 1000));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + time.toString(QStringLiteral("hh:mm:ss.zzz"))
        + QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

bool parseWindowTime(const QString &text, LedgerInstant &instant)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})\\.(\\d{1,6})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // These limits keep the time of day below kMicrosPerDay, which formatMicros relies on to get
    // the same day back.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    // The digits are a decimal fraction, so they are padded on the right: .5 becomes 500000
    // microseconds, not 5.
    const qint64 fraction = m.captured(7).leftJustified(6, QLatin1Char('0')).toLongLong();
    instant = instantOf(date, ((hour * 60LL + minute) * 60 + second) * 1000000 + fraction);
    return true;
}

bool parseStoredTime(const QString &text, QDate &date, QTime &time)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // Both outputs are overwritten even when the values turn out invalid; only a text of the wrong
    // form leaves them untouched.
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return date.isValid() && time.isValid();
}

QDate archiveDay(const QString &fileName, bool &found)
{
    static const QRegularExpression form(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch m = form.match(fileName);
    found = m.hasMatch();
    if (!found)
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Expects a valid day, as an invalid QDate has no usable Julian day. When it returns false, window
// is left unchanged.
bool clipWindowToDay(const QDate &day, LedgerInstant start, LedgerInstant end, ClippedWindow &window)
{
    const LedgerInstant dayStart = instantOf(day, 0);
    // The last microsecond of the day, 23:59:59.999999, so neighbouring days never share an
    // instant.
    const LedgerInstant dayEnd = instantOf(day, kMicrosPerDay - 1);
    if (dayStart > end || dayEnd < start)
        return false;
    const LedgerInstant from = qMax(dayStart, start);
    const LedgerInstant to = qMin(dayEnd, end);
    // Compared as text against the stored three fraction digits, so a row
    // stamped exactly at a clipped start is not selected, one at the end is.
    window.from = formatMicros(from);
    window.to = formatMicros(to);
    return true;
}

// The evaluation's clock against Qt's own local time: the same instant and
// the same local date and time in several zones, on both sides of their
// daylight-saving changes.

#include "app/localclock.h"
#include "tests/common/testsupport.h"

#include <ctime>

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

qint64 utcMs(const char *text)
{
    // Parsing gives the digits in the local zone; the change of spec keeps the digits and only
    // relabels them as UTC, so it has to come before the count is taken.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), kFormat);
    t.setTimeSpec(Qt::UTC);
    return t.toMSecsSinceEpoch();
}

void useZone(const QByteArray &zone)
{
    // The C library need not look at TZ again on its own; tzset makes it read the new value.
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestLocalClock : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void sameAsQtLocalTime_data();
    void sameAsQtLocalTime();
    void nowIsQtsNow();
};

void TestLocalClock::cleanup()
{
    // Runs after each data row, so one row's zone does not reach the next.
    qunsetenv("TZ");
    tzset();
}

void TestLocalClock::sameAsQtLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("ms");
    const struct { const char *zone, *utc; } rows[] = {
        {"Asia/Shanghai", "2024-05-03 02:15:30.042"},
        {"UTC", "2024-05-03 02:15:30.042"},
        // Into and out of summer time.
        {"Europe/Berlin", "2024-03-31 00:59:59.999"},
        {"Europe/Berlin", "2024-03-31 01:00:00.000"},
        {"Europe/Berlin", "2024-10-27 00:59:59.999"},
        {"Europe/Berlin", "2024-10-27 01:00:00.000"},
        {"America/New_York", "2024-03-10 06:59:59.999"},
        {"America/New_York", "2024-03-10 07:00:00.000"},
        // A half-hour change.
        {"Australia/Lord_Howe", "2024-04-06 14:59:59.999"},
        {"Australia/Lord_Howe", "2024-04-06 15:00:00.000"},
        // Before 1970.
        {"Europe/Berlin", "1969-12-31 23:59:59.250"},
    };
    // The rows of a pair lie 1 ms apart: Berlin steps from 01:59:59.999 to 03:00 in March, Lord
    // Howe from 01:59:59.999 back to 01:30 in April. The last row is -750 ms, where a division
    // rounding towards zero would land in the wrong second.
    for (const auto &r : rows)
        QTest::addRow("%s %s", r.zone, r.utc) << QByteArray(r.zone) << utcMs(r.utc);
}

void TestLocalClock::sameAsQtLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, ms);
    useZone(zone);
    const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms);
    const QDateTime ours = localDateTime(ms);
    // In autumn a local time such as 02:00 in Berlin comes twice and reads the same as text; the
    // instant tells the two apart.
    QCOMPARE(ours.toMSecsSinceEpoch(), ms);
    QCOMPARE(ours.toString(kFormat), qt.toString(kFormat));
    QCOMPARE(ours.date(), qt.date());
    QCOMPARE(ours.time(), qt.time());
    QCOMPARE(ours, qt);
}

void TestLocalClock::nowIsQtsNow()
{
    useZone("Europe/Berlin");
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = currentLocalDateTime();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(before <= now && now <= after);
    // Comparing instants, as above, does not see the offset.
    QCOMPARE(now.offsetFromUtc(), after.offsetFromUtc());
}

RUVO_TEST_MAIN(TestLocalClock)
#include "test_localclock.moc"

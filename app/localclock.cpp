#include "app/localclock.h"

#include <atomic>
#include <ctime>

bool localUtcOffset(qint64 epochSecs, int *offset)
{
    const time_t t = time_t(epochSecs);
    tm local{};
    if (!localtime_r(&t, &local))
        return false;
    *offset = int(local.tm_gmtoff);
    return true;
}

QDateTime localDateTime(qint64 msecsSinceEpoch)
{
    // Whole seconds rounded down, so that times before 1970 keep their
    // milliseconds positive.
    qint64 secs = msecsSinceEpoch / 1000;
    if (msecsSinceEpoch % 1000 < 0)
        --secs;
    int offset = 0;
    if (!localUtcOffset(secs, &offset))
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, offset);
}

QDateTime currentLocalDateTime()
{
    static std::atomic<qint64> loadedSecond{-1};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A zone changed by the operator shows within a second.
    const qint64 second = now / 1000;
    if (loadedSecond.exchange(second, std::memory_order_relaxed) != second)
        tzset();
    return localDateTime(now);
}

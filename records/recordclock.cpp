/*
 * Holds one replaceable clock in a function-local static, which is constructed on first use and
 * shared by reader and setter.
 */
#include "records/recordclock.h"

namespace {
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime recordsNow()
{
    const std::function<QDateTime()> &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setRecordsClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

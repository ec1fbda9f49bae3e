#pragma once
// The clock of the result and statistics stores. Tests replace it to drive
// the day roll and today's window.

#include <QDateTime>
#include <functional>

// Current local date and time.
QDateTime recordsNow();
// Replaces the clock; an empty function restores the system clock.
void setRecordsClock(std::function<QDateTime()> clock);

#pragma once
// Small wrappers around the operating system, and the status lamps driven
// through the GPIO library bound at run time.

#include <QString>
#include <QStringList>

class QLibrary;

extern bool g_gpioAvailable;
typedef short (*GpioWriteFn)(int line, int level);
extern GpioWriteFn g_gpioWrite;

extern const QStringList g_archiveSuffixes;   // update package extensions
extern const float g_frameRateFactors[6];     // per frame-rate level

// Where the mount table is read; tests point it at a file of their own.
extern QString g_mountTablePath;

// Binds the lamp library (site setting gpioLibrary, default "Pexio_DLL.dll")
// into library; on any failure the lamps stay unavailable for the run.
void bindGpioLibrary(QLibrary &library);

void writeLed(int line, int level);
void waitOneSecond();
[[noreturn]] void exitAfterDelay(int status);
QString mountUsbDisk();
void setBacklight(int on);

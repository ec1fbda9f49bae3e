#pragma once
// Names that the program knows in their Windows form, mapped to this host.

#include <QString>

namespace Platform {

// "./ruvonet/heatledger/heatledger.exe" -> without ".exe" off Windows.
QString executableName(const QString &windowsName);

// "Pexio_DLL.dll" -> "Pexio_DLL" off Windows (QLibrary adds the host's
// prefix and suffix itself).
QString libraryName(const QString &windowsName);

// The device behind serial port "COMn": the site setting serialPort when
// set, else COMn itself on Windows and /dev/ttyS(n-1) elsewhere.
QString serialDevice(const QString &comName);

} // namespace Platform

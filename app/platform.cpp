/*
 * Turns Windows names of programs, libraries and serial ports into those of the host it is built
 * for. The two file name functions share one suffix cut, while the serial port first asks the site
 * settings, on each call.
 */
#include "app/platform.h"

#include "app/sitesettings.h"

namespace Platform {

namespace {

// The host's form of a Windows name: the same on Windows, else without the
// given suffix.
QString withoutWindowsSuffix(const QString &windowsName, QLatin1String suffix)
{
#ifdef Q_OS_WIN
    Q_UNUSED(suffix);
    return windowsName;
#else
    QString name = windowsName;
    // Case is ignored; a name without the suffix passes unchanged.
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    return name;
#endif
}

} // namespace

QString executableName(const QString &windowsName)
{
    return withoutWindowsSuffix(windowsName, QLatin1String(".exe"));
}

QString libraryName(const QString &windowsName)
{
    return withoutWindowsSuffix(windowsName, QLatin1String(".dll"));
}

QString serialDevice(const QString &comName)
{
    const QString configured = SiteSettings::instance().stringValue(QStringLiteral("serialPort"), QString());
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return comName;
#else
    QString digits = comName;
    if (digits.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        digits = digits.mid(3);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // "COM3" gives n = 3 and /dev/ttyS2. "COM0" or a text that is no number comes back as given.
    if (!ok || n < 1)
        return comName;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

} // namespace Platform

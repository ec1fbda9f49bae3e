#include "app/platform.h"

#include "app/sitesettings.h"

namespace Platform {

QString executableName(const QString &windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    QString name = windowsName;
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
#endif
}

QString libraryName(const QString &windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    QString name = windowsName;
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
#endif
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
    if (!ok || n < 1)
        return comName;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

} // namespace Platform

#include "camera/vendorsdk.h"

#include "app/platform.h"
#include "app/sitesettings.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>

namespace VendorSdk {

QLibrary *load(const QString &settingKey, const QString &windowsName)
{
    // GUI thread only (driver registration), so the cache needs no lock.
    // Never destroyed, like the libraries it holds.
    static auto &loaded = *new QHash<QString, QLibrary *>;
    const QString name = Platform::libraryName(
        SiteSettings::instance().stringValue(settingKey, windowsName));
    if (QLibrary *lib = loaded.value(name, nullptr))
        return lib;
    auto *lib = new QLibrary(name);
    if (!lib->load()) {
        qInfo().noquote() << QStringLiteral("%1 加载失败:").arg(windowsName) << lib->errorString();
        delete lib;
        return nullptr;
    }
    loaded.insert(name, lib);  // never unloaded: drivers keep its functions
    return lib;
}

QFunctionPointer resolve(QLibrary *library, const char *name, const QString &windowsName)
{
    QFunctionPointer f = library ? library->resolve(name) : nullptr;
    if (!f)
        qInfo().noquote() << QStringLiteral("%1 函数解析失败 (%2)").arg(QLatin1String(name), windowsName);
    return f;
}

QByteArray fieldText(const void *record, int offset, int size)
{
    if (!record)
        return QByteArray();
    const char *p = static_cast<const char *>(record) + offset;
    return QByteArray(p, int(qstrnlen(p, uint(size))));
}

} // namespace VendorSdk

/*
 * Turns a site setting into a loaded camera library, and that library into function pointers. load
 * settles the file name, reuses a QLibrary already loaded under it or loads a new one. resolve and
 * resolveOptional then look symbols up and accept the null of a failed load, so a driver can chain
 * the calls unchecked. The only state kept between calls that changes is the cache inside load,
 * keyed by file name and not by setting.
 */
#include "camera/vendorsdk.h"

#include "app/platform.h"
#include "app/sitesettings.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QLibrary>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <link.h>
#endif

namespace VendorSdk {

QString defaultLibraryName(const QString &settingKey, const QString &windowsName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(settingKey);
    return windowsName;
#else
    // The makers' Linux file names (case matters on Linux file systems).
    static const QHash<QString, QString> makers{
        {QStringLiteral("hikCameraLibrary"), QStringLiteral("libMvCameraControl.so")},
        {QStringLiteral("mindCameraLibrary"), QStringLiteral("libMVSDK.so")},
        {QStringLiteral("do3thinkCameraLibrary"), QStringLiteral("libdvp.so")},
        {QStringLiteral("hikIRNetLibrary"), QStringLiteral("libhcnetsdk.so")},
        {QStringLiteral("hikIRPlayLibrary"), QStringLiteral("libPlayCtrl.so")},
    };
    // A key outside the table gets the platform's form of the Windows name.
    return makers.value(settingKey, Platform::libraryName(windowsName));
#endif
}

QString loadedPath(QLibrary *library)
{
    if (!library)
        return QString();
#ifdef Q_OS_LINUX
    // QLibrary knows the name it asked for; the dynamic linker knows where
    // the search path led. RTLD_NOLOAD only looks the loaded object up.
    const QByteArray file = QFile::encodeName(library->fileName());
    // Even with RTLD_NOLOAD a successful dlopen adds a reference, so the dlclose below must
    // balance it. An object that is not loaded gives null here and ends at the plain file name.
    if (void *handle = dlopen(file.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
        struct link_map *map = nullptr;
        QString path;
        // l_name belongs to the linker's record, so it is copied into the QString before the
        // handle is closed.
        if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
            path = QFile::decodeName(map->l_name);
        dlclose(handle);
        if (!path.isEmpty())
            return path;
    }
#endif
    return library->fileName();
}

QLibrary *load(const QString &settingKey, const QString &windowsName)
{
    // GUI thread only (driver registration), so the cache needs no lock.
    // Never destroyed, like the libraries it holds.
    static auto &loaded = *new QHash<QString, QLibrary *>;
    const QString configured = SiteSettings::instance().stringValue(settingKey, QString());
    const QString name = configured.isEmpty() ? defaultLibraryName(settingKey, windowsName)
                                              : Platform::libraryName(configured);
    // Two settings that lead to the same name share one QLibrary.
    if (QLibrary *lib = loaded.value(name, nullptr))
        return lib;
    auto *lib = new QLibrary(name);
    if (!lib->load()) {
        qInfo().noquote() << QStringLiteral("%1 加载失败:").arg(windowsName) << lib->errorString();
        // A failure is not cached, so the next call tries to load again.
        delete lib;
        return nullptr;
    }
    qInfo().noquote() << QStringLiteral("camera library %1 (%2) loaded from %3").arg(name, settingKey, loadedPath(lib));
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

QFunctionPointer resolveOptional(QLibrary *library, const char *name, const QString &windowsName)
{
    QFunctionPointer f = library ? library->resolve(name) : nullptr;
    if (!f)
        qInfo().noquote() << QStringLiteral("optional function %1 missing in %2 (an older SDK): the camera works without it")
                                 .arg(QLatin1String(name), library ? loadedPath(library) : windowsName);
    return f;
}

QByteArray fieldText(const void *record, int offset, int size)
{
    if (!record)
        return QByteArray();
    const char *p = static_cast<const char *>(record) + offset;
    // The bound covers a field filled to its last byte without a NUL: with size 4, "ABCD" gives 4
    // bytes and "AB" plus NUL gives 2. The bytes are copied, so the result outlives the record.
    return QByteArray(p, int(qstrnlen(p, uint(size))));
}

} // namespace VendorSdk

#pragma once
// Run-time binding of the camera makers' SDK libraries, and the one place
// where an SDK callback finds its driver. The SDKs are not linked: each
// driver names its library through a site setting and resolves every SDK
// function by name, so a panel without a maker's library simply has no
// camera of that make.

#include <QFunctionPointer>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstring>

class QLibrary;

namespace VendorSdk {

// The file name a library setting stands for when the site settings do not
// name one: the maker's file name on this platform (on Linux the makers'
// own names, which differ in case and stem from the Windows ones).
QString defaultLibraryName(const QString &settingKey, const QString &windowsName);

// Loads the library named by the site setting `settingKey` (default:
// defaultLibraryName). Logs the path it was loaded from, or why it did not
// load (then null). A library stays loaded for the whole run; a setting that
// names another file later loads that one too.
QLibrary *load(const QString &settingKey, const QString &windowsName);

// The file a loaded library was actually found at (the search path
// resolved), or its file name where the platform cannot tell.
QString loadedPath(QLibrary *library);

// Resolves one function the driver cannot work without; logs the name when
// the library lacks it.
QFunctionPointer resolve(QLibrary *library, const char *name, const QString &windowsName);

// Resolves one function that older SDK versions lack; when it is missing,
// one line names it and the driver goes on without it (null).
QFunctionPointer resolveOptional(QLibrary *library, const char *name, const QString &windowsName);

// A NUL-terminated text of at most `size` bytes at `offset` of an SDK record.
QByteArray fieldText(const void *record, int offset, int size);

} // namespace VendorSdk

// Expands an X-macro list of SDK functions X(name, result, parameters...)
// into members of a function table.
#define RUVO_SDK_MEMBER(name, result, ...) result (*name)(__VA_ARGS__) = nullptr;
// ... and into the resolution of every one of them; `ok` ends false when
// any is missing (each missing name is logged).
#define RUVO_SDK_RESOLVE(name, result, ...)                                                  \
    table->name = reinterpret_cast<result (*)(__VA_ARGS__)>(                                 \
        VendorSdk::resolve(library, #name, windowsName));                                    \
    ok = ok && table->name != nullptr;
// ... and of functions a driver can do without: never fails the binding,
// the member stays null (logged) when the library lacks it.
#define RUVO_SDK_RESOLVE_OPTIONAL(name, result, ...)                                         \
    table->name = reinterpret_cast<result (*)(__VA_ARGS__)>(                                 \
        VendorSdk::resolveOptional(library, #name, windowsName));

// The drivers of one make that are alive. An SDK callback carries the
// driver it was registered for as user data; it acts only when that driver
// is still listed, and it holds the lock while it does, so a driver being
// destroyed never receives an event and one camera's event never reaches
// another camera's driver.
template <typename Driver>
class LiveDrivers
{
public:
    void add(Driver *d)
    {
        QMutexLocker lock(&m_mutex);
        m_drivers.insert(d);
    }
    void remove(Driver *d)
    {
        QMutexLocker lock(&m_mutex);
        m_drivers.remove(d);
    }
    // Runs f(driver) when userData names a live driver; false otherwise.
    template <typename F>
    bool with(void *userData, F &&f)
    {
        QMutexLocker lock(&m_mutex);
        Driver *d = static_cast<Driver *>(userData);
        if (!d || !m_drivers.contains(d))
            return false;
        f(d);
        return true;
    }

private:
    QMutex m_mutex;
    QSet<Driver *> m_drivers;
};

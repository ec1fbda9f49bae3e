/*
 * Binds the status-lamp library at run time and wraps a few operating system jobs: mounting a USB
 * disk, switching the backlight, and pausing or exiting. The lamp half shares two globals:
 * bindGpioLibrary sets them, and writeLed does nothing until a bind has filled in the write
 * pointer. The disk half relies on the mount table, read before and after the mount command, to
 * decide whether the disk is really there.
 */
#include "app/sysutils.h"

#include "app/commandrunner.h"
#include "app/platform.h"
#include "app/sitesettings.h"

#include <QDebug>
#include <QFile>
#include <QLibrary>
#include <QThread>

#include <cstdlib>

bool g_gpioAvailable = true;
GpioWriteFn g_gpioWrite = nullptr;
const QStringList g_archiveSuffixes{QStringLiteral("gz"), QStringLiteral("tar"), QStringLiteral("rar")};
const float g_frameRateFactors[6] = {1.0f, 0.66f, 0.5f, 0.33f, 0.25f, 0.125f};
QString g_mountTablePath = QStringLiteral("/proc/mounts");

namespace {
typedef short (*GpioInitFn)(int mask);
} // namespace

// Each failed step clears g_gpioAvailable and returns, and nothing here sets it back to true.
// GPIO_Ver and GPIO_Read are looked up only to require their presence; their addresses are not
// kept.
void bindGpioLibrary(QLibrary &library)
{
    const QString name = SiteSettings::instance().stringValue(QStringLiteral("gpioLibrary"),
                                                              QStringLiteral("Pexio_DLL.dll"));
    library.setFileName(Platform::libraryName(name));
    if (!library.load()) {
        qInfo().noquote() << "Pexio_DLL.dll 加载失败:" << library.errorString();
        g_gpioAvailable = false;
        return;
    }
    if (!library.resolve("GPIO_Ver")) {
        qInfo() << "GPIO_Ver 函数解析失败";
        g_gpioAvailable = false;
        return;
    }
    auto init = reinterpret_cast<GpioInitFn>(library.resolve("GPIO_Init"));
    if (!init) {
        qInfo() << "GPIO_Init 函数解析失败";
        g_gpioAvailable = false;
        return;
    }
    // The cast matters: a short of -1 becomes 65535 and equals 0xFFFF, whereas uncast it would be
    // promoted to int -1 and never match.
    if (static_cast<quint16>(init(0xFFFF)) == 0xFFFF) {
        g_gpioAvailable = false;
        return;
    }
    qInfo() << "初始化成功";
    if (!library.resolve("GPIO_Read")) {
        qInfo() << "GPIO_Read 函数解析失败";
        g_gpioAvailable = false;
        return;
    }
    g_gpioWrite = reinterpret_cast<GpioWriteFn>(library.resolve("GPIO_Write"));
    if (!g_gpioWrite) {
        qInfo() << "GPIO_Write 函数解析失败";
        g_gpioAvailable = false;
    }
}

void writeLed(int line, int level)
{
    // Both tests are needed, since before any bind the flag is already true while the pointer is
    // still null.
    if (!g_gpioAvailable || !g_gpioWrite)
        return;
    if (static_cast<quint16>(g_gpioWrite(line, level)) != 1)
        qInfo() << "LED 写入失败";
}

void waitOneSecond()
{
    QThread::msleep(1000);
}

void exitAfterDelay(int status)
{
    waitOneSecond();
    // std::exit runs static destructors and atexit handlers, but does not unwind the caller's
    // locals.
    std::exit(status);
}

namespace {

bool readMountTable(QByteArray *out)
{
    QFile file(g_mountTablePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *out = file.readAll();
    return true;
}

} // namespace

// Returns "/mnt" on success and an empty string otherwise.
QString mountUsbDisk()
{
    const CommandResult listed = runSystemCommand(QStringLiteral("blkid"), {}, 1000);
    if (listed.output.isEmpty())
        return QString();

    QString systemDisk;
    QStringList candidates;
    const QStringList lines = QString::fromLocal8Bit(listed.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString device = line.section(QLatin1Char(':'), 0, 0);
        if (line.contains(QLatin1String("TYPE=\"ext4\""))) {
            QString disk = device;
            // Strips the partition number, so /dev/sda2 gives /dev/sda; a vfat /dev/sda1 is then
            // passed over as part of the system disk, while /dev/sdb1 qualifies.
            while (!disk.isEmpty() && disk.back().isDigit())
                disk.chop(1);
            systemDisk = disk;
        } else if (line.contains(QLatin1String("TYPE=\"vfat\"")) || line.contains(QLatin1String("TYPE=\"ntfs\""))
                   || line.contains(QLatin1String("TYPE=\"exfat\""))) {
            if (!systemDisk.isEmpty() && !device.contains(systemDisk))
                candidates << device;
        }
    }
    if (candidates.isEmpty())
        return QString();
    const QString device = candidates.first();

    QByteArray mounts;
    if (!readMountTable(&mounts))
        return QString();
    int mounted = 0;
    for (const QByteArray &line : mounts.split('\n'))
        if (line.contains("/mnt"))
            ++mounted;
    // Mounts can be stacked on one directory and each umount removes only the top one, hence one
    // call per line counted.
    for (int i = 0; i < mounted; ++i)
        runSystemCommand(QStringLiteral("umount"), {QStringLiteral("/mnt")}, 1000);

    runSystemCommand(QStringLiteral("mount"), {device, QStringLiteral("/mnt")}, 1000);

    if (!readMountTable(&mounts))
        return QString();
    // The table decides, not the mount command's result: it must hold, for example, "/dev/sdb1
    // /mnt".
    if (mounts.contains((device + QStringLiteral(" /mnt")).toLocal8Bit()))
        return QStringLiteral("/mnt");
    return QString();
}

void setBacklight(int on)
{
    // bl_power is inverted: 0 is lit, so a nonzero argument writes 0.
    CommandRunner::instance()->writeSystemFile(QStringLiteral("/sys/class/backlight/intel_backlight/bl_power"),
                                               on ? QByteArrayLiteral("0\n") : QByteArrayLiteral("1\n"));
}

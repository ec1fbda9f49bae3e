/*
 * Finds the cameras of the enabled driver types, opens them and stores which serial belongs to
 * which slot. Enumeration asks one prototype per driver for its devices and sorts them by the
 * stored serials; opening then walks that list and has the matching prototype make a driver for
 * each device, falling back to simulated cameras when none opens. Saving reads the serials back
 * from the opened drivers. The steps share global lists, so enumeration has to run before opening,
 * and opening before saving.
 */
#include "camera/cameraregistry.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/operatorrecordhook.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "camera/do3thinkcamera.h"
#include "camera/hikcamera.h"
#include "camera/hikircamera.h"
#include "camera/mindcamera.h"
#include "camera/simulatecamera.h"

#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

// Bit set of DRIVER_ values tested by enumerateCameras; at 0 it registers no driver.
int g_cameraDriverMask = 0;
// Owns its records. Enumeration, the sorting in it and the fallback to simulation delete entries,
// so a pointer taken from here must not be kept across them.
QList<DeviceInfo *> g_cameraDevices;
// Owns one prototype per driver key, the iid that each device record carries and createCamera
// looks up.
QMap<QString, CameraInterface *> g_cameraPrototypes;
QList<QPair<QString, int>> g_cameraTypeCounts;
// Maps camera position to serial slot: with 1 in entry 0, the first camera's serial is saved in
// slot 1.
int g_cameraOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};

namespace {

// The drivers the last openCameras handed out, in camera order; one deleted
// since reads as null.
QList<QPointer<CameraInterface>> g_openedCameras;

// What a camera view keeps of the driver's identity: at most 63 bytes of
// its 8-bit text.
QByteArray keptSerial(CameraInterface *driver)
{
    return driver->serialNumber().toLocal8Bit().left(63);
}

QList<CameraInterface *> rememberOpened(const QList<CameraInterface *> &cameras)
{
    // Replaces the earlier set completely, so saveCameraSerials sees only the drivers of the
    // latest opening. The weak pointers take no ownership.
    g_openedCameras.clear();
    for (CameraInterface *driver : cameras)
        g_openedCameras.append(driver);
    return cameras;
}

// One row per driver type. A null factory marks a type without devices on this machine until
// setCameraDriverFactory supplies one.
struct DriverType {
    int bit;
    const char *name;
    CameraDriverFactory factory;
};

// The fixed registration order. A factory gives no prototype when its
// maker's SDK library is not installed (it logs which part is missing).
DriverType g_driverTypes[] = {
    {DRIVER_HIKIR, "HikIRCamera", &createHikIRPrototype},
    {DRIVER_FOTRIC, "CameraFotric", nullptr},
    {DRIVER_HIK, "HikCamera", &createHikPrototype},
    {DRIVER_MIND, "MindCamera", &createMindPrototype},
    {DRIVER_DO3THINK, "Do3thinkCamera", &createDo3thinkPrototype},
};

// Returns a pointer into the table itself, not a copy, so that setCameraDriverFactory can change
// the row. An unknown bit gives null.
DriverType *driverType(int bit)
{
    for (DriverType &t : g_driverTypes)
        if (t.bit == bit)
            return &t;
    return nullptr;
}

// Byte-wise comparison of two NUL-terminated texts of bounded size.
bool sameSerial(const char *device, size_t deviceSize, const char *slot, size_t slotSize)
{
    const size_t a = qstrnlen(device, uint(deviceSize));
    const size_t b = qstrnlen(slot, uint(slotSize));
    // Lengths are compared first, so "AB" does not match "ABC" and memcmp stays within both texts.
    // Two empty texts count as equal, which is why logDuplicateSerials tests for an empty serial
    // separately.
    return a == b && std::memcmp(device, slot, a) == 0;
}

QString deviceText(const DeviceInfo &d)
{
    QString text = QStringLiteral("device %1").arg(d.index + 1);
    const size_t address = qstrnlen(d.address, sizeof(d.address));
    if (address > 0)
        text += QStringLiteral(" at ") + QString::fromLatin1(d.address, int(address));
    return text;
}

// Devices of one make are bound and opened by their serial, so of two that
// report the same one only one can be opened; the log says which two.
// Channels of one thermal camera share its serial under their own names.
void logDuplicateSerials(const QString &key, const QList<DeviceInfo *> &found)
{
    for (int i = 0; i < found.size(); ++i) {
        // Starting at i + 1 visits each pair once; three devices with one serial give three
        // warnings.
        for (int j = i + 1; j < found.size(); ++j) {
            const DeviceInfo *a = found[i];
            const DeviceInfo *b = found[j];
            // A device without a serial (the simulated ones) is not bound by it.
            if (!a || !b || a->name != b->name || qstrnlen(a->serial, sizeof(a->serial)) == 0
                || !sameSerial(a->serial, sizeof(a->serial), b->serial, sizeof(b->serial)))
                continue;
            qWarning().noquote() << QStringLiteral("camera driver %1: %2 and %3 report the same serial \"%4\"; "
                                                   "only one of them can be opened")
                                        .arg(key, deviceText(*a), deviceText(*b), a->serialText());
        }
    }
}

// Takes the prototype's devices into the list and the prototype into the map.
void addDriverType(CameraInterface *prototype, bool replaceDevices)
{
    const QList<DeviceInfo *> found = prototype->enumerateDevices();
    logDuplicateSerials(prototype->iid(), found);
    if (replaceDevices) {
        qDeleteAll(g_cameraDevices);
        g_cameraDevices.clear();
    }
    for (DeviceInfo *d : found)
        if (d)
            g_cameraDevices.append(d);
    const QString key = prototype->iid();
    // The key can already be taken, for instance when the simulated driver is registered twice
    // without an enumeration in between. The old pointer is fetched before insert() overwrites it,
    // otherwise the old prototype would leak.
    CameraInterface *old = g_cameraPrototypes.value(key, nullptr);
    g_cameraPrototypes.insert(key, prototype);
    if (old && old != prototype)
        delete old;  // drivers made from it are independent objects
    // Drops the key's earlier count, so a repeated registration leaves at most one entry per
    // driver, and none when it found no device.
    for (int i = 0; i < g_cameraTypeCounts.size(); ++i) {
        if (g_cameraTypeCounts[i].first == key) {
            g_cameraTypeCounts.removeAt(i);
            break;
        }
    }
    if (!found.isEmpty())
        g_cameraTypeCounts.append(qMakePair(key, int(found.size())));
    qInfo().noquote() << QStringLiteral("相机驱动 %1 找到设备 %2 台").arg(key).arg(found.size());
}

// Every path returns true: a missing table row, factory or library means a driver without devices,
// not an error.
bool registerDriverType(int bit)
{
    DriverType *t = driverType(bit);
    if (!t)
        return true;
    if (!t->factory) {
        qInfo().noquote() << QStringLiteral("相机驱动 %1 在本机不可用，无设备").arg(QLatin1String(t->name));
        return true;
    }
    CameraInterface *prototype = t->factory();
    if (!prototype) {
        qInfo().noquote() << QStringLiteral("相机驱动 %1 的库不可用，无设备").arg(QLatin1String(t->name));
        return true;
    }
    addDriverType(prototype, false);
    return true;
}

} // namespace

// Affects later registrations only; prototypes already in the map stay. The previous factory is
// returned so that a caller can put it back, and null means either an unknown bit or a row that
// had none.
CameraDriverFactory setCameraDriverFactory(int driverBit, CameraDriverFactory factory)
{
    DriverType *t = driverType(driverBit);
    if (!t)
        return nullptr;
    CameraDriverFactory previous = t->factory;
    t->factory = factory;
    return previous;
}

bool registerHikIRCamera() { return registerDriverType(DRIVER_HIKIR); }
bool registerFotricCamera() { return registerDriverType(DRIVER_FOTRIC); }
bool registerHikCamera() { return registerDriverType(DRIVER_HIK); }
bool registerMindCamera() { return registerDriverType(DRIVER_MIND); }
bool registerDo3thinkCamera() { return registerDriverType(DRIVER_DO3THINK); }

// Rebuilds devices, prototypes and counts from nothing, so calling it again does not pile up
// entries. Drivers register in a fixed order, which is also the order of devices that match no
// stored serial.
void enumerateCameras()
{
    registerCameraMetaTypes();
    qDeleteAll(g_cameraDevices);
    g_cameraDevices.clear();
    qDeleteAll(g_cameraPrototypes);
    g_cameraPrototypes.clear();
    g_cameraTypeCounts.clear();

    if (g_cameraDriverMask & DRIVER_HIKIR)
        registerHikIRCamera();
    if (g_cameraDriverMask & DRIVER_FOTRIC)
        registerFotricCamera();
    if (g_cameraDriverMask & DRIVER_HIK)
        registerHikCamera();
    if (g_cameraDriverMask & DRIVER_MIND)
        registerMindCamera();
    if (g_cameraDriverMask & DRIVER_DO3THINK)
        registerDo3thinkCamera();

    if (g_cameraDevices.isEmpty())
        return;

    // Devices of slot 7 move to the front first, so slot 0's end up leading.
    for (int slot = 7; slot >= 0; --slot) {
        // Moving entry i to the front shifts only the entries before it, so the loop skips
        // nothing. With devices A, B, C and B stored in slot 0, A in slot 1, slot 1 leaves A, B, C
        // and slot 0 then makes it B, A, C. The entries are never null, because addDriverType
        // filters those out.
        for (int i = 0; i < g_cameraDevices.size(); ++i) {
            DeviceInfo *d = g_cameraDevices[i];
            if (!sameSerial(d->serial, sizeof(d->serial), g_cameraSerials[slot], sizeof(g_cameraSerials[slot])))
                continue;
            g_cameraDevices.removeAt(i);
            // The copy has to be made before the old record is deleted. The device keeps its
            // contents but gets a new address.
            g_cameraDevices.insert(0, new DeviceInfo(*d));
            delete d;
        }
    }
}

void registerSimulateCamera()
{
    registerCameraMetaTypes();
    // Passing true discards the device records found so far, so that only simulated devices are
    // offered afterwards.
    addDriverType(new SimulateCamera, true);
}

// Returns an opened driver that now belongs to the caller, or null when the key has no prototype,
// the prototype makes no instance or opening fails.
CameraInterface *createCamera(DeviceInfo device, bool colorOutput)
{
    CameraInterface *prototype = g_cameraPrototypes.value(device.iid, nullptr);
    if (!prototype) {
        qWarning().noquote() << "no camera driver for" << device.iid;
        return nullptr;
    }
    CameraInterface *driver = prototype->createInstance(device);
    if (!driver) {
        qWarning().noquote() << "camera driver" << device.iid << "made no instance for" << device.serialText();
        return nullptr;
    }
    // Set before open(), so the driver already knows the colour mode when it opens.
    driver->setColorOutput(colorOutput);
    if (!driver->open()) {
        qWarning().noquote() << QStringLiteral("相机打开失败:") << device.iid << device.serialText();
        delete driver;
        return nullptr;
    }
    return driver;
}

QList<CameraInterface *> openCameras(const SysParams *params, bool *simulated)
{
    QList<CameraInterface *> cameras;
    if (simulated)
        *simulated = false;
    const int offered = qMin(8, int(g_cameraDevices.size()));
    for (int k = 0; k < offered; ++k) {
        // Indexed by the cameras opened so far, not by device. If the second of three devices
        // fails to open, the third becomes the second camera and takes colorCamera[1]. Null params
        // mean no colour output.
        const bool colour = params && params->colorCamera[cameras.size()] != 0;
        if (CameraInterface *driver = createCamera(*g_cameraDevices[k], colour))
            cameras.append(driver);
    }
    if (!cameras.isEmpty())
        return rememberOpened(cameras);

    qWarning().noquote() << QStringLiteral("未打开任何相机，使用模拟相机");
    registerSimulateCamera();
    if (simulated)
        *simulated = true;
    // The size is read again because registerSimulateCamera has just replaced the list.
    const int simulatedCount = qMin(8, int(g_cameraDevices.size()));
    for (int k = 0; k < simulatedCount; ++k)
        if (CameraInterface *driver = createCamera(*g_cameraDevices[k], false))
            cameras.append(driver);
    return rememberOpened(cameras);
}

// Resets all eight slots in memory, fills those of the opened cameras unless clearOnly is set,
// then writes all eight to the database. Slots without a camera are therefore stored as "0", not
// left at their old serial.
void saveCameraSerials(bool clearOnly)
{
    // The reference matters: it makes sizeof the size of the whole slot and the writes reach the
    // global array.
    for (auto &slot : g_cameraSerials) {
        std::memset(slot, 0, sizeof(slot));
        std::strcpy(slot, "0");
    }

    const int cameras = qBound(0, g_cameraCount, 8);
    if (!clearOnly) {
        for (int k = 0; k < cameras; ++k) {
            // value() gives null for a position beyond the list, and a driver deleted since
            // opening reads as null too; either way the slot keeps "0".
            CameraInterface *driver = g_openedCameras.value(k);
            const int slot = g_cameraOrder[k];
            if (!driver)
                continue;
            if (slot < 0 || slot > 7) {
                qWarning() << "camera" << k + 1 << "has no valid slot:" << slot;
                continue;
            }
            const QByteArray serial = keptSerial(driver);
            const size_t n = qstrnlen(serial.constData(), uint(serial.size()));
            // Wiping first removes the "0" and supplies the terminator, since at most size - 1
            // bytes are copied. A driver with an empty serial thus leaves its slot empty.
            std::memset(g_cameraSerials[slot], 0, sizeof(g_cameraSerials[slot]));
            std::memcpy(g_cameraSerials[slot], serial.constData(), qMin(n, sizeof(g_cameraSerials[slot]) - 1));
        }
    }

    QSqlQuery query = ParameterManager::instance()->serialQuery;
    for (int slot = 0; slot < 8; ++slot) {
        const QString text = QString::fromLatin1(g_cameraSerials[slot]);
        // UPDATE changes existing rows only, so sysparam must already hold serialNB0 to serialNB7.
        // A failed slot is logged and the loop goes on with the next.
        query.prepare(QStringLiteral("UPDATE sysparam SET value = ? WHERE name = ?"));
        query.addBindValue(text);
        query.addBindValue(QStringLiteral("serialNB%1").arg(slot));
        if (!query.exec())
            qWarning().noquote() << "SN.db: cannot store slot" << slot << query.lastError().text();
        // A camera without a serial (a simulated one) binds nothing worth
        // an entry.
        if (slot < cameras && !text.isEmpty())
            insertOperatorRecord(messageText(MSG_REC_SAVE_CAMERA_SERIAL).arg(slot + 1).arg(text));
    }
}

/*
 * Drives cameras through SDK functions bound at run time, so a missing library only means that no
 * prototype is made. The prototype enumerates devices into g_hikDeviceList, and createInstance()
 * makes a driver for one of them, which must be opened before grabbing or settings have an effect.
 * Frames reach onFrame() through an SDK callback and are converted into m_frames. A lost device is
 * only marked by the exception callback; reconnect() finds it again by its serial and reopens it.
 */
#include "camera/hikcamera.h"

#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "camera/vendorsdk.h"
#include "inspection/imageutils.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>

#include <climits>
#include <cmath>
#include <cstring>

using namespace HikSdkCodes;

// The members come from the same two lists that bindHikSdk() resolves, so a function added to a
// list gets both its pointer and its lookup.
struct HikSdk {
    HIK_SDK_FUNCTIONS(RUVO_SDK_MEMBER)
    HIK_SDK_OPTIONAL_FUNCTIONS(RUVO_SDK_MEMBER)
};

// The accepted devices of the last enumeration, packed without gaps. DeviceInfo::index counts in
// this list, not in the SDK's own, and the entries are pointers, not copies of the records.
HikDeviceList g_hikDeviceList{};

namespace {

const QString kLibrary = QStringLiteral("MVCameraControl.dll");  // Windows name
// The drivers that exist at the moment; the exception callback looks its user pointer up here
// instead of dereferencing it directly.
LiveDrivers<HikCamera> g_liveHik;

const HikSdk *bindHikSdk()
{
    QLibrary *library = VendorSdk::load(QStringLiteral("hikCameraLibrary"), kLibrary);
    if (!library)
        return nullptr;
    // One table per library file, kept for the whole run.
    static QHash<QLibrary *, HikSdk *> tables;
    if (HikSdk *t = tables.value(library, nullptr))
        return t;
    auto *table = new HikSdk;
    // The resolve macros expand in this scope and work on its local names, so check them before
    // renaming library, table, windowsName or ok.
    const QString &windowsName = kLibrary;
    bool ok = true;
    HIK_SDK_FUNCTIONS(RUVO_SDK_RESOLVE)
    if (ok) {
        HIK_SDK_OPTIONAL_FUNCTIONS(RUVO_SDK_RESOLVE_OPTIONAL)
    }
    // An incomplete table is never stored, so the next call resolves everything afresh instead of
    // finding a table with gaps.
    if (!ok) {
        delete table;
        return nullptr;
    }
    tables.insert(library, table);
    return table;
}

// Taking the array by reference lets the compiler supply the field's size, which bounds the read;
// a plain pointer would not compile.
template <size_t N>
QByteArray text(const char (&field)[N])
{
    return VendorSdk::fieldText(field, 0, int(N));
}

bool isUsb3(const HikDeviceRecord *device)
{
    return device->transportLayer == kTransportUsb;
}

// GigE and USB3 devices keep maker and serial in their own branch.
QByteArray deviceSerial(const HikDeviceRecord *device)
{
    if (!device)
        return QByteArray();
    return isUsb3(device) ? text(device->special.usb3.serial) : text(device->special.gige.serial);
}

// The match is a case-sensitive part of the maker's name, and "GEV" is accepted besides "Hik". The
// record must not be null.
bool isHikDevice(const HikDeviceRecord *device)
{
    const QByteArray maker = isUsb3(device) ? text(device->special.usb3.manufacturer)
                                            : text(device->special.gige.manufacturer);
    return maker.contains("Hik") || maker.contains("GEV");
}

} // namespace

HikCamera::HikCamera(const HikSdk *sdk)
    : m_sdk(sdk)
{
    // The flag means that no loss is known, not that a device is open, so it is true from the
    // start.
    m_connected = true;
    g_liveHik.add(this);
}

HikCamera::~HikCamera()
{
    // Leaving the registry first means that a loss reported during close() no longer finds this
    // half-destroyed driver.
    g_liveHik.remove(this);
    if (m_handle)
        close();
}

// Both lists are shared by all instances, and each call clears them, so indexes from an earlier
// enumeration no longer apply afterwards.
QList<DeviceInfo *> HikCamera::enumerateDevices()
{
    static HikDeviceList found;
    std::memset(&found, 0, sizeof(found));
    std::memset(&g_hikDeviceList, 0, sizeof(g_hikDeviceList));
    QList<DeviceInfo *> out;
    if (!m_sdk)
        return out;
    m_sdk->MV_CC_EnumDevices(kTransportGigeUsb, &found);
    // The list was zeroed before the call, so an enumeration that writes nothing yields no
    // devices; the limit keeps the loop inside the array.
    const uint32_t count = qMin<uint32_t>(found.count, kMaxDevices);
    for (uint32_t i = 0; i < count; ++i) {
        HikDeviceRecord *device = found.devices[i];
        if (!device || !isHikDevice(device))
            continue;
        auto *info = new DeviceInfo;
        // Taken before the list grows, so it is the place the record gets below. If the SDK
        // reports two accepted devices with a foreign one between them, they get 0 and 1.
        info->index = int(g_hikDeviceList.count);
        info->iid = iid();
        info->setSerial(deviceSerial(device));
        out.append(info);
        g_hikDeviceList.devices[g_hikDeviceList.count++] = device;
    }
    return out;
}

CameraInterface *HikCamera::createInstance(DeviceInfo device)
{
    auto *d = new HikCamera(m_sdk);
    d->m_device = device;
    d->m_identity = device.serialText();
    d->m_deviceIndex = device.index;
    // A shorter serial is not looked up. Without a record, open() takes the first listed device
    // that can be opened.
    if (d->m_identity.size() >= 9) {
        const QByteArray wanted = d->m_identity.toLatin1();
        for (uint32_t i = 0; i < g_hikDeviceList.count; ++i)
            if (deviceSerial(g_hikDeviceList.devices[i]) == wanted)
                d->m_deviceRecord = g_hikDeviceList.devices[i];  // the last match wins
    }
    return d;
}

// On success m_handle holds the open device; on failure it is null, which open() and the setters
// read as "no device".
bool HikCamera::openHandle(const HikDeviceRecord *device)
{
    if (m_sdk->MV_CC_CreateHandle(&m_handle, device) != 0) {
        m_handle = nullptr;
        return false;
    }
    const int rc = m_sdk->MV_CC_OpenDevice(m_handle, kAccessExclusive, 0);
    if (rc != 0) {
        // The cast prints a negative code as eight hex digits: -1 appears as ffffffff.
        qInfo().noquote() << QStringLiteral("camera open error : %1").arg(uint(rc), 8, 16, QLatin1Char('0'));
        // A created handle has to be destroyed even when the device did not open, or it would
        // leak.
        m_sdk->MV_CC_DestroyHandle(m_handle);
        m_handle = nullptr;
        return false;
    }
    return true;
}

bool HikCamera::open()
{
    if (!m_sdk)
        return false;
    if (m_deviceRecord) {
        if (!openHandle(m_deviceRecord))
            return false;
    } else {
        // The first success ends the loop, since m_handle is then set. The identity is taken from
        // that device so that reconnect() later looks for the same one.
        for (uint32_t i = 0; i < g_hikDeviceList.count && !m_handle; ++i) {
            if (openHandle(g_hikDeviceList.devices[i])) {
                m_deviceRecord = g_hikDeviceList.devices[i];
                m_identity = QString::fromLatin1(deviceSerial(m_deviceRecord));
            }
        }
        if (!m_handle)
            return false;
    }
    // Registered before startGrab() so that the first frame already has a receiver; both callbacks
    // get this driver back as their user pointer.
    m_sdk->MV_CC_RegisterImageCallBack(m_handle, &HikCamera::imageCallback, this);
    m_sdk->MV_CC_RegisterExceptionCallBack(m_handle, &HikCamera::exceptionCallback, this);

    HikStringValue model{};
    m_sdk->MV_CC_GetStringValue(m_handle, "DeviceModelName", &model);
    const QByteArray name(model.text, int(qstrnlen(model.text, sizeof(model.text))));
    // A model name ending in M marks a monochrome sensor. If the name cannot be read it is empty,
    // and the sensor counts as colour.
    m_colorSensor = !name.endsWith('M');

    HikIntValue width{}, height{};
    m_sdk->MV_CC_GetIntValue(m_handle, "Width", &width);
    m_sdk->MV_CC_GetIntValue(m_handle, "Height", &height);

    // Loading the user set overwrites the features, so the individual settings have to follow it.
    // Their return codes are ignored: a feature the device lacks, such as the GigE heartbeat on
    // USB, does not prevent opening.
    m_sdk->MV_CC_SetEnumValue(m_handle, "UserSetSelector", 0);
    m_sdk->MV_CC_SetCommandValue(m_handle, "UserSetLoad");
    m_sdk->MV_CC_SetBoolValue(m_handle, "SharpnessEnable", true);
    m_sdk->MV_CC_SetBoolValue(m_handle, "GammaEnable", true);
    m_sdk->MV_CC_SetIntValue(m_handle, "GevHeartbeatTimeout", 1000);

    // The device's record sizes every buffer below: nonsense there is refused.
    if (!deviceSizeUsable(width.current, height.current)) {
        close();
        return false;
    }
    setFrameSize(int(width.current), int(height.current));
    // Receives the packed RGB picture in onFrame(), where its size is also the limit given to the
    // SDK.
    m_convertBuffer.assign(size_t(frameLength()), 0);
    return true;
}

// Calling it again does nothing, because the handle is cleared. The record and the identity are
// kept, so open() can return to the same device.
void HikCamera::close()
{
    if (!m_sdk || !m_handle)
        return;
    m_sdk->MV_CC_CloseDevice(m_handle);
    m_sdk->MV_CC_DestroyHandle(m_handle);
    m_handle = nullptr;
}

bool HikCamera::startGrab()
{
    return m_sdk && m_handle && m_sdk->MV_CC_StartGrabbing(m_handle) == 0;
}

void HikCamera::stopGrab()
{
    if (m_sdk && m_handle)
        m_sdk->MV_CC_StopGrabbing(m_handle);
}

// Both steps do nothing without a handle, so this can be called in any state.
void HikCamera::stopAndClose()
{
    stopGrab();
    close();
}

// Searches by serial because the device may come back at another place in the list. The flag stays
// false during the attempt and becomes true only when grabbing has started as well.
bool HikCamera::reconnect()
{
    m_connected = false;
    if (!m_sdk)
        return false;
    // A list of its own leaves g_hikDeviceList, and the indexes already handed out from it,
    // untouched.
    static HikDeviceList fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    m_sdk->MV_CC_EnumDevices(kTransportGigeUsb, &fresh);
    const QByteArray wanted = m_identity.toLatin1();
    HikDeviceRecord *match = nullptr;
    const uint32_t count = qMin<uint32_t>(fresh.count, kMaxDevices);
    for (uint32_t i = 0; i < count && !match; ++i)
        if (fresh.devices[i] && isHikDevice(fresh.devices[i]) && deviceSerial(fresh.devices[i]) == wanted)
            match = fresh.devices[i];
    if (!match)
        return false;
    m_deviceRecord = match;
    bool connected = open();
    connected = connected && startGrab();
    m_connected = connected;
    return connected;
}

void HikCamera::setTriggerMode(bool hardware)
{
    if (!m_sdk || !m_handle)
        return;
    if (hardware) {
        m_sdk->MV_CC_SetEnumValue(m_handle, "TriggerMode", 1);
        m_sdk->MV_CC_SetEnumValue(m_handle, "TriggerSource", 0);
    } else {
        // The trigger source keeps its last value; it has no effect while the trigger mode is off.
        m_sdk->MV_CC_SetEnumValue(m_handle, "TriggerMode", 0);
    }
}

void HikCamera::setExposure(int ms)
{
    // The feature is in microseconds: 20 ms is sent as 20000.
    if (m_sdk && m_handle)
        m_sdk->MV_CC_SetFloatValue(m_handle, "ExposureTime", float(ms * 1000));
}

// Maps 0..64 linearly onto the range the device reports: in a range of 0 to 16, value 32 sets 8.
// Automatic gain is switched off first, since it would go on changing the value.
void HikCamera::setGain(int value)
{
    if (!m_sdk || !m_handle)
        return;
    HikFloatValue range{};
    m_sdk->MV_CC_GetGain(m_handle, &range);
    m_sdk->MV_CC_SetEnumValue(m_handle, "GainAuto", 0);
    m_sdk->MV_CC_SetFloatValue(m_handle, "Gain",
                               range.minimum + value * (range.maximum - range.minimum) / 64);
}

// The scale here is 0..250: in a range of 0 to 4, value 125 sets 2.
void HikCamera::setGamma(int value)
{
    if (!m_sdk || !m_handle)
        return;
    HikFloatValue range{};
    m_sdk->MV_CC_GetGamma(m_handle, &range);
    m_sdk->MV_CC_SetFloatValue(m_handle, "Gamma",
                               range.minimum + value * (range.maximum - range.minimum) / 250);
}

void HikCamera::setSharpness(int value)
{
    if (!m_sdk || !m_handle)
        return;
    HikIntValue range{};
    m_sdk->MV_CC_GetSharpness(m_handle, &range);
    // One step is a hundredth of the range. For 0 to 255 it is 2.55, so value 50 gives 127.5,
    // which is cut to 127.
    const float step = float((double(range.maximum) - double(range.minimum)) / 100.0);
    m_sdk->MV_CC_SetIntValue(m_handle, "Sharpness", unsigned(std::trunc(range.minimum + value * step)));
}

void HikCamera::setFrameRateLevel(int level)
{
    if (!m_sdk || !m_handle)
        return;
    HikFloatValue rate{};
    m_sdk->MV_CC_GetFloatValue(m_handle, "AcquisitionFrameRate", &rate);
    const int last = int(sizeof(g_frameRateFactors) / sizeof(g_frameRateFactors[0])) - 1;
    // A level outside the factor table takes the nearest end, so -3 uses the first factor.
    const int clamped = qBound(0, level, last);
    // The factor applies to the maximum rate, not the current one, so repeated calls do not
    // compound.
    m_sdk->MV_CC_SetFloatValue(m_handle, "AcquisitionFrameRate", g_frameRateFactors[clamped] * rate.maximum);
}

void HikCamera::readDefaults(SysParams *params, int camera)
{
    if (!m_sdk || !m_handle || !params || camera < 0 || camera >= 8)
        return;
    // The pixel format cannot be changed while the camera is grabbing, hence the stop here and the
    // restart after it is set.
    stopGrab();
    m_sdk->MV_CC_SetEnumValue(m_handle, "UserSetSelector", 0);
    m_sdk->MV_CC_SetCommandValue(m_handle, "UserSetLoad");
    // Raw Bayer data is requested only when sensor and output are both colour. Otherwise the
    // camera sends one grey byte per pixel, as the two grey branches of onFrame() expect.
    m_sdk->MV_CC_SetEnumValue(m_handle, "PixelFormat",
                              m_colorSensor && m_colorOutput ? kPixelBayerRG8 : kPixelMono8);
    startGrab();

    HikFloatValue exposure{}, gain{}, gamma{};
    HikIntValue sharpness{};
    m_sdk->MV_CC_GetExposureTime(m_handle, &exposure);
    m_sdk->MV_CC_GetGain(m_handle, &gain);
    m_sdk->MV_CC_GetSharpness(m_handle, &sharpness);
    m_sdk->MV_CC_GetGamma(m_handle, &gamma);

    // Microseconds become whole milliseconds, and the remainder is cut off.
    params->exposureTime[camera] = int(exposure.current / 1000);
    // Scaled in double precision as (current - min) x scale / (max - min),
    // so that a value set through the setters reads back unchanged (the
    // single-precision quotient of the range loses one step). A feature
    // without range (max == min) keeps the stored value.
    auto toScale = [](double current, double minimum, double maximum, double scale, int32_t *word) {
        if (maximum != minimum)
            *word = int((current - minimum) * scale / (maximum - minimum));
    };
    // Gain 8 in a range of 0 to 16 gives 8 * 64 / 16 = 32, the value for which setGain() sets 8.
    // The scales 64, 100 and 250 must match those of the setters.
    toScale(gain.current, gain.minimum, gain.maximum, 64, &params->gain[camera]);
    toScale(sharpness.current, sharpness.minimum, sharpness.maximum, 100, &params->sharpness[camera]);
    toScale(gamma.current, gamma.minimum, gamma.maximum, 250, &params->gamma[camera]);
}

void HikCamera::imageCallback(unsigned char *data, HikFrameInfo *frameInfo, void *user)
{
    if (!data || !frameInfo || !user)
        return;
    // The SDK stops calling before CloseDevice returns, and a driver closes
    // its handle before it is destroyed.
    static_cast<HikCamera *>(user)->onFrame(data, frameInfo);
}

void HikCamera::onFrame(const unsigned char *data, const HikFrameInfo *frameInfo)
{
    const HikPixelType pixelType = frameInfo->pixelType;
    const int length = int(qMin<uint32_t>(frameInfo->frameLength, uint32_t(INT_MAX)));
    const int pixels = m_width * m_height;
    const int n = qMin(length, pixels);
    if (n <= 0)
        return;
    // A frame shorter than a whole image of its pixel type is dropped: its
    // tail would be read past the delivered data.
    const int bitsPerPixel = int((pixelType >> 16) & 0xFF);
    // Bits 16 to 23 of the pixel type hold its bits per pixel: 0x01080009 gives 8, so 640 x 480
    // needs 307200 bytes. A type with 0 there is counted as 8 bits.
    const qint64 needed = qint64(pixels) * (bitsPerPixel > 0 ? bitsPerPixel : 8) / 8;
    if (length < needed) {
        // exchange() returns the previous value, so a run of short frames logs one message instead
        // of one per frame.
        if (!m_shortFrameLogged.exchange(true))
            qWarning().noquote() << "camera" << m_identity << "frame dropped: length" << length << "of" << needed;
        return;
    }
    m_frames.publishWith([&](uchar *buffer, int size) {
        if (m_colorOutput && m_colorSensor) {
            m_conversion.width = uint16_t(m_width);
            m_conversion.height = uint16_t(m_height);
            m_conversion.sourceType = pixelType;
            m_conversion.sourceData = data;
            m_conversion.sourceLength = uint32_t(length);
            m_conversion.destinationType = kPixelRgb8Packed;
            m_conversion.destination = m_convertBuffer.data();
            // The SDK fills in the length it wrote; the capacity it must respect is
            // destinationSize.
            m_conversion.destinationLength = 0;
            m_conversion.destinationSize = uint32_t(m_convertBuffer.size());
            if (m_sdk->MV_CC_ConvertPixelType(m_handle, &m_conversion) != 0) {
                // The previous picture stays rather than a black one.
                if (!m_convertFailureLogged.exchange(true))
                    qWarning().noquote() << "camera" << m_identity << "pixel conversion failed for type"
                                         << QString::number(qint64(pixelType), 16);
                return false;
            }
            // The SDK's output has three bytes per pixel and the published picture four, so colour
            // takes this second step.
            rgb888ToRgb32(buffer, m_convertBuffer.data(), m_width, m_height);
        } else if (m_colorOutput) {
            // A monochrome sensor with colour output: grey spread to 32 bits.
            gray8ToRgb32(data, buffer, m_width, m_height);
        } else {
            // Grey output is copied byte for byte, limited by the delivered data, the picture and
            // the buffer, whichever is smallest.
            std::memcpy(buffer, data, size_t(qMin(n, size)));
        }
        return true;
    });
}

// Only records the loss and makes no SDK call itself; reopening is left to reconnect().
void HikCamera::exceptionCallback(unsigned int type, void *user)
{
    if (type != kExceptionDeviceLost)
        return;
    g_liveHik.with(user, [](HikCamera *d) {
        d->m_connected = false;
        qInfo().noquote() << QStringLiteral("camera %1 disconnect").arg(d->m_identity);
    });
}

// Returns null when the library or its function table is unavailable. The prototype has no device
// of its own, and the drivers it creates share its function table.
CameraInterface *createHikPrototype()
{
    const HikSdk *sdk = bindHikSdk();
    return sdk ? new HikCamera(sdk) : nullptr;
}

/*
 * Runs one camera through a run-time bound table of SDK functions. Enumeration appends each
 * device's record to a shared list, createInstance copies the matching record into a new driver,
 * and open finds the camera by the friendly name in it. The SDK then delivers frames and loss
 * events through two static callbacks: frames are checked, converted if needed and published,
 * while a loss only clears a flag. Settings and grab calls do nothing unless the library is bound
 * and the camera open.
 */
#include "camera/do3thinkcamera.h"

#include "app/params/sysparams.h"
#include "camera/vendorsdk.h"
#include "inspection/imageutils.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>

#include <cstring>

using namespace DvpCodes;

// One member per entry of the two function lists, so a function added to a list is declared here
// and resolved in bindDvpSdk together.
struct DvpSdk {
    DVP_SDK_FUNCTIONS(RUVO_SDK_MEMBER)
    DVP_SDK_OPTIONAL_FUNCTIONS(RUVO_SDK_MEMBER)
};

std::vector<DvpCameraInfo> g_do3thinkDevices;

namespace {

const QString kLibrary = QStringLiteral("libdvp.so");
LiveDrivers<Do3thinkCamera> g_liveDo3think;

// Keeps one table per loaded library and never frees a finished one, because the drivers hold a
// plain pointer to it. A failed binding is not remembered, so the next call tries again.
const DvpSdk *bindDvpSdk()
{
    QLibrary *library = VendorSdk::load(QStringLiteral("do3thinkCameraLibrary"), kLibrary);
    if (!library)
        return nullptr;
    static QHash<QLibrary *, DvpSdk *> tables;
    if (DvpSdk *t = tables.value(library, nullptr))
        return t;
    auto *table = new DvpSdk;
    const QString &windowsName = kLibrary;
    bool ok = true;
    DVP_SDK_FUNCTIONS(RUVO_SDK_RESOLVE)
    if (!ok) {
        delete table;
        return nullptr;
    }
    // Missing in older SDKs: one line each, the camera works without them.
    DVP_SDK_OPTIONAL_FUNCTIONS(RUVO_SDK_RESOLVE_OPTIONAL)
    tables.insert(library, table);
    return table;
}

// The frames are already in the frame buffer's byte order: only the
// fourth byte is added.
void bgr888ToBgr32(uchar *destination, const uchar *source, int width, int height)
{
    // Widened before multiplying, so that the pixel count is not limited to int.
    const qint64 pixels = qint64(width) * height;
    for (qint64 i = 0; i < pixels; ++i, source += 3, destination += 4) {
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = 0;
    }
}

} // namespace

Do3thinkCamera::Do3thinkCamera(const DvpSdk *sdk)
    : m_sdk(sdk)
{
    m_connected = true;
    g_liveDo3think.add(this);
}

Do3thinkCamera::~Do3thinkCamera()
{
    // Taken off the live list before closing, so that a loss event arriving during the close no
    // longer finds this driver.
    g_liveDo3think.remove(this);
    if (m_open)
        close();
}

QList<DeviceInfo *> Do3thinkCamera::enumerateDevices()
{
    QList<DeviceInfo *> out;
    if (!m_sdk)
        return out;
    uint32_t count = 0;
    if (m_sdk->dvpRefresh(&count) != kStatusOk) {
        qInfo() << "Do3thinkCamera find camera fail";
        return out;
    }
    // Keeps the full count although at most kMaxDevices are described: with 20 cameras, 16 are
    // listed and maxDeviceCount answers 20.
    m_refreshCount = int(count);
    const uint32_t described = qMin<uint32_t>(count, kMaxDevices);
    for (uint32_t i = 0; i < described; ++i) {
        DvpCameraInfo info{};
        if (m_sdk->dvpEnum(i, &info) != kStatusOk) {
            qInfo() << "Do3thinkCamera Enumerate fail!";
            continue;
        }
        g_do3thinkDevices.push_back(info);
        auto *d = new DeviceInfo;
        // The index is the position in g_do3thinkDevices, not the SDK's number. Starting from an
        // empty list, if device 1 of 0 to 2 cannot be described, device 2 gets index 1.
        d->index = int(g_do3thinkDevices.size()) - 1;
        d->iid = iid();
        d->setSerial(VendorSdk::fieldText(info.serialNumber, 0, int(sizeof(info.serialNumber))));
        out.append(d);
    }
    return out;
}

CameraInterface *Do3thinkCamera::createInstance(DeviceInfo device)
{
    auto *d = new Do3thinkCamera(m_sdk);
    d->m_device = device;
    d->m_identity = device.serialText();
    d->m_deviceIndex = device.index;
    d->m_refreshCount = m_refreshCount;
    // An index outside the list leaves the record zeroed, so open has no friendly name to look
    // for.
    if (device.index >= 0 && size_t(device.index) < g_do3thinkDevices.size())
        d->m_info = g_do3thinkDevices[size_t(device.index)];
    return d;
}

// Needed after open and again after dvpLoadDefault, so that the stream format keeps matching
// m_colorOutput.
void Do3thinkCamera::setFormatAndStates()
{
    m_sdk->dvpSetGammaState(m_handle, true);
    m_sdk->dvpSetContrastState(m_handle, true);
    m_sdk->dvpSetSharpnessState(m_handle, true);
    m_sdk->dvpSetTargetFormat(m_handle, m_colorOutput ? kFormatBgr24 : kFormatGrey);
}

bool Do3thinkCamera::open()
{
    if (!m_sdk)
        return false;
    const QByteArray name = VendorSdk::fieldText(m_info.friendlyName, 0, int(sizeof(m_info.friendlyName)));
    uint32_t handle = 0;
    if (m_sdk->dvpOpenByName(name.constData(), kOpenNormal, &handle) != kStatusOk)
        return false;
    m_handle = handle;
    // Set before the remaining set-up because close does nothing while it is false; the refusal of
    // a bad region below relies on it.
    m_open = true;
    setFormatAndStates();
    m_sdk->dvpSetConfigString(m_handle, "HdrEnable", "false");
    m_sdk->dvpSetAeOperation(m_handle, kAeOff);
    m_region = DvpRegion{};
    m_sdk->dvpGetRoi(m_handle, &m_region);
    m_sdk->dvpSetLinkTimeout(m_handle, kLinkTimeoutMs);
    m_sdk->dvpRegisterEventCallback(m_handle, &Do3thinkCamera::eventCallback, kEventDeviceLost, this);
    m_sdk->dvpRegisterStreamCallback(m_handle, &Do3thinkCamera::streamCallback, kStreamFrame, this);

    // The region record sizes every buffer below: nonsense there is refused.
    if (!deviceSizeUsable(m_region.width, m_region.height)) {
        close();
        return false;
    }
    setFrameSize(m_region.width, m_region.height);
    m_connected = true;
    m_colour.assign(size_t(frameLength()), 0);
    return true;
}

void Do3thinkCamera::close()
{
    if (!m_sdk || !m_open)
        return;
    m_sdk->dvpClose(m_handle);
    m_open = false;
}

bool Do3thinkCamera::startGrab()
{
    if (!m_sdk || !m_open)
        return false;
    bool valid = false;
    m_sdk->dvpIsValid(m_handle, &valid);
    int state = -1;
    // The stream state is asked only of a valid handle. A stream that is already running is left
    // alone and still counts as success.
    if (!valid || m_sdk->dvpGetStreamState(m_handle, &state) != kStatusOk)
        return false;
    if (state == kStreamStopped)
        m_sdk->dvpStart(m_handle);
    return true;
}

void Do3thinkCamera::stopGrab()
{
    if (!m_sdk || !m_open)
        return;
    bool valid = false;
    m_sdk->dvpIsValid(m_handle, &valid);
    int state = -1;
    if (valid && m_sdk->dvpGetStreamState(m_handle, &state) == kStatusOk && state == kStreamRunning)
        m_sdk->dvpStop(m_handle);
}

void Do3thinkCamera::stopAndClose()
{
    stopGrab();
    close();
}

bool Do3thinkCamera::reconnect()
{
    // open sets m_connected by itself, so the outcome is stored again at the end: it stays set
    // only when the grab start succeeded too.
    m_connected = false;
    bool connected = open();
    connected = connected && startGrab();
    m_connected = connected;
    return connected;
}

void Do3thinkCamera::setTriggerMode(bool hardware)
{
    if (!m_sdk || !m_open)
        return;
    m_sdk->dvpSetTriggerState(m_handle, hardware);
    // An optional function: its pointer is null when the library lacks it.
    if (m_sdk->dvpSetTriggerSource)
        m_sdk->dvpSetTriggerSource(m_handle, kTriggerSource);
}

void Do3thinkCamera::setExposure(int ms)
{
    if (m_sdk && m_open)
        m_sdk->dvpSetExposure(m_handle, double(ms) * 1000);
}

void Do3thinkCamera::setGain(int value)
{
    if (m_sdk && m_open)
        m_sdk->dvpSetAnalogGain(m_handle, float(value));
}

void Do3thinkCamera::setContrast(int value)
{
    if (m_sdk && m_open)
        m_sdk->dvpSetContrast(m_handle, value);
}

void Do3thinkCamera::setGamma(int value)
{
    if (m_sdk && m_open)
        m_sdk->dvpSetGamma(m_handle, value);
}

void Do3thinkCamera::setSharpness(int value)
{
    if (m_sdk && m_open)
        m_sdk->dvpSetSharpness(m_handle, value);
}

void Do3thinkCamera::setWideDynamicRange(bool on)
{
    if (m_sdk && m_open)
        m_sdk->dvpSetConfigString(m_handle, "HdrEnable", on ? "true" : "false");
}

void Do3thinkCamera::readDefaults(SysParams *params, int camera)
{
    if (!m_sdk || !m_open || !params || camera < 0 || camera >= 8)
        return;
    // The stream is stopped while the defaults are loaded and started again once the values are
    // read. Whatever the driver depends on is set again in between, before the getters run.
    stopGrab();
    m_sdk->dvpLoadDefault(m_handle);
    setFormatAndStates();
    m_sdk->dvpSetAeOperation(m_handle, kAeOff);
    // Restores the region read at open, since the frame buffers were sized from it and onFrame
    // drops frames of another size.
    m_sdk->dvpSetRoi(m_handle, m_region);
    setWideDynamicRange(params->autoShading != 0);
    double exposure = 0;
    float gain = 0;
    int sharpness = 0, gamma = 0, contrast = 0;
    m_sdk->dvpGetExposure(m_handle, &exposure);
    m_sdk->dvpGetAnalogGain(m_handle, &gain);
    m_sdk->dvpGetSharpness(m_handle, &sharpness);
    m_sdk->dvpGetGamma(m_handle, &gamma);
    m_sdk->dvpGetContrast(m_handle, &contrast);
    // Fractions are cut off: an exposure of 20500 is stored as 20, a gain of 2.75 as 2.
    params->exposureTime[camera] = int(exposure / 1000);
    params->gain[camera] = int(gain);
    params->sharpness[camera] = sharpness;
    params->gamma[camera] = gamma;
    params->contrast[camera] = contrast;
    startGrab();
}

int Do3thinkCamera::streamCallback(uint32_t, int, void *user, DvpFrameHeader *header, void *data)
{
    // The SDK stops calling when the camera closes, and a driver closes
    // before it is destroyed.
    if (user && header && data)
        static_cast<Do3thinkCamera *>(user)->onFrame(header, static_cast<const unsigned char *>(data));
    return 0;
}

void Do3thinkCamera::onFrame(const DvpFrameHeader *header, const unsigned char *data)
{
    // Passes one frame in level + 1. At level 0 each frame passes; at level 2 the counter goes 1,
    // 2, 3, and only the third exceeds 2 and resets it.
    if (++m_skip > m_decimation.load())
        m_skip = 0;
    else
        return;
    const qint64 pixels = qint64(m_width) * m_height;
    const bool bgr = header->format == kImageBgr24;
    // A frame of another size than the image (read with the wrong row
    // length it would be sheared), or with fewer bytes than its format
    // needs, is dropped rather than read past its end.
    if (pixels <= 0 || header->width != m_width || header->height != m_height
        || qint64(header->bytes) < pixels * (bgr ? 3 : 1)) {
        // The flag is never cleared, so a driver object warns once, however many frames it drops.
        if (!m_shortFrameLogged.exchange(true))
            qWarning().noquote() << "camera" << m_identity << "frame dropped:" << header->width << "x"
                                 << header->height << header->bytes << "bytes";
        return;
    }
    if (m_colorOutput) {
        if (bgr)
            bgr888ToBgr32(m_colour.data(), data, m_width, m_height);
        else  // grey frames with colour output: spread to 32 bits
            gray8ToRgb32(data, m_colour.data(), m_width, m_height);
    }
    // Copies the smaller of the two lengths, so that neither the published buffer nor the source
    // is overrun.
    m_frames.publishWith([&](uchar *buffer, int size) {
        if (m_colorOutput)
            std::memcpy(buffer, m_colour.data(), size_t(qMin(size, int(m_colour.size()))));
        else
            std::memcpy(buffer, data, size_t(qMin<qint64>(size, pixels)));
    });
}

int Do3thinkCamera::eventCallback(uint32_t, int, void *user, int, void *)
{
    // The pointer is looked up in the live list instead of being cast, as the event may come after
    // the driver is gone. Closing and reconnecting are left to superviseConnection, which sees the
    // cleared flag through isConnected.
    g_liveDo3think.with(user, [](Do3thinkCamera *d) { d->m_connected = false; });
    return 0;
}

CameraInterface *createDo3thinkPrototype()
{
    const DvpSdk *sdk = bindDvpSdk();
    return sdk ? new Do3thinkCamera(sdk) : nullptr;
}

/*
 * Drives cameras through a table of vendor functions bound at run time. A prototype driver holds
 * just that table: it fills the global device list and creates drivers that copy their record from
 * it by serial number. open() initialises the camera, chooses full resolution and output format,
 * registers the callbacks and sizes the buffers, after which startGrab() sets it running. Each
 * accepted frame goes from the raw data into m_processed, for colour output on into m_colour, and
 * is then published through m_frames. A handle of 0 means no open camera, and the setters then do
 * nothing.
 */
#include "camera/mindcamera.h"

#include "app/params/sysparams.h"
#include "camera/vendorsdk.h"
#include "inspection/imageutils.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>

#include <cmath>
#include <cstring>

using namespace MindSdkCodes;

// One pointer per vendor function. The required ones are resolved before a driver gets the table.
// CameraSetSysOption and CameraSetConnectionStatusCallback may be missing and are tested before
// use.
struct MindSdk {
    MIND_SDK_FUNCTIONS(RUVO_SDK_MEMBER)
    MIND_SDK_OPTIONAL_FUNCTIONS(RUVO_SDK_MEMBER)
};

// Shared by all drivers and rewritten as a whole by enumerate(), also during a reconnect. A
// position in it therefore holds only until the next enumeration, so drivers keep a copy of their
// record and search by serial number.
MindDeviceRecord g_mindDeviceList[kMaxDevices];
int g_mindDeviceCount = 0;

namespace {

const QString kLibrary = QStringLiteral("MVCAMSDK_X64.dll");  // Windows name
// Holds the drivers that exist now, from constructor to destructor, so that connectionCallback()
// can look up its user pointer instead of trusting it.
LiveDrivers<MindCamera> g_liveMind;

const MindSdk *bindMindSdk()
{
    QLibrary *library = VendorSdk::load(QStringLiteral("mindCameraLibrary"), kLibrary);
    if (!library)
        return nullptr;
    // One table per loaded library, kept for the life of the process because drivers hold plain
    // pointers to it. A failed binding is not stored, so a later call tries again.
    static QHash<QLibrary *, MindSdk *> tables;
    if (MindSdk *t = tables.value(library, nullptr))
        return t;
    auto *table = new MindSdk;
    const QString &windowsName = kLibrary;
    // The resolve macros expand in this scope and work on its local names; a required function
    // that is not found clears ok.
    bool ok = true;
    MIND_SDK_FUNCTIONS(RUVO_SDK_RESOLVE)
    if (ok) {
        MIND_SDK_OPTIONAL_FUNCTIONS(RUVO_SDK_RESOLVE_OPTIONAL)
    }
    // Binding is all or nothing: with one required function absent no table is handed out, so
    // callers need not test those pointers one by one.
    if (!ok) {
        delete table;
        return nullptr;
    }
    tables.insert(library, table);
    return table;
}

QByteArray recordSerial(const MindDeviceRecord &r)
{
    // Listing, lookup and reconnect all read the serial number here, so they compare the same
    // text, bounded by the size of the field.
    return VendorSdk::fieldText(r.serial, 0, int(sizeof(r.serial)));
}

bool isBayer8(uint32_t mediaType)
{
    return mediaType >= kMediaBayer8First && mediaType <= kMediaBayer8Last;
}

// The position in the camera's own media-type table of the raw format to
// deliver: an 8-bit Bayer type for colour, Mono8 for grey; -1 when the table
// offers none (the camera then keeps the format it has).
int mediaTypeIndex(const MindCapability &c, bool colour)
{
    if (!c.mediaTypes || c.mediaTypeCount <= 0)
        return -1;
    // The count comes from the camera's record, so the search is capped at 64 entries. The first
    // match wins, and its position is returned because CameraSetMediaType takes an index, not the
    // type code.
    const int count = qMin(c.mediaTypeCount, 64);
    for (int i = 0; i < count; ++i) {
        const uint32_t type = c.mediaTypes[i].mediaType;
        if (colour ? isBayer8(type) : type == kMediaMono8)
            return i;
    }
    return -1;
}

// The setters' step: an integer quotient of the range, as the camera's
// scales are integral.
int scaled(int minimum, int maximum, int divisor, int value)
{
    // The division is done on integers before the multiplication. A range of 0 to 1000 with
    // divisor 200 has step 5, so value 50 gives 250; a range of 0 to 250 has step 1, so value 200
    // gives 200.
    return int(std::trunc(double((maximum - minimum) / divisor) * value + minimum));
}

// The write-back of readDefaults; a range narrower than its divisor makes
// the step 0, and the stored value is then kept.
void writeBack(int32_t *word, int current, int minimum, int maximum, int divisor)
{
    // Reverses scaled(): for a range of 0 to 1000 and divisor 200 the step is 5, and a current
    // value of 250 is stored as 50. This works only while both sides use the same divisor for a
    // setting.
    const int step = (maximum - minimum) / divisor;
    if (step != 0)
        *word = int((current - minimum) / double(step));
}

} // namespace

// Returns a copy, so a later enumeration cannot change it. The first record with the serial number
// wins, and an unknown one yields a zeroed record, not an error.
MindDeviceRecord findMindDevice(const QString &serial)
{
    const QByteArray wanted = serial.toLatin1();
    for (int i = 0; i < g_mindDeviceCount; ++i)
        if (recordSerial(g_mindDeviceList[i]) == wanted)
            return g_mindDeviceList[i];
    return MindDeviceRecord{};
}

// The driver counts as connected before any camera is opened; reconnect() and connectionCallback()
// change that state later.
MindCamera::MindCamera(const MindSdk *sdk)
    : m_sdk(sdk)
{
    m_connected = true;
    g_liveMind.add(this);
}

MindCamera::~MindCamera()
{
    // Leaving the registry first means that a connection message arriving from here on no longer
    // finds this object while it is being closed.
    g_liveMind.remove(this);
    if (m_handle > 0)
        close();
}

void MindCamera::enumerate()
{
    // The count goes in as the room in the list and comes back as the number found. Clearing the
    // list first removes records of cameras that have gone, and the bound keeps later loops inside
    // the array.
    int count = kMaxDevices;
    std::memset(g_mindDeviceList, 0, sizeof(g_mindDeviceList));
    m_sdk->CameraEnumerateDevice(g_mindDeviceList, &count);
    g_mindDeviceCount = qBound(0, count, kMaxDevices);
}

// The caller receives ownership of the DeviceInfo objects. Their index is the position in the list
// just filled.
QList<DeviceInfo *> MindCamera::enumerateDevices()
{
    QList<DeviceInfo *> out;
    if (!m_sdk)
        return out;
    if (m_sdk->CameraSetSysOption)
        m_sdk->CameraSetSysOption("IpCheck", "repair");
    enumerate();
    for (int i = 0; i < g_mindDeviceCount; ++i) {
        auto *info = new DeviceInfo;
        info->index = i;
        info->iid = iid();
        info->setSerial(recordSerial(g_mindDeviceList[i]));
        out.append(info);
    }
    return out;
}

CameraInterface *MindCamera::createInstance(DeviceInfo device)
{
    auto *d = new MindCamera(m_sdk);
    d->m_device = device;
    d->m_identity = device.serialText();
    d->m_deviceIndex = device.index;
    // Searches by serial number and not by device.index, since the list may have been refilled
    // after the device was described. The camera itself stays closed until open().
    d->m_deviceRecord = findMindDevice(d->m_identity);
    return d;
}

void MindCamera::setFullResolution()
{
    // Reading the current setting first keeps the camera's values in the fields not assigned
    // below. The size comes from m_capability, so open() must have read that already.
    MindResolution resolution{};
    m_sdk->CameraGetImageResolution(m_handle, &resolution);
    resolution.index = kCustomResolution;
    resolution.offsetH = 0;
    resolution.offsetV = 0;
    resolution.fovWidth = resolution.width = m_capability.widthMax;
    resolution.fovHeight = resolution.height = m_capability.heightMax;
    m_sdk->CameraSetImageResolution(m_handle, &resolution);
}

void MindCamera::setMediaType(bool colour)
{
    const int index = mediaTypeIndex(m_capability, colour);
    if (index >= 0)
        m_sdk->CameraSetMediaType(m_handle, index);
    else
        qInfo().noquote() << "camera" << m_identity << "offers no" << (colour ? "8-bit Bayer" : "Mono8")
                          << "media type: its current one is kept";
}

void MindCamera::setOutputFormat()
{
    // The choice here must match onFrame(), which reads m_processed as three bytes per pixel only
    // when both the sensor and the output are colour, and as one byte per pixel otherwise. A
    // monochrome sensor keeps its media type.
    if (m_colorSensor && m_colorOutput) {
        setMediaType(true);
        m_sdk->CameraSetIspOutFormat(m_handle, kIspRgb8);
    } else if (m_colorSensor) {
        setMediaType(false);
        m_sdk->CameraSetIspOutFormat(m_handle, kIspMono8);
    } else {
        m_sdk->CameraSetIspOutFormat(m_handle, kIspMono8);
        m_sdk->CameraSetMonochrome(m_handle, false);
    }
}

bool MindCamera::open()
{
    if (!m_sdk)
        return false;
    int handle = 0;
    if (m_sdk->CameraInit(&m_deviceRecord, -1, -1, &handle) != 0)
        return false;
    m_handle = handle;
    std::memset(&m_capability, 0, sizeof(m_capability));
    // Must come before the two calls below: the resolution, the media type table and the sensor
    // kind are all taken from this record.
    m_sdk->CameraGetCapability(m_handle, &m_capability);
    m_colorSensor = m_capability.monochromeSensor == 0;
    setFullResolution();
    setOutputFormat();
    if (m_sdk->CameraSetConnectionStatusCallback)
        m_sdk->CameraSetConnectionStatusCallback(m_handle, &MindCamera::connectionCallback, this);
    // The driver passes itself as user, so it must stay alive at this address until close() has
    // taken the callback back.
    m_sdk->CameraSetCallbackFunction(m_handle, &MindCamera::frameCallback, this, nullptr);
    m_sdk->CameraCommonCall(m_handle, "set_online_detect_interval(500)", nullptr, 0);
    m_sdk->CameraSetAeState(m_handle, false);
    m_sdk->CameraCommonCall(m_handle, "set_awdr_enable(false)", nullptr, 0);

    // The capability record sizes every buffer below: nonsense there is refused.
    if (!deviceSizeUsable(m_capability.widthMax, m_capability.heightMax)) {
        // The camera is already initialised at this point, so refusing it must also detach the
        // callbacks and release the handle.
        close();
        return false;
    }
    // Has to precede the buffers, whose sizes follow from m_width, m_height and frameLength().
    setFrameSize(m_capability.widthMax, m_capability.heightMax);
    const size_t pixels = size_t(m_width) * size_t(m_height);
    // Four bytes per pixel leave room beyond the formats chosen above, which need three for RGB
    // and one for grey: 1920 x 1080 gives 8,294,400 bytes.
    m_processed.assign(pixels * 4, 0);
    m_colour.assign(size_t(frameLength()), 0);
    return true;
}

void MindCamera::close()
{
    if (!m_sdk)
        return;
    if (m_handle > 0) {
        // No callback may run into an uninitialised camera.
        m_sdk->CameraSetCallbackFunction(m_handle, nullptr, nullptr, nullptr);
        if (m_sdk->CameraSetConnectionStatusCallback)
            m_sdk->CameraSetConnectionStatusCallback(m_handle, nullptr, nullptr);
        m_sdk->CameraUnInit(m_handle);
    }
    // The zero makes a second close() harmless and turns later setter calls into no-ops.
    m_handle = 0;
}

bool MindCamera::startGrab()
{
    if (!m_sdk || m_handle < 1)
        return false;
    m_sdk->CameraPlay(m_handle);
    return true;
}

void MindCamera::stopGrab()
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraStop(m_handle);
}

void MindCamera::stopAndClose()
{
    // Stopping needs the handle that close() resets, so the order cannot be swapped.
    stopGrab();
    close();
}

bool MindCamera::reconnect()
{
    m_connected = false;
    if (!m_sdk)
        return false;
    enumerate();
    // After the new enumeration the camera may stand at another position, so it is found again by
    // its serial number and its record is copied afresh.
    const QByteArray wanted = m_identity.toLatin1();
    int found = -1;
    for (int i = 0; i < g_mindDeviceCount && found < 0; ++i)
        if (recordSerial(g_mindDeviceList[i]) == wanted)
            found = i;
    if (found < 0)
        return false;
    m_deviceRecord = g_mindDeviceList[found];
    bool connected = open();
    connected = connected && startGrab();
    m_connected = connected;
    return connected;
}

// Used in two steps: a call with true lets the camera regulate itself and returns an empty object,
// and a call with false stops that and returns the values reached. They are in the camera's own
// units: an exposure of 25000 is 25 on the scale of setExposure(), and the gain is not converted
// to the scale of setGain().
QJsonObject MindCamera::autoExpose(bool start)
{
    if (!m_sdk || m_handle < 1)
        return QJsonObject();
    if (start) {
        m_sdk->CameraSetAeState(m_handle, true);
        m_sdk->CameraSetAeTarget(m_handle, 120);
        m_sdk->CameraSetAeExposureRange(m_handle, 0, 100000);
        m_sdk->CameraSetAntiFlick(m_handle, true);
        return QJsonObject();
    }
    // Regulation is switched off before reading, so that exposure and gain are not still being
    // adjusted.
    m_sdk->CameraSetAeState(m_handle, false);
    double exposure = 0;
    int gain = 0;
    m_sdk->CameraGetExposureTime(m_handle, &exposure);
    m_sdk->CameraGetAnalogGain(m_handle, &gain);
    return QJsonObject{{QStringLiteral("ExposureTime"), exposure}, {QStringLiteral("Gain"), gain}};
}

void MindCamera::setTriggerMode(bool hardware)
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetTriggerMode(m_handle, hardware ? kTriggerHardware : kTriggerContinuous);
}

void MindCamera::setExposure(int ms)
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetExposureTime(m_handle, double(ms) * 1000);
}

void MindCamera::setGain(int value)
{
    if (!m_sdk || m_handle < 1)
        return;
    int minimum = 0, maximum = 0;
    m_sdk->CameraGetAeAnalogGainRange(m_handle, &minimum, &maximum);
    // The factor is 1/64 and, unlike in scaled(), the step may be fractional. A range of 16 to 144
    // with value 32 gives 128 / 64 * 32 + 16 = 80.
    m_sdk->CameraSetAnalogGain(m_handle, int(std::trunc((maximum - minimum) * 0.015625 * value + minimum)));
}

void MindCamera::setContrast(int value)
{
    // The divisors 200 here, 250 for gamma and 100 for sharpness are repeated in readDefaults();
    // change them in pairs, or stored values will no longer reproduce the camera's setting.
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetContrast(m_handle, scaled(m_capability.contrastMin, m_capability.contrastMax, 200, value));
}

void MindCamera::setGamma(int value)
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetGamma(m_handle, scaled(m_capability.gammaMin, m_capability.gammaMax, 250, value));
}

void MindCamera::setSharpness(int value)
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetSharpness(m_handle,
                                  scaled(m_capability.sharpnessMin, m_capability.sharpnessMax, 100, value));
}

void MindCamera::setWideDynamicRange(bool on)
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraCommonCall(m_handle, on ? "set_awdr_enable(true)" : "set_awdr_enable(false)", nullptr, 0);
}

void MindCamera::whiteBalanceOnce()
{
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetOnceWB(m_handle);
}

void MindCamera::setMirror(bool horizontal, bool vertical)
{
    if (!m_sdk || m_handle < 1)
        return;
    // Both axes are written on every call, so false clears an earlier mirror.
    m_sdk->CameraSetMirror(m_handle, 0, horizontal);
    m_sdk->CameraSetMirror(m_handle, 1, vertical);
}

void MindCamera::setFrameRateLevel(int level)
{
    // Colour output shifts the level by one: level 0 selects speed 1, while grey output uses speed
    // 0.
    if (m_sdk && m_handle > 0)
        m_sdk->CameraSetFrameSpeed(m_handle, m_colorOutput ? level + 1 : level);
}

void MindCamera::readDefaults(SysParams *params, int camera)
{
    // The index selects one of eight per-camera slots in the parameter arrays, so anything outside
    // 0 to 7 is refused before it can write past them.
    if (!m_sdk || m_handle < 1 || !params || camera < 0 || camera >= 8)
        return;
    stopGrab();
    m_sdk->CameraLoadParameter(m_handle, kDefaultParameterTeam);
    // Loading a parameter set can replace the size and format chosen in open(). Both are applied
    // again because the buffers fit the full size and onFrame() drops frames of any other.
    setFullResolution();
    if (m_colorSensor) {
        m_sdk->CameraSetWbMode(m_handle, 0);
        setOutputFormat();
    } else {
        m_sdk->CameraSetIspOutFormat(m_handle, kIspMono8);
        m_sdk->CameraSetMonochrome(m_handle, false);
    }
    m_sdk->CameraSetAeState(m_handle, params->autoExposure != 0);
    m_sdk->CameraSetMirror(m_handle, 0, false);
    m_sdk->CameraSetMirror(m_handle, 1, false);
    m_sdk->CameraSetFrameSpeed(m_handle, 0);

    double exposure = 0;
    int gain = 0, gainMin = 0, gainMax = 0, sharpness = 0, contrast = 0, gamma = 0;
    m_sdk->CameraGetExposureTime(m_handle, &exposure);
    m_sdk->CameraGetAnalogGain(m_handle, &gain);
    m_sdk->CameraGetAeAnalogGainRange(m_handle, &gainMin, &gainMax);
    m_sdk->CameraGetSharpness(m_handle, &sharpness);
    m_sdk->CameraGetContrast(m_handle, &contrast);
    m_sdk->CameraGetGamma(m_handle, &gamma);

    // Turns the camera's unit back into whole milliseconds and cuts off the fraction: 25500
    // becomes 25, and anything below 1000 becomes 0.
    params->exposureTime[camera] = int(exposure / 1000);
    // An empty range would divide by zero, so the stored gain is then kept. Otherwise this
    // reverses setGain(): 80 in a range of 16 to 144 gives 64 / 2 = 32.
    if (gainMax != gainMin)
        params->gain[camera] = int((gain - gainMin) / ((gainMax - gainMin) * 0.015625));
    const MindCapability &c = m_capability;
    writeBack(&params->sharpness[camera], sharpness, c.sharpnessMin, c.sharpnessMax, 100);
    writeBack(&params->contrast[camera], contrast, c.contrastMin, c.contrastMax, 200);
    writeBack(&params->gamma[camera], gamma, c.gammaMin, c.gammaMax, 250);

    setFrameRateLevel(params->acquisitionSpeed);
    // Grabbing is started here even if it was not running when the method was called.
    startGrab();
}

void MindCamera::frameCallback(int handle, unsigned char *raw, MindFrameHead *head, void *user)
{
    Q_UNUSED(handle);
    if (!raw || !head || !user)
        return;
    // Callbacks are unregistered before the camera closes, and a driver
    // closes before it is destroyed.
    static_cast<MindCamera *>(user)->onFrame(raw, head);
}

void MindCamera::onFrame(unsigned char *raw, MindFrameHead *head)
{
    // Widened before multiplying, so that the product cannot overflow an int. It also serves as
    // the least number of raw bytes, one per pixel.
    const qint64 pixels = qint64(m_width) * m_height;
    // A frame of another size than the image would leave stale pixels or
    // make the processing write past its buffer; one with fewer raw bytes
    // than its size needs would be read past its end.
    if (pixels <= 0 || head->width != m_width || head->height != m_height || qint64(head->bytes) < pixels) {
        // exchange() returns the previous value, so one dropped frame is logged and the following
        // ones stay silent while the flag is set.
        if (!m_shortFrameLogged.exchange(true))
            qWarning().noquote() << "camera" << m_identity << "frame dropped:" << head->width << "x"
                                 << head->height << head->bytes << "bytes";
        return;
    }
    m_sdk->CameraImageProcess(m_handle, raw, m_processed.data(), head);
    if (m_colorOutput) {
        if (m_colorSensor)
            rgb888ToRgb32(m_colour.data(), m_processed.data(), m_width, m_height);
        else  // a monochrome sensor delivers grey even with colour output
            gray8ToRgb32(m_processed.data(), m_colour.data(), m_width, m_height);
    }
    // The conversion is finished before publishing, so the callback merely copies. The copy is
    // limited to the smaller of the target size and the data available.
    m_frames.publishWith([&](uchar *buffer, int size) {
        if (m_colorOutput)
            std::memcpy(buffer, m_colour.data(), size_t(qMin(size, int(m_colour.size()))));
        else
            std::memcpy(buffer, m_processed.data(), size_t(qMin<qint64>(size, pixels)));
    });
}

void MindCamera::connectionCallback(int handle, unsigned int message, unsigned int parameter, void *user)
{
    Q_UNUSED(handle);
    Q_UNUSED(parameter);
    if (message != kMessageDisconnected && message != kMessageReconnected)
        return;
    // Runs only if user is still a registered driver. It records the state alone and does not
    // reopen the camera or restart grabbing.
    g_liveMind.with(user, [message](MindCamera *d) { d->m_connected = message == kMessageReconnected; });
}

// Returns null when the library or one of its required functions is missing. Otherwise the caller
// owns a driver without an open camera, meant for listing devices and creating the real ones.
CameraInterface *createMindPrototype()
{
    const MindSdk *sdk = bindMindSdk();
    return sdk ? new MindCamera(sdk) : nullptr;
}

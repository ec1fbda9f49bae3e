// A stand-in for the MindVision SDK library (built as libMVSDK.so) over
// scripted devices. Every record it hands out or reads is laid out here,
// byte by byte, as the maker's Linux x86-64 library has it, independently
// of the driver's declarations. fakeMindControl(command) adds and removes
// devices, sets capabilities and values, fails opens, delivers frames and
// connection events on the fake's own thread, and reads back the call log.
// FAKE_MIND_DEVICES adds devices at load. Built with FAKE_OLD_SDK it lacks
// the functions older libraries lack.

#include "tests/camera/fakesdkcommon.h"

#include <memory>

// C linkage keeps the function names unmangled, so they match the plain SDK names, and default
// visibility keeps them exported even when the library is built with hidden symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The maker's record layouts (Linux x86-64).
namespace md {
// Sizes and offsets are in bytes. A device's text fields are 32 bytes each, so the serial occupies
// bytes 224 to 255 of the 260-byte record.
constexpr int kDeviceRecordSize = 260;
constexpr int kDeviceFriendlyName = 64, kDeviceSerial = 224, kDeviceTextSize = 32;
constexpr int kCapabilitySize = 344;
// A pointer takes eight bytes here, which puts the count that belongs to a table eight bytes after
// its pointer, as in 0 and 8, 16 and 24, 48 and 56.
constexpr int kCapTriggerDescriptions = 0, kCapTriggerCount = 8;  // pointer, int
constexpr int kCapImageSizes = 16, kCapImageSizeCount = 24;
constexpr int kCapMediaTypes = 48, kCapMediaTypeCount = 56;
constexpr int kCapHeightMax = 216, kCapHeightMin = 220, kCapWidthMax = 224, kCapWidthMin = 228;
constexpr int kCapGammaMin = 280, kCapGammaMax = 284, kCapContrastMin = 288, kCapContrastMax = 292;
constexpr int kCapSharpnessMin = 296, kCapSharpnessMax = 300, kCapMonoSensor = 304;
// The description fills the 32 bytes between index and type: 4 + 32 = 36, and the four-byte type
// ends the entry at 40.
constexpr int kMediaEntrySize = 40, kMediaIndex = 0, kMediaDescription = 4, kMediaType = 36;
constexpr int kResolutionSize = 92;
constexpr int kResIndex = 0, kResDescription = 4, kResOffsetH = 52, kResOffsetV = 56;
constexpr int kResFovWidth = 60, kResFovHeight = 64, kResWidth = 68, kResHeight = 72;
constexpr int kFrameHeadSize = 64;
constexpr int kHeadMediaType = 0, kHeadBytes = 4, kHeadWidth = 8, kHeadHeight = 12;
constexpr unsigned kMono8 = 0x01080001, kBayerRG8 = 0x01080009, kBayerRG12 = 0x0110000D;
constexpr unsigned kIspRgb8 = 0x02180014, kIspMono8 = 0x01080001;
constexpr int kOk = 0, kParameterInvalid = -6, kNoDevice = -13, kAlreadyOpen = -18;
} // namespace md

using fakesdk::get;
using fakesdk::put;

typedef void (*FrameCallback)(int handle, unsigned char *raw, void *head, void *user);
typedef void (*ConnectionCallback)(int handle, unsigned int message, unsigned int parameter, void *user);

// Everything the fake remembers about one camera. An entry outlives removal and closing, so
// settings and callbacks are still there when the same serial comes back.
struct Device {
    std::string serial;
    // Decides whether the device is enumerated and can be opened. It is separate from open: a
    // camera may go absent while the driver still holds its handle.
    bool present = true;
    bool open = false;
    bool playing = false;
    // When not zero, CameraInit returns this value as its error code and leaves the device closed.
    int failOpen = 0;
    bool mono = true;
    int maxWidth = 64, maxHeight = 48;
    int width = 32, height = 24;  // the current resolution
    int contrastMin = 0, contrastMax = 200, gammaMin = 0, gammaMax = 250, sharpnessMin = 0, sharpnessMax = 100;
    int gainMin = 0, gainMax = 64, gain = 0;
    double exposure = 10000;
    int contrast = 100, gamma = 100, sharpness = 0;
    std::vector<unsigned> mediaTypes;            // the capability's table, in its order
    // Capability records point straight into this buffer, so it has to be rebuilt together with
    // mediaTypes. setMediaTypes does both.
    std::vector<unsigned char> mediaTable;       // that table as the SDK lays it out
    unsigned mediaType = md::kMono8;             // raw format of the frames
    unsigned ispFormat = md::kIspMono8;
    FrameCallback frame = nullptr;
    void *frameUser = nullptr;
    ConnectionCallback connection = nullptr;
    void *connectionUser = nullptr;
    int frameNumber = 0;
};

// Trigger descriptions: what the capability's first pointer points at.
unsigned char g_triggerTable[3 * 36] = {};

fakesdk::CallLog g_log;
// Guards the devices, the log and the reply. It is not recursive, so a function holding it must
// not call logged, setInt or getInt, which take it themselves.
std::mutex g_mutex;
// Entries are added but never erased or reordered, which keeps handles valid. The unique_ptr keeps
// each Device at its address when the vector grows, so raw Device pointers stay good as well.
std::vector<std::unique_ptr<Device>> g_devices;  // handle = position + 1
// Owns the text behind the pointers that fakeMindControl returns for "log" and "mediatype". The
// next such command overwrites it, so the caller must copy the text before then.
std::string g_reply;

// Finds removed devices too, since it does not look at present. Gives null for an unknown serial.
Device *bySerial(const std::string &s)
{
    for (auto &d : g_devices)
        if (d->serial == s)
            return d.get();
    return nullptr;
}

// Handle 1 is position 0. The test for h >= 1 comes first because a negative number cast to size_t
// would turn into a huge index; zero, negative and too large handles give null.
Device *byHandle(int h)
{
    return h >= 1 && size_t(h) <= g_devices.size() ? g_devices[size_t(h) - 1].get() : nullptr;
}

// The inverse of byHandle. It returns 0, which is no valid handle, when the device is not in the
// list.
int handleOf(const Device *d)
{
    for (size_t i = 0; i < g_devices.size(); ++i)
        if (g_devices[i].get() == d)
            return int(i) + 1;
    return 0;
}

// Gives the serial for the log lines, or "?" for an unknown handle, so calls with a bad handle are
// still recorded. The pointer belongs to the device's own string.
const char *name(int h)
{
    Device *d = byHandle(h);
    return d ? d->serial.c_str() : "?";
}

// Replaces the table in both forms and makes its first entry the current raw format, or Mono8 when
// the table is empty. A longer table can move the buffer, so a capability record read earlier must
// be read again afterwards.
void setMediaTypes(Device *d, const std::vector<unsigned> &types)
{
    d->mediaTypes = types;
    d->mediaTable.assign(types.size() * md::kMediaEntrySize, 0);
    for (size_t i = 0; i < types.size(); ++i) {
        unsigned char *entry = &d->mediaTable[i * md::kMediaEntrySize];
        put<int32_t>(entry, md::kMediaIndex, int32_t(i));
        // The limit of 32 keeps the text, with its terminating zero, clear of the type field that
        // starts at byte 36.
        std::snprintf(reinterpret_cast<char *>(entry) + md::kMediaDescription, 32, "type %08x", types[i]);
        put<uint32_t>(entry, md::kMediaType, types[i]);
    }
    d->mediaType = types.empty() ? md::kMono8 : types[0];
}

// Adds a device or brings back a known serial under its old handle. Sensor size, resolution and
// media types are set afresh, while ranges, values, failOpen, callbacks and the open state stay as
// they were. The caller holds g_mutex, except while the library loads.
Device *addDevice(const std::string &serial, bool mono, int w, int h)
{
    Device *d = bySerial(serial);
    if (!d) {
        g_devices.push_back(std::make_unique<Device>());
        d = g_devices.back().get();
        d->serial = serial;
    }
    d->present = true;
    d->mono = mono;
    d->maxWidth = w;
    d->maxHeight = h;
    // Until the driver sets its resolution the camera runs at a quarter.
    d->width = std::max(1, w / 2);
    // A 64 x 48 sensor starts at 32 x 24. The lower bound of 1 keeps a sensor one pixel wide or
    // high from ending up with an empty frame.
    d->height = std::max(1, h / 2);
    if (mono)
        setMediaTypes(d, {md::kMono8});
    else
        setMediaTypes(d, {md::kBayerRG8, md::kMono8, md::kBayerRG12});
    return d;
}

// Its constructor runs when the library is loaded, so these devices exist before the first SDK
// call. The object must stay below g_devices, because globals in one source file are initialised
// in order of definition. Devices from the environment are mono.
struct EnvLoader {
    EnvLoader()
    {
        for (const fakesdk::EnvDevice &e : fakesdk::envDevices("FAKE_MIND_DEVICES"))
            addDevice(e.serial, true, e.width, e.height);
    }
} g_envLoader;

// Records a call that needs no more than a log entry, with one number in %g form, and reports
// success even for an unknown handle. It locks g_mutex, so callers must not hold it.
int logged(int h, const char *function, double value = 0)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %g", function, name(h), value);
    return md::kOk;
}

// A raw frame in the device's media type. Filled: Mono8 pixels hold v; a
// Bayer mosaic holds v at red, v + 1 at green and v + 2 at blue sites.
// Picture: the test picture with its red square.
std::vector<unsigned char> rawFrame(const Device *d, int w, int h, int bytes, int v, bool picture)
{
    // The buffer holds at least w * h bytes even when the caller asks for fewer, so the loops
    // below stay inside it. A frame can thus announce a short byte count without the memory being
    // short. The value v wraps at 256.
    std::vector<unsigned char> raw(size_t(std::max(bytes, w * h)), (unsigned char)v);
    const bool bayer = d->mediaType == md::kBayerRG8;
    std::vector<unsigned char> grey(size_t(w) * size_t(h));
    if (picture)
        fakesdk::drawPicture(grey.data(), w, h, v);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            unsigned char rgb[3] = {(unsigned char)v, (unsigned char)(v + 1), (unsigned char)(v + 2)};
            if (picture) {
                // The square is 220, 20, 20, so a mono camera sees it as (220 * 299 + 20 * 587 +
                // 20 * 114) / 1000 = 79. Outside it the three channels are equal, and since the
                // weights add up to 1000 the grey value passes through unchanged.
                const bool red = fakesdk::inRedSquare(x, y, w, h);
                rgb[0] = red ? 220 : grey[i];
                rgb[1] = rgb[2] = red ? 20 : grey[i];
            }
            if (bayer)  // R G / G B
                raw[i] = (y % 2 == 0) ? (x % 2 == 0 ? rgb[0] : rgb[1]) : (x % 2 == 0 ? rgb[1] : rgb[2]);
            else if (picture)
                raw[i] = (unsigned char)((rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000);
        }
    }
    return raw;
}

} // namespace

#ifndef FAKE_OLD_SDK
EXPORT int CameraSetSysOption(const char *option, const char *value)
{
    g_log.add("CameraSetSysOption %s %s", option, value);
    return md::kOk;
}
#endif

// On entry *count is the room in the list, on return the number of records written. Present
// devices beyond that room are left out, and open ones are listed like the rest.
EXPORT int CameraEnumerateDevice(void *list, int *count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Logged before *count is overwritten, so the log shows the capacity the driver offered.
    g_log.add("CameraEnumerateDevice %d", *count);
    int n = 0;
    for (auto &d : g_devices) {
        if (!d->present || n >= *count)
            continue;
        char *record = static_cast<char *>(list) + n * md::kDeviceRecordSize;
        std::memset(record, 0, md::kDeviceRecordSize);
        // Copying one byte less than the field leaves the last zero from the memset as terminator.
        std::strncpy(record + md::kDeviceFriendlyName, ("MV-" + d->serial).c_str(), md::kDeviceTextSize - 1);
        // The serial may fill its field completely and then has no terminator. CameraInit reads it
        // back with strnlen for that reason.
        std::strncpy(record + md::kDeviceSerial, d->serial.c_str(), md::kDeviceTextSize);
        ++n;
    }
    *count = n;
    return md::kOk;
}

// Opens the device whose serial stands in the record; the other record fields and both int
// arguments are ignored. The handle is written only on success. An absent or unknown serial gives
// kNoDevice.
EXPORT int CameraInit(void *record, int, int, int *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const char *s = static_cast<const char *>(record) + md::kDeviceSerial;
    const std::string serial(s, strnlen(s, md::kDeviceTextSize));
    g_log.add("CameraInit %s", serial.c_str());
    for (size_t i = 0; i < g_devices.size(); ++i) {
        Device *d = g_devices[i].get();
        // The test for an empty serial keeps a zeroed record from matching a device that was added
        // without one.
        if (d->serial == serial && d->present && !serial.empty()) {
            // The scripted failure comes before the check for an open device, so it wins when both
            // apply.
            if (d->failOpen)
                return d->failOpen;
            if (d->open)
                return md::kAlreadyOpen;
            d->open = true;
            *handle = int(i) + 1;
            return md::kOk;
        }
    }
    return md::kNoDevice;
}

// Closes the device and also ends playing, so "frames" answers "not playing" from here on. The
// callbacks stay registered, and an unknown handle still gets success.
EXPORT int CameraUnInit(int h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    // A callback still registered here is one the driver left behind.
    g_log.add("CameraUnInit %s%s", name(h), d && (d->frame || d->connection) ? " with callbacks" : "");
    if (d)
        d->open = d->playing = false;
    return md::kOk;
}

EXPORT int CameraGetCapability(int h, void *c)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraGetCapability %s", name(h));
    Device *d = byHandle(h);
    if (!d)
        return md::kParameterInvalid;
    // Clears the whole record first, so fields the fake does not fill read as zero instead of
    // whatever the caller had in memory.
    std::memset(c, 0, md::kCapabilitySize);
    put<void *>(c, md::kCapTriggerDescriptions, g_triggerTable);
    put<int32_t>(c, md::kCapTriggerCount, 3);
    // The single image size borrows the zeroed trigger table: its 3 * 36 = 108 bytes are enough
    // for one resolution record of 92.
    put<void *>(c, md::kCapImageSizes, g_triggerTable);
    put<int32_t>(c, md::kCapImageSizeCount, 1);
    // The driver gets the device's own buffer, not a copy, and must not free it. The count that
    // follows is the number of entries, not bytes.
    put<void *>(c, md::kCapMediaTypes, d->mediaTable.data());
    put<int32_t>(c, md::kCapMediaTypeCount, int32_t(d->mediaTypes.size()));
    put<int32_t>(c, md::kCapHeightMax, d->maxHeight);
    put<int32_t>(c, md::kCapHeightMin, 1);
    put<int32_t>(c, md::kCapWidthMax, d->maxWidth);
    put<int32_t>(c, md::kCapWidthMin, 1);
    put<int32_t>(c, md::kCapGammaMin, d->gammaMin);
    put<int32_t>(c, md::kCapGammaMax, d->gammaMax);
    put<int32_t>(c, md::kCapContrastMin, d->contrastMin);
    put<int32_t>(c, md::kCapContrastMax, d->contrastMax);
    put<int32_t>(c, md::kCapSharpnessMin, d->sharpnessMin);
    put<int32_t>(c, md::kCapSharpnessMax, d->sharpnessMax);
    put<int32_t>(c, md::kCapMonoSensor, d->mono ? 1 : 0);
    return md::kOk;
}

EXPORT int CameraGetImageResolution(int h, void *r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraGetImageResolution %s", name(h));
    Device *d = byHandle(h);
    // Cleared before the handle is checked, so the caller sees zeros even when the call fails.
    std::memset(r, 0, md::kResolutionSize);
    if (!d)
        return md::kParameterInvalid;
    put<int32_t>(r, md::kResIndex, 1);
    std::snprintf(static_cast<char *>(r) + md::kResDescription, 32, "%dX%d", d->width, d->height);
    put<int32_t>(r, md::kResFovWidth, d->width);
    put<int32_t>(r, md::kResFovHeight, d->height);
    put<int32_t>(r, md::kResWidth, d->width);
    put<int32_t>(r, md::kResHeight, d->height);
    return md::kOk;
}

// The frames come at the output size set here, when it fits the sensor.
EXPORT int CameraSetImageResolution(int h, void *r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const int index = get<int32_t>(r, md::kResIndex);
    const int ox = get<int32_t>(r, md::kResOffsetH), oy = get<int32_t>(r, md::kResOffsetV);
    const int fw = get<int32_t>(r, md::kResFovWidth), fh = get<int32_t>(r, md::kResFovHeight);
    const int w = get<int32_t>(r, md::kResWidth), ht = get<int32_t>(r, md::kResHeight);
    g_log.add("CameraSetImageResolution %s %d %d,%d %dx%d %dx%d", name(h), index, ox, oy, fw, fh, w, ht);
    Device *d = byHandle(h);
    // The field of view with its offset must lie within the sensor, and the output may not exceed
    // the field of view. On a sensor 64 wide, offset 16 with width 48 just fits (64), while width
    // 49 is refused. A refused call leaves the old resolution in place.
    if (!d || w < 1 || ht < 1 || ox + fw > d->maxWidth || oy + fh > d->maxHeight || w > fw || ht > fh)
        return md::kParameterInvalid;
    d->width = w;
    d->height = ht;
    return md::kOk;
}

// The format is stored unchecked. CameraImageProcess writes three bytes per pixel for RGB8 and one
// byte per pixel for any other value.
EXPORT int CameraSetIspOutFormat(int h, unsigned int format)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetIspOutFormat %s 0x%08x", name(h), format);
    if (Device *d = byHandle(h))
        d->ispFormat = format;
    return md::kOk;
}

// The argument is a position in the capability's media-type table.
EXPORT int CameraSetMediaType(int h, int index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetMediaType %s %d", name(h), index);
    Device *d = byHandle(h);
    // A negative index is ruled out before the cast to size_t. On a default colour device, 1
    // selects Mono8 and 2 selects BayerRG12; 3 is refused and the format stays.
    if (!d || index < 0 || size_t(index) >= d->mediaTypes.size())
        return md::kParameterInvalid;
    d->mediaType = d->mediaTypes[size_t(index)];
    return md::kOk;
}

// Only logged: the ISP output depends on CameraSetIspOutFormat and the frame head, not on this
// switch.
EXPORT int CameraSetMonochrome(int h, int on) { return logged(h, "CameraSetMonochrome", on); }

#ifndef FAKE_OLD_SDK
// A null callback unregisters. Without this function, as in the old library, connection stays
// null, and "lose" then marks the device absent but answers "no callback".
EXPORT int CameraSetConnectionStatusCallback(int h, ConnectionCallback cb, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetConnectionStatusCallback %s %s", name(h), cb ? "set" : "null");
    if (Device *d = byHandle(h)) {
        d->connection = cb;
        d->connectionUser = user;
    }
    return md::kOk;
}
#endif

// One callback per device: a new one replaces the last, and null stops delivery, since "frames"
// then answers "not playing". The fourth argument is ignored.
EXPORT int CameraSetCallbackFunction(int h, FrameCallback cb, void *user, void *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetCallbackFunction %s %s", name(h), cb ? "set" : "null");
    if (Device *d = byHandle(h)) {
        d->frame = cb;
        d->frameUser = user;
    }
    return md::kOk;
}

// Logs the command text and leaves the output buffer untouched.
EXPORT int CameraCommonCall(int h, const char *text, char *, unsigned int)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraCommonCall %s %s", name(h), text);
    return md::kOk;
}

EXPORT int CameraSetAeState(int h, int on) { return logged(h, "CameraSetAeState", on); }

// Playing starts only on an open device. The return value is success either way, so a caller
// cannot tell from it.
EXPORT int CameraPlay(int h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraPlay %s", name(h));
    if (Device *d = byHandle(h))
        d->playing = d->open;
    return md::kOk;
}

EXPORT int CameraStop(int h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraStop %s", name(h));
    if (Device *d = byHandle(h))
        d->playing = false;
    return md::kOk;
}

// The ISP: RGB8 (R, G, B) or Mono8 out of the raw frame of the head's
// size; Bayer taken 2 x 2 at a time. It writes the whole frame of the
// head's size, as the SDK does.
EXPORT int CameraImageProcess(int h, unsigned char *raw, unsigned char *out, void *head)
{
    Device *d = byHandle(h);
    if (!d)
        return md::kParameterInvalid;
    const int w = get<int32_t>(head, md::kHeadWidth), ht = get<int32_t>(head, md::kHeadHeight);
    // The format comes from the frame's head, not the device, so a frame is decoded as it was
    // taken even if the media type has been changed since.
    const bool bayer = get<uint32_t>(head, md::kHeadMediaType) == md::kBayerRG8;
    const bool rgb = d->ispFormat == md::kIspRgb8;
    for (int y = 0; y < ht; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char c[3];
            if (bayer) {
                // Clearing the lowest bit finds the top left of the 2 x 2 cell. Pixel (3, 1) uses
                // cell (2, 0): red from (2, 0), green from (3, 0), blue from (3, 1). The std::min
                // calls keep the last column or row of an odd size in bounds, so at width 5 column
                // 4 takes itself in place of column 5.
                const int bx = x & ~1, by = y & ~1;
                c[0] = raw[by * w + bx];
                c[1] = raw[by * w + std::min(bx + 1, w - 1)];
                c[2] = raw[std::min(by + 1, ht - 1) * w + std::min(bx + 1, w - 1)];
            } else {
                c[0] = c[1] = c[2] = raw[y * w + x];
            }
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // The output buffer must hold 3 * w * ht bytes for RGB8 and w * ht otherwise. In
            // Mono8, a Bayer frame filled from 10 has cells 10, 11, 12 and gives 10815 / 1000 =
            // 10.
            if (rgb)
                std::memcpy(out + i * 3, c, 3);
            else
                out[i] = bayer ? (unsigned char)((c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000) : c[0];
        }
    }
    return md::kOk;
}

EXPORT int CameraSetTriggerMode(int h, int mode) { return logged(h, "CameraSetTriggerMode", mode); }
EXPORT int CameraSetFrameSpeed(int h, int speed) { return logged(h, "CameraSetFrameSpeed", speed); }

EXPORT int CameraSetExposureTime(int h, double us)
{
    // Must come before the lock below: logged takes the same mutex and releases it again, and
    // taking it twice in one thread would hang.
    logged(h, "CameraSetExposureTime", us);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Device *d = byHandle(h))
        d->exposure = us;
    return md::kOk;
}

EXPORT int CameraGetExposureTime(int h, double *us)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *us = d ? d->exposure : 0;
    return md::kOk;
}

// The gain is stored as given, without checking it against gainMin and gainMax, so a test reads
// back exactly what the driver sent.
EXPORT int CameraSetAnalogGain(int h, int gain)
{
    logged(h, "CameraSetAnalogGain", gain);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Device *d = byHandle(h))
        d->gain = gain;
    return md::kOk;
}

EXPORT int CameraGetAnalogGain(int h, int *gain)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *gain = d ? d->gain : 0;
    return md::kOk;
}

EXPORT int CameraGetAeAnalogGainRange(int h, int *mn, int *mx)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *mn = d ? d->gainMin : 0;
    *mx = d ? d->gainMax : 0;
    return md::kOk;
}

// Shared body of the integer setters: the pointer to member picks the field. It logs before it
// locks, for the reason given at CameraSetExposureTime, and does not clamp v to the capability's
// range.
static int setInt(int h, const char *function, int Device::*member, int v)
{
    logged(h, function, v);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Device *d = byHandle(h))
        d->*member = v;
    return md::kOk;
}

// The matching read. It makes no log entry, and an unknown handle yields 0 with success.
static int getInt(int h, int Device::*member, int *out)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *out = d ? d->*member : 0;
    return md::kOk;
}

EXPORT int CameraSetContrast(int h, int v) { return setInt(h, "CameraSetContrast", &Device::contrast, v); }
EXPORT int CameraGetContrast(int h, int *v) { return getInt(h, &Device::contrast, v); }
EXPORT int CameraSetGamma(int h, int v) { return setInt(h, "CameraSetGamma", &Device::gamma, v); }
EXPORT int CameraGetGamma(int h, int *v) { return getInt(h, &Device::gamma, v); }
EXPORT int CameraSetSharpness(int h, int v) { return setInt(h, "CameraSetSharpness", &Device::sharpness, v); }
EXPORT int CameraGetSharpness(int h, int *v) { return getInt(h, &Device::sharpness, v); }

EXPORT int CameraSetMirror(int h, int direction, int on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetMirror %s %d %d", name(h), direction, on);
    return md::kOk;
}

EXPORT int CameraSetOnceWB(int h) { return logged(h, "CameraSetOnceWB"); }
EXPORT int CameraSetWbMode(int h, int mode) { return logged(h, "CameraSetWbMode", mode); }
EXPORT int CameraLoadParameter(int h, int team) { return logged(h, "CameraLoadParameter", team); }
EXPORT int CameraSetAeTarget(int h, int target) { return logged(h, "CameraSetAeTarget", target); }

EXPORT int CameraSetAeExposureRange(int h, double mn, double mx)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetAeExposureRange %s %g %g", name(h), mn, mx);
    return md::kOk;
}

EXPORT int CameraSetAntiFlick(int h, int on) { return logged(h, "CameraSetAntiFlick", on); }

// Runs one command of space-separated words and answers with a short text. Commands without a
// serial come first, then the device is looked up, and every later command needs a known serial.
// Changes to the scripted state happen under the lock, while callbacks are started after it is
// released.
EXPORT const char *fakeMindControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string verb = fakesdk::arg(w, 0);
    Device *d = nullptr;
    int handle = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (verb == "add") {  // add SERIAL [mono|colour] [W] [H]
            addDevice(fakesdk::arg(w, 1), fakesdk::arg(w, 2, "mono") == "mono", int(fakesdk::num(w, 3, 64)),
                      int(fakesdk::num(w, 4, 48)));
            return "ok";
        }
        // Devices are only hidden, not erased, because handles are positions in the list. Ranges,
        // values and callbacks also survive; a later "add" makes the device visible again.
        if (verb == "reset") {
            for (auto &dev : g_devices) {
                dev->present = false;
                dev->failOpen = 0;
                dev->frameNumber = 0;
            }
            g_log.clear();
            return "ok";
        }
        if (verb == "log")
            return (g_reply = g_log.text()).c_str();
        if (verb == "clearlog") {
            g_log.clear();
            return "ok";
        }
        // Removed devices are found here too, so they can still be scripted while absent.
        d = bySerial(fakesdk::arg(w, 1));
        if (!d)
            return "no such device";
        handle = handleOf(d);
        if (verb == "remove") {
            d->present = false;
            return "ok";
        }
        if (verb == "failopen") {
            // The number becomes the result of CameraInit. Giving 0, or no number, lets the device
            // open again.
            d->failOpen = int(fakesdk::num(w, 2, 0));
            return "ok";
        }
        if (verb == "ranges") {  // ranges SERIAL cmin cmax gmin gmax smin smax
            d->contrastMin = int(fakesdk::num(w, 2, 0));
            d->contrastMax = int(fakesdk::num(w, 3, 0));
            d->gammaMin = int(fakesdk::num(w, 4, 0));
            d->gammaMax = int(fakesdk::num(w, 5, 0));
            d->sharpnessMin = int(fakesdk::num(w, 6, 0));
            d->sharpnessMax = int(fakesdk::num(w, 7, 0));
            return "ok";
        }
        if (verb == "mediatypes") {  // mediatypes SERIAL TYPE... (the table, in order)
            std::vector<unsigned> types;
            for (size_t i = 2; i < w.size(); ++i)
                types.push_back(unsigned(std::strtoul(w[i].c_str(), nullptr, 0)));
            setMediaTypes(d, types);
            return "ok";
        }
        if (verb == "mediatype") {  // the raw format the camera delivers now
            char text[16];
            std::snprintf(text, sizeof(text), "0x%08x", d->mediaType);
            return (g_reply = text).c_str();
        }
        if (verb == "gain") {  // gain SERIAL min max current
            d->gainMin = int(fakesdk::num(w, 2, 0));
            d->gainMax = int(fakesdk::num(w, 3, 0));
            d->gain = int(fakesdk::num(w, 4, 0));
            return "ok";
        }
        if (verb == "values") {  // values SERIAL exposureUs contrast gamma sharpness
            d->exposure = fakesdk::num(w, 2, 0);
            d->contrast = int(fakesdk::num(w, 3, 0));
            d->gamma = int(fakesdk::num(w, 4, 0));
            d->sharpness = int(fakesdk::num(w, 5, 0));
            return "ok";
        }
        // Only presence changes here. The device stays open and playing, as the driver has not
        // closed it yet, and the callback follows below.
        if (verb == "lose")
            d->present = false;
    }
    // This part lies outside the locked block because a callback may call back into the SDK
    // functions, which lock g_mutex themselves.
    if (verb == "lose" || verb == "connection") {  // connection SERIAL MESSAGE
        // "lose" sends message 0. "connection" sends the number given, or 1 without one, and
        // leaves present alone.
        const unsigned message = verb == "lose" ? 0u : unsigned(fakesdk::num(w, 2, 1));
        ConnectionCallback cb = d->connection;
        void *user = d->connectionUser;
        if (cb)
            fakesdk::onOwnThread([=] { cb(handle, message, 0, user); });
        return cb ? "ok" : "no callback";
    }
    if (verb == "frames" || verb == "picture") {
        // frames SERIAL COUNT [W H BYTES]: pixels from the frame number;
        // picture SERIAL: one frame of the test picture.
        if (!d->playing || !d->frame)
            return "not playing";
        const bool picture = verb == "picture";
        // Size and byte count default to the current resolution at one byte per pixel. Giving them
        // lets a test deliver frames whose head disagrees with what the driver has set.
        const int count = picture ? 1 : int(fakesdk::num(w, 2, 1));
        const int fw = picture ? d->width : int(fakesdk::num(w, 3, d->width));
        const int fh = picture ? d->height : int(fakesdk::num(w, 4, d->height));
        const int bytes = picture ? fw * fh : int(fakesdk::num(w, 5, fw * fh));
        fakesdk::onOwnThread([=] {
            for (int i = 0; i < count; ++i) {
                // The number is raised before use, so the first frame after a reset is filled with
                // 1, the next with 2. It keeps counting across commands, and "picture" uses up a
                // number too.
                std::vector<unsigned char> raw = rawFrame(d, fw, fh, bytes, ++d->frameNumber, picture);
                // Head and pixels live only for this round of the loop, so a callback that wants
                // to keep them must copy them before it returns.
                unsigned char head[md::kFrameHeadSize] = {};
                put<uint32_t>(head, md::kHeadMediaType, d->mediaType);
                put<uint32_t>(head, md::kHeadBytes, uint32_t(bytes));
                put<int32_t>(head, md::kHeadWidth, fw);
                put<int32_t>(head, md::kHeadHeight, fh);
                d->frame(handle, raw.data(), head, d->frameUser);
            }
        });
        return "ok";
    }
    return "unknown command";
}

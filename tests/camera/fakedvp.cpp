// A stand-in for the Do3think SDK library (built as libdvp.so) over scripted
// devices. Its records are written here from the maker's Linux layout, at
// their byte offsets, independently of the driver's declarations.
// fakeDvpControl(command) adds and removes devices, fails the refresh,
// enumeration or open, reads back values, delivers frames and loss events
// on the fake's own threads, and reads back the call log. FAKE_DVP_DEVICES
// adds devices at load. Built with FAKE_DVP_BEFORE_2_17 it lacks
// dvpSetTriggerSource, as SDKs before 2.17 do.

#include "tests/camera/fakesdkcommon.h"

#include <cstdint>
#include <memory>

// C linkage keeps the plain function names that a lookup by name needs, and the visibility
// attribute exports them even when the library is built with hidden symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The maker's records: sizes and byte offsets.
constexpr size_t kInfoSize = 1216;      // dvpCameraInfo, byte-aligned texts
// The texts lie in 64-byte slots: 640 is slot 10, 768 slot 12, 1088 slot 17, and the record ends
// after slot 19 at 1216.
constexpr size_t kInfoFriendlyName = 640;
constexpr size_t kInfoSerialNumber = 768;
constexpr size_t kInfoOriginalSerial = 1088;
constexpr size_t kInfoText = 64;
constexpr size_t kRegionSize = 144;     // dvpRegion: X 0, Y 4, W 8, H 12, reserved[32] 16
constexpr size_t kFrameSize = 184;      // dvpFrame
constexpr size_t kFrameFormat = 0;      // dvpImageFormat
constexpr size_t kFrameBits = 4;
constexpr size_t kFrameBytes = 8;
constexpr size_t kFrameWidth = 12;
constexpr size_t kFrameHeight = 16;
constexpr size_t kFrameId = 24;         // uint64

constexpr int kOk = 1;
constexpr int kStreamBgr24 = 10, kStreamRgb24 = 14, kStreamMono8 = 30;
// The colour numbers equal those of the stream formats but grey does not (30 there, 0 here), which
// is why imageFormatOf() has to translate.
constexpr int kImageMono = 0, kImageBgr24 = 10, kImageRgb24 = 14;
constexpr int kStateStopped = 0, kStateStarted = 2;
constexpr int kEventLostConnection = 7;
constexpr int kStreamEventProcessed = 2;

// dvpSetRoi takes the whole region by value.
struct Region {
    // Raw bytes keep the size at exactly 144, and dvpSetRoi can look at the reserved part as well
    // as the four numbers.
    unsigned char bytes[kRegionSize];
};

typedef int (*StreamCallback)(uint32_t handle, int event, void *user, void *frame, void *buffer);
typedef int (*EventCallback)(uint32_t handle, int event, void *user, int parameter, void *variant);

using fakesdk::get;
using fakesdk::put;

// Copies at most 63 characters and writes no terminator after a longer text; the record must have
// been zeroed before, as dvpEnum does.
void putText(void *record, size_t offset, const std::string &text)
{
    std::strncpy(static_cast<char *>(record) + offset, text.c_str(), kInfoText - 1);
}

struct Defaults {
    double exposure = 10000;
    float gain = 1.5f;
    int contrast = 10, gamma = 20, sharpness = 30;
};

// A device once added stays in g_devices for good. Unplugging just clears present, so handles and
// pointers to it stay valid and a later add revives the same entry.
struct Device {
    std::string serial, friendly;
    bool present = true;
    bool open = false;
    int state = kStateStopped;
    // Any value but 0 is what dvpOpenByName returns instead of opening the device.
    int failOpen = 0;
    int width = 64, height = 48;
    int target = kStreamMono8;
    Defaults values;
    StreamCallback stream = nullptr;
    void *streamUser = nullptr;
    EventCallback event = nullptr;
    void *eventUser = nullptr;
    int frameNumber = 0;
};

fakesdk::CallLog g_log;
// Guards the devices, the log and the failure switches. It is not recursive: the small lookup
// helpers below take no lock and count on the caller holding it, and it must not be held while a
// callback runs, since a callback may call back into these functions.
std::mutex g_mutex;
// Held by pointer so that a Device keeps its address when the vector grows; the frame threads work
// on plain Device pointers without the lock.
std::vector<std::unique_ptr<Device>> g_devices;  // handle = position + 1
// Keeps the text behind the pointer fakeDvpControl returns; the next command that answers through
// it overwrites it, so a caller must copy the reply first.
std::string g_reply;
int g_failRefresh = 0;
int g_failEnum = -1;

// Finds unplugged devices too, which lets addDevice() bring one back under its old handle.
Device *bySerial(const std::string &s)
{
    for (auto &d : g_devices)
        if (d->serial == s)
            return d.get();
    return nullptr;
}

// Handle 1 is the first device; 0 and anything beyond the list give null.
Device *byHandle(uint32_t h)
{
    return h >= 1 && h <= g_devices.size() ? g_devices[h - 1].get() : nullptr;
}

uint32_t handleOf(const Device *d)
{
    for (size_t i = 0; i < g_devices.size(); ++i)
        if (g_devices[i].get() == d)
            return uint32_t(i) + 1;
    return 0;
}

const char *name(uint32_t h)
{
    Device *d = byHandle(h);
    return d ? d->serial.c_str() : "?";
}

// An enumeration index counts in this filtered list, a handle in the whole one. With three devices
// and the first unplugged, index 0 is the second device, whose handle is still 2.
std::vector<Device *> present()
{
    std::vector<Device *> out;
    for (auto &d : g_devices)
        if (d->present)
            out.push_back(d.get());
    return out;
}

// For a known serial only presence and size change; its handle, scripted open failure, callbacks
// and values stay as they were.
void addDevice(const std::string &serial, int w, int h)
{
    Device *d = bySerial(serial);
    if (!d) {
        g_devices.push_back(std::make_unique<Device>());
        d = g_devices.back().get();
        d->serial = serial;
        d->friendly = "DVP-" + serial;
    }
    d->present = true;
    d->width = w;
    d->height = h;
}

// Runs while the library is loaded, so the devices are there before the first call. It has to stay
// below g_devices, because objects of one source file are constructed in the order they are
// written.
struct EnvLoader {
    EnvLoader()
    {
        for (const fakesdk::EnvDevice &e : fakesdk::envDevices("FAKE_DVP_DEVICES"))
            addDevice(e.serial, e.width, e.height);
    }
} g_envLoader;

int imageFormatOf(int target)
{
    return target == kStreamBgr24 ? kImageBgr24 : target == kStreamRgb24 ? kImageRgb24 : kImageMono;
}

// The test picture: every byte the frame number, and a square in the
// bottom-right quarter that is pure red in colour frames (B, G, R = 0, 0,
// 255 in BGR24) and 200 in grey frames.
std::vector<unsigned char> picture(const Device &d, int image, size_t bytes)
{
    const int channels = image == kImageMono ? 1 : 3;
    const size_t full = size_t(d.width) * size_t(d.height) * size_t(channels);
    // Never smaller than the full picture, even for a short frame, so that drawing the square
    // stays inside the buffer. The fill is the low byte of the frame number: frame 257 is filled
    // with 1.
    std::vector<unsigned char> data(std::max(bytes, full), (unsigned char)d.frameNumber);
    for (int y = d.height / 2; y < d.height; ++y)
        for (int x = d.width / 2; x < d.width; ++x) {
            // In a 64 x 48 colour picture the square starts at x = 32, y = 24, which is byte (24 *
            // 64 + 32) * 3 = 4704.
            unsigned char *p = data.data() + (size_t(y) * size_t(d.width) + size_t(x)) * size_t(channels);
            if (image == kImageMono) {
                p[0] = 200;
            } else {
                const unsigned char red[3] = {0, 0, 255};
                const unsigned char rgb[3] = {255, 0, 0};
                std::memcpy(p, image == kImageBgr24 ? red : rgb, 3);
            }
        }
    return data;
}

// Delivers one frame of the device on the calling thread.
// A header size of 0 x 0 means the device's own.
void deliver(Device *d, uint32_t handle, int target, long bytesWanted, int headerWidth = 0, int headerHeight = 0)
{
    // Counted up before the picture is made, so the first frame is number 1 and its fill and its
    // id agree.
    ++d->frameNumber;
    const int image = imageFormatOf(target);
    const size_t full = size_t(d->width) * size_t(d->height) * (image == kImageMono ? 1 : 3);
    // A negative request means the full size, 64 * 48 * 3 = 9216 bytes for a default device in
    // colour. Other numbers go into the header as they are, which lets a test announce too few or
    // too many bytes.
    const size_t bytes = bytesWanted < 0 ? full : size_t(bytesWanted);
    std::vector<unsigned char> data = picture(*d, image, bytes);
    // The receiver may read this as a record with a 64-bit id in it, hence the alignment to 8.
    alignas(8) unsigned char header[kFrameSize] = {};
    put<int32_t>(header, kFrameFormat, image);
    put<int32_t>(header, kFrameBits, 0);  // 8 bits
    put<uint32_t>(header, kFrameBytes, uint32_t(bytes));
    // Only the header states the other size; the pixels keep the device's own.
    put<int32_t>(header, kFrameWidth, headerWidth ? headerWidth : d->width);
    put<int32_t>(header, kFrameHeight, headerHeight ? headerHeight : d->height);
    put<uint64_t>(header, kFrameId, uint64_t(d->frameNumber));
    // Header and pixels are locals of this call, so the receiver has to copy what it wants before
    // its callback returns.
    d->stream(handle, kStreamEventProcessed, d->streamUser, header, data.data());
}

// Flags are logged as numbers: switching the trigger on for device S1 gives "dvpSetTriggerState S1
// 1". Takes the lock itself, so it must not be called with the lock held.
int logged(uint32_t h, const char *function, double value = 0)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %g", function, name(h), value);
    return kOk;
}

// An unknown handle gives a zero value and still kOk. The read is logged without its value.
template <typename T, typename F>
int getValue(uint32_t h, const char *function, T *out, F pick)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s", function, name(h));
    Device *d = byHandle(h);
    *out = d ? pick(d->values) : T();
    return kOk;
}

// %g keeps six significant digits, so an exposure of 10000 is logged as 10000 but 1234567 as
// 1.23457e+06; the stored value is not rounded by this.
template <typename T, typename F>
int setValue(uint32_t h, const char *function, T value, F store)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %g", function, name(h), double(value));
    if (Device *d = byHandle(h))
        store(d->values, value);
    return kOk;
}

} // namespace

// The count is written also when the refresh is scripted to fail, so a test can tell whether the
// driver heeds the result.
EXPORT int dvpRefresh(uint32_t *count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpRefresh");
    *count = uint32_t(present().size());
    return g_failRefresh ? -1 : kOk;
}

EXPORT int dvpEnum(uint32_t index, void *info)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpEnum %u", index);
    const std::vector<Device *> p = present();
    if (index >= p.size() || int(index) == g_failEnum)
        return -2;
    // Clears the whole record, which also ends the texts that putText() copies in.
    std::memset(info, 0, kInfoSize);
    putText(info, kInfoFriendlyName, p[index]->friendly);
    putText(info, kInfoSerialNumber, p[index]->serial);
    // SDK 2.25 also reports the factory serial, which may differ.
    putText(info, kInfoOriginalSerial, "ORIG-" + p[index]->serial);
    return kOk;
}

// Looks for the friendly name, "DVP-" and the serial, not for the serial alone. An unplugged
// device counts as unknown and gives -3; on any failure the handle is left unwritten.
EXPORT int dvpOpenByName(const char *friendly, int mode, uint32_t *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpOpenByName %s %d", friendly, mode);
    for (size_t i = 0; i < g_devices.size(); ++i) {
        Device *d = g_devices[i].get();
        if (d->friendly == friendly && d->present) {
            if (d->failOpen)
                return d->failOpen;
            d->open = true;
            d->state = kStateStopped;
            *handle = uint32_t(i) + 1;
            return kOk;
        }
    }
    return -3;
}

// The callbacks are dropped, so a device opened again gives no frames until they are registered
// anew. The handle number still leads to the device, but dvpIsValid says false.
EXPORT int dvpClose(uint32_t h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpClose %s", name(h));
    if (Device *d = byHandle(h)) {
        d->open = false;
        d->state = kStateStopped;
        d->stream = nullptr;
        d->event = nullptr;
    }
    return kOk;
}

EXPORT int dvpSetGammaState(uint32_t h, bool on) { return logged(h, "dvpSetGammaState", on); }
EXPORT int dvpSetContrastState(uint32_t h, bool on) { return logged(h, "dvpSetContrastState", on); }
EXPORT int dvpSetSharpnessState(uint32_t h, bool on) { return logged(h, "dvpSetSharpnessState", on); }

// Remembered, because burst, and frames without a format of its own, send pictures in this format.
EXPORT int dvpSetTargetFormat(uint32_t h, int format)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpSetTargetFormat %s %d", name(h), format);
    if (Device *d = byHandle(h))
        d->target = format;
    return kOk;
}

EXPORT int dvpSetConfigString(uint32_t h, const char *key, const char *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpSetConfigString %s %s %s", name(h), key, value);
    return kOk;
}

EXPORT int dvpSetAeOperation(uint32_t h, int op) { return logged(h, "dvpSetAeOperation", op); }

// Writes the whole 144-byte region, as the maker's library does.
EXPORT int dvpGetRoi(uint32_t h, void *region)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpGetRoi %s", name(h));
    Device *d = byHandle(h);
    if (!d)
        return -1;
    // Touches all 144 bytes, so the caller's record must have room for the reserved part too.
    std::memset(region, 0, kRegionSize);
    put<int32_t>(region, 0, 0);
    put<int32_t>(region, 4, 0);
    put<int32_t>(region, 8, d->width);
    put<int32_t>(region, 12, d->height);
    return kOk;
}

EXPORT int dvpSetRoi(uint32_t h, Region r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Any byte from 16 to 143 that is not zero adds a note to the log line, where a test comparing
    // the log sees it. The region itself is not applied: dvpGetRoi goes on reporting the device's
    // size.
    bool reservedClear = true;
    for (size_t i = 16; i < kRegionSize; ++i)
        reservedClear = reservedClear && r.bytes[i] == 0;
    g_log.add("dvpSetRoi %s %d,%d %dx%d%s", name(h), get<int32_t>(r.bytes, 0), get<int32_t>(r.bytes, 4),
              get<int32_t>(r.bytes, 8), get<int32_t>(r.bytes, 12), reservedClear ? "" : " reserved bytes set");
    return kOk;
}

EXPORT int dvpSetLinkTimeout(uint32_t h, unsigned int ms) { return logged(h, "dvpSetLinkTimeout", ms); }

// One callback per device: a later registration replaces the earlier one, and the event number is
// only logged.
EXPORT int dvpRegisterEventCallback(uint32_t h, EventCallback cb, int event, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpRegisterEventCallback %s %d", name(h), event);
    if (Device *d = byHandle(h)) {
        d->event = cb;
        d->eventUser = user;
    }
    return kOk;
}

EXPORT int dvpRegisterStreamCallback(uint32_t h, StreamCallback cb, int event, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpRegisterStreamCallback %s %d", name(h), event);
    if (Device *d = byHandle(h)) {
        d->stream = cb;
        d->streamUser = user;
    }
    return kOk;
}

// Not logged, like dvpGetStreamState. An unplugged device turns invalid even though it was never
// closed.
EXPORT int dvpIsValid(uint32_t h, bool *valid)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *valid = d && d->open && d->present;
    return kOk;
}

EXPORT int dvpGetStreamState(uint32_t h, int *state)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *state = d ? d->state : 0;
    return kOk;
}

EXPORT int dvpStart(uint32_t h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpStart %s", name(h));
    if (Device *d = byHandle(h))
        d->state = kStateStarted;
    return kOk;
}

EXPORT int dvpStop(uint32_t h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpStop %s", name(h));
    if (Device *d = byHandle(h))
        d->state = kStateStopped;
    return kOk;
}

EXPORT int dvpSetTriggerState(uint32_t h, bool on) { return logged(h, "dvpSetTriggerState", on); }
#ifndef FAKE_DVP_BEFORE_2_17
EXPORT int dvpSetTriggerSource(uint32_t h, int source) { return logged(h, "dvpSetTriggerSource", source); }
#endif
EXPORT int dvpLoadDefault(uint32_t h)
{
    // Must come before the lock below, because logged() locks the same mutex and would block for
    // ever inside it.
    logged(h, "dvpLoadDefault");
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Device *d = byHandle(h))
        d->values = Defaults();
    return kOk;
}

EXPORT int dvpSetExposure(uint32_t h, double us)
{
    return setValue(h, "dvpSetExposure", us, [](Defaults &v, double x) { v.exposure = x; });
}
EXPORT int dvpSetAnalogGain(uint32_t h, float gain)
{
    return setValue(h, "dvpSetAnalogGain", gain, [](Defaults &v, float x) { v.gain = x; });
}
EXPORT int dvpSetContrast(uint32_t h, int x)
{
    return setValue(h, "dvpSetContrast", x, [](Defaults &v, int y) { v.contrast = y; });
}
EXPORT int dvpSetGamma(uint32_t h, int x)
{
    return setValue(h, "dvpSetGamma", x, [](Defaults &v, int y) { v.gamma = y; });
}
EXPORT int dvpSetSharpness(uint32_t h, int x)
{
    return setValue(h, "dvpSetSharpness", x, [](Defaults &v, int y) { v.sharpness = y; });
}
EXPORT int dvpGetExposure(uint32_t h, double *out)
{
    return getValue(h, "dvpGetExposure", out, [](const Defaults &v) { return v.exposure; });
}
EXPORT int dvpGetAnalogGain(uint32_t h, float *out)
{
    return getValue(h, "dvpGetAnalogGain", out, [](const Defaults &v) { return v.gain; });
}
EXPORT int dvpGetContrast(uint32_t h, int *out)
{
    return getValue(h, "dvpGetContrast", out, [](const Defaults &v) { return v.contrast; });
}
EXPORT int dvpGetGamma(uint32_t h, int *out)
{
    return getValue(h, "dvpGetGamma", out, [](const Defaults &v) { return v.gamma; });
}
EXPORT int dvpGetSharpness(uint32_t h, int *out)
{
    return getValue(h, "dvpGetSharpness", out, [](const Defaults &v) { return v.sharpness; });
}

// Commands that only change or read state finish inside the locked block. Those that end in
// callbacks (lose, frames, burst) look up their device there if they name one, and call out after
// the lock is released.
EXPORT const char *fakeDvpControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string verb = fakesdk::arg(w, 0);
    Device *d = nullptr;
    uint32_t handle = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (verb == "add") {  // add SERIAL [W] [H]
            addDevice(fakesdk::arg(w, 1), int(fakesdk::num(w, 2, 64)), int(fakesdk::num(w, 3, 48)));
            return "ok";
        }
        if (verb == "reset") {
            // Devices are unplugged, not erased, so a driver still holding a handle does not reach
            // a different device. Open state, stream state, callbacks and target format are kept.
            for (auto &dev : g_devices) {
                dev->present = false;
                dev->failOpen = 0;
                dev->frameNumber = 0;
                dev->values = Defaults();
            }
            g_failRefresh = 0;
            g_failEnum = -1;
            g_log.clear();
            return "ok";
        }
        if (verb == "failrefresh") {
            // Without a number the refresh fails from now on; "failrefresh 0" ends that.
            g_failRefresh = int(fakesdk::num(w, 1, 1));
            return "ok";
        }
        if (verb == "failenum") {
            g_failEnum = int(fakesdk::num(w, 1, -1));
            return "ok";
        }
        if (verb == "log")
            return (g_reply = g_log.text()).c_str();
        if (verb == "clearlog") {
            g_log.clear();
            return "ok";
        }
        // Burst names no device, so the lookup by serial in the else branch would wrongly turn it
        // away.
        if (verb == "burst")
            ;  // below, without the lock
        else {
            d = bySerial(fakesdk::arg(w, 1));
            if (!d)
                return "no such device";
            handle = handleOf(d);
        }
        // A silent unplugging; "lose" also reports it through the event callback.
        if (verb == "remove") {
            d->present = false;
            return "ok";
        }
        if (verb == "failopen") {
            d->failOpen = int(fakesdk::num(w, 2, 0));
            return "ok";
        }
        if (verb == "value") {  // value SERIAL exposure|gain|contrast|gamma|sharpness
            const std::string what = fakesdk::arg(w, 2);
            const Defaults &v = d->values;
            const double x = what == "exposure" ? v.exposure : what == "gain" ? double(v.gain)
                             : what == "contrast" ? v.contrast : what == "gamma" ? v.gamma : v.sharpness;
            char text[64];
            std::snprintf(text, sizeof(text), "%g", x);
            return (g_reply = text).c_str();
        }
        // Done before the event goes out, so a callback that asks dvpIsValid already gets false.
        if (verb == "lose")
            d->present = false;
    }
    if (verb == "lose") {
        EventCallback cb = d->event;
        void *user = d->eventUser;
        if (cb)
            fakesdk::onOwnThread([=] { cb(handle, kEventLostConnection, user, 0, nullptr); });
        return cb ? "ok" : "no callback";
    }
    if (verb == "frames") {  // frames SERIAL COUNT [TARGET FORMAT] [BYTES] [HEADER WxH]
        if (d->state != kStateStarted || !d->stream)
            return "not running";
        const int count = int(fakesdk::num(w, 2, 1));
        const int target = int(fakesdk::num(w, 3, d->target));
        const long bytes = long(fakesdk::num(w, 4, -1));
        int hw = 0, hh = 0;
        // Without this argument both stay 0 and the header states the device's size. "frames S1 2
        // 10 9216 128x96" sends two BGR frames of 9216 bytes whose header claims 128 x 96.
        std::sscanf(fakesdk::arg(w, 5).c_str(), "%dx%d", &hw, &hh);
        fakesdk::onOwnThread([=] {
            for (int i = 0; i < count; ++i)
                deliver(d, handle, target, bytes, hw, hh);
        });
        return "ok";
    }
    if (verb == "burst") {
        // Every running device at once, each on a thread of its own as the
        // maker's library runs one per camera: the n-th running device (in
        // the order added) gives n frames.
        std::vector<std::thread> threads;
        int streams = 0;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            for (size_t i = 0; i < g_devices.size(); ++i) {
                Device *x = g_devices[i].get();
                if (x->state != kStateStarted || !x->stream)
                    continue;
                const int frames = ++streams;
                // Captured by value, since i and frames belong to a loop that has moved on by the
                // time the thread runs.
                threads.emplace_back([x, i, frames] {
                    for (int n = 0; n < frames; ++n)
                        deliver(x, uint32_t(i) + 1, x->target, -1);
                });
            }
        }
        // Waited for outside the lock: a callback that calls into the library needs the mutex, and
        // joining while holding it would never end.
        for (std::thread &t : threads)
            t.join();
        // Answers the number of running devices, not of frames: three devices give 1 + 2 + 3 = 6
        // frames and the reply "3".
        return (g_reply = std::to_string(streams)).c_str();
    }
    return "unknown command";
}

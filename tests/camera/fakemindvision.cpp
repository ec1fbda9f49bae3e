// A stand-in for the MindVision SDK library over scripted devices.
// fakeMindControl(command) adds and removes devices, sets capabilities and
// values, fails opens, delivers frames and connection events on the fake's
// own thread, and reads back the call log. FAKE_MIND_DEVICES adds devices
// at load.

#include "camera/mindsdk.h"
#include "tests/camera/fakesdkcommon.h"

#include <memory>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Device {
    std::string serial;
    bool present = true;
    bool open = false;
    bool playing = false;
    int failOpen = 0;
    MindCapability capability{};
    int gainMin = 0, gainMax = 64, gain = 0;
    double exposure = 10000;
    int contrast = 100, gamma = 100, sharpness = 0;
    unsigned ispFormat = MindSdkCodes::kIspMono8;
    MindFrameCallback frame = nullptr;
    void *frameUser = nullptr;
    MindConnectionCallback connection = nullptr;
    void *connectionUser = nullptr;
    int frameNumber = 0;
};

fakesdk::CallLog g_log;
std::mutex g_mutex;
std::vector<std::unique_ptr<Device>> g_devices;  // handle = position + 1
std::string g_reply;

Device *bySerial(const std::string &s)
{
    for (auto &d : g_devices)
        if (d->serial == s)
            return d.get();
    return nullptr;
}

Device *byHandle(int h)
{
    return h >= 1 && size_t(h) <= g_devices.size() ? g_devices[size_t(h) - 1].get() : nullptr;
}

const char *name(int h)
{
    Device *d = byHandle(h);
    return d ? d->serial.c_str() : "?";
}

Device *addDevice(const std::string &serial, bool mono, int w, int h)
{
    Device *d = bySerial(serial);
    if (!d) {
        g_devices.push_back(std::make_unique<Device>());
        d = g_devices.back().get();
        d->serial = serial;
        d->capability.contrastMin = 0;
        d->capability.contrastMax = 200;
        d->capability.gammaMin = 0;
        d->capability.gammaMax = 250;
        d->capability.sharpnessMin = 0;
        d->capability.sharpnessMax = 100;
    }
    d->present = true;
    d->capability.monochromeSensor = mono ? 1 : 0;
    d->capability.maxWidth = w;
    d->capability.maxHeight = h;
    return d;
}

struct EnvLoader {
    EnvLoader()
    {
        for (const fakesdk::EnvDevice &e : fakesdk::envDevices("FAKE_MIND_DEVICES"))
            addDevice(e.serial, true, e.width, e.height);
    }
} g_envLoader;

int logged(int h, const char *function, double value = 0)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %g", function, name(h), value);
    return 0;
}

} // namespace

EXPORT int CameraSetSysOption(const char *option, const char *value)
{
    g_log.add("CameraSetSysOption %s %s", option, value);
    return 0;
}

EXPORT int CameraEnumerateDevice(MindDeviceRecord *list, int *count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraEnumerateDevice %d", *count);
    int n = 0;
    for (auto &d : g_devices) {
        if (!d->present || n >= *count)
            continue;
        std::memset(&list[n], 0, sizeof(list[n]));
        std::strncpy(reinterpret_cast<char *>(list[n].bytes) + MindSdkCodes::kSerialOffset, d->serial.c_str(),
                     MindSdkCodes::kSerialSize);
        ++n;
    }
    *count = n;
    return 0;
}

EXPORT int CameraInit(MindDeviceRecord *record, int, int, int *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const char *s = reinterpret_cast<const char *>(record->bytes) + MindSdkCodes::kSerialOffset;
    const std::string serial(s, strnlen(s, MindSdkCodes::kSerialSize));
    g_log.add("CameraInit %s", serial.c_str());
    for (size_t i = 0; i < g_devices.size(); ++i) {
        Device *d = g_devices[i].get();
        if (d->serial == serial && d->present && !serial.empty()) {
            if (d->failOpen)
                return d->failOpen;
            d->open = true;
            *handle = int(i) + 1;
            return 0;
        }
    }
    return -13;
}

EXPORT int CameraUnInit(int h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    // A callback still registered here is one the driver left behind.
    g_log.add("CameraUnInit %s%s", name(h), d && (d->frame || d->connection) ? " with callbacks" : "");
    if (d)
        d->open = d->playing = false;
    return 0;
}

EXPORT int CameraGetCapability(int h, MindCapability *c)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraGetCapability %s", name(h));
    if (Device *d = byHandle(h))
        *c = d->capability;
    return 0;
}

EXPORT int CameraGetImageResolution(int h, MindResolution *r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraGetImageResolution %s", name(h));
    std::memset(r, 0, sizeof(*r));
    return 0;
}

EXPORT int CameraSetImageResolution(int h, MindResolution *r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetImageResolution %s %d %d,%d %dx%d %dx%d", name(h), r->index, r->offsetH, r->offsetV,
              r->fovWidth, r->fovHeight, r->width, r->height);
    return 0;
}

EXPORT int CameraSetIspOutFormat(int h, unsigned int format)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetIspOutFormat %s 0x%08x", name(h), format);
    if (Device *d = byHandle(h))
        d->ispFormat = format;
    return 0;
}

EXPORT int CameraSetMediaType(int h, int t) { return logged(h, "CameraSetMediaType", t); }
EXPORT int CameraSetMonochrome(int h, int on) { return logged(h, "CameraSetMonochrome", on); }

EXPORT int CameraSetConnectionStatusCallback(int h, MindConnectionCallback cb, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetConnectionStatusCallback %s %s", name(h), cb ? "set" : "null");
    if (Device *d = byHandle(h)) {
        d->connection = cb;
        d->connectionUser = user;
    }
    return 0;
}

EXPORT int CameraSetCallbackFunction(int h, MindFrameCallback cb, void *user, void *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetCallbackFunction %s %s", name(h), cb ? "set" : "null");
    if (Device *d = byHandle(h)) {
        d->frame = cb;
        d->frameUser = user;
    }
    return 0;
}

EXPORT int CameraCommonCall(int h, const char *text, char *, unsigned int)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraCommonCall %s %s", name(h), text);
    return 0;
}

EXPORT int CameraSetAeState(int h, int on) { return logged(h, "CameraSetAeState", on); }

EXPORT int CameraPlay(int h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraPlay %s", name(h));
    if (Device *d = byHandle(h))
        d->playing = d->open;
    return 0;
}

EXPORT int CameraStop(int h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraStop %s", name(h));
    if (Device *d = byHandle(h))
        d->playing = false;
    return 0;
}

// RGB8 output: each raw value v becomes (v, v + 1, v + 2); Mono8: v.
EXPORT int CameraImageProcess(int h, unsigned char *raw, unsigned char *out, MindFrameHead *head)
{
    Device *d = byHandle(h);
    const size_t pixels = size_t(head->width) * size_t(head->height);
    if (d && d->ispFormat == MindSdkCodes::kIspRgb8) {
        for (size_t i = 0; i < pixels; ++i) {
            out[i * 3] = raw[i];
            out[i * 3 + 1] = (unsigned char)(raw[i] + 1);
            out[i * 3 + 2] = (unsigned char)(raw[i] + 2);
        }
    } else {
        std::memcpy(out, raw, pixels);
    }
    return 0;
}

EXPORT int CameraSetTriggerMode(int h, int mode) { return logged(h, "CameraSetTriggerMode", mode); }
EXPORT int CameraSetFrameSpeed(int h, int speed) { return logged(h, "CameraSetFrameSpeed", speed); }
EXPORT int CameraSetExposureTime(int h, double us) { return logged(h, "CameraSetExposureTime", us); }

EXPORT int CameraGetExposureTime(int h, double *us)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *us = d ? d->exposure : 0;
    return 0;
}

EXPORT int CameraSetAnalogGain(int h, int gain) { return logged(h, "CameraSetAnalogGain", gain); }

EXPORT int CameraGetAnalogGain(int h, int *gain)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *gain = d ? d->gain : 0;
    return 0;
}

EXPORT int CameraGetAeAnalogGainRange(int h, int *mn, int *mx)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *mn = d ? d->gainMin : 0;
    *mx = d ? d->gainMax : 0;
    return 0;
}

static int getInt(int h, int Device::*member, int *out)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *out = d ? d->*member : 0;
    return 0;
}

EXPORT int CameraSetContrast(int h, int v) { return logged(h, "CameraSetContrast", v); }
EXPORT int CameraGetContrast(int h, int *v) { return getInt(h, &Device::contrast, v); }
EXPORT int CameraSetGamma(int h, int v) { return logged(h, "CameraSetGamma", v); }
EXPORT int CameraGetGamma(int h, int *v) { return getInt(h, &Device::gamma, v); }
EXPORT int CameraSetSharpness(int h, int v) { return logged(h, "CameraSetSharpness", v); }
EXPORT int CameraGetSharpness(int h, int *v) { return getInt(h, &Device::sharpness, v); }

EXPORT int CameraSetMirror(int h, int direction, int on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetMirror %s %d %d", name(h), direction, on);
    return 0;
}

EXPORT int CameraSetOnceWB(int h) { return logged(h, "CameraSetOnceWB"); }
EXPORT int CameraSetWbMode(int h, int mode) { return logged(h, "CameraSetWbMode", mode); }
EXPORT int CameraLoadParameter(int h, int team) { return logged(h, "CameraLoadParameter", team); }
EXPORT int CameraSetAeTarget(int h, int target) { return logged(h, "CameraSetAeTarget", target); }

EXPORT int CameraSetAeExposureRange(int h, double mn, double mx)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("CameraSetAeExposureRange %s %g %g", name(h), mn, mx);
    return 0;
}

EXPORT int CameraSetAntiFlick(int h, int on) { return logged(h, "CameraSetAntiFlick", on); }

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
        d = bySerial(fakesdk::arg(w, 1));
        if (!d)
            return "no such device";
        for (size_t i = 0; i < g_devices.size(); ++i)
            if (g_devices[i].get() == d)
                handle = int(i) + 1;
        if (verb == "remove") {
            d->present = false;
            return "ok";
        }
        if (verb == "failopen") {
            d->failOpen = int(fakesdk::num(w, 2, 0));
            return "ok";
        }
        if (verb == "ranges") {  // ranges SERIAL cmin cmax gmin gmax smin smax
            MindCapability &c = d->capability;
            c.contrastMin = int(fakesdk::num(w, 2, 0));
            c.contrastMax = int(fakesdk::num(w, 3, 0));
            c.gammaMin = int(fakesdk::num(w, 4, 0));
            c.gammaMax = int(fakesdk::num(w, 5, 0));
            c.sharpnessMin = int(fakesdk::num(w, 6, 0));
            c.sharpnessMax = int(fakesdk::num(w, 7, 0));
            return "ok";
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
        if (verb == "lose")
            d->present = false;
    }
    if (verb == "lose" || verb == "connection") {  // connection SERIAL MESSAGE
        const unsigned message = verb == "lose" ? 0u : unsigned(fakesdk::num(w, 2, 1));
        MindConnectionCallback cb = d->connection;
        void *user = d->connectionUser;
        if (cb)
            fakesdk::onOwnThread([=] { cb(handle, message, 0, user); });
        return cb ? "ok" : "no callback";
    }
    if (verb == "frames") {  // frames SERIAL COUNT [W H BYTES]
        if (!d->playing || !d->frame)
            return "not playing";
        const int count = int(fakesdk::num(w, 2, 1));
        const int fw = int(fakesdk::num(w, 3, d->capability.maxWidth));
        const int fh = int(fakesdk::num(w, 4, d->capability.maxHeight));
        const int bytes = int(fakesdk::num(w, 5, fw * fh));
        fakesdk::onOwnThread([=] {
            for (int i = 0; i < count; ++i) {
                std::vector<unsigned char> raw(size_t(std::max(bytes, fw * fh)), (unsigned char)++d->frameNumber);
                MindFrameHead head{};
                head.width = fw;
                head.height = fh;
                head.bytes = uint32_t(bytes);
                d->frame(handle, raw.data(), &head, d->frameUser);
            }
        });
        return "ok";
    }
    return "unknown command";
}

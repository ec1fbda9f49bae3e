// A stand-in for the Do3think SDK library over scripted devices.
// fakeDvpControl(command) adds and removes devices, fails the refresh,
// enumeration or open, sets values, delivers frames and loss events on the
// fake's own thread, and reads back the call log. FAKE_DVP_DEVICES adds
// devices at load.

#include "camera/do3thinksdk.h"
#include "tests/camera/fakesdkcommon.h"

#include <memory>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Device {
    std::string serial, friendly;
    bool present = true;
    bool open = false;
    int state = DvpCodes::kStreamStopped;
    int failOpen = 0;
    int width = 64, height = 48;
    int format = DvpCodes::kFormatGrey;
    double exposure = 10000;
    float gain = 1.5f;
    int contrast = 10, gamma = 20, sharpness = 30;
    DvpStreamCallback stream = nullptr;
    void *streamUser = nullptr;
    DvpEventCallback event = nullptr;
    void *eventUser = nullptr;
    int frameNumber = 0;
};

fakesdk::CallLog g_log;
std::mutex g_mutex;
std::vector<std::unique_ptr<Device>> g_devices;  // handle = position + 1
std::string g_reply;
int g_failRefresh = 0;
int g_failEnum = -1;

Device *bySerial(const std::string &s)
{
    for (auto &d : g_devices)
        if (d->serial == s)
            return d.get();
    return nullptr;
}

Device *byHandle(uint32_t h)
{
    return h >= 1 && h <= g_devices.size() ? g_devices[h - 1].get() : nullptr;
}

const char *name(uint32_t h)
{
    Device *d = byHandle(h);
    return d ? d->serial.c_str() : "?";
}

std::vector<Device *> present()
{
    std::vector<Device *> out;
    for (auto &d : g_devices)
        if (d->present)
            out.push_back(d.get());
    return out;
}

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

struct EnvLoader {
    EnvLoader()
    {
        for (const fakesdk::EnvDevice &e : fakesdk::envDevices("FAKE_DVP_DEVICES"))
            addDevice(e.serial, e.width, e.height);
    }
} g_envLoader;

int logged(uint32_t h, const char *function, double value = 0)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %g", function, name(h), value);
    return DvpCodes::kStatusOk;
}

int getValue(uint32_t h, const char *function)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s", function, name(h));
    return DvpCodes::kStatusOk;
}

} // namespace

EXPORT int dvpRefresh(uint32_t *count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpRefresh");
    *count = uint32_t(present().size());
    return g_failRefresh ? -1 : DvpCodes::kStatusOk;
}

EXPORT int dvpEnum(uint32_t index, DvpCameraInfo *info)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpEnum %u", index);
    const std::vector<Device *> p = present();
    if (index >= p.size() || int(index) == g_failEnum)
        return -2;
    std::memset(info, 0, sizeof(*info));
    char *bytes = reinterpret_cast<char *>(info->bytes);
    std::strncpy(bytes + DvpCodes::kFriendlyNameOffset, p[index]->friendly.c_str(), 63);
    std::strncpy(bytes + DvpCodes::kSerialOffset, p[index]->serial.c_str(), DvpCodes::kSerialSize - 1);
    return DvpCodes::kStatusOk;
}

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
            d->state = DvpCodes::kStreamStopped;
            *handle = uint32_t(i) + 1;
            return DvpCodes::kStatusOk;
        }
    }
    return -3;
}

EXPORT int dvpClose(uint32_t h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpClose %s", name(h));
    if (Device *d = byHandle(h)) {
        d->open = false;
        d->state = DvpCodes::kStreamStopped;
        d->stream = nullptr;
        d->event = nullptr;
    }
    return DvpCodes::kStatusOk;
}

EXPORT int dvpSetGammaState(uint32_t h, bool on) { return logged(h, "dvpSetGammaState", on); }
EXPORT int dvpSetContrastState(uint32_t h, bool on) { return logged(h, "dvpSetContrastState", on); }
EXPORT int dvpSetSharpnessState(uint32_t h, bool on) { return logged(h, "dvpSetSharpnessState", on); }

EXPORT int dvpSetTargetFormat(uint32_t h, int format)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpSetTargetFormat %s %d", name(h), format);
    if (Device *d = byHandle(h))
        d->format = format;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpSetConfigString(uint32_t h, const char *key, const char *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpSetConfigString %s %s %s", name(h), key, value);
    return DvpCodes::kStatusOk;
}

EXPORT int dvpSetAeOperation(uint32_t h, int op) { return logged(h, "dvpSetAeOperation", op); }

EXPORT int dvpGetRoi(uint32_t h, DvpRegion *r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpGetRoi %s", name(h));
    if (Device *d = byHandle(h))
        *r = DvpRegion{0, 0, d->width, d->height};
    return DvpCodes::kStatusOk;
}

EXPORT int dvpSetRoi(uint32_t h, DvpRegion r)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpSetRoi %s %d,%d %dx%d", name(h), r.x, r.y, r.width, r.height);
    return DvpCodes::kStatusOk;
}

EXPORT int dvpSetLinkTimeout(uint32_t h, unsigned int ms) { return logged(h, "dvpSetLinkTimeout", ms); }

EXPORT int dvpRegisterEventCallback(uint32_t h, DvpEventCallback cb, int event, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpRegisterEventCallback %s %d", name(h), event);
    if (Device *d = byHandle(h)) {
        d->event = cb;
        d->eventUser = user;
    }
    return DvpCodes::kStatusOk;
}

EXPORT int dvpRegisterStreamCallback(uint32_t h, DvpStreamCallback cb, int event, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpRegisterStreamCallback %s %d", name(h), event);
    if (Device *d = byHandle(h)) {
        d->stream = cb;
        d->streamUser = user;
    }
    return DvpCodes::kStatusOk;
}

EXPORT int dvpIsValid(uint32_t h, bool *valid)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *valid = d && d->open && d->present;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpGetStreamState(uint32_t h, int *state)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(h);
    *state = d ? d->state : 0;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpStart(uint32_t h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpStart %s", name(h));
    if (Device *d = byHandle(h))
        d->state = DvpCodes::kStreamRunning;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpStop(uint32_t h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("dvpStop %s", name(h));
    if (Device *d = byHandle(h))
        d->state = DvpCodes::kStreamStopped;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpSetTriggerState(uint32_t h, bool on) { return logged(h, "dvpSetTriggerState", on); }
EXPORT int dvpSetTriggerSource(uint32_t h, int source) { return logged(h, "dvpSetTriggerSource", source); }
EXPORT int dvpSetExposure(uint32_t h, double us) { return logged(h, "dvpSetExposure", us); }
EXPORT int dvpSetAnalogGain(uint32_t h, float gain) { return logged(h, "dvpSetAnalogGain", gain); }
EXPORT int dvpSetContrast(uint32_t h, int v) { return logged(h, "dvpSetContrast", v); }
EXPORT int dvpSetGamma(uint32_t h, int v) { return logged(h, "dvpSetGamma", v); }
EXPORT int dvpSetSharpness(uint32_t h, int v) { return logged(h, "dvpSetSharpness", v); }
EXPORT int dvpLoadDefault(uint32_t h) { return logged(h, "dvpLoadDefault"); }

EXPORT int dvpGetExposure(uint32_t h, double *v)
{
    getValue(h, "dvpGetExposure");
    Device *d = byHandle(h);
    *v = d ? d->exposure : 0;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpGetAnalogGain(uint32_t h, float *v)
{
    getValue(h, "dvpGetAnalogGain");
    Device *d = byHandle(h);
    *v = d ? d->gain : 0;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpGetContrast(uint32_t h, int *v)
{
    getValue(h, "dvpGetContrast");
    Device *d = byHandle(h);
    *v = d ? d->contrast : 0;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpGetGamma(uint32_t h, int *v)
{
    getValue(h, "dvpGetGamma");
    Device *d = byHandle(h);
    *v = d ? d->gamma : 0;
    return DvpCodes::kStatusOk;
}

EXPORT int dvpGetSharpness(uint32_t h, int *v)
{
    getValue(h, "dvpGetSharpness");
    Device *d = byHandle(h);
    *v = d ? d->sharpness : 0;
    return DvpCodes::kStatusOk;
}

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
            for (auto &dev : g_devices) {
                dev->present = false;
                dev->failOpen = 0;
                dev->frameNumber = 0;
            }
            g_failRefresh = 0;
            g_failEnum = -1;
            g_log.clear();
            return "ok";
        }
        if (verb == "failrefresh") {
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
        d = bySerial(fakesdk::arg(w, 1));
        if (!d)
            return "no such device";
        for (size_t i = 0; i < g_devices.size(); ++i)
            if (g_devices[i].get() == d)
                handle = uint32_t(i) + 1;
        if (verb == "remove") {
            d->present = false;
            return "ok";
        }
        if (verb == "failopen") {
            d->failOpen = int(fakesdk::num(w, 2, 0));
            return "ok";
        }
        if (verb == "lose")
            d->present = false;
    }
    if (verb == "lose") {
        DvpEventCallback cb = d->event;
        void *user = d->eventUser;
        if (cb)
            fakesdk::onOwnThread([=] { cb(handle, DvpCodes::kEventDeviceLost, user, 0, nullptr); });
        return cb ? "ok" : "no callback";
    }
    if (verb == "frames") {  // frames SERIAL COUNT [FORMAT] [BYTES]
        if (d->state != DvpCodes::kStreamRunning || !d->stream)
            return "not running";
        const int count = int(fakesdk::num(w, 2, 1));
        const int format = int(fakesdk::num(w, 3, d->format));
        const int full = d->width * d->height * (format == DvpCodes::kFormatRgb24 ? 3 : 1);
        const int bytes = int(fakesdk::num(w, 4, full));
        fakesdk::onOwnThread([=] {
            for (int i = 0; i < count; ++i) {
                std::vector<unsigned char> data(size_t(std::max(bytes, full)), (unsigned char)++d->frameNumber);
                DvpFrameHeader header{};
                header.format = format;
                header.width = d->width;
                header.height = d->height;
                header.bytes = uint32_t(bytes);
                d->stream(handle, DvpCodes::kStreamFrame, d->streamUser, &header, data.data());
            }
        });
        return "ok";
    }
    return "unknown command";
}

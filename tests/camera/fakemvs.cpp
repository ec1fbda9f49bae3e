// A stand-in for the Hikvision MVS SDK library: the functions the driver
// binds, over scripted devices. fakeMvsControl(command) adds and removes
// devices, sets features, fails opens, delivers frames and raises
// exceptions on the fake's own thread, and reads back the call log.
// FAKE_MVS_DEVICES (serial[:WxH],...) adds devices at load; they stream
// frames at about 25 per second while grabbing.

#include "camera/hiksdk.h"
#include "tests/camera/fakesdkcommon.h"

#include <chrono>
#include <map>
#include <memory>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Feature {
    double current = 0, minimum = 0, maximum = 0;
};

struct Device {
    unsigned char record[512] = {};  // what the SDK hands out as its device record
    std::string serial, model;
    bool present = true;
    bool open = false;
    bool grabbing = false;
    bool streams = false;
    int failOpen = 0;
    std::map<std::string, Feature> features;
    HikImageCallback image = nullptr;
    void *imageUser = nullptr;
    HikExceptionCallback exception = nullptr;
    void *exceptionUser = nullptr;
    std::thread streamer;
    std::atomic<bool> streaming{false};
    int frameNumber = 0;
};

fakesdk::CallLog g_log;
std::mutex g_mutex;  // the device table
std::vector<std::unique_ptr<Device>> g_devices;
std::string g_reply;

Device *bySerial(const std::string &serial)
{
    for (auto &d : g_devices)
        if (d->serial == serial)
            return d.get();
    return nullptr;
}

Device *byHandle(void *handle)
{
    for (auto &d : g_devices)
        if (d.get() == handle)
            return d.get();
    return nullptr;
}

const char *name(void *handle)
{
    Device *d = byHandle(handle);
    return d ? d->serial.c_str() : "?";
}

void setFeature(Device *d, const std::string &key, double cur, double mn, double mx)
{
    d->features[key] = Feature{cur, mn, mx};
}

Device *addDevice(const std::string &serial, const std::string &maker, const std::string &model, int w, int h)
{
    Device *d = bySerial(serial);
    if (!d) {
        g_devices.push_back(std::make_unique<Device>());
        d = g_devices.back().get();
        d->serial = serial;
        setFeature(d, "ExposureTime", 10000, 20, 1000000);
        setFeature(d, "Gain", 0, 0, 20);
        setFeature(d, "Gamma", 1, 0, 4);
        setFeature(d, "Sharpness", 0, 0, 100);
        setFeature(d, "AcquisitionFrameRate", 30, 1, 60);
    }
    std::memset(d->record, 0, sizeof(d->record));
    std::strncpy(reinterpret_cast<char *>(d->record) + HikSdkCodes::kManufacturerOffset, maker.c_str(),
                 HikSdkCodes::kManufacturerSize);
    // The serial field holds up to 16 bytes and need not end in NUL.
    std::strncpy(reinterpret_cast<char *>(d->record) + HikSdkCodes::kSerialOffset, serial.c_str(),
                 HikSdkCodes::kSerialSize);
    d->model = model;
    d->present = true;
    setFeature(d, "Width", w, 1, w);
    setFeature(d, "Height", h, 1, h);
    const bool mono = !model.empty() && model.back() == 'M';
    setFeature(d, "PixelFormat", mono ? HikSdkCodes::kPixelMono8 : HikSdkCodes::kPixelBayerRG8, 0, 0);
    return d;
}

// One frame in the camera's pixel format; the pixels hold the frame number
// (or the moving picture when streaming).
// Pixel type 0: the camera's current pixel format.
void deliver(Device *d, int number, int length, unsigned pixelType, bool picture)
{
    int w, h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        w = int(d->features["Width"].current);
        h = int(d->features["Height"].current);
        if (!pixelType)
            pixelType = unsigned(d->features["PixelFormat"].current);
    }
    const int bpp = int((pixelType >> 16) & 0xFF) / 8;
    const int full = w * h * (bpp > 0 ? bpp : 1);
    if (length < 0)
        length = full;
    std::vector<unsigned char> data(size_t(std::max(full, length)), (unsigned char)number);
    if (picture && bpp == 1)
        fakesdk::drawPicture(data.data(), w, h, number);
    unsigned char info[128] = {};
    std::memcpy(info + HikSdkCodes::kFramePixelTypeOffset, &pixelType, 4);
    std::memcpy(info + HikSdkCodes::kFrameLengthOffset, &length, 4);
    if (d->image)
        d->image(data.data(), info, d->imageUser);
}

void stopStream(Device *d)
{
    d->streaming = false;
    if (d->streamer.joinable())
        d->streamer.join();
}

void startStream(Device *d)
{
    stopStream(d);
    d->streaming = true;
    d->streamer = std::thread([d] {
        while (d->streaming) {
            deliver(d, ++d->frameNumber, -1, 0, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
}

struct EnvLoader {
    EnvLoader()
    {
        for (const fakesdk::EnvDevice &e : fakesdk::envDevices("FAKE_MVS_DEVICES"))
            addDevice(e.serial, "Hikrobot", "MV-CA050-10GM", e.width, e.height)->streams = true;
    }
    ~EnvLoader()
    {
        for (auto &d : g_devices)
            stopStream(d.get());
    }
} g_envLoader;

} // namespace

EXPORT int MV_CC_EnumDevices(unsigned int layers, HikDeviceList *list)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_EnumDevices %u", layers);
    std::memset(list, 0, sizeof(*list));
    for (auto &d : g_devices)
        if (d->present)
            list->devices[list->count++] = d->record;
    return 0;
}

EXPORT int MV_CC_CreateHandle(void **handle, void *record)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto &d : g_devices) {
        if (d->record == record && d->present) {
            *handle = d.get();
            g_log.add("MV_CC_CreateHandle %s", d->serial.c_str());
            return 0;
        }
    }
    g_log.add("MV_CC_CreateHandle unknown");
    return int(0x80000002);
}

EXPORT int MV_CC_OpenDevice(void *handle, unsigned int access, unsigned short)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = byHandle(handle);
    g_log.add("MV_CC_OpenDevice %s %u", name(handle), access);
    if (!d || !d->present)
        return int(0x80000003);
    if (d->failOpen)
        return d->failOpen;
    d->open = true;
    return 0;
}

EXPORT int MV_CC_CloseDevice(void *handle)
{
    Device *d;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        d = byHandle(handle);
        g_log.add("MV_CC_CloseDevice %s", name(handle));
    }
    if (!d)
        return int(0x80000000);
    stopStream(d);  // no callback after close returns
    std::lock_guard<std::mutex> lock(g_mutex);
    d->open = d->grabbing = false;
    d->image = nullptr;
    // The exception registration is kept, as an SDK may still report
    // through it: the driver has to cope with a late event.
    return 0;
}

EXPORT int MV_CC_DestroyHandle(void *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_DestroyHandle %s", name(handle));
    return 0;
}

EXPORT int MV_CC_RegisterImageCallBack(void *handle, HikImageCallback cb, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_RegisterImageCallBack %s", name(handle));
    if (Device *d = byHandle(handle)) {
        d->image = cb;
        d->imageUser = user;
    }
    return 0;
}

EXPORT int MV_CC_RegisterExceptionCallBack(void *handle, HikExceptionCallback cb, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_RegisterExceptionCallBack %s", name(handle));
    if (Device *d = byHandle(handle)) {
        d->exception = cb;
        d->exceptionUser = user;
    }
    return 0;
}

EXPORT int MV_CC_StartGrabbing(void *handle)
{
    Device *d;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_log.add("MV_CC_StartGrabbing %s", name(handle));
        d = byHandle(handle);
        if (!d || !d->open || !d->present)
            return int(0x80000003);
        d->grabbing = true;
    }
    if (d->streams && !d->streaming)
        startStream(d);
    return 0;
}

EXPORT int MV_CC_StopGrabbing(void *handle)
{
    Device *d;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_log.add("MV_CC_StopGrabbing %s", name(handle));
        d = byHandle(handle);
    }
    if (!d)
        return int(0x80000000);
    stopStream(d);
    d->grabbing = false;
    return 0;
}

EXPORT int MV_CC_GetStringValue(void *handle, const char *key, HikStringValue *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_GetStringValue %s %s", name(handle), key);
    Device *d = byHandle(handle);
    std::memset(value, 0, sizeof(value->text));
    if (d && std::strcmp(key, "DeviceModelName") == 0)
        std::strncpy(value->text, d->model.c_str(), sizeof(value->text) - 1);
    return 0;
}

EXPORT int MV_CC_GetIntValue(void *handle, const char *key, HikIntValue *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_GetIntValue %s %s", name(handle), key);
    Device *d = byHandle(handle);
    if (!d || !d->features.count(key))
        return int(0x80000106);
    const Feature &f = d->features[key];
    value->current = uint32_t(f.current);
    value->maximum = uint32_t(f.maximum);
    value->minimum = uint32_t(f.minimum);
    return 0;
}

EXPORT int MV_CC_GetFloatValue(void *handle, const char *key, HikFloatValue *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_GetFloatValue %s %s", name(handle), key);
    Device *d = byHandle(handle);
    if (!d || !d->features.count(key))
        return int(0x80000106);
    const Feature &f = d->features[key];
    value->current = float(f.current);
    value->maximum = float(f.maximum);
    value->minimum = float(f.minimum);
    return 0;
}

EXPORT int MV_CC_GetPixelFormat(void *handle, void *)
{
    g_log.add("MV_CC_GetPixelFormat %s", name(handle));
    return 0;
}

static int setValue(const char *function, void *handle, const char *key, double v)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %s %g", function, name(handle), key, v);
    Device *d = byHandle(handle);
    if (!d)
        return int(0x80000000);
    d->features[key].current = v;
    return 0;
}

EXPORT int MV_CC_SetEnumValue(void *h, const char *key, unsigned int v) { return setValue("MV_CC_SetEnumValue", h, key, v); }
EXPORT int MV_CC_SetBoolValue(void *h, const char *key, bool v) { return setValue("MV_CC_SetBoolValue", h, key, v); }
EXPORT int MV_CC_SetIntValue(void *h, const char *key, unsigned int v) { return setValue("MV_CC_SetIntValue", h, key, v); }
EXPORT int MV_CC_SetFloatValue(void *h, const char *key, float v) { return setValue("MV_CC_SetFloatValue", h, key, v); }

EXPORT int MV_CC_SetCommandValue(void *handle, const char *key)
{
    g_log.add("MV_CC_SetCommandValue %s %s", name(handle), key);
    return 0;
}

EXPORT int MV_CC_GetExposureTime(void *h, HikFloatValue *v) { return MV_CC_GetFloatValue(h, "ExposureTime", v); }
EXPORT int MV_CC_GetGain(void *h, HikFloatValue *v) { return MV_CC_GetFloatValue(h, "Gain", v); }
EXPORT int MV_CC_GetGamma(void *h, HikFloatValue *v) { return MV_CC_GetFloatValue(h, "Gamma", v); }
EXPORT int MV_CC_GetSharpness(void *h, HikIntValue *v) { return MV_CC_GetIntValue(h, "Sharpness", v); }

#ifndef FAKE_OMIT_CONVERT
// Mono8 and RGB8 as they are; Bayer RG8 taken 2 x 2 at a time.
EXPORT int MV_CC_ConvertPixelType(void *handle, HikConvertParam *p)
{
    g_log.add("MV_CC_ConvertPixelType %s %ux%u 0x%08x", name(handle), p->width, p->height, p->sourceType);
    const uint32_t w = p->width, h = p->height;
    if (p->destinationType != HikSdkCodes::kPixelRgb8Packed || p->destinationSize < w * h * 3)
        return int(0x80000004);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            unsigned char *o = p->destination + (y * w + x) * 3;
            const unsigned char *s = p->sourceData;
            if (p->sourceType == HikSdkCodes::kPixelRgb8Packed) {
                std::memcpy(o, s + (y * w + x) * 3, 3);
            } else if (p->sourceType == HikSdkCodes::kPixelBayerRG8) {
                const uint32_t bx = x & ~1u, by = y & ~1u;
                o[0] = s[by * w + bx];
                o[1] = s[by * w + std::min(bx + 1, w - 1)];
                o[2] = s[std::min(by + 1, h - 1) * w + std::min(bx + 1, w - 1)];
            } else {
                o[0] = o[1] = o[2] = s[y * w + x];
            }
        }
    }
    return 0;
}
#endif

EXPORT const char *fakeMvsControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string verb = fakesdk::arg(w, 0);
    g_reply.clear();
    Device *d = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        d = bySerial(fakesdk::arg(w, 1));
        if (verb == "add") {
            addDevice(fakesdk::arg(w, 1), fakesdk::arg(w, 2, "Hikrobot"), fakesdk::arg(w, 3, "MV-CA013-20GM"),
                      int(fakesdk::num(w, 4, 64)), int(fakesdk::num(w, 5, 48)));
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
        if (!d)
            return "no such device";
        if (verb == "remove") {
            d->present = false;
            return "ok";
        }
        if (verb == "feature") {
            setFeature(d, fakesdk::arg(w, 2), fakesdk::num(w, 3, 0), fakesdk::num(w, 4, 0), fakesdk::num(w, 5, 0));
            return "ok";
        }
        if (verb == "get") {
            char text[64];
            std::snprintf(text, sizeof(text), "%.10g", d->features[fakesdk::arg(w, 2)].current);
            return (g_reply = text).c_str();
        }
        if (verb == "failopen") {
            d->failOpen = int(std::strtoul(fakesdk::arg(w, 2, "0").c_str(), nullptr, 0));
            return "ok";
        }
        if (verb == "lose")
            d->present = false;
    }
    if (verb == "lose" || verb == "exception") {
        const unsigned type = verb == "lose" ? HikSdkCodes::kExceptionDeviceLost
                                             : unsigned(std::strtoul(fakesdk::arg(w, 2, "0").c_str(), nullptr, 0));
        // The SDK's user data, or another one the test names.
        void *user = d->exceptionUser;
        if (Device *other = bySerial(fakesdk::arg(w, 3)))
            user = other->exceptionUser;
        HikExceptionCallback cb = d->exception;
        if (cb)
            fakesdk::onOwnThread([=] { cb(type, user); });
        return cb ? "ok" : "no callback";
    }
    if (verb == "frames") {
        // frames SERIAL COUNT [LENGTH] [PIXELTYPE]
        if (!d->grabbing)
            return "not grabbing";
        const int count = int(fakesdk::num(w, 2, 1));
        const int length = int(fakesdk::num(w, 3, -1));
        const unsigned type = w.size() > 4 ? unsigned(std::strtoul(w[4].c_str(), nullptr, 0)) : 0u;
        fakesdk::onOwnThread([=] {
            for (int i = 0; i < count; ++i)
                deliver(d, ++d->frameNumber, length, type, false);
        });
        return "ok";
    }
    return "unknown command";
}

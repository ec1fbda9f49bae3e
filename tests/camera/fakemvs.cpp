// A stand-in for the Hikvision MVS SDK library (built as
// libMvCameraControl.so): the functions the driver binds, over scripted
// devices. Every record it hands out or reads is laid out here, byte by
// byte, as the maker's Linux x86-64 library has it, independently of the
// driver's declarations. fakeMvsControl(command) adds and removes devices,
// sets features, fails opens, delivers frames and raises exceptions on the
// fake's own thread, and reads back the call log. FAKE_MVS_DEVICES
// (serial[:WxH],...) adds devices at load; they stream a moving picture at
// about 25 frames a second while grabbing (except those whose serial
// starts with QUIET); while the file FAKE_MVS_SHORT_WHILE names exists,
// their frames are too short to use (a stream frozen from outside the
// monitor). Built with FAKE_OLD_SDK it
// lacks MV_CC_GetPixelFormat, with FAKE_OMIT_CONVERT the pixel conversion.

#include "tests/camera/fakesdkcommon.h"

#include <chrono>
#include <map>
#include <memory>

#include <unistd.h>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The maker's record layouts (Linux x86-64; the pixel-type enumeration is
// 8 bytes there).
namespace mv {
constexpr int kDeviceRecordSize = 572;
constexpr int kTransportLayer = 12;  // u32: 1 GigE, 4 USB
constexpr int kGigeManufacturer = 52, kGigeModel = 84, kGigeSerial = 196;
constexpr int kGigeNameSize = 32, kGigeSerialSize = 16;
constexpr int kUsbModel = 172, kUsbManufacturer = 364, kUsbSerial = 428, kUsbTextSize = 64;
constexpr int kListDevices = 8;  // 256 pointers behind the u32 count
constexpr int kMaxDevices = 256;
// Frame information (56 bytes).
constexpr int kFrameSize = 56;
constexpr int kFrameWidth = 0, kFrameHeight = 2;  // u16
constexpr int kFramePixelType = 8;                // 8 bytes
constexpr int kFrameNumber = 16;                  // u32
constexpr int kFrameHostStamp = 32;               // i64
constexpr int kFrameLength = 40;                  // u32
// Integer value (32 bytes), float value (28), string value (272).
constexpr int kValueCurrent = 0, kValueMax = 4, kValueMin = 8, kValueInc = 12;
constexpr int kIntValueSize = 32, kFloatValueSize = 28, kStringValueSize = 272, kStringMaxLength = 256;
// Pixel-conversion record (72 bytes).
constexpr int kCvWidth = 0, kCvHeight = 2, kCvSourceType = 8, kCvSource = 16, kCvSourceLength = 24;
constexpr int kCvDestinationType = 32, kCvDestination = 40, kCvDestinationLength = 48, kCvDestinationSize = 52;
constexpr unsigned kGige = 1, kUsb = 4;
constexpr unsigned kMono8 = 0x01080001, kBayerRG8 = 0x01080009, kRgb8 = 0x02180014;
constexpr unsigned kDeviceLost = 0x8001;
constexpr int kOk = 0;
constexpr int kErrorHandle = int(0x80000000), kErrorNoData = int(0x80000003);
constexpr int kErrorParameter = int(0x80000004), kErrorAccessDenied = int(0x80000203);
constexpr int kErrorUnknown = int(0x80000002), kErrorNoFeature = int(0x80000106);
} // namespace mv

using fakesdk::get;
using fakesdk::put;

void putText(void *record, int offset, int size, const std::string &text)
{
    // The field need not end in NUL when the text fills it.
    std::strncpy(static_cast<char *>(record) + offset, text.c_str(), size_t(size));
}

typedef void (*ImageCallback)(unsigned char *data, void *frameInfo, void *user);
typedef void (*ExceptionCallback)(unsigned int type, void *user);

struct Feature {
    double current = 0, minimum = 0, maximum = 0;
};

struct Device {
    unsigned char record[mv::kDeviceRecordSize] = {};  // what the SDK hands out as its device record
    std::string serial, model;
    bool present = true;
    bool streams = false;
    int failOpen = 0;
    std::map<std::string, Feature> features;
    int frameNumber = 0;
};

// What MV_CC_CreateHandle gives: one per call, even for the same device.
struct Handle {
    Device *device = nullptr;
    bool open = false;
    bool grabbing = false;
    ImageCallback image = nullptr;
    void *imageUser = nullptr;
    ExceptionCallback exception = nullptr;
    void *exceptionUser = nullptr;
    std::thread streamer;
    std::atomic<bool> streaming{false};
};

fakesdk::CallLog g_log;
std::mutex g_mutex;  // the device and handle tables
std::vector<std::unique_ptr<Device>> g_devices;
std::vector<std::unique_ptr<Handle>> g_handles;
std::string g_reply;

Device *bySerial(const std::string &serial)
{
    for (auto &d : g_devices)
        if (d->serial == serial)
            return d.get();
    return nullptr;
}

Handle *byHandle(void *handle)
{
    for (auto &h : g_handles)
        if (h.get() == handle)
            return h.get();
    return nullptr;
}

// The open handle of a device, if any.
Handle *openHandleOf(const Device *d)
{
    for (auto &h : g_handles)
        if (h->device == d && h->open)
            return h.get();
    return nullptr;
}

const char *name(void *handle)
{
    Handle *h = byHandle(handle);
    return h && h->device ? h->device->serial.c_str() : "?";
}

void setFeature(Device *d, const std::string &key, double cur, double mn, double mx)
{
    d->features[key] = Feature{cur, mn, mx};
}

Device *addDevice(const std::string &serial, const std::string &maker, const std::string &model, int w, int h,
                  bool usb)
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
    put<uint32_t>(d->record, mv::kTransportLayer, usb ? mv::kUsb : mv::kGige);
    if (usb) {
        putText(d->record, mv::kUsbManufacturer, mv::kUsbTextSize, maker);
        putText(d->record, mv::kUsbModel, mv::kUsbTextSize, model);
        putText(d->record, mv::kUsbSerial, mv::kUsbTextSize, serial);
    } else {
        putText(d->record, mv::kGigeManufacturer, mv::kGigeNameSize, maker);
        putText(d->record, mv::kGigeModel, mv::kGigeNameSize, model);
        putText(d->record, mv::kGigeSerial, mv::kGigeSerialSize, serial);
    }
    d->model = model;
    d->present = true;
    setFeature(d, "Width", w, 1, w);
    setFeature(d, "Height", h, 1, h);
    const bool mono = !model.empty() && model.back() == 'M';
    setFeature(d, "PixelFormat", mono ? mv::kMono8 : mv::kBayerRG8, 0, 0);
    return d;
}

// The test picture in RGB: a grey ramp, a bright bar that walks with the
// frame number, and a red square in the upper left quarter.
void rgbPicture(std::vector<unsigned char> &rgb, int w, int h, int frame)
{
    rgb.assign(size_t(w) * size_t(h) * 3, 0);
    std::vector<unsigned char> grey(size_t(w) * size_t(h));
    fakesdk::drawPicture(grey.data(), w, h, frame);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char *p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            const bool red = fakesdk::inRedSquare(x, y, w, h);
            p[0] = red ? 220 : grey[size_t(y) * size_t(w) + size_t(x)];
            p[1] = red ? 20 : p[0];
            p[2] = red ? 20 : p[0];
        }
    }
}

// Frame pixels: filled with the frame number, or the test picture in the
// camera's pixel format.
std::vector<unsigned char> framePixels(int w, int h, unsigned pixelType, int number, bool picture, int length)
{
    const int bpp = int((pixelType >> 16) & 0xFF) / 8;
    const size_t full = size_t(w) * size_t(h) * size_t(bpp > 0 ? bpp : 1);
    std::vector<unsigned char> data(std::max(full, size_t(std::max(length, 0))), (unsigned char)number);
    if (!picture)
        return data;
    std::vector<unsigned char> rgb;
    rgbPicture(rgb, w, h, number);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const unsigned char *p = &rgb[i * 3];
            if (pixelType == mv::kRgb8)
                std::memcpy(&data[i * 3], p, 3);
            else if (pixelType == mv::kBayerRG8)  // R G / G B
                data[i] = (y % 2 == 0) ? (x % 2 == 0 ? p[0] : p[1]) : (x % 2 == 0 ? p[1] : p[2]);
            else
                data[i] = (unsigned char)((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
        }
    }
    return data;
}

// One frame through the handle's image callback. Length -1: the whole
// image; pixel type 0: the camera's current pixel format.
void deliver(Handle *h, int length, unsigned pixelType, bool picture)
{
    int w, ht, number;
    ImageCallback cb;
    void *user;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Device *d = h->device;
        w = int(d->features["Width"].current);
        ht = int(d->features["Height"].current);
        if (!pixelType)
            pixelType = unsigned(d->features["PixelFormat"].current);
        number = ++d->frameNumber;
        cb = h->image;
        user = h->imageUser;
    }
    const int bpp = int((pixelType >> 16) & 0xFF) / 8;
    if (length < 0)
        length = w * ht * (bpp > 0 ? bpp : 1);
    std::vector<unsigned char> data = framePixels(w, ht, pixelType, number, picture, length);
    unsigned char info[mv::kFrameSize] = {};
    put<uint16_t>(info, mv::kFrameWidth, uint16_t(w));
    put<uint16_t>(info, mv::kFrameHeight, uint16_t(ht));
    put<int64_t>(info, mv::kFramePixelType, int64_t(pixelType));
    put<uint32_t>(info, mv::kFrameNumber, uint32_t(number));
    // A host time whose low half is no plausible frame length.
    put<int64_t>(info, mv::kFrameHostStamp, int64_t(0x7ffffff0) * 2 + number);
    put<uint32_t>(info, mv::kFrameLength, uint32_t(length));
    if (cb)
        cb(data.data(), info, user);
}

void stopStream(Handle *h)
{
    h->streaming = false;
    if (h->streamer.joinable() && h->streamer.get_id() != std::this_thread::get_id())
        h->streamer.join();
}

void startStream(Handle *h)
{
    stopStream(h);
    h->streaming = true;
    const char *shortWhile = std::getenv("FAKE_MVS_SHORT_WHILE");
    const std::string flag = shortWhile ? shortWhile : "";
    h->streamer = std::thread([h, flag] {
        while (h->streaming) {
            const bool cut = !flag.empty() && access(flag.c_str(), F_OK) == 0;
            deliver(h, cut ? 1000 : -1, 0, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
}

struct EnvLoader {
    EnvLoader()
    {
        for (const fakesdk::EnvDevice &e : fakesdk::envDevices("FAKE_MVS_DEVICES"))
            // A serial starting with QUIET opens and grabs but sends nothing.
            addDevice(e.serial, "Hikrobot", "MV-CA050-10GM", e.width, e.height, false)->streams =
                e.serial.rfind("QUIET", 0) != 0;
    }
    ~EnvLoader()
    {
        for (auto &h : g_handles)
            stopStream(h.get());
    }
} g_envLoader;

} // namespace

EXPORT int MV_CC_EnumDevices(unsigned int layers, void *list)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_EnumDevices %u", layers);
    uint32_t count = 0;
    put<uint32_t>(list, 0, 0);
    for (int i = 0; i < mv::kMaxDevices; ++i)
        put<void *>(list, mv::kListDevices + 8 * i, nullptr);
    for (auto &d : g_devices) {
        const unsigned layer = get<uint32_t>(d->record, mv::kTransportLayer);
        if (d->present && (layer & layers) && count < unsigned(mv::kMaxDevices))
            put<void *>(list, mv::kListDevices + 8 * int(count++), d->record);
    }
    put<uint32_t>(list, 0, count);
    return mv::kOk;
}

EXPORT int MV_CC_CreateHandle(void **handle, const void *record)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto &d : g_devices) {
        if (d->record == record && d->present) {
            g_handles.push_back(std::make_unique<Handle>());
            g_handles.back()->device = d.get();
            *handle = g_handles.back().get();
            g_log.add("MV_CC_CreateHandle %s", d->serial.c_str());
            return mv::kOk;
        }
    }
    g_log.add("MV_CC_CreateHandle unknown");
    return mv::kErrorUnknown;
}

EXPORT int MV_CC_OpenDevice(void *handle, unsigned int access, unsigned short)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Handle *h = byHandle(handle);
    g_log.add("MV_CC_OpenDevice %s %u", name(handle), access);
    if (!h || !h->device->present)
        return mv::kErrorNoData;
    if (h->device->failOpen)
        return h->device->failOpen;
    // Exclusive access: a device opened through another handle refuses.
    if (Handle *other = openHandleOf(h->device))
        return other == h ? mv::kOk : mv::kErrorAccessDenied;
    h->open = true;
    return mv::kOk;
}

EXPORT int MV_CC_CloseDevice(void *handle)
{
    Handle *h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        h = byHandle(handle);
        g_log.add("MV_CC_CloseDevice %s", name(handle));
    }
    if (!h)
        return mv::kErrorHandle;
    stopStream(h);  // no callback after close returns
    std::lock_guard<std::mutex> lock(g_mutex);
    h->open = h->grabbing = false;
    h->image = nullptr;
    // The exception registration is kept, as an SDK may still report
    // through it: the driver has to cope with a late event.
    return mv::kOk;
}

EXPORT int MV_CC_DestroyHandle(void *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_DestroyHandle %s", name(handle));
    // Kept (closed) so that a late event can still be raised through it.
    if (Handle *h = byHandle(handle))
        h->open = false;
    return mv::kOk;
}

EXPORT int MV_CC_RegisterImageCallBack(void *handle, ImageCallback cb, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_RegisterImageCallBack %s", name(handle));
    if (Handle *h = byHandle(handle)) {
        h->image = cb;
        h->imageUser = user;
    }
    return mv::kOk;
}

EXPORT int MV_CC_RegisterExceptionCallBack(void *handle, ExceptionCallback cb, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_RegisterExceptionCallBack %s", name(handle));
    if (Handle *h = byHandle(handle)) {
        h->exception = cb;
        h->exceptionUser = user;
    }
    return mv::kOk;
}

EXPORT int MV_CC_StartGrabbing(void *handle)
{
    Handle *h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_log.add("MV_CC_StartGrabbing %s", name(handle));
        h = byHandle(handle);
        if (!h || !h->open || !h->device->present)
            return mv::kErrorNoData;
        h->grabbing = true;
    }
    if (h->device->streams && !h->streaming)
        startStream(h);
    return mv::kOk;
}

EXPORT int MV_CC_StopGrabbing(void *handle)
{
    Handle *h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_log.add("MV_CC_StopGrabbing %s", name(handle));
        h = byHandle(handle);
    }
    if (!h)
        return mv::kErrorHandle;
    stopStream(h);
    h->grabbing = false;
    return mv::kOk;
}

EXPORT int MV_CC_GetStringValue(void *handle, const char *key, void *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_GetStringValue %s %s", name(handle), key);
    Handle *h = byHandle(handle);
    std::memset(value, 0, mv::kStringValueSize);
    put<int64_t>(value, mv::kStringMaxLength, 256);
    if (h && std::strcmp(key, "DeviceModelName") == 0)
        putText(value, 0, 255, h->device->model);
    return mv::kOk;
}

EXPORT int MV_CC_GetIntValue(void *handle, const char *key, void *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_GetIntValue %s %s", name(handle), key);
    Handle *h = byHandle(handle);
    if (!h || !h->device->features.count(key))
        return mv::kErrorNoFeature;
    const Feature &f = h->device->features[key];
    std::memset(value, 0, mv::kIntValueSize);
    put<uint32_t>(value, mv::kValueCurrent, uint32_t(f.current));
    put<uint32_t>(value, mv::kValueMax, uint32_t(f.maximum));
    put<uint32_t>(value, mv::kValueMin, uint32_t(f.minimum));
    put<uint32_t>(value, mv::kValueInc, 1);
    return mv::kOk;
}

EXPORT int MV_CC_GetFloatValue(void *handle, const char *key, void *value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("MV_CC_GetFloatValue %s %s", name(handle), key);
    Handle *h = byHandle(handle);
    if (!h || !h->device->features.count(key))
        return mv::kErrorNoFeature;
    const Feature &f = h->device->features[key];
    std::memset(value, 0, mv::kFloatValueSize);
    put<float>(value, mv::kValueCurrent, float(f.current));
    put<float>(value, mv::kValueMax, float(f.maximum));
    put<float>(value, mv::kValueMin, float(f.minimum));
    return mv::kOk;
}

#ifndef FAKE_OLD_SDK
EXPORT int MV_CC_GetPixelFormat(void *handle, void *)
{
    g_log.add("MV_CC_GetPixelFormat %s", name(handle));
    return mv::kOk;
}
#endif

static int setValue(const char *function, void *handle, const char *key, double v)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("%s %s %s %g", function, name(handle), key, v);
    Handle *h = byHandle(handle);
    if (!h)
        return mv::kErrorHandle;
    h->device->features[key].current = v;
    return mv::kOk;
}

EXPORT int MV_CC_SetEnumValue(void *h, const char *key, unsigned int v) { return setValue("MV_CC_SetEnumValue", h, key, v); }
EXPORT int MV_CC_SetBoolValue(void *h, const char *key, bool v) { return setValue("MV_CC_SetBoolValue", h, key, v); }
EXPORT int MV_CC_SetIntValue(void *h, const char *key, unsigned int v) { return setValue("MV_CC_SetIntValue", h, key, v); }
EXPORT int MV_CC_SetFloatValue(void *h, const char *key, float v) { return setValue("MV_CC_SetFloatValue", h, key, v); }

EXPORT int MV_CC_SetCommandValue(void *handle, const char *key)
{
    g_log.add("MV_CC_SetCommandValue %s %s", name(handle), key);
    return mv::kOk;
}

EXPORT int MV_CC_GetExposureTime(void *h, void *v) { return MV_CC_GetFloatValue(h, "ExposureTime", v); }
EXPORT int MV_CC_GetGain(void *h, void *v) { return MV_CC_GetFloatValue(h, "Gain", v); }
EXPORT int MV_CC_GetGamma(void *h, void *v) { return MV_CC_GetFloatValue(h, "Gamma", v); }
EXPORT int MV_CC_GetSharpness(void *h, void *v) { return MV_CC_GetIntValue(h, "Sharpness", v); }

#ifndef FAKE_OMIT_CONVERT
// Mono8 and RGB8 as they are; Bayer RG8 taken 2 x 2 at a time. A record
// that does not describe the frame (size, types, lengths) is refused as the
// SDK refuses it, before anything is written.
EXPORT int MV_CC_ConvertPixelType(void *handle, void *p)
{
    const uint32_t w = get<uint16_t>(p, mv::kCvWidth), h = get<uint16_t>(p, mv::kCvHeight);
    const int64_t sourceType = get<int64_t>(p, mv::kCvSourceType);
    const int64_t destinationType = get<int64_t>(p, mv::kCvDestinationType);
    const unsigned char *s = get<const unsigned char *>(p, mv::kCvSource);
    unsigned char *out = get<unsigned char *>(p, mv::kCvDestination);
    const uint32_t sourceLength = get<uint32_t>(p, mv::kCvSourceLength);
    const uint32_t destinationSize = get<uint32_t>(p, mv::kCvDestinationSize);
    g_log.add("MV_CC_ConvertPixelType %s %ux%u 0x%08llx", name(handle), w, h, (unsigned long long)sourceType);
    const uint32_t sourceBytes = w * h * uint32_t((sourceType >> 16) & 0xFF) / 8;
    if (!w || !h || !s || !out || destinationType != mv::kRgb8 || destinationSize < w * h * 3 ||
        sourceLength < sourceBytes)
        return mv::kErrorParameter;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            unsigned char *o = out + (y * w + x) * 3;
            if (sourceType == mv::kRgb8) {
                std::memcpy(o, s + (y * w + x) * 3, 3);
            } else if (sourceType == mv::kBayerRG8) {
                const uint32_t bx = x & ~1u, by = y & ~1u;
                o[0] = s[by * w + bx];
                o[1] = s[by * w + std::min(bx + 1, w - 1)];
                o[2] = s[std::min(by + 1, h - 1) * w + std::min(bx + 1, w - 1)];
            } else {
                o[0] = o[1] = o[2] = s[y * w + x];
            }
        }
    }
    put<uint32_t>(p, mv::kCvDestinationLength, w * h * 3);
    return mv::kOk;
}
#endif

EXPORT const char *fakeMvsControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string verb = fakesdk::arg(w, 0);
    g_reply.clear();
    Device *d = nullptr;
    Handle *h = nullptr;   // the device's open handle
    Handle *last = nullptr;  // or the last one made for it
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        d = bySerial(fakesdk::arg(w, 1));
        if (verb == "add") {  // add SERIAL [MAKER] [MODEL] [W] [H] [gige|usb]
            addDevice(fakesdk::arg(w, 1), fakesdk::arg(w, 2, "Hikrobot"), fakesdk::arg(w, 3, "MV-CA013-20GM"),
                      int(fakesdk::num(w, 4, 64)), int(fakesdk::num(w, 5, 48)), fakesdk::arg(w, 6) == "usb");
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
        h = openHandleOf(d);
        for (auto &each : g_handles)
            if (each->device == d)
                last = each.get();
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
        // lose SERIAL; exception SERIAL TYPE [OTHER]: through the last
        // registration made for the device, with the user data of OTHER's
        // when named.
        Handle *target = h ? h : last;
        if (!target || !target->exception)
            return "no callback";
        const unsigned type = verb == "lose" ? mv::kDeviceLost
                                             : unsigned(std::strtoul(fakesdk::arg(w, 2, "0").c_str(), nullptr, 0));
        void *user = target->exceptionUser;
        if (Device *other = bySerial(fakesdk::arg(w, 3)))
            for (auto &each : g_handles)
                if (each->device == other)
                    user = each->exceptionUser;
        ExceptionCallback cb = target->exception;
        fakesdk::onOwnThread([=] { cb(type, user); });
        return "ok";
    }
    if (verb == "frames" || verb == "picture") {
        // frames SERIAL COUNT [LENGTH] [PIXELTYPE]: pixels hold the frame
        // number; picture SERIAL [PIXELTYPE]: one frame of the test picture.
        if (!h || !h->grabbing)
            return "not grabbing";
        const bool picture = verb == "picture";
        const int count = picture ? 1 : int(fakesdk::num(w, 2, 1));
        const int length = picture ? -1 : int(fakesdk::num(w, 3, -1));
        const size_t typeWord = picture ? 2 : 4;
        const unsigned type = w.size() > typeWord ? unsigned(std::strtoul(w[typeWord].c_str(), nullptr, 0)) : 0u;
        fakesdk::onOwnThread([=] {
            for (int i = 0; i < count; ++i)
                deliver(h, length, type, picture);
        });
        return "ok";
    }
    return "unknown command";
}

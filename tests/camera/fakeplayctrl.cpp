// A stand-in for the Hikvision stream decoder: ports that open on the fake
// network SDK's system header and "decode" its stream data, which already
// is a planar 4:2:0 frame, by handing it to the display callback on the
// decoder's own thread. fakePlayCtrlControl(command) scripts failures and
// reads back the call log and the open ports.

#include "camera/hikirsdk.h"
#include "tests/camera/fakesdkcommon.h"

#include <map>

#define EXPORT extern "C" __attribute__((visibility("default")))

using namespace HikIRSdk;

namespace {

struct Port {
    bool open = false;
    bool playing = false;
    HikIRDisplayCallback display = nullptr;
    uint32_t lastError = 0;
};

fakesdk::CallLog g_log;
std::mutex g_mutex;
std::map<int32_t, Port> g_ports;
int32_t g_nextPort = 0;
int g_fullCount = 0;  // InputData calls still to refuse with "buffer full"
bool g_failOpen = false;
std::atomic<int> g_decoded{0};
std::string g_reply;

Port *port(int32_t p)
{
    auto it = g_ports.find(p);
    return it == g_ports.end() ? nullptr : &it->second;
}

} // namespace

EXPORT int PlayM4_GetPort(int32_t *p)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    *p = g_nextPort++;
    g_ports[*p] = Port();
    g_log.add("PlayM4_GetPort %d", *p);
    return 1;
}

EXPORT int PlayM4_SetStreamOpenMode(int32_t p, uint32_t mode)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_SetStreamOpenMode %d %u", p, mode);
    return port(p) ? 1 : 0;
}

EXPORT int PlayM4_OpenStream(int32_t p, unsigned char *header, uint32_t length, uint32_t buffer)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_OpenStream %d %u %u", p, length, buffer);
    Port *x = port(p);
    if (!x)
        return 0;
    if (g_failOpen || length < 6 || std::memcmp(header, "FAKEHK", 6) != 0) {
        x->lastError = 5;
        return 0;
    }
    x->open = true;
    return 1;
}

EXPORT int PlayM4_SetDisplayCallBackEx(int32_t p, HikIRDisplayCallback callback, long user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_SetDisplayCallBackEx %d %ld", p, user);
    Port *x = port(p);
    if (!x)
        return 0;
    x->display = callback;
    return 1;
}

EXPORT int PlayM4_SetDisplayBuf(int32_t p, uint32_t frames)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_SetDisplayBuf %d %u", p, frames);
    return port(p) ? 1 : 0;
}

EXPORT int PlayM4_Play(int32_t p, void *window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_Play %d %s", p, window ? "window" : "null");
    Port *x = port(p);
    if (!x || !x->open)
        return 0;
    x->playing = true;
    return 1;
}

EXPORT int PlayM4_InputData(int32_t p, unsigned char *data, uint32_t length)
{
    HikIRDisplayCallback display = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Port *x = port(p);
        if (!x || !x->playing)
            return 0;
        if (g_fullCount > 0) {
            --g_fullCount;
            x->lastError = kDecoderBufferFull;
            g_log.add("PlayM4_InputData %d full", p);
            return 0;
        }
        display = x->display;
    }
    if (display) {
        fakesdk::onOwnThread([&] {
            unsigned char info[64] = {};
            setField<int32_t>(info, kDisplayPortOffset, p);
            setField<const unsigned char *>(info, kDisplayDataOffset, data);
            setField<uint32_t>(info, kDisplayLengthOffset, length);
            display(info);
        });
        ++g_decoded;
    }
    return 1;
}

EXPORT uint32_t PlayM4_GetLastError(int32_t p)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Port *x = port(p);
    return x ? x->lastError : 0;
}

EXPORT int PlayM4_Stop(int32_t p)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_Stop %d", p);
    Port *x = port(p);
    if (x)
        x->playing = false;
    return x ? 1 : 0;
}

EXPORT int PlayM4_CloseStream(int32_t p)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_CloseStream %d", p);
    Port *x = port(p);
    if (x)
        x->open = false;
    return x ? 1 : 0;
}

EXPORT int PlayM4_FreePort(int32_t p)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_FreePort %d", p);
    return g_ports.erase(p) ? 1 : 0;
}

// Calls the display callback of a port with any data, as a decoder that
// still shows a frame would ("show PORT BYTES").
static void showOn(int32_t p, size_t bytes)
{
    HikIRDisplayCallback display = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Port *x = port(p);
        display = x ? x->display : nullptr;
    }
    static HikIRDisplayCallback lastDisplay = nullptr;
    if (display)
        lastDisplay = display;
    if (!lastDisplay)
        return;
    std::vector<unsigned char> data(bytes, 7);
    fakesdk::onOwnThread([&] {
        unsigned char info[64] = {};
        setField<int32_t>(info, kDisplayPortOffset, p);
        setField<const unsigned char *>(info, kDisplayDataOffset, data.data());
        setField<uint32_t>(info, kDisplayLengthOffset, uint32_t(data.size()));
        lastDisplay(info);
    });
}

EXPORT const char *fakePlayCtrlControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string op = fakesdk::arg(w, 0);
    g_reply = "ok";
    if (op == "show") {
        showOn(int32_t(fakesdk::num(w, 1, 0)), size_t(fakesdk::num(w, 2, 16)));
        return g_reply.c_str();
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (op == "reset") {
        g_ports.clear();
        g_nextPort = 0;
        g_fullCount = 0;
        g_failOpen = false;
        g_decoded = 0;
        g_log.clear();
    } else if (op == "full") {
        g_fullCount = int(fakesdk::num(w, 1, 1));
    } else if (op == "failopen") {
        g_failOpen = true;
    } else if (op == "ports") {
        g_reply = std::to_string(g_ports.size());
    } else if (op == "decoded") {
        g_reply = std::to_string(g_decoded.load());
    } else if (op == "log") {
        g_reply = g_log.text();
    } else if (op == "clearlog") {
        g_log.clear();
    } else {
        g_reply = "unknown command";
    }
    return g_reply.c_str();
}

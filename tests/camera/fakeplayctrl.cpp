// A stand-in for the Hikvision stream decoder (built as libPlayCtrl.so):
// ports that open on the fake network SDK's system header and "decode" its
// stream data, which already is a planar 4:2:0 frame, by handing it to the
// display callback on the decoder's own thread. The display record is
// written here from the maker's Linux layout, at its byte offsets.
// fakePlayCtrlControl(command) scripts failures and reads back the call
// log and the open ports.

#include "tests/camera/fakesdkcommon.h"

#include <cstdint>
#include <map>

// C linkage keeps the exported names unmangled, so they can be looked up by plain name, and
// default visibility keeps them exported even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// DISPLAY_INFO on Linux x86-64.
constexpr size_t kDisplayInfoSize = 48;
// Bytes 4 to 7 are padding, because the 8-byte pointer that follows must start on a multiple of 8.
// The same rule puts the user pointer at 40 after the 4-byte type at 32.
constexpr size_t kDisplayPort = 0;    // int
constexpr size_t kDisplayData = 8;    // char *
constexpr size_t kDisplayLength = 16; // int
constexpr size_t kDisplayWidth = 20, kDisplayHeight = 24, kDisplayStamp = 28, kDisplayType = 32;
constexpr size_t kDisplayUser = 40;   // void *
constexpr int kTypeYv12 = 3;
constexpr uint32_t kBufferOver = 11;

typedef void (*DisplayCallback)(void *displayInfo);

// Copies exactly sizeof(T) bytes, so callers name T explicitly to match the field's width in the
// record. There is no bounds check: offset plus sizeof(T) must stay within the record.
template <typename T>
void setField(void *record, size_t offset, T v)
{
    std::memcpy(static_cast<unsigned char *>(record) + offset, &v, sizeof(T));
}

// State of one decoder port. A new port has to be opened before it can play, and it must be
// playing before it takes data.
struct Port {
    bool open = false;
    bool playing = false;
    DisplayCallback display = nullptr;
    void *user = nullptr;
    int width = 0, height = 0;
    int stamp = 0;
    uint32_t lastError = 0;
};

fakesdk::CallLog g_log;
std::mutex g_mutex;
std::map<int32_t, Port> g_ports;
int32_t g_nextPort = 0;
// Shared by all ports: whichever playing port is fed next uses up a refusal.
int g_fullCount = 0;  // InputData calls still to refuse with "buffer full"
// Stays set for every port until "reset".
bool g_failOpen = false;
// Atomic because PlayM4_InputData counts after it has released g_mutex.
std::atomic<int> g_decoded{0};
std::string g_reply;

// Call with g_mutex held, and drop the pointer before unlocking: PlayM4_FreePort and "reset"
// destroy the entry it points to.
Port *port(int32_t p)
{
    auto it = g_ports.find(p);
    return it == g_ports.end() ? nullptr : &it->second;
}

} // namespace

// Numbers count up from 0 and are not reused after PlayM4_FreePort; only "reset" starts them again
// at 0.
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
    // The length test comes first so that memcmp never reads past a short header.
    if (g_failOpen || length < 6 || std::memcmp(header, "FAKEHK", 6) != 0) {
        x->lastError = 5;
        return 0;
    }
    // The copy gives sscanf a terminated string, as the header is only known by its length.
    // "FAKEHK 64 48" sets width 64 and height 48.
    std::string text(reinterpret_cast<const char *>(header), length);
    std::sscanf(text.c_str(), "FAKEHK %d %d", &x->width, &x->height);
    x->open = true;
    return 1;
}

EXPORT int PlayM4_SetDisplayCallBackEx(int32_t p, DisplayCallback callback, void *user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_SetDisplayCallBackEx %d %ld", p, long(intptr_t(user)));
    Port *x = port(p);
    if (!x)
        return 0;
    x->display = callback;
    x->user = user;
    return 1;
}

EXPORT int PlayM4_SetDisplayBuf(int32_t p, uint32_t frames)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_SetDisplayBuf %d %u", p, frames);
    return port(p) ? 1 : 0;
}

EXPORT int PlayM4_Play(int32_t p, unsigned int window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_Play %d %s", p, window ? "window" : "null");
    Port *x = port(p);
    if (!x || !x->open)
        return 0;
    // The window only shows in the log; frames go out through the display callback either way.
    x->playing = true;
    return 1;
}

EXPORT int PlayM4_InputData(int32_t p, unsigned char *data, uint32_t length)
{
    DisplayCallback display = nullptr;
    Port shown;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Port *x = port(p);
        if (!x || !x->playing)
            return 0;
        // A refused call leaves the stamp alone and counts nothing as decoded, so the same data
        // can be fed again. After "full 2" the next two calls on playing ports return 0 and the
        // third goes through.
        if (g_fullCount > 0) {
            --g_fullCount;
            x->lastError = kBufferOver;
            g_log.add("PlayM4_InputData %d full", p);
            return 0;
        }
        display = x->display;
        ++x->stamp;
        // Copied after the increment, so a port's first frame carries stamp 1. The copy is what
        // the display thread reads once the lock is gone.
        shown = *x;
    }
    if (display) {
        // Runs without g_mutex, so the callback may call back into the PlayM4 functions without
        // deadlock. The lambda borrows locals and the caller's data by reference, so onOwnThread
        // must not return before it has finished.
        fakesdk::onOwnThread([&] {
            alignas(8) unsigned char info[kDisplayInfoSize] = {};
            setField<int32_t>(info, kDisplayPort, p);
            setField<unsigned char *>(info, kDisplayData, data);
            setField<int32_t>(info, kDisplayLength, int32_t(length));
            setField<int32_t>(info, kDisplayWidth, shown.width);
            setField<int32_t>(info, kDisplayHeight, shown.height);
            setField<int32_t>(info, kDisplayStamp, shown.stamp);
            setField<int32_t>(info, kDisplayType, kTypeYv12);
            setField<void *>(info, kDisplayUser, shown.user);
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
    // Reading does not clear the error, and neither does a later success; an unknown or freed port
    // gives 0.
    return x ? x->lastError : 0;
}

EXPORT int PlayM4_Stop(int32_t p)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.add("PlayM4_Stop %d", p);
    Port *x = port(p);
    // The stream stays open and the callback registered, so PlayM4_Play can resume.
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
    DisplayCallback display = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Port *x = port(p);
        display = x ? x->display : nullptr;
    }
    // Remembers the callback from an earlier "show", so that one can still be raised after its
    // port has been freed.
    static DisplayCallback lastDisplay = nullptr;
    if (display)
        lastDisplay = display;
    if (!lastDisplay)
        return;
    std::vector<unsigned char> data(bytes, 7);
    fakesdk::onOwnThread([&] {
        // Width, height, stamp and user pointer stay zero here, unlike in a frame from
        // PlayM4_InputData.
        alignas(8) unsigned char info[kDisplayInfoSize] = {};
        setField<int32_t>(info, kDisplayPort, p);
        setField<unsigned char *>(info, kDisplayData, data.data());
        setField<int32_t>(info, kDisplayLength, int32_t(data.size()));
        setField<int32_t>(info, kDisplayType, kTypeYv12);
        lastDisplay(info);
    });
}

EXPORT const char *fakePlayCtrlControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string op = fakesdk::arg(w, 0);
    g_reply = "ok";
    // Handled before the lock is taken, because showOn locks g_mutex itself and the mutex is not
    // recursive.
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
        // Counts ports obtained and not yet freed, whether or not a stream is open on them.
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
    // Points into g_reply, so the caller must copy the text before the next command overwrites it.
    return g_reply.c_str();
}

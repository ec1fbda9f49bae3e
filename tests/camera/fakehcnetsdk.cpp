// A stand-in for the Hikvision network SDK (built as libhcnetsdk.so):
// scripted thermal cameras at network addresses, with their logins,
// configuration records, live stream (a system header, then planar 4:2:0
// frames as stream data) and real-time thermometry uploads. Its records are
// written here from the maker's Linux x86-64 layout, at their byte offsets,
// independently of the driver's declarations. fakeHcNetControl(command)
// scripts it and reads back what the driver wrote. The call log never holds
// a password. FAKE_HCNET_LOCALIP and FAKE_HCNET_DEVICES set it up at load.

#include "tests/camera/fakesdkcommon.h"

#include <cstddef>
#include <cstdint>

#include <chrono>
#include <map>
#include <memory>
#include <tuple>

// Keeps the scripted state in one set of globals: devices by address, logins by user id, plays and
// remotes by handle, and raw records by address, command and channel. The exported calls resolve a
// user id to a device through the login, so a device has to be added before a login can succeed,
// and a login has to exist before a play or remote can start. The control function finds plays,
// remotes and logins the same way and calls the driver's callbacks through them from other
// threads. Because those callbacks may call back into the library, the shared lock is released
// before they are delivered. A reset empties the state and restarts the numbering from zero.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The maker's records: sizes and byte offsets.
constexpr int kLoginInfoSize = 416;  // NET_DVR_USER_LOGIN_INFO
constexpr int kLoginAddressOffset = 0;
constexpr int kLoginAddressSize = 129;
constexpr int kLoginPortOffset = 130;  // WORD
// The user name takes 64 bytes from 132, which ends exactly at 196 where the password starts.
// Neither field has room for a terminator when full, so the login copies them into longer buffers.
constexpr int kLoginUserOffset = 132;
constexpr int kLoginPasswordOffset = 196;
constexpr int kLoginTextSize = 64;
constexpr int kLoginAsyncOffset = 280;  // BOOL
constexpr int kDeviceInfoSize = 344;    // NET_DVR_DEVICEINFO_V40
constexpr int kDeviceSerialSize = 48;   // struDeviceV30.sSerialNumber at 0
constexpr int kDeviceChannelsOffset = 52;
constexpr int kChannelCountOffset = 124;  // NET_DVR_DEVICECFG.byChanNum
constexpr int kCompressionQuerySize = 112;
// Offset of the stream info's own size field inside the query, not a size itself. The query call
// logs the value found there, so a test can check what the driver filled in.
constexpr int kCompressionStreamInfoSize = 4;  // struStreamInfo.dwSize
constexpr int kCompressionChannelOffset = 40;  // struStreamInfo.dwChannel
constexpr int kCompressionResultSize = 116;
constexpr int kResolutionByteOffset = 9;   // struStreamPara.byResolution
constexpr int kResolutionWordOffset = 36;  // dwResolution
constexpr int kPreviewInfoSize = 280;      // NET_DVR_PREVIEWINFO
constexpr int kPreviewChannelOffset = 0;
constexpr int kPreviewStreamTypeOffset = 4;
constexpr int kPreviewLinkModeOffset = 8;
constexpr int kPreviewWindowOffset = 12;  // HWND: unsigned int on Linux
constexpr int kPreviewBlockedOffset = 16;
constexpr int kPreviewModeOffset = 24;
constexpr int kPreviewProtocolOffset = 57;
constexpr int kPreviewDisplayBuffersOffset = 60;
constexpr int kPreviewNpqOffset = 64;
// NET_DVR_STD_CONFIG
constexpr int kStdCondition = 0, kStdConditionSize = 8, kStdInput = 16, kStdInputSize = 24, kStdOutput = 32,
              kStdOutputSize = 40, kStdStatusSize = 56;
// NET_DVR_THERMOMETRY_PRESETINFO and its rules
constexpr int kPresetInfoSize = 8168;
// The rules follow an 8-byte head and fill the rest: 8 + 40 * 204 = 8168, the whole record. Slot 2
// therefore starts at 8 + 2 * 204 = 416. Changing one of these numbers means changing the others
// with it.
constexpr int kPresetRulesOffset = 8;
constexpr int kPresetRuleCount = 40;
// The point list closes the rule: 10 points of two 4-byte floats from byte 124 end at 124 + 80 =
// 204.
constexpr int kRuleSize = 204;
constexpr int kRuleEnabled = 0, kRuleId = 1, kRuleDistance = 2, kRuleEmissivity = 4, kRuleDistanceUnit = 8,
              kRuleReflectiveOn = 11, kRuleReflective = 12, kRuleName = 16, kRuleNameSize = 32,
              kRuleEmissivityMode = 48, kRuleType = 111, kRulePointX = 112, kRulePointY = 116, kRulePointCount = 120,
              kRulePoints = 124, kRuleMaxPoints = 10;
// NET_DVR_THERMOMETRY_UPLOAD
constexpr int kUploadSize = 440;
constexpr int kUploadAbsTime = 8, kUploadRuleId = 44, kUploadCalibType = 45, kUploadPresetNo = 46,
              kUploadTemperature = 48, kUploadMax = 180, kUploadMin = 184, kUploadAverage = 188, kUploadDiff = 192,
              kUploadHotX = 328, kUploadHotY = 332, kUploadColdX = 336, kUploadColdY = 340;

// The one port a login is accepted on; any other is answered like an unknown address.
constexpr uint16_t kLoginPort = 8000;
constexpr uint32_t kGetDeviceConfig = 100;
constexpr uint32_t kGetCompression = 3216;
constexpr uint32_t kRealtimeThermometry = 3629;
constexpr uint32_t kGetPreset = 3624;
constexpr uint32_t kStreamSystemHeader = 1, kStreamData = 2;
constexpr uint32_t kRemoteStatus = 0, kRemoteData = 2;
constexpr uint32_t kStatusSuccess = 1000;

typedef void (*ExceptionCallback)(uint32_t type, int32_t userId, int32_t handle, void *user);
typedef void (*DataCallback)(int32_t handle, uint32_t dataType, unsigned char *data, uint32_t length, void *user);
// The type tells the receiver how to read the data: a status is two 32-bit words, code and error,
// while data is a thermometry upload. The user pointer is the context given at the start, handed
// back untouched.
typedef void (*RemoteCallback)(uint32_t type, void *data, uint32_t length, void *user);

// Copies the bytes out instead of casting the pointer, so it works at any alignment and breaks no
// aliasing rule. It checks no bounds: the caller must know that offset + sizeof(T) lies inside the
// record.
template <typename T>
T field(const void *record, int offset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char *>(record) + offset, sizeof(T));
    return v;
}

// The counterpart of field(), with the same duty on the caller. T is spelled out at the calls,
// because it decides how many bytes are written: a plain int literal would otherwise write four
// bytes into a two-byte field.
template <typename T>
void setField(void *record, int offset, T v)
{
    std::memcpy(static_cast<unsigned char *>(record) + offset, &v, sizeof(T));
}

typedef std::vector<unsigned char> Bytes;

// One scripted camera. The width and height should be even, since the colour planes have half of
// each. Both failure flags stay set until the device is added again or everything is reset.
struct Device {
    std::string address, serial;
    int channels = 1;
    // The resolution code returned by the compression query. It is independent of the width and
    // height, which alone decide the size of the frames sent.
    uint32_t resolution = 16;
    int width = 8, height = 4;
    bool failRealPlay = false;
    bool failRemote = false;
};

// One live view. It lives behind a unique_ptr because the streamer thread keeps its raw address,
// and because the atomic and the thread make it awkward to move. stopStream() must run before it
// is destroyed: destroying a joinable std::thread ends the process.
struct Play {
    int32_t user = -1;
    int channel = 0;
    DataCallback callback = nullptr;
    void *context = nullptr;
    // Atomic because the streamer thread polls it while another thread clears it.
    std::atomic<bool> streaming{false};
    std::thread streamer;
    int y = 100, u = 128, v = 128;
};

// One real-time upload subscription. It has no thread of its own, so it can be copied freely and
// dropping it from the map is enough to end it.
struct Remote {
    int32_t user = -1;
    int channel = 0;
    RemoteCallback callback = nullptr;
    void *context = nullptr;
};

fakesdk::CallLog g_log;
// Guards the globals below. One thread may take it repeatedly, as when a callback enters the
// library again on a thread that already holds it. That does not help a callback on another
// thread, which would wait for the holder, so deliveries are made with the lock released.
std::recursive_mutex g_mutex;
std::vector<std::string> g_localIps;
bool g_localFails = false;
std::string g_user, g_password;  // empty: any login is accepted
std::map<std::string, Device> g_devices;
// Logging out removes only this entry. Plays and remotes of that user stay in their maps, but
// control commands skip them, since they require the user to be listed here.
std::map<int32_t, std::string> g_logins;  // user id -> address
// The first login gets id 0, so 0 is a valid id and failure is -1. Ids are not reused until a
// reset; the play and remote handles follow the same scheme.
int32_t g_nextUser = 0;
std::map<int32_t, std::unique_ptr<Play>> g_plays;
int32_t g_nextPlay = 0;
std::map<int32_t, Remote> g_remotes;
int32_t g_nextRemote = 0;
// Records the driver wrote (or we prepared), by address, command and channel.
std::map<std::tuple<std::string, uint32_t, int>, Bytes> g_records;
ExceptionCallback g_exception = nullptr;
void *g_exceptionContext = nullptr;
uint32_t g_lastError = 0;
// Holds the text whose pointer the control function returns, so that pointer is good only until
// the next control call. Callers that need the reply longer must copy it.
std::string g_reply;

// Goes from user id to address to device, and returns null if either step fails: a user who never
// logged in or has logged out, or a login whose device is gone. The pointer refers into g_devices,
// so use it under the lock and copy the device before unlocking.
Device *deviceOfUser(int32_t user)
{
    auto l = g_logins.find(user);
    if (l == g_logins.end())
        return nullptr;
    auto d = g_devices.find(l->second);
    return d == g_devices.end() ? nullptr : &d->second;
}

// A planar 4:2:0 frame of one colour; with `square`, the bottom-right
// quarter is red (Y 76, U 84, V 255).
Bytes frame(const Device &d, int y, int u, int v, bool square = false)
{
    // For the default 8 by 4 device this is 32 luma bytes, followed by 8 for V and 8 for U: 48 in
    // all, or 32 * 3 / 2.
    const size_t pixels = size_t(d.width) * size_t(d.height);
    Bytes f(pixels * 3 / 2, (unsigned char)y);
    unsigned char *vPlane = f.data() + pixels;  // V plane first
    unsigned char *uPlane = vPlane + pixels / 4;
    std::memset(vPlane, v, pixels / 4);
    std::memset(uPlane, u, pixels / 4);
    if (square) {
        for (int r = d.height / 2; r < d.height; ++r)
            std::memset(f.data() + size_t(r) * size_t(d.width) + size_t(d.width / 2), 76, size_t(d.width - d.width / 2));
        // The colour planes have half the width and height, so the square is halved too. In an 8
        // by 4 frame it covers luma rows 2 to 3, columns 4 to 7, and in the 4 by 2 planes row 1,
        // columns 2 to 3, which are indexes 6 and 7.
        const int cw = d.width / 2;
        for (int r = d.height / 4; r < d.height / 2; ++r)
            for (int c = d.width / 4; c < cw; ++c) {
                uPlane[r * cw + c] = 84;
                vPlane[r * cw + c] = 255;
            }
    }
    return f;
}

// Clears the flag first, then joins; the other way round the join would never end. It waits for a
// callback in progress and the rest of the 40 ms pause, so it must not be called from the streamer
// itself. A stream that was never started, or is already stopped, is not joinable, and the call
// does nothing more.
void stopStream(Play *p)
{
    p->streaming = false;
    if (p->streamer.joinable())
        p->streamer.join();
}

void startStream(int32_t handle, Play *p, const Device &d)
{
    // An old streamer has to be joined before the thread member is assigned again, because
    // assigning over a joinable std::thread ends the process.
    stopStream(p);
    // Set before the thread starts, or the loop could see false at once and send nothing.
    p->streaming = true;
    // The streamer runs without the lock, so it works from its own copy of the device. Adding the
    // device again with another size does not affect a running stream until it is restarted.
    const Device copy = d;
    p->streamer = std::thread([handle, p, copy] {
        while (p->streaming) {
            Bytes f = frame(copy, p->y, p->u, p->v);
            p->callback(handle, kStreamData, f.data(), uint32_t(f.size()), p->context);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
}

// Builds one upload record with the given rule and temperatures. Bytes not set here are zero. The
// spot temperature repeats the average and the difference is derived, so a minimum of 20 and a
// maximum of 35 give 15.
Bytes upload(int rule, int calib, float mn, float avg, float mx, float hx, float hy, float cx, float cy)
{
    Bytes r(size_t(kUploadSize), 0);
    // Packs six numbers into one 32-bit word, in fields of 6, 4, 5, 5, 6 and 6 bits from the top
    // down. The value is the same in each upload, so a test can compare against a fixed result.
    setField<uint32_t>(r.data(), kUploadAbsTime, (26u << 26) | (3u << 22) | (14u << 17) | (9u << 12) | (5u << 6) | 7u);
    r[kUploadRuleId] = (unsigned char)rule;
    r[kUploadCalibType] = (unsigned char)calib;
    setField<uint16_t>(r.data(), kUploadPresetNo, 1);
    setField<float>(r.data(), kUploadTemperature, avg);
    setField<float>(r.data(), kUploadMax, mx);
    setField<float>(r.data(), kUploadMin, mn);
    setField<float>(r.data(), kUploadAverage, avg);
    setField<float>(r.data(), kUploadDiff, mx - mn);
    setField<float>(r.data(), kUploadHotX, hx);
    setField<float>(r.data(), kUploadHotY, hy);
    setField<float>(r.data(), kUploadColdX, cx);
    setField<float>(r.data(), kUploadColdY, cy);
    return r;
}

// Formats one rule of a stored preset record as a line for the tests. A record shorter than the
// full layout, or a slot outside 0 to 39, gives "none", which keeps the reads below inside the
// record.
std::string ruleText(const Bytes &preset, int slot)
{
    if (preset.size() < size_t(kPresetInfoSize) || slot < 0 || slot >= kPresetRuleCount)
        return "none";
    const unsigned char *r = preset.data() + kPresetRulesOffset + slot * kRuleSize;
    char line[1024];
    int n = std::snprintf(line, sizeof(line), "enabled %d id %d type %d point %g %g count %u", r[kRuleEnabled],
                          r[kRuleId], r[kRuleType], double(field<float>(r, kRulePointX)),
                          double(field<float>(r, kRulePointY)), field<uint32_t>(r, kRulePointCount));
    // The line shows the count as the driver wrote it, but the loop is capped at the 10 points a
    // rule can hold. A stray count of 500 is thus printed as 500 without reading past the rule.
    const uint32_t count = std::min<uint32_t>(field<uint32_t>(r, kRulePointCount), kRuleMaxPoints);
    // Points are listed only for rules of type 1. Each takes 8 bytes, so point 2 has its x at 124
    // + 16 = 140 and its y at 144.
    for (uint32_t k = 0; k < count && r[kRuleType] == 1; ++k)
        n += std::snprintf(line + n, sizeof(line) - size_t(n), " %g,%g", double(field<float>(r, kRulePoints + 8 * int(k))),
                           double(field<float>(r, kRulePoints + 8 * int(k) + 4)));
    // One byte longer than the field and zeroed, so a name that fills all 32 bytes is still
    // terminated for printing.
    char name[kRuleNameSize + 1] = {};
    std::memcpy(name, r + kRuleName, kRuleNameSize);
    std::snprintf(line + n, sizeof(line) - size_t(n),
                  " emissivity %g distance %d unit %d reflective %d %g mode %d name %s",
                  double(field<float>(r, kRuleEmissivity)), field<uint16_t>(r, kRuleDistance), r[kRuleDistanceUnit],
                  r[kRuleReflectiveOn], double(field<float>(r, kRuleReflective)), r[kRuleEmissivityMode], name);
    return line;
}

// Finds the channel in either form of condition. With 4 bytes the channel is the whole condition;
// with 12 it is read from bytes 4 to 7. A null or shorter condition gives -1, which is then used
// as the channel in logs and record keys.
int channelOf(const void *condition, uint32_t size)
{
    if (!condition || size < 4)
        return -1;
    // The channel alone (4 bytes), or a sized condition with it at byte 4.
    return size == 4 ? int(field<uint32_t>(condition, 0)) : int(field<uint32_t>(condition, 4));
}

// FAKE_HCNET_LOCALIP "A B", FAKE_HCNET_DEVICES "ADDRESS=SERIAL,...": a
// set-up for a process that finds this library by its file name.
struct EnvLoader {
    // Runs while the library is being loaded. The object is defined after g_localIps and g_devices
    // in the same source file, so both are already constructed; moving it above them would write
    // to maps and vectors that do not exist yet.
    EnvLoader()
    {
        if (const char *ips = std::getenv("FAKE_HCNET_LOCALIP"))
            g_localIps = fakesdk::words(ips);
        if (const char *list = std::getenv("FAKE_HCNET_DEVICES")) {
            std::stringstream in(list);
            std::string item;
            while (std::getline(in, item, ',')) {
                // Splits at the first '=', so a serial may itself contain one. Items without '='
                // are skipped, and if an address is listed twice the last one wins. The other
                // device settings keep their defaults.
                const size_t eq = item.find('=');
                if (eq == std::string::npos)
                    continue;
                Device d;
                d.address = item.substr(0, eq);
                d.serial = item.substr(eq + 1);
                g_devices[d.address] = d;
            }
        }
    }
} g_envLoader;

} // namespace

// Only logs and succeeds. No call here checks that initialisation came first, so a test that cares
// about the order has to read it from the log.
EXPORT int NET_DVR_Init()
{
    g_log.add("NET_DVR_Init");
    return 1;
}

EXPORT int NET_DVR_Cleanup()
{
    g_log.add("NET_DVR_Cleanup");
    return 1;
}

EXPORT int NET_DVR_GetLocalIP(char (*table)[16], uint32_t *count, int *bind)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_log.add("NET_DVR_GetLocalIP");
    // An empty list fails just like a scripted failure. The output arguments are left untouched in
    // that case, so the caller must check the result before using them.
    if (g_localFails || g_localIps.empty()) {
        g_lastError = 29;
        return 0;
    }
    *count = 0;
    for (const std::string &ip : g_localIps) {
        // The table has 16 rows of 16 bytes; further addresses are dropped and the count stays at
        // 16.
        if (*count >= 16)
            break;
        std::memset(table[*count], 0, 16);
        std::memcpy(table[*count], ip.c_str(), std::min<size_t>(ip.size(), 16));  // 16 bytes need no NUL
        ++*count;
    }
    *bind = 0;
    return 1;
}

EXPORT int NET_DVR_SetValidIP(uint32_t index, int enable)
{
    g_log.add("NET_DVR_SetValidIP %u %d", index, enable);
    return 1;
}

EXPORT int NET_DVR_SetConnectTime(uint32_t ms, uint32_t tries)
{
    g_log.add("NET_DVR_SetConnectTime %u %u", ms, tries);
    return 1;
}

EXPORT int NET_DVR_SetReconnect(uint32_t ms, int enable)
{
    g_log.add("NET_DVR_SetReconnect %u %d", ms, enable);
    return 1;
}

// Looks the address up, checks the port and then the credentials, and hands out a new user id, or
// -1 with the reason in g_lastError. Each successful login gets its own id, even for the same
// address. The outcome is logged in both cases, without the password.
EXPORT int32_t NET_DVR_Login_V40(void *info, void *deviceInfo)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // The whole record is read, as the maker's library does.
    Bytes in(static_cast<const unsigned char *>(info), static_cast<const unsigned char *>(info) + kLoginInfoSize);
    // Each buffer is one byte longer than its field and zeroed, so a field filled to its last byte
    // still ends in a NUL before it is compared or logged as a string.
    char address[kLoginAddressSize + 1] = {}, user[kLoginTextSize + 1] = {}, password[kLoginTextSize + 1] = {};
    std::memcpy(address, in.data() + kLoginAddressOffset, kLoginAddressSize);
    std::memcpy(user, in.data() + kLoginUserOffset, kLoginTextSize);
    std::memcpy(password, in.data() + kLoginPasswordOffset, kLoginTextSize);
    const int port = field<uint16_t>(in.data(), kLoginPortOffset);
    const uint32_t async = field<uint32_t>(in.data(), kLoginAsyncOffset);
    auto d = g_devices.find(address);
    bool ok = d != g_devices.end() && port == kLoginPort;
    // Credentials are compared only if the address and port are right and a user name was
    // scripted. A wrong password for an unknown address therefore reports 7, not 1.
    if (ok && !g_user.empty() && (g_user != user || g_password != password)) {
        ok = false;
        g_lastError = 1;  // user name or password wrong
    } else if (!ok) {
        g_lastError = 7;  // no connection
    }
    g_log.add("NET_DVR_Login_V40 %s %d %s async %u %s", address, port, user, async, ok ? "ok" : "failed");
    if (!ok)
        return -1;
    std::memset(deviceInfo, 0, kDeviceInfoSize);
    // A serial of 48 characters or more fills its field without a terminator; shorter ones are
    // ended by the zeroes just written.
    std::memcpy(deviceInfo, d->second.serial.c_str(), std::min<size_t>(d->second.serial.size(), kDeviceSerialSize));
    static_cast<unsigned char *>(deviceInfo)[kDeviceChannelsOffset] = (unsigned char)d->second.channels;
    const int32_t id = g_nextUser++;
    g_logins[id] = address;
    return id;
}

EXPORT int NET_DVR_Logout(int32_t user)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_log.add("NET_DVR_Logout %d", user);
    return g_logins.erase(user) ? 1 : 0;
}

EXPORT uint32_t NET_DVR_GetLastError()
{
    return g_lastError;
}

EXPORT int NET_DVR_GetDVRConfig(int32_t user, uint32_t command, int32_t channel, void *out, uint32_t size,
                                uint32_t *returned)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Device *d = deviceOfUser(user);
    g_log.add("NET_DVR_GetDVRConfig %u %d %u", command, channel, size);
    if (!d)
        return 0;
    // Zeroed first, so a command with no stored record still succeeds and reads as all zeroes, and
    // a stored record shorter than the buffer is padded with zeroes.
    std::memset(out, 0, size);
    if (command == kGetDeviceConfig) {
        if (size > uint32_t(kChannelCountOffset))
            static_cast<unsigned char *>(out)[kChannelCountOffset] = (unsigned char)d->channels;
    } else {
        auto r = g_records.find(std::make_tuple(d->address, command, int(channel)));
        if (r != g_records.end())
            std::memcpy(out, r->second.data(), std::min<size_t>(size, r->second.size()));
    }
    if (returned)
        *returned = size;
    return 1;
}

EXPORT int NET_DVR_SetDVRConfig(int32_t user, uint32_t command, int32_t channel, void *in, uint32_t size)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Device *d = deviceOfUser(user);
    g_log.add("NET_DVR_SetDVRConfig %u %d %u", command, channel, size);
    if (!d)
        return 0;
    const unsigned char *p = static_cast<const unsigned char *>(in);
    // Stored under the set command and under the get command (one below),
    // so that the next read sees it.
    g_records[std::make_tuple(d->address, command, int(channel))] = Bytes(p, p + size);
    g_records[std::make_tuple(d->address, command - 1, int(channel))] = Bytes(p, p + size);
    return 1;
}

// Answers only the compression query, for a known user and a result buffer of at least 116 bytes.
// The call is logged before those checks, so refused queries show up as well.
EXPORT int NET_DVR_GetDeviceConfig(int32_t user, uint32_t command, uint32_t count, void *condition,
                                   uint32_t conditionSize, uint32_t *status, void *out, uint32_t outSize)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Device *d = deviceOfUser(user);
    const int channel = conditionSize > uint32_t(kCompressionChannelOffset)
                            ? int(field<uint32_t>(condition, kCompressionChannelOffset))
                            : -1;
    g_log.add("NET_DVR_GetDeviceConfig %u %u size %u %u channel %d", command, count,
              conditionSize >= 4 ? field<uint32_t>(condition, 0) : 0, conditionSize, channel);
    g_log.add("compression query stream info size %u", conditionSize >= uint32_t(kCompressionQuerySize)
                                                           ? field<uint32_t>(condition, kCompressionStreamInfoSize) : 0);
    if (!d || command != kGetCompression || outSize < uint32_t(kCompressionResultSize))
        return 0;
    std::memset(out, 0, outSize);
    // A code below 255 goes into the single byte at 9, a larger one into the 32-bit word at 36.
    // Code 16 sets byte 9 to 16, while code 300 sets the word and leaves byte 9 zero.
    if (d->resolution >= 255)
        setField<uint32_t>(out, kResolutionWordOffset, d->resolution);
    else
        static_cast<unsigned char *>(out)[kResolutionByteOffset] = (unsigned char)d->resolution;
    if (status)
        *status = 0;
    return 1;
}

// There is one slot for the whole library, not one per user: a later call replaces the callback,
// and a null one turns delivery off. The window is ignored.
EXPORT int NET_DVR_SetExceptionCallBack_V30(uint32_t message, unsigned int window, ExceptionCallback callback,
                                            void *context)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_log.add("NET_DVR_SetExceptionCallBack_V30 %u", message);
    g_exception = callback;
    g_exceptionContext = context;
    return 1;
}

EXPORT int32_t NET_DVR_RealPlay_V40(int32_t user, void *preview, DataCallback callback, void *context)
{
    std::unique_lock<std::recursive_mutex> lock(g_mutex);
    Device *d = deviceOfUser(user);
    // The whole record is read, as the maker's library does.
    const Bytes record(static_cast<const unsigned char *>(preview),
                       static_cast<const unsigned char *>(preview) + kPreviewInfoSize);
    const unsigned char *p = record.data();
    const int channel = field<int32_t>(p, kPreviewChannelOffset);
    g_log.add("NET_DVR_RealPlay_V40 %d channel %d stream %d link %d blocked %d", user, channel,
              field<int32_t>(p, kPreviewStreamTypeOffset), field<int32_t>(p, kPreviewLinkModeOffset),
              field<int32_t>(p, kPreviewBlockedOffset));
    g_log.add("preview window %u mode %d protocol %d display buffers %u npq %d", field<uint32_t>(p, kPreviewWindowOffset),
              p[kPreviewModeOffset], p[kPreviewProtocolOffset], field<uint32_t>(p, kPreviewDisplayBuffersOffset),
              p[kPreviewNpqOffset]);
    if (!d || d->failRealPlay || !callback) {
        g_lastError = 10;
        return -1;
    }
    const int32_t handle = g_nextPlay++;
    auto play = std::make_unique<Play>();
    play->user = user;
    play->channel = channel;
    play->callback = callback;
    play->context = context;
    // Moving the unique_ptr into the map does not move the Play itself, so this pointer stays
    // valid until the play is stopped or reset.
    Play *raw = play.get();
    g_plays[handle] = std::move(play);
    // Copied before unlocking, because the device in the map may change or go once the lock is
    // free. The lock has to be released since the header callback runs on another thread and may
    // call the library.
    const Device copy = *d;
    lock.unlock();
    // The system header comes first, on the SDK's own thread.
    fakesdk::onOwnThread([handle, raw, copy] {
        char header[40] = {};
        std::snprintf(header, sizeof(header), "FAKEHK %d %d", copy.width, copy.height);
        raw->callback(handle, kStreamSystemHeader, reinterpret_cast<unsigned char *>(header), 40, raw->context);
    });
    return handle;
}

// Takes the play out of the map under the lock, so no later command can find it, and joins its
// streamer after releasing the lock. Joining inside the lock could hang, if the streamer's
// callback were waiting for that same lock. An unknown or already stopped handle returns 0.
EXPORT int NET_DVR_StopRealPlay(int32_t handle)
{
    std::unique_ptr<Play> play;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        g_log.add("NET_DVR_StopRealPlay %d", handle);
        auto it = g_plays.find(handle);
        if (it == g_plays.end())
            return 0;
        play = std::move(it->second);
        g_plays.erase(it);
    }
    stopStream(play.get());  // no callback after this returns
    return 1;
}

EXPORT int NET_DVR_SetLogToFile(uint32_t level, const char *folder, int autoDelete)
{
    g_log.add("NET_DVR_SetLogToFile %u %s %d", level, folder ? folder : "", autoDelete);
    return 1;
}

EXPORT int NET_DVR_SetLogPrint(int on)
{
    g_log.add("NET_DVR_SetLogPrint %d", on);
    return 1;
}

EXPORT int32_t NET_DVR_StartRemoteConfig(int32_t user, uint32_t command, void *condition, uint32_t size,
                                         RemoteCallback callback, void *context)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Device *d = deviceOfUser(user);
    const int channel = channelOf(condition, size);
    // The value after "rule" is byte 8 of the condition, or -1 if the condition is too short to
    // have one.
    g_log.add("NET_DVR_StartRemoteConfig %u size %u channel %d rule %d", command,
              size >= 4 ? field<uint32_t>(condition, 0) : 0, channel,
              size > 8 ? static_cast<const unsigned char *>(condition)[8] : -1);
    if (!d || d->failRemote || command != kRealtimeThermometry) {
        g_lastError = 23;
        return -1;
    }
    const int32_t handle = g_nextRemote++;
    g_remotes[handle] = Remote{user, channel, callback, context};
    return handle;
}

EXPORT int NET_DVR_StopRemoteConfig(int32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_log.add("NET_DVR_StopRemoteConfig %d", handle);
    return g_remotes.erase(handle) ? 1 : 0;
}

// Shared by the get and set calls, which pass the same structure of pointers and sizes. A get uses
// the output buffer and a set the input buffer; both take the channel from the condition.
static int stdConfig(bool set, int32_t user, uint32_t command, void *config)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Device *d = deviceOfUser(user);
    void *condition = field<void *>(config, kStdCondition);
    const uint32_t conditionSize = field<uint32_t>(config, kStdConditionSize);
    auto *input = field<unsigned char *>(config, kStdInput);
    const uint32_t inputSize = field<uint32_t>(config, kStdInputSize);
    auto *output = field<unsigned char *>(config, kStdOutput);
    const uint32_t outputSize = field<uint32_t>(config, kStdOutputSize);
    const int channel = channelOf(condition, conditionSize);
    g_log.add("NET_DVR_%sSTDConfig %u channel %d in %u out %u status %u", set ? "Set" : "Get", command, channel,
              inputSize, outputSize, field<uint32_t>(config, kStdStatusSize));
    if (!d)
        return 0;
    // A set command is numbered one above its get, so a set with 3625 is filed under 3624 as well
    // as 3625. The next get, and the "rule" command, then find it under 3624.
    const auto key = std::make_tuple(d->address, set ? command - 1 : command, channel);
    if (set) {
        g_records[key] = Bytes(input, input + inputSize);
        g_records[std::make_tuple(d->address, command, channel)] = Bytes(input, input + inputSize);
    } else {
        std::memset(output, 0, outputSize);
        auto r = g_records.find(key);
        if (r != g_records.end())
            std::memcpy(output, r->second.data(), std::min<size_t>(outputSize, r->second.size()));
    }
    return 1;
}

EXPORT int NET_DVR_GetSTDConfig(int32_t user, uint32_t command, void *config)
{
    return stdConfig(false, user, command, config);
}

EXPORT int NET_DVR_SetSTDConfig(int32_t user, uint32_t command, void *config)
{
    return stdConfig(true, user, command, config);
}

EXPORT int NET_DVR_FocusOnePush(int32_t user, int32_t channel)
{
    g_log.add("NET_DVR_FocusOnePush %d %d", user, channel);
    return 1;
}

// ---- control --------------------------------------------------------------

EXPORT const char *fakeHcNetControl(const char *command)
{
    const std::vector<std::string> w = fakesdk::words(command);
    const std::string op = fakesdk::arg(w, 0);
    // A unique_lock, not a lock_guard, because several commands must release it before they run
    // callbacks or join streamers.
    std::unique_lock<std::recursive_mutex> lock(g_mutex);
    g_reply = "ok";
    if (op == "reset") {
        std::vector<std::unique_ptr<Play>> plays;
        // The plays are moved out under the lock and stopped without it, because a streamer's
        // callback may need the lock before its thread can finish. The remaining state is cleared
        // once the lock is held again.
        for (auto &p : g_plays)
            plays.push_back(std::move(p.second));
        g_plays.clear();
        lock.unlock();
        for (auto &p : plays)
            stopStream(p.get());
        lock.lock();
        g_localIps.clear();
        g_localFails = false;
        g_user.clear();
        g_password.clear();
        g_devices.clear();
        g_logins.clear();
        g_remotes.clear();
        g_records.clear();
        g_exception = nullptr;
        // Restarting the numbers makes ids predictable: after a reset the first login, play and
        // remote are each 0 again.
        g_nextUser = g_nextPlay = g_nextRemote = 0;
        g_lastError = 0;
        g_log.clear();
    } else if (op == "localip") {
        // The first word is the command itself. With no address after it the list is empty, and
        // the lookup is scripted to fail.
        g_localIps.assign(w.begin() + 1, w.end());
        g_localFails = g_localIps.empty();
    } else if (op == "credentials") {
        g_user = fakesdk::arg(w, 1);
        g_password = fakesdk::arg(w, 2);
    } else if (op == "add") {  // add ADDRESS SERIAL [CHANNELS CODE W H]
        // Starts from a fresh Device, so adding an address again replaces its settings and clears
        // its failure flags. Existing logins stay valid, as they refer to the address.
        Device d;
        d.address = fakesdk::arg(w, 1);
        d.serial = fakesdk::arg(w, 2);
        d.channels = int(fakesdk::num(w, 3, 1));
        d.resolution = uint32_t(fakesdk::num(w, 4, 16));
        d.width = int(fakesdk::num(w, 5, 8));
        d.height = int(fakesdk::num(w, 6, 4));
        g_devices[d.address] = d;
    } else if (op == "failrealplay" || op == "failremote") {
        auto d = g_devices.find(fakesdk::arg(w, 1));
        if (d == g_devices.end())
            g_reply = "no device";
        else if (op == "failrealplay")
            d->second.failRealPlay = true;
        else
            d->second.failRemote = true;
    } else if (op == "frames" || op == "stream" || op == "picture") {
        // frames ADDRESS CHANNEL N Y U V: N frames on the SDK's thread;
        // stream ADDRESS CHANNEL Y U V | off: about 25 frames a second;
        // picture ADDRESS CHANNEL: one grey frame (Y 100) with a red square
        // over its bottom-right quarter.
        const std::string address = fakesdk::arg(w, 1);
        const int channel = int(fakesdk::num(w, 2, 1));
        auto d = g_devices.find(address);
        if (d == g_devices.end()) {
            g_reply = "no device";
            return g_reply.c_str();
        }
        // Picks the plays on this channel whose user is still logged in at this address. One
        // address may have several logins and plays, and each match receives the frames.
        std::vector<std::pair<int32_t, Play *>> targets;
        for (auto &p : g_plays)
            if (p.second->channel == channel && g_logins.count(p.second->user) && g_logins[p.second->user] == address)
                targets.emplace_back(p.first, p.second.get());
        const Device copy = d->second;
        if (op == "stream") {
            for (auto &t : targets) {
                if (fakesdk::arg(w, 3) == "off") {
                    stopStream(t.second);
                    continue;
                }
                // The colour is stored in the play, where the streamer reads it for each frame.
                // Starting again on a running stream stops the old thread first, so there is never
                // more than one per play.
                t.second->y = int(fakesdk::num(w, 3, 100));
                t.second->u = int(fakesdk::num(w, 4, 128));
                t.second->v = int(fakesdk::num(w, 5, 128));
                startStream(t.first, t.second, copy);
            }
            g_reply = std::to_string(targets.size());
            return g_reply.c_str();
        }
        const bool square = op == "picture";
        const int n = square ? 1 : int(fakesdk::num(w, 3, 1));
        const int y = square ? 100 : int(fakesdk::num(w, 4, 100));
        const int u = square ? 128 : int(fakesdk::num(w, 5, 128)), v = square ? 128 : int(fakesdk::num(w, 6, 128));
        lock.unlock();
        // The lambda refers to local variables, so it relies on onOwnThread() having finished it
        // before returning.
        fakesdk::onOwnThread([&] {
            for (int i = 0; i < n; ++i)
                for (auto &t : targets) {
                    Bytes f = frame(copy, y, u, v, square);
                    t.second->callback(t.first, kStreamData, f.data(), uint32_t(f.size()), t.second->context);
                }
        });
        // Counts the plays reached, not the frames: with 2 plays and N of 3 there are 6 callbacks
        // and the reply is "2".
        g_reply = std::to_string(targets.size());
    } else if (op == "upload" || op == "status") {
        // upload ADDRESS CHANNEL RULE CALIB MIN AVG MAX HX HY CX CY [LENGTH]
        // status ADDRESS CHANNEL CODE [ERROR]
        const std::string address = fakesdk::arg(w, 1);
        const int channel = int(fakesdk::num(w, 2, 2));
        Bytes record;
        uint32_t type = kRemoteData;
        if (op == "upload") {
            record = upload(int(fakesdk::num(w, 3, 1)), int(fakesdk::num(w, 4, 1)), float(fakesdk::num(w, 5, 0)),
                            float(fakesdk::num(w, 6, 0)), float(fakesdk::num(w, 7, 0)), float(fakesdk::num(w, 8, 0)),
                            float(fakesdk::num(w, 9, 0)), float(fakesdk::num(w, 10, 0)), float(fakesdk::num(w, 11, 0)));
            // An optional LENGTH cuts the 440-byte record short or extends it with zeroes, to show
            // how the driver handles a record of unexpected size. Without it the size is
            // unchanged.
            record.resize(size_t(fakesdk::num(w, 12, double(record.size()))));
        } else {
            type = kRemoteStatus;
            record.assign(8, 0);
            setField<uint32_t>(record.data(), 0, uint32_t(fakesdk::num(w, 3, kStatusSuccess)));
            setField<uint32_t>(record.data(), 4, uint32_t(fakesdk::num(w, 4, 0)));
        }
        // Holds copies, not pointers: once the lock is released the driver may stop a remote, even
        // from its own callback, and that would erase the map entry.
        std::vector<Remote> targets;
        for (auto &r : g_remotes)
            if (r.second.channel == channel && g_logins.count(r.second.user) && g_logins[r.second.user] == address)
                targets.push_back(r.second);
        lock.unlock();
        fakesdk::onOwnThread([&] {
            for (Remote &r : targets) {
                // Exactly the record's bytes, so that reading past them shows.
                Bytes exact(record);
                r.callback(type, exact.data(), uint32_t(exact.size()), r.context);
            }
        });
        g_reply = std::to_string(targets.size());
    } else if (op == "exception") {  // exception ADDRESS TYPE
        const std::string address = fakesdk::arg(w, 1);
        // Base 0 lets the type be written in decimal or in hexadecimal, so 0x8000 and 32768 are
        // the same.
        const uint32_t type = uint32_t(std::strtoul(fakesdk::arg(w, 2, "0").c_str(), nullptr, 0));
        // The callback and its context are read together under the lock, so the pair belongs to
        // one registration even if the driver sets another one meanwhile.
        ExceptionCallback cb = g_exception;
        void *context = g_exceptionContext;
        std::vector<int32_t> users;
        for (auto &l : g_logins)
            if (l.second == address)
                users.push_back(l.first);
        lock.unlock();
        if (cb)
            fakesdk::onOwnThread([&] {
                // Called once for each login at the address. Without a registered callback nothing
                // is sent and the reply is 0, however many logins there are.
                for (int32_t u : users)
                    cb(type, u, 0, context);
            });
        g_reply = std::to_string(cb ? users.size() : 0);
    } else if (op == "rule") {  // rule ADDRESS CHANNEL SLOT
        auto r = g_records.find(std::make_tuple(fakesdk::arg(w, 1), kGetPreset, int(fakesdk::num(w, 2, 2))));
        g_reply = r == g_records.end() ? "none" : ruleText(r->second, int(fakesdk::num(w, 3, 0)));
    } else if (op == "preset") {  // preset ADDRESS CHANNEL SLOT ENABLED ID: a rule the camera holds
        const auto key = std::make_tuple(fakesdk::arg(w, 1), kGetPreset, int(fakesdk::num(w, 2, 2)));
        // Creates the record if there is none. An existing one keeps its contents, so repeated
        // commands can fill several slots, and rules already there keep their other fields. The
        // driver sees the result on its next read of command 3624 for this channel.
        Bytes &p = g_records[key];
        p.resize(size_t(kPresetInfoSize), 0);
        unsigned char *r = p.data() + kPresetRulesOffset + int(fakesdk::num(w, 3, 0)) * kRuleSize;
        r[kRuleEnabled] = (unsigned char)fakesdk::num(w, 4, 1);
        r[kRuleId] = (unsigned char)fakesdk::num(w, 5, 1);
    } else if (op == "field") {  // field ADDRESS COMMAND CHANNEL OFFSET b|u16|u32|f|size
        // Reads back a raw value from a stored record, whether the driver wrote it or a test
        // prepared it. The reply is "none" if no such record exists and "short" if the offset is
        // too near its end.
        auto r = g_records.find(std::make_tuple(fakesdk::arg(w, 1), uint32_t(fakesdk::num(w, 2, 0)),
                                                int(fakesdk::num(w, 3, 0))));
        const size_t offset = size_t(fakesdk::num(w, 4, 0));
        const std::string type = fakesdk::arg(w, 5, "b");
        if (r == g_records.end()) {
            g_reply = "none";
        } else if (type == "size") {
            g_reply = std::to_string(r->second.size());
        } else if (offset + 4 > r->second.size() && type != "b") {
            g_reply = "short";
        } else if (type == "u16") {
            g_reply = std::to_string(field<uint16_t>(r->second.data(), int(offset)));
        } else if (type == "u32") {
            g_reply = std::to_string(field<uint32_t>(r->second.data(), int(offset)));
        } else if (type == "f") {
            char t[64];
            std::snprintf(t, sizeof(t), "%g", double(field<float>(r->second.data(), int(offset))));
            g_reply = t;
        } else {
            g_reply = offset < r->second.size() ? std::to_string(r->second[offset]) : "short";
        }
    } else if (op == "setfield") {  // setfield ADDRESS COMMAND CHANNEL SIZE OFFSET BYTE: prepare a record
        Bytes &r = g_records[std::make_tuple(fakesdk::arg(w, 1), uint32_t(fakesdk::num(w, 2, 0)),
                                             int(fakesdk::num(w, 3, 0)))];
        // Resizing keeps the bytes already set, so several commands with the same SIZE build up
        // one record. A smaller SIZE cuts it, and an offset at or beyond the end changes nothing:
        // with SIZE 10 the last usable offset is 9.
        r.resize(size_t(fakesdk::num(w, 4, 0)), 0);
        const size_t offset = size_t(fakesdk::num(w, 5, 0));
        if (offset < r.size())
            r[offset] = (unsigned char)fakesdk::num(w, 6, 0);
    } else if (op == "count") {  // count logins|plays|remotes
        const std::string what = fakesdk::arg(w, 1);
        // Plays and remotes are counted until they are stopped, even after their user has logged
        // out, so a test can find the ones the driver left open. Any word other than logins or
        // plays counts the remotes.
        g_reply = std::to_string(what == "logins" ? g_logins.size() : what == "plays" ? g_plays.size() : g_remotes.size());
    } else if (op == "log") {
        g_reply = g_log.text();
    } else if (op == "clearlog") {
        g_log.clear();
    } else {
        g_reply = "unknown command";
    }
    return g_reply.c_str();
}

/*
 * Gives the driver a typed view of two C libraries that are bound at run time: structs reproduce
 * the memory those libraries read and write, constants name their command and message codes, and
 * two macro lists hold the name and signature of each imported function. Control starts with a
 * login, whose user id goes into the configuration, preview and remote-config calls; stream bytes
 * come back through a data callback, go into a decoder port and return as frames through the
 * display callback. Configuration commands pair a code with one of the records, so code and record
 * must change together. Layout is the contract here: moving or resizing a member breaks a
 * compile-time check rather than a call.
 */
#pragma once
// Our own declarations of the Hikvision network SDK and stream decoder
// functions the thermal driver calls, and of every record it hands to them
// or reads from them, as the makers' Linux x86-64 libraries lay them out
// (BOOL, LONG int; DWORD unsigned int; a window handle is an unsigned int
// on Linux). The static_asserts hold each record to the libraries' size
// and offsets; the offset constants the driver uses come from the records.

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
// Pointer-sized here but 4 bytes in the other branch, so a record that contains it has a different
// layout on each platform.
typedef void *HikIRWindow;
#else
// With an 8-byte type, playWindow in HikIRPreviewInfo would move from offset 12 to 16 and push the
// fields behind it out of place.
typedef unsigned int HikIRWindow;
#endif

// Only of use when asyncLogin is not 0; the user pointer given in the login record comes back as
// the last argument.
typedef void (*HikIRLoginResultCallback)(int32_t userId, uint32_t result, void *deviceInfo, void *user);

// NET_DVR_USER_LOGIN_INFO
struct HikIRLoginInfo {
    // The odd length is deliberate: it puts useTransport at 129 and port at 130, which is already
    // even, so no padding appears.
    char deviceAddress[129];
    uint8_t useTransport;
    uint16_t port;
    char userName[64];
    char password[64];
    // The password ends at 260 and an 8-byte pointer needs a multiple of 8, so the compiler leaves
    // 4 bytes and this lands at 264.
    HikIRLoginResultCallback loginResult;
    void *user;
    int32_t asyncLogin;  // 0: the call returns when logged in
    uint8_t proxyAndReserved[132];
};

// NET_DVR_DEVICEINFO_V40: only the leading device record is read.
struct HikIRDeviceInfo {
    // A fixed byte field: the type promises no terminator, so a reader has to stop after 48 bytes.
    uint8_t serialNumber[48];
    uint8_t alarmAndDisk[4];
    uint8_t channelCount;
    uint8_t startChannel;
    // Unnamed bytes that bring the record to 344 (54 + 290); the library fills the whole record,
    // so a shorter one would be written past its end.
    uint8_t rest[290];
};

// NET_DVR_DEVICECFG (command 100)
struct HikIRDeviceConfig {
    uint32_t size;
    uint8_t name[40];
    // Starts at 44, after the size and the 40-byte name; in the login record the serial number
    // starts at 0, so the two records are not interchangeable.
    uint8_t serialNumber[48];
    uint8_t between[32];
    uint8_t channelCount;
    uint8_t startChannel;
    uint8_t rest[6];
};

// NET_DVR_CAMERAPARAMCFG_EX (commands 3368 / 3369)
struct HikIRCameraParams {
    uint32_t size;
    // Bytes the driver does not name still belong to the camera's settings. A set command sends
    // the whole record, so change a copy that was just fetched; a zeroed one would send zeros for
    // these too.
    uint8_t before[24];
    uint8_t exposureMode;
    uint8_t rest[463];
};

// NET_DVR_MULTI_STREAM_COMPRESSIONCFG_COND and its result (command 3216)
struct HikIRStreamInfo {
    uint32_t size;
    uint8_t id[32];
    uint32_t channel;
    uint8_t reserved[32];
};
struct HikIRCompressionQuery {
    uint32_t size;
    // An embedded record with a size member of its own: 112 belongs in the outer size and 72 in
    // this one. It starts at 4, which puts its channel at 4 + 36 = 40.
    HikIRStreamInfo stream;
    uint32_t streamType;  // 0 main stream
    uint8_t reserved[32];
};
struct HikIRCompressionParams {
    uint8_t streamType;
    // One byte, so it cannot hold a code above 255; a code of 300, for example, has to come from
    // the 32-bit resolution of the enclosing result.
    uint8_t resolution;
    uint8_t rest[26];
};
struct HikIRCompressionResult {
    uint32_t size;
    uint32_t streamType;
    // These 28 bytes start at 8, which puts the short resolution at 9 and the wide one at 8 + 28 =
    // 36.
    HikIRCompressionParams params;
    uint32_t resolution;  // the code when it is 255 or more
    uint8_t reserved[76];
};

// NET_DVR_PREVIEWINFO
struct HikIRPreviewInfo {
    int32_t channel;
    uint32_t streamType;  // 0 main
    uint32_t linkMode;
    // The only member here whose size depends on the platform, which is why the offsets of this
    // record are checked for Linux alone.
    HikIRWindow playWindow;
    uint32_t blocked;
    uint32_t passbackRecord;
    uint8_t previewMode;
    uint8_t streamId[32];
    uint8_t protocolType;
    uint8_t reserved1;
    uint8_t videoCodingType;
    // The stream id and three single bytes fill 25 to 59, so this 32-bit member sits at 60 without
    // padding.
    uint32_t displayBufferCount;
    uint8_t npqMode;
    uint8_t reserved[215];
};

// NET_DVR_STD_CONFIG: condition, input, output and status buffers.
struct HikIRStdConfig {
    // The record borrows its buffers and owns none of them: each must stay alive until the call
    // returns, and its size member must match the buffer really supplied.
    void *condition;
    // A 4-byte size in front of an 8-byte pointer leaves a 4-byte gap, so input starts at 16 and
    // not at 12. The same happens after the other sizes that a pointer follows.
    uint32_t conditionSize;
    void *input;
    uint32_t inputSize;
    void *output;
    uint32_t outputSize;
    char *status;
    uint32_t statusSize;
    void *xml;
    uint32_t xmlSize;
    uint8_t dataType;
    // The members end at 100; pointer alignment rounds the record up to 104.
    uint8_t reserved[23];
};

// NET_DVR_THERMOMETRY_MODE (command 6766)
struct HikIRThermometryMode {
    uint32_t size;
    uint8_t mode;  // 1 expert
    uint8_t roiEnabled;
    uint8_t reserved[62];
};

// NET_DVR_THERMOMETRY_BASICPARAM (commands 3621 / 3622)
struct HikIRBasicParams {
    uint32_t size;
    uint8_t enabled;
    uint8_t streamOverlay;
    uint8_t pictureOverlay;
    uint8_t range;
    uint8_t unit;
    // A filler called before plus a number ends at that offset: these 2 bytes cover 9 and 10, so
    // the next member is at 11. Naming a member inside a filler means splitting it without
    // changing the total.
    uint8_t before11[2];
    uint8_t showTemperatureStrip;
    float emissivity;
    uint8_t distanceUnit;
    uint8_t before40[23];
    int32_t environmentTemperature;
    uint8_t before49[5];
    uint8_t reflectiveEnabled;
    // A 16-bit member at 50, directly after the flag at 49; the 5-byte filler before that flag is
    // what keeps this one on an even offset.
    uint16_t distance;
    float reflectiveTemperature;
    uint8_t before72[16];
    uint8_t displayMax;
    uint8_t displayMin;
    uint8_t displayAverage;
    uint8_t displayPosition;
    uint8_t before84[8];
    uint8_t emissivityMode;
    uint8_t rest[51];
};

// NET_DVR_FOCUSMODE_CFG (commands 3305 / 3306)
struct HikIRFocusMode {
    uint32_t size;
    uint8_t focusMode;
    uint8_t autoFocusMode;
    uint16_t minFocusDistance;
    uint8_t rest[68];
};

// NET_DVR_PICCFG_V30 (commands 1002 / 1003)
struct HikIRPictureConfig {
    uint32_t size;
    uint8_t before104[100];
    uint32_t showChannelName;
    // From 108, these 7532 bytes reach exactly 7640. The record is 7752 bytes long, and a set
    // command sends them back with the three switches named here.
    uint8_t before7640[7532];
    uint32_t enableHide;
    uint8_t before7676[32];
    uint32_t showOsd;
    uint8_t rest[72];
};

// NET_DVR_REALTIME_THERMOMETRY_COND (command 3629)
struct HikIRRealtimeCondition {
    uint32_t size;
    uint32_t channel;
    uint8_t ruleId;  // 0: every rule
    uint8_t mode;
    uint16_t interval;
    uint8_t reserved[60];
};

// NET_DVR_THERMOMETRY_COND (commands 3624 / 3625)
struct HikIRPresetCondition {
    uint32_t size;
    uint32_t channel;
    // 16 bits wide at offset 8, whereas the preset record itself carries its number at offset 4.
    uint16_t presetNo;
    uint8_t reserved[62];
};

struct HikIRPoint {
    // Two floats need only 4-byte alignment, so points can be placed at 112 and 124 in a rule
    // without padding.
    float x;
    float y;
};

// NET_DVR_THERMOMETRY_PRESETINFO_PARAM: one rule of the preset.
struct HikIRRule {
    uint8_t enabled;
    uint8_t ruleId;
    uint16_t distance;
    float emissivity;
    uint8_t distanceUnit;
    uint8_t reserved9[2];
    uint8_t reflectiveEnabled;
    float reflectiveTemperature;
    // Fills 16 to 47, so a terminated name has room for 31 bytes of text.
    char name[32];
    uint8_t emissivityMode;
    uint8_t reserved49[62];
    uint8_t type;  // 0 point, 1 area
    // Belongs to a rule of type 0; an area uses pointCount and points instead.
    HikIRPoint point;
    // Must stay within 0 to 10. The point array ends the record, so in a preset an eleventh point
    // would overwrite the start of the next rule.
    uint32_t pointCount;
    HikIRPoint points[10];
};

// NET_DVR_THERMOMETRY_PRESETINFO
struct HikIRPresetInfo {
    uint32_t size;
    uint16_t presetNo;
    uint8_t reserved[2];
    // Rule n starts at 8 + 204 x n: rule 1 at 212, rule 39 at 7964, and the array ends at 8168,
    // the size of the record.
    HikIRRule rules[40];
};

// NET_DVR_THERMOMETRY_UPLOAD: one real-time result.
struct HikIRThermometryUpload {
    uint32_t size;
    uint32_t relativeTime;
    // The seconds are the value & 63 and the year is 2000 + (value >> 26): 1610612736 is 24 << 26
    // and gives 2024. Six bits are left for the year, so it can reach 2063.
    uint32_t absTime;  // packed: seconds bits 0-5 ... year - 2000 from bit 26
    char ruleName[32];
    uint8_t ruleId;
    uint8_t calibType;  // 0 point, 1 box, 2 line
    uint16_t presetNo;
    // Holds the reading when calibType is 0; boxes and lines report through the maximum, minimum
    // and average further down.
    float temperature;  // point rules
    uint8_t pointRest[128];
    // The order is maximum, minimum, average, while the driver's RuleResult has minimum, average,
    // maximum, so values must be copied by name and not as a block.
    float maxTemperature;
    float minTemperature;
    float averageTemperature;
    float temperatureDifference;
    uint8_t lineRest[116];
    uint8_t unit;
    uint8_t dataType;
    uint8_t reserved314;
    uint8_t specialPointType;
    float centreTemperature;
    float highestTemperature;
    float lowestTemperature;
    HikIRPoint highestPoint;
    HikIRPoint lowestPoint;
    uint8_t frozenData;
    uint8_t reserved345[3];
    // Lies at 348, behind the 344 bytes that kUploadMinimumLength asks for, so reading it needs a
    // length check of its own.
    uint32_t channel;
    uint8_t rest[88];
};

// PlayCtrl's DISPLAY_INFO on Linux.
struct HikIRDisplayInfo {
    // The key of g_hikIRPortMap, by which a frame can be led back to the driver that owns the
    // stream.
    int32_t port;
    char *data;
    // Bytes in data. A full 4:2:0 frame takes width x height x 3 / 2, so 640 x 512 needs 491520.
    int32_t length;
    int32_t width;
    int32_t height;
    int32_t stamp;
    int32_t type;  // 3: YV12
    void *user;
};

// The record name is turned into text for the message, so a failed build says which record has
// moved.
#define HIKIR_LAYOUT(record, size) static_assert(sizeof(record) == (size), #record " size")
// Takes nested members such as stream.channel as well. offsetof is only dependable for
// standard-layout types, so the records must stay plain, without virtual functions or mixed
// access.
#define HIKIR_AT(record, member, offset) \
    static_assert(offsetof(record, member) == (offset), #record "." #member " offset")

// The records checked from here up to the platform guard contain no pointer and no window handle,
// so the same numbers hold on Windows and Linux.
HIKIR_LAYOUT(HikIRDeviceInfo, 344);
HIKIR_AT(HikIRDeviceInfo, channelCount, 52);
HIKIR_LAYOUT(HikIRDeviceConfig, 132);
HIKIR_AT(HikIRDeviceConfig, serialNumber, 44);
HIKIR_AT(HikIRDeviceConfig, channelCount, 124);
HIKIR_LAYOUT(HikIRCameraParams, 492);
HIKIR_AT(HikIRCameraParams, exposureMode, 28);
HIKIR_LAYOUT(HikIRStreamInfo, 72);
HIKIR_LAYOUT(HikIRCompressionQuery, 112);
HIKIR_AT(HikIRCompressionQuery, stream, 4);
HIKIR_AT(HikIRCompressionQuery, stream.channel, 40);
HIKIR_AT(HikIRCompressionQuery, streamType, 76);
HIKIR_LAYOUT(HikIRCompressionResult, 116);
HIKIR_AT(HikIRCompressionResult, params.resolution, 9);
HIKIR_AT(HikIRCompressionResult, resolution, 36);
HIKIR_LAYOUT(HikIRThermometryMode, 68);
HIKIR_AT(HikIRThermometryMode, mode, 4);
HIKIR_LAYOUT(HikIRBasicParams, 136);
HIKIR_AT(HikIRBasicParams, enabled, 4);
HIKIR_AT(HikIRBasicParams, streamOverlay, 5);
HIKIR_AT(HikIRBasicParams, range, 7);
HIKIR_AT(HikIRBasicParams, unit, 8);
HIKIR_AT(HikIRBasicParams, showTemperatureStrip, 11);
HIKIR_AT(HikIRBasicParams, emissivity, 12);
HIKIR_AT(HikIRBasicParams, distanceUnit, 16);
HIKIR_AT(HikIRBasicParams, environmentTemperature, 40);
HIKIR_AT(HikIRBasicParams, reflectiveEnabled, 49);
HIKIR_AT(HikIRBasicParams, distance, 50);
HIKIR_AT(HikIRBasicParams, reflectiveTemperature, 52);
HIKIR_AT(HikIRBasicParams, displayMax, 72);
HIKIR_AT(HikIRBasicParams, displayPosition, 75);
HIKIR_AT(HikIRBasicParams, emissivityMode, 84);
HIKIR_LAYOUT(HikIRFocusMode, 76);
HIKIR_AT(HikIRFocusMode, focusMode, 4);
HIKIR_AT(HikIRFocusMode, minFocusDistance, 6);
HIKIR_LAYOUT(HikIRPictureConfig, 7752);
HIKIR_AT(HikIRPictureConfig, showChannelName, 104);
HIKIR_AT(HikIRPictureConfig, enableHide, 7640);
HIKIR_AT(HikIRPictureConfig, showOsd, 7676);
HIKIR_LAYOUT(HikIRRealtimeCondition, 72);
HIKIR_AT(HikIRRealtimeCondition, channel, 4);
HIKIR_AT(HikIRRealtimeCondition, ruleId, 8);
HIKIR_AT(HikIRRealtimeCondition, interval, 10);
HIKIR_LAYOUT(HikIRPresetCondition, 72);
HIKIR_AT(HikIRPresetCondition, channel, 4);
HIKIR_AT(HikIRPresetCondition, presetNo, 8);
HIKIR_LAYOUT(HikIRRule, 204);
HIKIR_AT(HikIRRule, distance, 2);
HIKIR_AT(HikIRRule, emissivity, 4);
HIKIR_AT(HikIRRule, distanceUnit, 8);
HIKIR_AT(HikIRRule, reflectiveEnabled, 11);
HIKIR_AT(HikIRRule, reflectiveTemperature, 12);
HIKIR_AT(HikIRRule, name, 16);
HIKIR_AT(HikIRRule, emissivityMode, 48);
HIKIR_AT(HikIRRule, type, 111);
HIKIR_AT(HikIRRule, point, 112);
HIKIR_AT(HikIRRule, pointCount, 120);
HIKIR_AT(HikIRRule, points, 124);
HIKIR_LAYOUT(HikIRPresetInfo, 8168);
HIKIR_AT(HikIRPresetInfo, presetNo, 4);
HIKIR_AT(HikIRPresetInfo, rules, 8);
HIKIR_LAYOUT(HikIRThermometryUpload, 440);
HIKIR_AT(HikIRThermometryUpload, absTime, 8);
HIKIR_AT(HikIRThermometryUpload, ruleId, 44);
HIKIR_AT(HikIRThermometryUpload, calibType, 45);
HIKIR_AT(HikIRThermometryUpload, presetNo, 46);
HIKIR_AT(HikIRThermometryUpload, temperature, 48);
HIKIR_AT(HikIRThermometryUpload, maxTemperature, 180);
HIKIR_AT(HikIRThermometryUpload, minTemperature, 184);
HIKIR_AT(HikIRThermometryUpload, averageTemperature, 188);
HIKIR_AT(HikIRThermometryUpload, temperatureDifference, 192);
HIKIR_AT(HikIRThermometryUpload, unit, 312);
HIKIR_AT(HikIRThermometryUpload, dataType, 313);
HIKIR_AT(HikIRThermometryUpload, highestPoint, 328);
HIKIR_AT(HikIRThermometryUpload, lowestPoint, 336);
HIKIR_AT(HikIRThermometryUpload, frozenData, 344);
HIKIR_AT(HikIRThermometryUpload, channel, 348);
#ifndef _WIN32
// Pointers of 8 bytes and a 4-byte window handle: the Linux x86-64 layouts.
HIKIR_LAYOUT(HikIRLoginInfo, 416);
// The offsets in this block rest on 8-byte pointers; a 32-bit Linux build stops here instead of
// passing misplaced records to the libraries.
HIKIR_AT(HikIRLoginInfo, useTransport, 129);
HIKIR_AT(HikIRLoginInfo, port, 130);
HIKIR_AT(HikIRLoginInfo, userName, 132);
HIKIR_AT(HikIRLoginInfo, password, 196);
HIKIR_AT(HikIRLoginInfo, loginResult, 264);
HIKIR_AT(HikIRLoginInfo, user, 272);
HIKIR_AT(HikIRLoginInfo, asyncLogin, 280);
HIKIR_LAYOUT(HikIRPreviewInfo, 280);
HIKIR_AT(HikIRPreviewInfo, streamType, 4);
HIKIR_AT(HikIRPreviewInfo, linkMode, 8);
HIKIR_AT(HikIRPreviewInfo, playWindow, 12);
HIKIR_AT(HikIRPreviewInfo, blocked, 16);
HIKIR_AT(HikIRPreviewInfo, previewMode, 24);
HIKIR_AT(HikIRPreviewInfo, protocolType, 57);
HIKIR_AT(HikIRPreviewInfo, displayBufferCount, 60);
HIKIR_AT(HikIRPreviewInfo, npqMode, 64);
HIKIR_LAYOUT(HikIRStdConfig, 104);
HIKIR_AT(HikIRStdConfig, conditionSize, 8);
HIKIR_AT(HikIRStdConfig, input, 16);
HIKIR_AT(HikIRStdConfig, output, 32);
HIKIR_AT(HikIRStdConfig, status, 48);
HIKIR_AT(HikIRStdConfig, xml, 64);
HIKIR_AT(HikIRStdConfig, dataType, 76);
HIKIR_LAYOUT(HikIRDisplayInfo, 48);
HIKIR_AT(HikIRDisplayInfo, data, 8);
HIKIR_AT(HikIRDisplayInfo, length, 16);
HIKIR_AT(HikIRDisplayInfo, width, 20);
HIKIR_AT(HikIRDisplayInfo, height, 24);
HIKIR_AT(HikIRDisplayInfo, user, 40);
#endif
#undef HIKIR_LAYOUT
#undef HIKIR_AT

namespace HikIRSdk {

constexpr uint16_t kLoginPort = 8000;

// Configuration commands.
constexpr unsigned kGetDeviceConfig = 100;
// Get and set codes differ by one and take the same record, so a mix-up compiles and writes to the
// camera where a read was meant.
constexpr unsigned kGetCameraParams = 3368;
constexpr unsigned kSetCameraParams = 3369;
constexpr unsigned kGetCompression = 3216;
// This and the next constant are not commands but values of dataType in the data callback. The
// header bytes go to PlayM4_OpenStream first; stream data then goes to PlayM4_InputData.
constexpr unsigned kStreamSystemHeader = 1;
constexpr unsigned kStreamData = 2;

// Exception messages.
constexpr unsigned kExceptionExchange = 0x8000;
// Each fault code has a recovery partner, but at no fixed distance: 0x8000 ends with 0x8017,
// 0x8005 with 0x8015 and 0x8040 with 0x8041. One cannot be computed from the other.
constexpr unsigned kPreviewReconnect = 0x8005;
constexpr unsigned kPreviewReconnected = 0x8015;
constexpr unsigned kExchangeResumed = 0x8017;
constexpr unsigned kRelogin = 0x8040;
constexpr unsigned kReloginSucceeded = 0x8041;

// Thermometry.
constexpr unsigned kSetExpertMode = 6766;
constexpr unsigned kGetBasicParams = 3621;
constexpr unsigned kSetBasicParams = 3622;
constexpr unsigned kGetImageRecord = 3305;  // the focus-mode record
constexpr unsigned kSetImageRecord = 3306;
constexpr unsigned kGetPictureRecord = 1002;
constexpr unsigned kSetPictureRecord = 1003;
constexpr unsigned kRealtimeThermometry = 3629;
constexpr unsigned kGetPreset = 3624;
constexpr unsigned kSetPreset = 3625;
// Written separately from rules[40] in HikIRPresetInfo, so the two must change together. The
// driver's slots, group x 10 + region for groups 0 and 1, run from 0 to 19 and fit.
constexpr int kPresetRuleCount = 40;
// Has to equal the length of the points array in HikIRRule, as no check ties them together.
constexpr int kRuleMaxPoints = 10;
constexpr int kStatusBufferSize = 8192;

// Fields of the real-time upload, read at their offsets from the bytes the
// SDK delivers (which may be shorter than the whole record).
constexpr int kUploadAbsTime = offsetof(HikIRThermometryUpload, absTime);
// Taken from the record with offsetof, so it follows the checked layout. The constant carries no
// type: the reader must ask for the member's own, here a single byte.
constexpr int kUploadRuleId = offsetof(HikIRThermometryUpload, ruleId);
constexpr int kUploadCalibType = offsetof(HikIRThermometryUpload, calibType);
constexpr int kUploadPresetNo = offsetof(HikIRThermometryUpload, presetNo);
constexpr int kUploadTemperature = offsetof(HikIRThermometryUpload, temperature);
constexpr int kUploadMax = offsetof(HikIRThermometryUpload, maxTemperature);
constexpr int kUploadMin = offsetof(HikIRThermometryUpload, minTemperature);
constexpr int kUploadAverage = offsetof(HikIRThermometryUpload, averageTemperature);
constexpr int kUploadDiff = offsetof(HikIRThermometryUpload, temperatureDifference);
constexpr int kUploadUnit = offsetof(HikIRThermometryUpload, unit);
constexpr int kUploadDataType = offsetof(HikIRThermometryUpload, dataType);
constexpr int kUploadHotX = offsetof(HikIRThermometryUpload, highestPoint.x);
constexpr int kUploadHotY = offsetof(HikIRThermometryUpload, highestPoint.y);
constexpr int kUploadColdX = offsetof(HikIRThermometryUpload, lowestPoint.x);
constexpr int kUploadColdY = offsetof(HikIRThermometryUpload, lowestPoint.y);
// The last field read, lowestPoint.y, covers 340 to 343, so 344 bytes are enough although the full
// record has 440.
constexpr int kUploadMinimumLength = offsetof(HikIRThermometryUpload, frozenData);  // every field above lies in front of it
// This and kRemoteData are values of the remote callback's type argument and say how its data is
// to be read.
constexpr unsigned kRemoteStatus = 0;
constexpr unsigned kRemoteData = 2;
// This and the next value arrive inside the data of a status message; they are not callback types.
constexpr unsigned kStatusSuccess = 1000;
constexpr unsigned kStatusFailed = 1002;

// Stream decoder.
constexpr unsigned kDecoderBufferFull = 11;
constexpr unsigned kDecoderStreamBuffer = 46086480;

// Copies bytes instead of casting the pointer, so the record may start at any address and no
// aliasing rule is broken. No length is checked: the caller must know that offset + sizeof(T) lies
// within the data. field<float>(data, kUploadMax) reads bytes 180 to 183.
template <typename T>
inline T field(const void *record, int offset)
{
    // Left uninitialised because the copy fills it completely; T must be trivially copyable.
    T v;
    std::memcpy(&v, static_cast<const char *>(record) + offset, sizeof(T));
    return v;
}

// T comes from the argument, so its type decides how many bytes are written. A plain 1 is an int
// and at offset 44 would overwrite 44 to 47, which is the rule id, calibType and presetNo; a
// one-byte field needs a uint8_t argument.
template <typename T>
inline void setField(void *record, int offset, T v)
{
    std::memcpy(static_cast<char *>(record) + offset, &v, sizeof(T));
}

} // namespace HikIRSdk

// The callback types are plain function pointers, so a member function has to be static; the user
// argument is its way back to an object.
typedef void (*HikIRExceptionCallback)(uint32_t type, int32_t userId, int32_t handle, void *user);
typedef void (*HikIRDataCallback)(int32_t handle, uint32_t dataType, unsigned char *data, uint32_t length, void *user);
typedef void (*HikIRRemoteCallback)(uint32_t type, void *data, uint32_t length, void *user);
// Unlike the other callbacks this has no user argument; the pointer travels in the record's user
// member, next to the port.
typedef void (*HikIRDisplayCallback)(HikIRDisplayInfo *displayInfo);

// Each entry is X(name, result type, parameter types...), so X must be variadic. With a macro that
// writes result (*name)(parameters), the first entry becomes int (*NET_DVR_Init)(void), and #name
// gives the symbol to look up. Binding by name checks no types, so a wrong signature here shows
// only when the call goes wrong. An int result is 0 on failure, while login and preview return -1,
// as 0 is a valid id.
#define HIKIR_NET_FUNCTIONS(X)                                                                            \
    X(NET_DVR_Init, int, void)                                                                          \
    X(NET_DVR_Cleanup, int, void)                                                                       \
    X(NET_DVR_GetLocalIP, int, char (*)[16], uint32_t *, int *)                                         \
    X(NET_DVR_SetValidIP, int, uint32_t, int)                                                           \
    X(NET_DVR_SetConnectTime, int, uint32_t, uint32_t)                                                  \
    X(NET_DVR_SetReconnect, int, uint32_t, int)                                                         \
    X(NET_DVR_Login_V40, int32_t, HikIRLoginInfo *, HikIRDeviceInfo *)                                  \
    X(NET_DVR_Logout, int, int32_t)                                                                     \
    X(NET_DVR_GetLastError, uint32_t, void)                                                             \
    X(NET_DVR_GetDVRConfig, int, int32_t, uint32_t, int32_t, void *, uint32_t, uint32_t *)              \
    X(NET_DVR_SetDVRConfig, int, int32_t, uint32_t, int32_t, void *, uint32_t)                          \
    X(NET_DVR_GetDeviceConfig, int, int32_t, uint32_t, uint32_t, void *, uint32_t, uint32_t *, void *,  \
      uint32_t)                                                                                         \
    X(NET_DVR_SetExceptionCallBack_V30, int, uint32_t, HikIRWindow, HikIRExceptionCallback, void *)     \
    X(NET_DVR_RealPlay_V40, int32_t, int32_t, HikIRPreviewInfo *, HikIRDataCallback, void *)            \
    X(NET_DVR_StopRealPlay, int, int32_t)                                                               \
    X(NET_DVR_SetLogToFile, int, uint32_t, const char *, int)                                           \
    X(NET_DVR_SetLogPrint, int, int)                                                                    \
    X(NET_DVR_StartRemoteConfig, int32_t, int32_t, uint32_t, void *, uint32_t, HikIRRemoteCallback,     \
      void *)                                                                                           \
    X(NET_DVR_StopRemoteConfig, int, int32_t)                                                           \
    X(NET_DVR_GetSTDConfig, int, int32_t, uint32_t, HikIRStdConfig *)                                   \
    X(NET_DVR_SetSTDConfig, int, int32_t, uint32_t, HikIRStdConfig *)                                   \
    X(NET_DVR_FocusOnePush, int, int32_t, int32_t)

// Same entry form as the network list. A port is obtained first, opened with the stream header and
// played before data is fed; it is released by Stop, CloseStream and FreePort in that order. The
// last error is kept per port here, whereas the network library's takes no argument.
#define HIKIR_PLAY_FUNCTIONS(X)                                                                         \
    X(PlayM4_GetPort, int, int32_t *)                                                                   \
    X(PlayM4_SetStreamOpenMode, int, int32_t, uint32_t)                                                 \
    X(PlayM4_OpenStream, int, int32_t, unsigned char *, uint32_t, uint32_t)                             \
    X(PlayM4_SetDisplayCallBackEx, int, int32_t, HikIRDisplayCallback, void *)                          \
    X(PlayM4_SetDisplayBuf, int, int32_t, uint32_t)                                                     \
    X(PlayM4_Play, int, int32_t, HikIRWindow)                                                           \
    X(PlayM4_InputData, int, int32_t, unsigned char *, uint32_t)                                        \
    X(PlayM4_GetLastError, uint32_t, int32_t)                                                           \
    X(PlayM4_Stop, int, int32_t)                                                                        \
    X(PlayM4_CloseStream, int, int32_t)                                                                 \
    X(PlayM4_FreePort, int, int32_t)

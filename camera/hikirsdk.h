#pragma once
// Our own declarations of the Hikvision network SDK and stream decoder
// functions the thermal driver calls, and the byte layout of the records it
// fills or reads. Records are plain byte blocks of their documented size;
// the driver writes and reads fields at their offsets, so nothing depends on
// a compiler's struct packing.

#include <cstdint>
#include <cstring>

namespace HikIRSdk {

// Login.
constexpr int kLoginInfoSize = 512;       // we fill the first fields, the rest stays 0
constexpr int kLoginAddressOffset = 0;    // 129 bytes
constexpr int kLoginAddressSize = 129;
constexpr int kLoginPortOffset = 130;     // 16 bits
constexpr int kLoginUserOffset = 132;     // 64 bytes
constexpr int kLoginPasswordOffset = 196; // 64 bytes
constexpr int kLoginTextSize = 64;
constexpr int kLoginAsyncOffset = 276;    // 32 bits, 0 = synchronous
constexpr int kDeviceInfoSize = 344;
constexpr int kDeviceSerialSize = 48;     // the serial number text leads the device information
constexpr uint16_t kLoginPort = 8000;

// Configuration commands and records.
constexpr unsigned kGetDeviceConfig = 100;      // 132 bytes
constexpr int kDeviceConfigSize = 132;
constexpr int kChannelCountOffset = 124;        // byte
constexpr unsigned kGetCameraParams = 3368;
constexpr unsigned kSetCameraParams = 3369;
constexpr int kCameraParamsSize = 492;
constexpr int kCameraParamsClearedByte = 28;
constexpr unsigned kGetCompression = 3216;
constexpr int kCompressionQuerySize = 112;
constexpr int kStreamInfoSize = 72;
constexpr int kCompressionChannelOffset = 40;
constexpr int kCompressionStreamTypeOffset = 76;  // 0 main stream
constexpr int kCompressionResultSize = 116;
constexpr int kResolutionByteOffset = 9;
constexpr int kResolutionWordOffset = 36;

// Preview.
constexpr int kPreviewInfoSize = 64;
constexpr int kPreviewChannelOffset = 0;     // 32 bits
constexpr int kPreviewWindowOffset = 8;      // pointer, null
constexpr int kPreviewStreamTypeOffset = 16; // 32 bits, 0 main
constexpr int kPreviewLinkModeOffset = 20;   // 32 bits, 0
constexpr int kPreviewBlockedOffset = 24;    // 32 bits, 0 = not blocking
constexpr unsigned kStreamSystemHeader = 1;
constexpr unsigned kStreamData = 2;

// Exception messages.
constexpr unsigned kExceptionExchange = 0x8000;
constexpr unsigned kPreviewReconnect = 0x8005;
constexpr unsigned kPreviewReconnected = 0x8015;
constexpr unsigned kExchangeResumed = 0x8017;
constexpr unsigned kRelogin = 0x8040;
constexpr unsigned kReloginSucceeded = 0x8041;

// Thermometry.
constexpr unsigned kSetExpertMode = 6766;
constexpr int kExpertModeSize = 68;
constexpr unsigned kGetBasicParams = 3621;
constexpr unsigned kSetBasicParams = 3622;
constexpr int kBasicParamsSize = 136;
constexpr int kRangeOffset = 7;
constexpr unsigned kGetImageRecord = 3305;
constexpr unsigned kSetImageRecord = 3306;
constexpr int kImageRecordSize = 76;
constexpr unsigned kGetPictureRecord = 1002;
constexpr unsigned kSetPictureRecord = 1003;
constexpr int kPictureRecordSize = 7752;
constexpr unsigned kRealtimeThermometry = 3629;
constexpr int kThermometryConditionSize = 72;
constexpr unsigned kGetPreset = 3624;
constexpr unsigned kSetPreset = 3625;
constexpr int kPresetConditionSize = 72;
constexpr int kPresetInfoSize = 8168;
constexpr int kPresetRulesOffset = 8;
constexpr int kPresetRuleCount = 40;
constexpr int kRuleSize = 204;
constexpr int kStatusBufferSize = 8192;

// One rule of the preset.
constexpr int kRuleEnabled = 0;
constexpr int kRuleId = 1;
constexpr int kRuleDistance = 2;       // 16 bits
constexpr int kRuleEmissivity = 4;     // float
constexpr int kRuleDistanceUnit = 8;
constexpr int kRuleReflectiveOn = 11;
constexpr int kRuleReflective = 12;    // float
constexpr int kRuleName = 16;          // 32 bytes
constexpr int kRuleNameSize = 32;
constexpr int kRuleEmissivityMode = 48;
constexpr int kRuleType = 111;         // 0 point, 1 area
constexpr int kRulePointX = 112;       // float
constexpr int kRulePointY = 116;       // float
constexpr int kRulePointCount = 120;   // 32 bits
constexpr int kRulePoints = 124;       // 10 x (float x, float y)
constexpr int kRuleMaxPoints = 10;

// Real-time thermometry upload.
constexpr int kUploadAbsTime = 8;      // 32 bits, packed
constexpr int kUploadRuleId = 44;
constexpr int kUploadCalibType = 45;   // 0 point, 1 box, 2 line
constexpr int kUploadPresetNo = 46;    // 16 bits
constexpr int kUploadTemperature = 48; // float
constexpr int kUploadMax = 180;
constexpr int kUploadMin = 184;
constexpr int kUploadAverage = 188;
constexpr int kUploadDiff = 192;
constexpr int kUploadUnit = 312;
constexpr int kUploadDataType = 313;
constexpr int kUploadHotX = 328;
constexpr int kUploadHotY = 332;
constexpr int kUploadColdX = 336;
constexpr int kUploadColdY = 340;
constexpr int kUploadMinimumLength = 344;  // every field above lies in front of it
constexpr unsigned kRemoteStatus = 0;
constexpr unsigned kRemoteData = 2;
constexpr unsigned kStatusSuccess = 1000;
constexpr unsigned kStatusFailed = 1002;

// Stream decoder.
constexpr unsigned kDecoderBufferFull = 11;
constexpr unsigned kDecoderStreamBuffer = 46086480;
constexpr int kDisplayPortOffset = 0;     // 32 bits
constexpr int kDisplayDataOffset = 8;     // pointer
constexpr int kDisplayLengthOffset = 16;  // 32 bits

template <typename T>
inline T field(const void *record, int offset)
{
    T v;
    std::memcpy(&v, static_cast<const char *>(record) + offset, sizeof(T));
    return v;
}

template <typename T>
inline void setField(void *record, int offset, T v)
{
    std::memcpy(static_cast<char *>(record) + offset, &v, sizeof(T));
}

} // namespace HikIRSdk

// The standard-configuration exchange: condition, input, output and status
// buffers with their sizes.
struct HikIRStdConfig {
    void *condition;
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
    uint8_t spare[31];
};

typedef void (*HikIRExceptionCallback)(uint32_t type, int32_t userId, int32_t handle, void *user);
typedef void (*HikIRDataCallback)(int32_t handle, uint32_t dataType, unsigned char *data, uint32_t length, void *user);
typedef void (*HikIRRemoteCallback)(uint32_t type, void *data, uint32_t length, void *user);
typedef void (*HikIRDisplayCallback)(void *displayInfo);

#define HIKIR_NET_FUNCTIONS(X)                                                                            \
    X(NET_DVR_Init, int, void)                                                                          \
    X(NET_DVR_Cleanup, int, void)                                                                       \
    X(NET_DVR_GetLocalIP, int, char (*)[16], uint32_t *, int *)                                         \
    X(NET_DVR_SetValidIP, int, uint32_t, int)                                                           \
    X(NET_DVR_SetConnectTime, int, uint32_t, uint32_t)                                                  \
    X(NET_DVR_SetReconnect, int, uint32_t, int)                                                         \
    X(NET_DVR_Login_V40, int32_t, void *, void *)                                                       \
    X(NET_DVR_Logout, int, int32_t)                                                                     \
    X(NET_DVR_GetLastError, uint32_t, void)                                                             \
    X(NET_DVR_GetDVRConfig, int, int32_t, uint32_t, int32_t, void *, uint32_t, uint32_t *)              \
    X(NET_DVR_SetDVRConfig, int, int32_t, uint32_t, int32_t, void *, uint32_t)                          \
    X(NET_DVR_GetDeviceConfig, int, int32_t, uint32_t, uint32_t, void *, uint32_t, uint32_t *, void *,  \
      uint32_t)                                                                                         \
    X(NET_DVR_SetExceptionCallBack_V30, int, uint32_t, void *, HikIRExceptionCallback, void *)          \
    X(NET_DVR_RealPlay_V40, int32_t, int32_t, void *, HikIRDataCallback, void *)                        \
    X(NET_DVR_StopRealPlay, int, int32_t)                                                               \
    X(NET_DVR_SetLogToFile, int, uint32_t, const char *, int)                                           \
    X(NET_DVR_SetLogPrint, int, int)                                                                    \
    X(NET_DVR_StartRemoteConfig, int32_t, int32_t, uint32_t, void *, uint32_t, HikIRRemoteCallback,     \
      void *)                                                                                           \
    X(NET_DVR_StopRemoteConfig, int, int32_t)                                                           \
    X(NET_DVR_GetSTDConfig, int, int32_t, uint32_t, HikIRStdConfig *)                                   \
    X(NET_DVR_SetSTDConfig, int, int32_t, uint32_t, HikIRStdConfig *)                                   \
    X(NET_DVR_FocusOnePush, int, int32_t, int32_t)

#define HIKIR_PLAY_FUNCTIONS(X)                                                                         \
    X(PlayM4_GetPort, int, int32_t *)                                                                   \
    X(PlayM4_SetStreamOpenMode, int, int32_t, uint32_t)                                                 \
    X(PlayM4_OpenStream, int, int32_t, unsigned char *, uint32_t, uint32_t)                             \
    X(PlayM4_SetDisplayCallBackEx, int, int32_t, HikIRDisplayCallback, long)                            \
    X(PlayM4_SetDisplayBuf, int, int32_t, uint32_t)                                                     \
    X(PlayM4_Play, int, int32_t, void *)                                                                \
    X(PlayM4_InputData, int, int32_t, unsigned char *, uint32_t)                                        \
    X(PlayM4_GetLastError, uint32_t, int32_t)                                                           \
    X(PlayM4_Stop, int, int32_t)                                                                        \
    X(PlayM4_CloseStream, int, int32_t)                                                                 \
    X(PlayM4_FreePort, int, int32_t)

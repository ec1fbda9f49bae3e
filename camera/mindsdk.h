#pragma once
// Our own declarations of the MindVision SDK functions the driver calls,
// and of the records they pass. Only the fields the driver uses are laid
// out; every record we allocate carries spare room behind them.

#include <cstdint>

namespace MindSdkCodes {
constexpr int kDeviceRecordSize = 260;
constexpr int kSerialOffset = 224;
constexpr int kSerialSize = 32;
constexpr int kMaxDevices = 12;
constexpr unsigned int kIspRgb8 = 0x02180014;
constexpr unsigned int kIspMono8 = 0x01080001;
constexpr int kMediaColour = 0;
constexpr int kMediaMono = 1;
constexpr int kTriggerContinuous = 0;
constexpr int kTriggerHardware = 2;
constexpr int kDefaultParameterTeam = 255;
constexpr int kCustomResolution = 255;
constexpr unsigned int kMessageDisconnected = 0;
constexpr unsigned int kMessageReconnected = 1;
} // namespace MindSdkCodes

struct MindDeviceRecord {
    unsigned char bytes[MindSdkCodes::kDeviceRecordSize];
};

struct MindCapability {
    int32_t monochromeSensor;  // 0: colour sensor
    int32_t maxWidth;
    int32_t maxHeight;
    int32_t contrastMin, contrastMax;
    int32_t gammaMin, gammaMax;
    int32_t sharpnessMin, sharpnessMax;
    uint32_t spare[1024];
};

struct MindResolution {
    int32_t index;
    int32_t offsetH;
    int32_t offsetV;
    int32_t fovWidth;
    int32_t fovHeight;
    int32_t width;
    int32_t height;
    uint32_t spare[64];
};

struct MindFrameHead {
    uint32_t mediaType;
    uint32_t bytes;  // raw frame length
    int32_t width;
    int32_t height;
    uint32_t spare[32];
};

typedef void (*MindFrameCallback)(int handle, unsigned char *raw, MindFrameHead *head, void *user);
typedef void (*MindConnectionCallback)(int handle, unsigned int message, unsigned int parameter, void *user);

#define MIND_SDK_FUNCTIONS(X)                                                             \
    X(CameraSetSysOption, int, const char *, const char *)                                \
    X(CameraEnumerateDevice, int, MindDeviceRecord *, int *)                              \
    X(CameraInit, int, MindDeviceRecord *, int, int, int *)                               \
    X(CameraUnInit, int, int)                                                             \
    X(CameraGetCapability, int, int, MindCapability *)                                    \
    X(CameraGetImageResolution, int, int, MindResolution *)                               \
    X(CameraSetImageResolution, int, int, MindResolution *)                               \
    X(CameraSetIspOutFormat, int, int, unsigned int)                                      \
    X(CameraSetMediaType, int, int, int)                                                  \
    X(CameraSetMonochrome, int, int, int)                                                 \
    X(CameraSetConnectionStatusCallback, int, int, MindConnectionCallback, void *)        \
    X(CameraSetCallbackFunction, int, int, MindFrameCallback, void *, void *)             \
    X(CameraCommonCall, int, int, const char *, char *, unsigned int)                     \
    X(CameraSetAeState, int, int, int)                                                    \
    X(CameraPlay, int, int)                                                               \
    X(CameraStop, int, int)                                                               \
    X(CameraImageProcess, int, int, unsigned char *, unsigned char *, MindFrameHead *)    \
    X(CameraSetTriggerMode, int, int, int)                                                \
    X(CameraSetFrameSpeed, int, int, int)                                                 \
    X(CameraSetExposureTime, int, int, double)                                            \
    X(CameraGetExposureTime, int, int, double *)                                          \
    X(CameraSetAnalogGain, int, int, int)                                                 \
    X(CameraGetAnalogGain, int, int, int *)                                               \
    X(CameraGetAeAnalogGainRange, int, int, int *, int *)                                 \
    X(CameraSetContrast, int, int, int)                                                   \
    X(CameraGetContrast, int, int, int *)                                                 \
    X(CameraSetGamma, int, int, int)                                                      \
    X(CameraGetGamma, int, int, int *)                                                    \
    X(CameraSetSharpness, int, int, int)                                                  \
    X(CameraGetSharpness, int, int, int *)                                                \
    X(CameraSetMirror, int, int, int, int)                                                \
    X(CameraSetOnceWB, int, int)                                                          \
    X(CameraSetWbMode, int, int, int)                                                     \
    X(CameraLoadParameter, int, int, int)                                                 \
    X(CameraSetAeTarget, int, int, int)                                                   \
    X(CameraSetAeExposureRange, int, int, double, double)                                 \
    X(CameraSetAntiFlick, int, int, int)

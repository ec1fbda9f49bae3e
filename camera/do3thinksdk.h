#pragma once
// Our own declarations of the Do3think SDK functions the driver calls, and
// of the records they pass. Only the fields the driver uses are laid out.

#include <cstdint>

namespace DvpCodes {
constexpr int kStatusOk = 1;
constexpr int kCameraInfoSize = 1216;
constexpr int kFriendlyNameOffset = 640;
constexpr int kFriendlyNameSize = 1088 - 640;  // up to the serial number
constexpr int kSerialOffset = 1088;
constexpr int kSerialSize = 64;
constexpr int kMaxDevices = 16;
constexpr int kOpenNormal = 1;
constexpr int kFormatRgb24 = 10;
constexpr int kFormatGrey = 30;
constexpr int kAeOff = 0;
constexpr int kTriggerSource = 1;
constexpr int kStreamStopped = 0;
constexpr int kStreamRunning = 2;
constexpr int kEventDeviceLost = 7;
constexpr int kStreamFrame = 2;
constexpr unsigned int kLinkTimeoutMs = 500;
} // namespace DvpCodes

struct DvpCameraInfo {
    unsigned char bytes[DvpCodes::kCameraInfoSize];
};

struct DvpRegion {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct DvpFrameHeader {
    int32_t format;  // target format of the data
    int32_t width;
    int32_t height;
    uint32_t bytes;  // length of the data
    uint32_t spare[32];
};

typedef int (*DvpStreamCallback)(uint32_t handle, int event, void *user, DvpFrameHeader *header, void *data);
typedef int (*DvpEventCallback)(uint32_t handle, int event, void *user, int parameter, void *data);

#define DVP_SDK_FUNCTIONS(X)                                                              \
    X(dvpRefresh, int, uint32_t *)                                                        \
    X(dvpEnum, int, uint32_t, DvpCameraInfo *)                                            \
    X(dvpOpenByName, int, const char *, int, uint32_t *)                                  \
    X(dvpClose, int, uint32_t)                                                            \
    X(dvpSetGammaState, int, uint32_t, bool)                                              \
    X(dvpSetContrastState, int, uint32_t, bool)                                           \
    X(dvpSetSharpnessState, int, uint32_t, bool)                                          \
    X(dvpSetTargetFormat, int, uint32_t, int)                                             \
    X(dvpSetConfigString, int, uint32_t, const char *, const char *)                      \
    X(dvpSetAeOperation, int, uint32_t, int)                                              \
    X(dvpGetRoi, int, uint32_t, DvpRegion *)                                              \
    X(dvpSetRoi, int, uint32_t, DvpRegion)                                                \
    X(dvpSetLinkTimeout, int, uint32_t, unsigned int)                                     \
    X(dvpRegisterEventCallback, int, uint32_t, DvpEventCallback, int, void *)             \
    X(dvpRegisterStreamCallback, int, uint32_t, DvpStreamCallback, int, void *)           \
    X(dvpIsValid, int, uint32_t, bool *)                                                  \
    X(dvpGetStreamState, int, uint32_t, int *)                                            \
    X(dvpStart, int, uint32_t)                                                            \
    X(dvpStop, int, uint32_t)                                                             \
    X(dvpSetTriggerState, int, uint32_t, bool)                                            \
    X(dvpSetTriggerSource, int, uint32_t, int)                                            \
    X(dvpSetExposure, int, uint32_t, double)                                              \
    X(dvpGetExposure, int, uint32_t, double *)                                            \
    X(dvpSetAnalogGain, int, uint32_t, float)                                             \
    X(dvpGetAnalogGain, int, uint32_t, float *)                                           \
    X(dvpSetContrast, int, uint32_t, int)                                                 \
    X(dvpGetContrast, int, uint32_t, int *)                                               \
    X(dvpSetGamma, int, uint32_t, int)                                                    \
    X(dvpGetGamma, int, uint32_t, int *)                                                  \
    X(dvpSetSharpness, int, uint32_t, int)                                                \
    X(dvpGetSharpness, int, uint32_t, int *)                                              \
    X(dvpLoadDefault, int, uint32_t)

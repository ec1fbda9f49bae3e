#pragma once
// Our own declarations of the Do3think SDK functions the driver calls, and
// of the records they pass, as the maker's library lays them out (one
// layout for Windows and Linux; numbers of SDK 2.25, the same in 2.15 to
// 2.25 for every field we touch). The static_asserts hold each record to
// the size and offsets the library uses.

#include <cstddef>
#include <cstdint>

namespace DvpCodes {
constexpr int kStatusOk = 1;
constexpr int kMaxDevices = 16;
constexpr int kOpenNormal = 1;
// Stream (target) formats.
constexpr int kFormatBgr24 = 10;  // blue, green, red
constexpr int kFormatGrey = 30;
// Image formats in the frame header.
constexpr int kImageMono = 0;
constexpr int kImageBgr24 = 10;
constexpr int kAeOff = 0;
constexpr int kTriggerSource = 1;  // line 1
constexpr int kStreamStopped = 0;
constexpr int kStreamRunning = 2;
constexpr int kEventDeviceLost = 7;
constexpr int kStreamFrame = 2;  // processed frames
constexpr unsigned int kLinkTimeoutMs = 500;
} // namespace DvpCodes

// dvpCameraInfo: texts of 64 or 128 bytes, byte-aligned.
struct DvpCameraInfo {
    char vendor[64];
    char manufacturer[64];
    char model[64];
    char family[64];
    char linkName[64];
    char sensorInfo[64];
    char hardwareVersion[64];
    char firmwareVersion[64];
    char kernelVersion[64];
    char dscamVersion[64];
    char friendlyName[64];
    char portInfo[64];
    char serialNumber[64];
    char cameraInfo[128];
    char userId[128];
    char originalSerialNumber[64];  // reserved before 2.25
    char reserved[64];
};
static_assert(sizeof(DvpCameraInfo) == 1216, "dvpCameraInfo size");
static_assert(alignof(DvpCameraInfo) == 1, "dvpCameraInfo alignment");
static_assert(offsetof(DvpCameraInfo, friendlyName) == 640, "dvpCameraInfo.FriendlyName");
static_assert(offsetof(DvpCameraInfo, serialNumber) == 768, "dvpCameraInfo.SerialNumber");

// dvpRegion: passed by pointer to dvpGetRoi and by value to dvpSetRoi, so
// its whole size matters in both directions.
struct DvpRegion {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    uint32_t reserved[32];
};
static_assert(sizeof(DvpRegion) == 144, "dvpRegion size");
static_assert(offsetof(DvpRegion, x) == 0 && offsetof(DvpRegion, y) == 4, "dvpRegion.X, Y");
static_assert(offsetof(DvpRegion, width) == 8 && offsetof(DvpRegion, height) == 12, "dvpRegion.W, H");

// dvpFrame: the header of each delivered frame.
struct DvpFrameHeader {
    int32_t format;  // image format of the data (kImageMono, kImageBgr24)
    int32_t bits;
    uint32_t bytes;  // length of the data
    int32_t width;
    int32_t height;
    uint64_t frameId;
    uint64_t timestamp;
    double exposure;
    float analogGain;
    int32_t position;
    bool flipHorizontal;
    bool flipVertical;
    bool rotate;
    bool rotateOpposite;
    uint32_t internalFlags;
    uint32_t internalValue;
    uint64_t triggerId;
    uint64_t userValue;
    uint32_t reserved[24];
};
static_assert(sizeof(DvpFrameHeader) == 184, "dvpFrame size");
static_assert(offsetof(DvpFrameHeader, format) == 0, "dvpFrame.format");
static_assert(offsetof(DvpFrameHeader, bits) == 4, "dvpFrame.bits");
static_assert(offsetof(DvpFrameHeader, bytes) == 8, "dvpFrame.uBytes");
static_assert(offsetof(DvpFrameHeader, width) == 12, "dvpFrame.iWidth");
static_assert(offsetof(DvpFrameHeader, height) == 16, "dvpFrame.iHeight");
static_assert(offsetof(DvpFrameHeader, frameId) == 24, "dvpFrame.uFrameID");
static_assert(offsetof(DvpFrameHeader, reserved) == 88, "dvpFrame.reserved");

typedef int (*DvpStreamCallback)(uint32_t handle, int event, void *user, DvpFrameHeader *header, void *data);
typedef int (*DvpEventCallback)(uint32_t handle, int event, void *user, int parameter, void *variant);

// Every function the driver needs; a library that lacks one binds no camera.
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

// Functions that SDKs before 2.17 lack; the camera works without them.
#define DVP_SDK_OPTIONAL_FUNCTIONS(X) X(dvpSetTriggerSource, int, uint32_t, int)

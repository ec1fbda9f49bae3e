#pragma once
// Our own declarations of the Hikvision MVS SDK functions the driver calls,
// and of the records they pass. Only the fields the driver uses are laid
// out; every record we allocate carries spare room behind them, since the
// SDK may write more than we read.

#include <cstdint>

namespace HikSdkCodes {
constexpr unsigned int kTransportGigeUsb = 5;
constexpr unsigned int kAccessExclusive = 1;
constexpr unsigned int kPixelMono8 = 0x01080001;
constexpr unsigned int kPixelBayerRG8 = 0x01080009;
constexpr unsigned int kPixelRgb8Packed = 0x02180014;
constexpr unsigned int kExceptionDeviceLost = 0x8001;
// Device record: GigE manufacturer name and serial number text.
constexpr int kManufacturerOffset = 52;
constexpr int kManufacturerSize = 32;
constexpr int kSerialOffset = 196;
constexpr int kSerialSize = 16;
// Image-callback frame information.
constexpr int kFramePixelTypeOffset = 4;
constexpr int kFrameLengthOffset = 32;
constexpr int kMaxDevices = 256;
} // namespace HikSdkCodes

struct HikDeviceList {
    uint32_t count;
    void *devices[HikSdkCodes::kMaxDevices];  // the SDK's own device records
};

struct HikFloatValue {
    float current;
    float maximum;
    float minimum;
    uint32_t spare[16];
};

struct HikIntValue {
    uint32_t current;
    uint32_t maximum;
    uint32_t minimum;
    uint32_t spare[16];
};

struct HikStringValue {
    char text[256];
    uint32_t spare[64];
};

struct HikConvertParam {
    uint32_t width;
    uint32_t height;
    uint32_t sourceType;
    const unsigned char *sourceData;
    uint32_t sourceLength;
    uint32_t destinationType;
    unsigned char *destination;
    uint32_t destinationSize;
    uint32_t spare[16];
};

typedef void (*HikImageCallback)(unsigned char *data, void *frameInfo, void *user);
typedef void (*HikExceptionCallback)(unsigned int type, void *user);

#define HIK_SDK_FUNCTIONS(X)                                                              \
    X(MV_CC_EnumDevices, int, unsigned int, HikDeviceList *)                              \
    X(MV_CC_CreateHandle, int, void **, void *)                                           \
    X(MV_CC_OpenDevice, int, void *, unsigned int, unsigned short)                        \
    X(MV_CC_CloseDevice, int, void *)                                                     \
    X(MV_CC_DestroyHandle, int, void *)                                                   \
    X(MV_CC_RegisterImageCallBack, int, void *, HikImageCallback, void *)                 \
    X(MV_CC_RegisterExceptionCallBack, int, void *, HikExceptionCallback, void *)         \
    X(MV_CC_StartGrabbing, int, void *)                                                   \
    X(MV_CC_StopGrabbing, int, void *)                                                    \
    X(MV_CC_GetStringValue, int, void *, const char *, HikStringValue *)                  \
    X(MV_CC_GetIntValue, int, void *, const char *, HikIntValue *)                        \
    X(MV_CC_GetFloatValue, int, void *, const char *, HikFloatValue *)                    \
    X(MV_CC_GetPixelFormat, int, void *, void *)                                          \
    X(MV_CC_SetEnumValue, int, void *, const char *, unsigned int)                        \
    X(MV_CC_SetCommandValue, int, void *, const char *)                                   \
    X(MV_CC_SetBoolValue, int, void *, const char *, bool)                                \
    X(MV_CC_SetIntValue, int, void *, const char *, unsigned int)                         \
    X(MV_CC_SetFloatValue, int, void *, const char *, float)                              \
    X(MV_CC_GetExposureTime, int, void *, HikFloatValue *)                                \
    X(MV_CC_GetGain, int, void *, HikFloatValue *)                                        \
    X(MV_CC_GetGamma, int, void *, HikFloatValue *)                                       \
    X(MV_CC_GetSharpness, int, void *, HikIntValue *)                                     \
    X(MV_CC_ConvertPixelType, int, void *, HikConvertParam *)

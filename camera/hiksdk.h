/*
 * Fixes the binary contract between the driver and the vendor library: the constants, the records
 * passed by pointer, the two callback signatures and the functions called. Discovery fills a
 * HikDeviceList whose entries are read through the union branch that transportLayer selects, and
 * frames then reach a HikImageCallback with a HikFrameInfo describing them. The macro lists at the
 * end hold the function signatures, so members and lookups can be generated from a single place.
 * On Linux x86-64 the assertions stop the build when a field change moves a checked offset or
 * size.
 */
#pragma once
// Our own declarations of the Hikvision MVS SDK functions the driver calls,
// and of the records they pass, laid out as the maker's Linux x86-64
// library has them (SDK 2.4 and 3.0 agree). The pixel type is the maker's
// enumeration, which holds -1 and values above 2^31: GCC makes it 8 bytes,
// so every record holding one differs from the Windows layout.

#include <cstddef>
#include <cstdint>

namespace HikSdkCodes {
constexpr unsigned int kTransportGige = 0x1;
constexpr unsigned int kTransportUsb = 0x4;
// The transport values are single bits, so they combine into a mask: 0x1 | 0x4 = 0x5 names both.
constexpr unsigned int kTransportGigeUsb = kTransportGige | kTransportUsb;
constexpr unsigned int kAccessExclusive = 1;
// The pixel codes are unsigned here but are stored in a signed HikPixelType. All three lie below
// 2^31, so they keep their value in either width of that type.
constexpr unsigned int kPixelMono8 = 0x01080001;
constexpr unsigned int kPixelBayerRG8 = 0x01080009;
constexpr unsigned int kPixelRgb8Packed = 0x02180014;
constexpr unsigned int kExceptionDeviceLost = 0x8001;
// This is also the array length inside HikDeviceList, so changing it changes the size of a record
// the SDK writes.
constexpr int kMaxDevices = 256;
} // namespace HikSdkCodes

#ifdef _WIN32
// With 4 bytes the pixel type in HikFrameInfo would follow height directly at offset 4, not at 8
// as on Linux. This is why the layout assertions further down are left out on Windows.
typedef int32_t HikPixelType;
#else
// The 8-byte type also brings 8-byte alignment on x86-64, which puts four bytes of padding between
// height at offset 2 and the pixel type at offset 8.
typedef int64_t HikPixelType;
#endif

// The GigE branch of the device record (216 bytes).
struct HikGigeInfo {
    // The members are 4-byte integers and char arrays, so no padding arises: 20 + 176 + 20 = 216
    // bytes.
    uint32_t ipConfigOption;
    uint32_t ipConfigCurrent;
    uint32_t currentIp;
    uint32_t subnetMask;
    uint32_t gateway;
    char manufacturer[32];
    char model[32];
    char deviceVersion[32];
    char manufacturerInfo[48];
    // The text fields have a fixed width and the layout promises no terminating zero, so a reader
    // must stop at the field's size.
    char serial[16];
    char userName[16];
    uint32_t netExport;
    uint32_t reserved[4];
};

// The USB3 Vision branch (540 bytes).
struct HikUsb3Info {
    // Here too the fields pack without gaps: 12 bytes of numbers, eight texts of 64 and 16 closing
    // bytes make 540.
    unsigned char endpoints[4];
    uint16_t vendorId;
    uint16_t productId;
    uint32_t deviceNumber;
    char deviceGuid[64];
    char vendorName[64];
    char model[64];
    char family[64];
    char deviceVersion[64];
    char manufacturer[64];
    char serial[64];
    char userName[64];
    uint32_t bcdUsb;
    uint32_t reserved[3];
};

// MV_CC_DEVICE_INFO: the transport layer picks the branch of the union.
struct HikDeviceRecord {
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t macHigh;
    uint32_t macLow;
    uint32_t transportLayer;
    uint32_t reserved[4];
    // The fixed part before the union takes 32 bytes and the larger USB3 branch 540, which gives
    // 572. The same field sits elsewhere in each branch, the model at 84 for GigE and at 172 for
    // USB3, so transportLayer must be checked before either branch is read.
    union {
        HikGigeInfo gige;
        HikUsb3Info usb3;
    } special;
};

// On x86-64 the 4-byte count is followed by 4 bytes of padding, then 256 pointers: 8 + 256 * 8 =
// 2056. Only the first count entries are meant to be followed, and they must not be freed by the
// driver.
struct HikDeviceList {
    uint32_t count;
    HikDeviceRecord *devices[HikSdkCodes::kMaxDevices];  // the SDK's own records
};

// Frame information of the image callback.
struct HikFrameInfo {
    uint16_t width;
    uint16_t height;
    HikPixelType pixelType;
    uint32_t frameNumber;
    // Kept as two 32-bit words. They end at offset 28, and the 8-byte hostStamp then starts at 32
    // after four bytes of padding.
    uint32_t deviceStamp[2];
    int64_t hostStamp;
    uint32_t frameLength;
    uint32_t lostPackets;
    uint32_t reserved[2];
};

// The maximum comes before the minimum here and in HikFloatValue, so an initialiser written in the
// usual order would swap them.
struct HikIntValue {
    uint32_t current;
    uint32_t maximum;
    uint32_t minimum;
    uint32_t increment;
    uint32_t reserved[4];
};

struct HikFloatValue {
    float current;
    float maximum;
    float minimum;
    uint32_t reserved[4];
};

struct HikStringValue {
    char text[256];
    int64_t maxLength;
    uint32_t reserved[2];
};

// The table has room for 64 values, so a loop over it must stay within both supportedCount and 64.
struct HikEnumValue {
    uint32_t current;
    uint32_t supportedCount;
    uint32_t supported[64];
    uint32_t reserved[4];
};

// The record owns neither buffer: both pointers must stay valid during the conversion. The caller
// states the room at the destination in destinationSize, while destinationLength comes back from
// the SDK.
struct HikConvertParam {
    uint16_t width;
    uint16_t height;
    HikPixelType sourceType;
    const unsigned char *sourceData;
    uint32_t sourceLength;
    HikPixelType destinationType;
    unsigned char *destination;
    uint32_t destinationLength;  // written by the SDK
    uint32_t destinationSize;
    uint32_t reserved[4];
};

#if !defined(_WIN32) && defined(__x86_64__)
// The maker's Linux x86-64 layouts; a record of another size or field
// offset makes the SDK read or write the wrong bytes.
static_assert(sizeof(HikPixelType) == 8, "pixel type is 8 bytes on Linux");
static_assert(sizeof(HikGigeInfo) == 216, "GigE device branch");
static_assert(sizeof(HikUsb3Info) == 540, "USB3 device branch");
static_assert(sizeof(HikDeviceRecord) == 572, "device record");
static_assert(offsetof(HikDeviceRecord, transportLayer) == 12, "transport layer");
static_assert(offsetof(HikDeviceRecord, special) == 32, "device branch");
static_assert(offsetof(HikDeviceRecord, special.gige.currentIp) == 40, "GigE address");
static_assert(offsetof(HikDeviceRecord, special.gige.manufacturer) == 52, "GigE manufacturer");
static_assert(offsetof(HikDeviceRecord, special.gige.model) == 84, "GigE model");
static_assert(offsetof(HikDeviceRecord, special.gige.serial) == 196, "GigE serial");
static_assert(offsetof(HikDeviceRecord, special.gige.userName) == 212, "GigE user name");
static_assert(offsetof(HikDeviceRecord, special.usb3.deviceGuid) == 44, "USB3 GUID");
static_assert(offsetof(HikDeviceRecord, special.usb3.vendorName) == 108, "USB3 vendor");
static_assert(offsetof(HikDeviceRecord, special.usb3.model) == 172, "USB3 model");
static_assert(offsetof(HikDeviceRecord, special.usb3.manufacturer) == 364, "USB3 manufacturer");
static_assert(offsetof(HikDeviceRecord, special.usb3.serial) == 428, "USB3 serial");
static_assert(sizeof(HikDeviceList) == 2056 && offsetof(HikDeviceList, devices) == 8, "device list");
static_assert(sizeof(HikFrameInfo) == 56, "frame information");
static_assert(offsetof(HikFrameInfo, height) == 2, "frame height");
static_assert(offsetof(HikFrameInfo, pixelType) == 8, "frame pixel type");
static_assert(offsetof(HikFrameInfo, frameNumber) == 16, "frame number");
static_assert(offsetof(HikFrameInfo, hostStamp) == 32, "frame host time");
static_assert(offsetof(HikFrameInfo, frameLength) == 40, "frame length");
static_assert(offsetof(HikFrameInfo, lostPackets) == 44, "lost packets");
static_assert(sizeof(HikIntValue) == 32 && offsetof(HikIntValue, minimum) == 8, "integer value");
static_assert(sizeof(HikFloatValue) == 28 && offsetof(HikFloatValue, minimum) == 8, "float value");
static_assert(sizeof(HikStringValue) == 272 && offsetof(HikStringValue, maxLength) == 256, "string value");
static_assert(sizeof(HikEnumValue) == 280 && offsetof(HikEnumValue, supported) == 8, "enumeration value");
static_assert(sizeof(HikConvertParam) == 72, "pixel conversion");
static_assert(offsetof(HikConvertParam, height) == 2, "conversion height");
static_assert(offsetof(HikConvertParam, sourceType) == 8, "conversion source type");
static_assert(offsetof(HikConvertParam, sourceData) == 16, "conversion source");
static_assert(offsetof(HikConvertParam, sourceLength) == 24, "conversion source length");
static_assert(offsetof(HikConvertParam, destinationType) == 32, "conversion destination type");
static_assert(offsetof(HikConvertParam, destination) == 40, "conversion destination");
static_assert(offsetof(HikConvertParam, destinationLength) == 48, "conversion output length");
static_assert(offsetof(HikConvertParam, destinationSize) == 52, "conversion destination size");
static_assert(offsetof(HikConvertParam, reserved) == 56, "conversion reserve");
#endif

// A plain function pointer cannot carry an object, so the receiver has to be a static function
// that finds its driver through user.
typedef void (*HikImageCallback)(unsigned char *data, HikFrameInfo *frameInfo, void *user);
// No camera handle is passed, so user is the one argument that can tell which camera raised the
// exception.
typedef void (*HikExceptionCallback)(unsigned int type, void *user);

// An entry gives the name, the return type and then the parameter types. A function found by name
// at run time is not checked against these types by compiler or linker, so a wrong one, such as a
// changed float or bool, would pass arguments incorrectly without any build error.
#define HIK_SDK_FUNCTIONS(X)                                                              \
    X(MV_CC_EnumDevices, int, unsigned int, HikDeviceList *)                              \
    X(MV_CC_CreateHandle, int, void **, const HikDeviceRecord *)                          \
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

// Looked up but never called by the driver: a library without it still
// serves the cameras.
#define HIK_SDK_OPTIONAL_FUNCTIONS(X)                                                     \
    X(MV_CC_GetPixelFormat, int, void *, HikEnumValue *)

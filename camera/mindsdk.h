/*
 * Describes the binary interface of a library that is bound at run time, so no vendor header
 * checks these declarations. The records reproduce the library's memory layout byte by byte, with
 * reserved and pad members holding the place of data the driver does not use, and static
 * assertions stop a build in which a size or offset has moved. The two macro lists at the end name
 * each function with its signature, so that one list can generate several pieces of code that stay
 * in step.
 */
#pragma once
// Our own declarations of the MindVision SDK functions the driver calls,
// and of the records they pass, laid out as the maker's Linux x86-64
// library has them (the SDK whose capability record is 344 bytes; later
// SDKs may add members behind the ones used here).

#include <cstddef>
#include <cstdint>

namespace MindSdkCodes {
// Sizes g_mindDeviceList, so an enumeration into that array must not be allowed more records than
// this.
constexpr int kMaxDevices = 12;
constexpr unsigned int kIspRgb8 = 0x02180014;
constexpr unsigned int kIspMono8 = 0x01080001;
constexpr unsigned int kMediaMono8 = 0x01080001;
// 8-bit Bayer media types (GR, RG, GB, BG): what a colour sensor delivers.
constexpr unsigned int kMediaBayer8First = 0x01080008;
// The last code is inclusive: 0x01080008 to 0x0108000B are four consecutive values, one for each
// Bayer order, so a range test needs >= and <=.
constexpr unsigned int kMediaBayer8Last = 0x0108000B;
constexpr int kTriggerContinuous = 0;
constexpr int kTriggerHardware = 2;
constexpr int kDefaultParameterTeam = 255;
constexpr int kCustomResolution = 255;
constexpr unsigned int kMessageDisconnected = 0;
constexpr unsigned int kMessageReconnected = 1;
} // namespace MindSdkCodes

// tSdkCameraDevInfo
struct MindDeviceRecord {
    char productSeries[32];
    char productName[32];
    char friendlyName[32];
    char linkName[32];
    char driverVersion[32];
    char sensorType[32];
    char portType[32];
    // Seven 32-byte arrays come before this one, which puts it at 7 x 32 = 224. Limit reads to 32
    // bytes, since a fixed array does not itself guarantee a terminating zero.
    char serial[32];
    // Follows eight text arrays at 8 x 32 = 256 and ends the record at 260 bytes; when records lie
    // in an array, that size is the step from one to the next.
    uint32_t instance;
};

// One entry of the capability's media-type table (tSdkMediaType).
struct MindMediaType {
    int32_t index;
    char description[32];
    // 4 + 32 = 36 is already a multiple of four, so no padding is inserted and one table entry
    // takes 40 bytes.
    uint32_t mediaType;
};

// tSdkCameraCapbility: the members before each used one are kept as
// opaque room of their size.
struct MindCapability {
    void *triggerDescriptions;
    int32_t triggerCount;
    // Spells out the four bytes that alignment needs before the next 8-byte pointer: 8 + 4 + 4 =
    // 16.
    int32_t pad0;
    void *imageSizeDescriptions;
    int32_t imageSizeCount;
    int32_t pad1;
    // Covers offsets 32 to 47, so that mediaTypes lands on 48.
    unsigned char reserved0[16];
    // Points to a table outside this record. Copying a MindCapability copies the address and not
    // the entries, and mediaTypeCount gives the length of the table.
    MindMediaType *mediaTypes;
    int32_t mediaTypeCount;
    int32_t pad2;
    // Covers offsets 64 to 215. To name a member inside this room, shrink the array by exactly the
    // bytes taken, or everything behind it moves.
    unsigned char reserved1[152];
    // Height comes before width here and maximum before minimum, the reverse of the width, height
    // order in MindResolution and MindFrameHead. Copy these fields by name, not by position.
    int32_t heightMax;
    int32_t heightMin;
    int32_t widthMax;
    int32_t widthMin;
    // widthMin ends at 232, and 232 + 48 = 280 is where the gamma range starts.
    unsigned char reserved2[48];
    int32_t gammaMin, gammaMax;
    int32_t contrastMin, contrastMax;
    int32_t sharpnessMin, sharpnessMax;
    int32_t monochromeSensor;  // 0: colour sensor
    // Fills the record from 308 to 344 bytes. A record that is too short would let the SDK write
    // past its end when it fills in the capabilities.
    unsigned char reserved3[36];
};

// tSdkImageResolution
struct MindResolution {
    int32_t index;
    char description[32];
    uint32_t binSumMode;
    uint32_t binAverageMode;
    uint32_t skipMode;
    uint32_t resampleMask;
    int32_t offsetH;
    int32_t offsetV;
    int32_t fovWidth;
    int32_t fovHeight;
    // The output size, separate from the field of view before it and the zoom sizes behind it; all
    // are 32-bit integers, so a mix-up between them compiles without a warning.
    int32_t width;
    int32_t height;
    int32_t zoomHdWidth;
    int32_t zoomHdHeight;
    int32_t zoomSwWidth;
    int32_t zoomSwHeight;
};

// tSdkFrameHead
struct MindFrameHead {
    uint32_t mediaType;
    // The frame callback receives the raw pointer without a length argument, so this field is what
    // tells how many bytes lie behind it.
    uint32_t bytes;  // raw frame length
    int32_t width;
    int32_t height;
    int32_t zoomSwWidth;
    int32_t zoomSwHeight;
    int32_t isTrigger;
    uint32_t timeStamp;
    uint32_t exposureTime;
    float analogGain;
    // Six integers bring the record from 40 to 64 bytes.
    int32_t reserved[6];
};

#if !defined(_WIN32) && defined(__x86_64__)
// The maker's Linux x86-64 layouts; a record of another size or field
// offset makes the SDK read or write the wrong bytes (the capability one
// sizes every frame buffer).
static_assert(sizeof(MindDeviceRecord) == 260, "device record");
// Checking the size alone would miss two swapped members of equal size, which is why offsets are
// asserted as well.
static_assert(offsetof(MindDeviceRecord, serial) == 224, "device serial");
static_assert(offsetof(MindDeviceRecord, instance) == 256, "device instance");
static_assert(sizeof(MindMediaType) == 40 && offsetof(MindMediaType, mediaType) == 36, "media type entry");
// The 8-byte alignment comes from the pointers; 344 is a multiple of 8, so the compiler adds no
// tail padding.
static_assert(sizeof(MindCapability) == 344 && alignof(MindCapability) == 8, "capability record");
static_assert(offsetof(MindCapability, triggerCount) == 8, "trigger count");
static_assert(offsetof(MindCapability, imageSizeDescriptions) == 16, "image sizes");
static_assert(offsetof(MindCapability, imageSizeCount) == 24, "image size count");
static_assert(offsetof(MindCapability, mediaTypes) == 48, "media types");
static_assert(offsetof(MindCapability, mediaTypeCount) == 56, "media type count");
static_assert(offsetof(MindCapability, heightMax) == 216, "maximum height");
static_assert(offsetof(MindCapability, heightMin) == 220, "minimum height");
static_assert(offsetof(MindCapability, widthMax) == 224, "maximum width");
static_assert(offsetof(MindCapability, widthMin) == 228, "minimum width");
static_assert(offsetof(MindCapability, gammaMin) == 280 && offsetof(MindCapability, gammaMax) == 284, "gamma range");
static_assert(offsetof(MindCapability, contrastMin) == 288 && offsetof(MindCapability, contrastMax) == 292,
              "contrast range");
static_assert(offsetof(MindCapability, sharpnessMin) == 296 && offsetof(MindCapability, sharpnessMax) == 300,
              "sharpness range");
static_assert(offsetof(MindCapability, monochromeSensor) == 304, "monochrome sensor");
// 4 + 32 bytes, then fourteen 4-byte members: 36 + 56 = 92.
static_assert(sizeof(MindResolution) == 92, "resolution record");
static_assert(offsetof(MindResolution, description) == 4, "resolution description");
static_assert(offsetof(MindResolution, offsetH) == 52 && offsetof(MindResolution, offsetV) == 56, "resolution offsets");
static_assert(offsetof(MindResolution, fovWidth) == 60 && offsetof(MindResolution, fovHeight) == 64, "field of view");
static_assert(offsetof(MindResolution, width) == 68 && offsetof(MindResolution, height) == 72, "output size");
// The last member starts at 88 and takes 4 bytes, which reaches the asserted size of 92.
static_assert(offsetof(MindResolution, zoomSwHeight) == 88, "resolution end");
static_assert(sizeof(MindFrameHead) == 64, "frame head");
static_assert(offsetof(MindFrameHead, bytes) == 4 && offsetof(MindFrameHead, width) == 8 &&
                  offsetof(MindFrameHead, height) == 12,
              "frame size");
static_assert(offsetof(MindFrameHead, isTrigger) == 24 && offsetof(MindFrameHead, analogGain) == 36, "frame head tail");
#endif

// Matches the CameraSetCallbackFunction entry below; a change here changes the type that entry
// passes to the library.
typedef void (*MindFrameCallback)(int handle, unsigned char *raw, MindFrameHead *head, void *user);
typedef void (*MindConnectionCallback)(int handle, unsigned int message, unsigned int parameter, void *user);

// The user of the list defines X. Its first argument is the function name, the second the return
// type and the rest the parameter types, so X(CameraSetExposureTime, int, int, double) stands for
// int CameraSetExposureTime(int, double). X must be variadic because the parameter counts differ.
// A symbol looked up by name carries no C type, so a wrong type here still compiles; on x86-64 an
// int in place of that double would even travel in a different register.
#define MIND_SDK_FUNCTIONS(X)                                                             \
    X(CameraEnumerateDevice, int, MindDeviceRecord *, int *)                              \
    X(CameraInit, int, MindDeviceRecord *, int, int, int *)                               \
    X(CameraUnInit, int, int)                                                             \
    X(CameraGetCapability, int, int, MindCapability *)                                    \
    X(CameraGetImageResolution, int, int, MindResolution *)                               \
    X(CameraSetImageResolution, int, int, MindResolution *)                               \
    X(CameraSetIspOutFormat, int, int, unsigned int)                                      \
    X(CameraSetMediaType, int, int, int)                                                  \
    X(CameraSetMonochrome, int, int, int)                                                 \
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

// Functions that older SDK libraries lack; the driver works without them.
#define MIND_SDK_OPTIONAL_FUNCTIONS(X)                                                    \
    X(CameraSetSysOption, int, const char *, const char *)                                \
    X(CameraSetConnectionStatusCallback, int, int, MindConnectionCallback, void *)

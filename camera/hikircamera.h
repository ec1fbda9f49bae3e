#pragma once
// Hikvision network thermal cameras through the maker's network SDK and
// stream decoder, both bound at run time (site settings hikIRNetLibrary and
// hikIRPlayLibrary). Each video channel of a camera (thermal, and visible
// when the camera has two) is a device and a driver of its own. The decoder
// hands planar 4:2:0 frames to a display callback; the driver's own thread
// turns the newest one into the frame buffer every 30 ms. Thermal channels
// take the temperature regions of groups 0 and 1 as measurement rules and
// answer temperature queries from the camera's real-time upload.

#include "camera/cameradriverbase.h"
#include "camera/hikirsdk.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <vector>

class CammerSingleton;
class HikIRCamera;
struct HikIRNet;
struct HikIRPlay;

// Planar 4:2:0 (Y plane, then V, then U) to 8-bit grey or to blue, green,
// red, 0. False when a buffer is missing, width x height <= 0 or width <= 1.
bool yv12ToGray(const uchar *source, uchar *destination, int width, int height);
bool yv12ToRgb32(const uchar *source, uchar *destination, int width, int height);

// The centroid of a closed polygon (fractions in, fractions out); (0, 0)
// for fewer than 3 points or no area.
QPointF hikIRCentroid(const QList<QPointF> &points);

// Local IPv4 addresses reported by the SDK at enumeration.
struct HikIRLocalAddresses {
    char text[16][16] = {};
    int count = 0;
};
extern HikIRLocalAddresses g_hikIRLocalAddresses;
// Resolution code of the stream -> width, height (filled at enumeration).
extern QMap<int, QPair<int, int>> g_hikIRResolutions;
// Decoder port -> the driver whose stream it decodes.
extern QMap<int, HikIRCamera *> g_hikIRPortMap;
extern QMutex g_hikIRPortMutex;

// Where and how the driver logs in (site settings).
struct HikIRSiteSettings {
    QString user;      // "hikIRUser"
    QString password;  // "hikIRPassword"; never logged, shown masked
    QString pattern;   // "hikIRAddressPattern": %1 = the subnet number
};
HikIRSiteSettings loadHikIRSiteSettings();
// The camera address on the subnet of a local address ("" when the local
// address has no third part).
QString hikIRCameraAddress(const QString &pattern, const QString &localAddress);

// Converts the newest decoded frame into the frame buffer every 30 ms,
// starting 300 ms after it was started.
class HKHotCameraThread : public QThread
{
    Q_OBJECT
public:
    explicit HKHotCameraThread(HikIRCamera *driver);
    std::atomic<bool> running{false};

protected:
    void run() override;

private:
    HikIRCamera *m_driver;
};

class HikIRCamera : public CameraDriverBase
{
    Q_OBJECT
public:
    // One rule's latest upload.
    struct RuleResult {
        float minimum = 0, average = 0, maximum = 0;
        double hotX = 0, hotY = 0, coldX = 0, coldY = 0;
    };
    static constexpr int kResultCount = 50;
    static constexpr int kRegionsWithRule = 10;  // per group: rule slot group x 10 + region

    HikIRCamera(const HikIRNet *net, const HikIRPlay *play);
    ~HikIRCamera() override;

    bool open() override;
    void close() override;
    bool startGrab() override;
    void stopGrab() override;
    void stopAndClose() override {}
    bool reconnect() override { return m_connected.load(); }
    QJsonObject autoExpose(bool start) override;
    void setExposure(int) override { setBasicParameter(0, 0); }
    void setGain(int) override { setBasicParameter(1, 0); }
    void setSharpness(int) override { setBasicParameter(2, 0); }
    void setContrast(int value) override { setBasicParameter(3, value); }
    void setGamma(int) override { setBasicParameter(4, 0); }
    void setWideDynamicRange(bool) override {}
    void whiteBalanceOnce() override {}
    void setColorOutput(bool on) override;
    void setDisplayWindow(QWidget *view) override;
    void setMirror(bool, bool) override {}
    void setFrameRateLevel(int) override {}
    void setMeasureObjects(QVariant objects, int flag) override;
    void queryMeasurement(QVariant request, QVariant *reply, int flag) override;
    void setTriggerMode(bool) override {}
    QString iid() override { return QStringLiteral("hikircamera_IID"); }
    QString serialNumber() override { return m_identity; }
    void readDefaults(SysParams *, int) override {}
    QList<DeviceInfo *> enumerateDevices() override;
    int maxDeviceCount() override { return 3; }
    CameraInterface *createInstance(DeviceInfo device) override;
    int cameraType() override { return m_kind; }

    int channel() const { return m_channel; }
    int userId() const { return m_userId; }
    RuleResult result(int n);
    // The thread's step: converts a waiting decoded frame; true when it did.
    bool convertDecoded();

private:
    friend class HKHotCameraThread;

    static void dataCallback(int32_t handle, uint32_t type, unsigned char *data, uint32_t length, void *user);
    static void displayCallback(HikIRDisplayInfo *displayInfo);
    static void exceptionCallback(uint32_t type, int32_t userId, int32_t handle, void *user);
    static void thermometryCallback(uint32_t type, void *data, uint32_t length, void *user);

    int32_t login(const QString &address, QByteArray *serial);
    void onStream(uint32_t type, unsigned char *data, uint32_t length);
    void onDisplay(const unsigned char *data, uint32_t length);
    void onException(uint32_t type);
    void onThermometry(uint32_t type, const unsigned char *data, uint32_t length);
    void releaseDecoder();
    void stopThread();
    int channelCount(int32_t userId);
    bool stdConfig(bool set, uint32_t command, void *condition, uint32_t conditionSize, void *buffer,
                   uint32_t size);
    void thermalSetup();
    void startThermometry();
    void setBasicParameter(int parameter, int value);
    bool readBasicParameters(HikIRBasicParams *record);
    void writeBasicParameters(HikIRBasicParams *record);
    int rangeAtOpen() const;

    const HikIRNet *m_net;
    const HikIRPlay *m_play;
    HikIRSiteSettings m_site;
    QString m_identity;
    int m_deviceIndex = -1;
    int32_t m_userId = -2;
    int m_channel = 1;
    int m_kind = CAMERA_THERMAL;
    std::atomic<int32_t> m_playHandle{-1};
    std::atomic<int32_t> m_port{-1};
    int32_t m_remoteHandle = -1;
    QPointer<QWidget> m_view;
    WId m_windowId = 0;
    HKHotCameraThread *m_thread = nullptr;
    bool m_threadStarted = false;

    QMutex m_decodedMutex;
    std::vector<uchar> m_decoded;  // guarded by m_decodedMutex
    int m_decodedFlag = 0;         // guarded by m_decodedMutex

    QMutex m_resultMutex;
    RuleResult m_results[kResultCount];  // guarded by m_resultMutex
    int m_modes[400] = {};    // GUI thread
    int m_offsets[400] = {};  // GUI thread
    std::vector<char> m_status;
};

// The registry's factory: a prototype, or null (logged) when either library
// or one of its functions is missing.
CameraInterface *createHikIRPrototype();

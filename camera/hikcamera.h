#pragma once
// Hikvision MVS industrial cameras (GigE and USB3) through the maker's SDK
// library, bound at run time (site setting hikCameraLibrary).

#include "camera/cameradriverbase.h"
#include "camera/hiksdk.h"

#include <vector>

struct HikSdk;

// The accepted device records of the last enumeration (pointers into the
// SDK's own enumeration result). GUI thread only.
extern HikDeviceList g_hikDeviceList;

class HikCamera : public CameraDriverBase
{
    Q_OBJECT
public:
    explicit HikCamera(const HikSdk *sdk);
    ~HikCamera() override;

    bool open() override;
    void close() override;
    bool startGrab() override;
    void stopGrab() override;
    void stopAndClose() override;
    bool reconnect() override;
    QJsonObject autoExpose(bool) override { return QJsonObject(); }
    void setExposure(int ms) override;
    void setGain(int value) override;
    void setSharpness(int value) override;
    void setContrast(int) override {}
    void setGamma(int value) override;
    void setWideDynamicRange(bool) override {}
    void whiteBalanceOnce() override {}
    void setDisplayWindow(QWidget *) override {}
    void setMirror(bool, bool) override {}
    void setFrameRateLevel(int level) override;
    void setTriggerMode(bool hardware) override;
    QString iid() override { return QStringLiteral("hikcamera_IID"); }
    QString serialNumber() override { return m_identity; }
    void readDefaults(SysParams *params, int camera) override;
    QList<DeviceInfo *> enumerateDevices() override;
    int maxDeviceCount() override { return 12; }
    CameraInterface *createInstance(DeviceInfo device) override;
    int cameraType() override { return CAMERA_VISIBLE; }

private:
    static void imageCallback(unsigned char *data, HikFrameInfo *frameInfo, void *user);
    static void exceptionCallback(unsigned int type, void *user);
    void onFrame(const unsigned char *data, const HikFrameInfo *frameInfo);
    bool openHandle(const HikDeviceRecord *device);

    const HikSdk *m_sdk;
    void *m_handle = nullptr;
    HikDeviceRecord *m_deviceRecord = nullptr;
    QString m_identity;
    bool m_colorSensor = true;
    int m_deviceIndex = -1;
    std::vector<unsigned char> m_convertBuffer;
    HikConvertParam m_conversion{};  // image callback only
    std::atomic<bool> m_shortFrameLogged{false};
    std::atomic<bool> m_convertFailureLogged{false};
};

// The registry's factory: a prototype, or null (logged) when the SDK
// library or one of its functions is missing.
CameraInterface *createHikPrototype();

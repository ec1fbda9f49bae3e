#pragma once
// Do3think industrial cameras through the maker's SDK library, bound at
// run time (site setting do3thinkCameraLibrary).

#include "camera/cameradriverbase.h"
#include "camera/do3thinksdk.h"

#include <vector>

struct DvpSdk;

// The camera-information records of the enumeration, position k for the
// device of index k. GUI thread only.
extern std::vector<DvpCameraInfo> g_do3thinkDevices;

class Do3thinkCamera : public CameraDriverBase
{
    Q_OBJECT
public:
    explicit Do3thinkCamera(const DvpSdk *sdk);
    ~Do3thinkCamera() override;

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
    void setContrast(int value) override;
    void setGamma(int value) override;
    void setWideDynamicRange(bool on) override;
    void whiteBalanceOnce() override {}
    void setDisplayWindow(QWidget *) override {}
    void setMirror(bool, bool) override {}
    void setFrameRateLevel(int level) override { m_decimation = level; }
    void setTriggerMode(bool hardware) override;
    QString iid() override { return QStringLiteral("do3thinkcamera_IID"); }
    QString serialNumber() override { return m_identity; }
    void readDefaults(SysParams *params, int camera) override;
    QList<DeviceInfo *> enumerateDevices() override;
    int maxDeviceCount() override { return m_refreshCount; }
    CameraInterface *createInstance(DeviceInfo device) override;
    int cameraType() override { return CAMERA_VISIBLE; }

private:
    static int streamCallback(uint32_t handle, int event, void *user, DvpFrameHeader *header, void *data);
    static int eventCallback(uint32_t handle, int event, void *user, int parameter, void *data);
    void onFrame(const DvpFrameHeader *header, const unsigned char *data);
    void setFormatAndStates();

    const DvpSdk *m_sdk;
    uint32_t m_handle = 0;
    bool m_open = false;
    DvpCameraInfo m_info{};
    DvpRegion m_region{};
    std::vector<unsigned char> m_colour;  // stream callback only
    std::atomic<int> m_decimation{0};     // written by the GUI thread, read by the callback
    int m_skip = 0;                       // stream callback only
    QString m_identity;
    int m_deviceIndex = -1;
    int m_refreshCount = 0;
    std::atomic<bool> m_shortFrameLogged{false};
};

CameraInterface *createDo3thinkPrototype();

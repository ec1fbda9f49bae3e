/*
 * Declares a camera driver whose vendor calls go through a MindSdk object handed to the
 * constructor. The device records of the last enumeration are shared by all instances, while each
 * camera keeps its own handle, record, capability data and buffers. The static callbacks have the
 * signatures the SDK expects, with a user pointer as their last argument.
 */
#pragma once
// MindVision industrial cameras through the maker's SDK library, bound at
// run time (site setting mindCameraLibrary).

#include "camera/cameradriverbase.h"
#include "camera/mindsdk.h"

#include <vector>

struct MindSdk;

// The device records of the last enumeration. GUI thread only.
extern MindDeviceRecord g_mindDeviceList[MindSdkCodes::kMaxDevices];
// Bounds the valid entries of g_mindDeviceList, so keep it within 0 to kMaxDevices;
// maxDeviceCount() hands it out unchanged.
extern int g_mindDeviceCount;
// A copy of the first listed record with that serial number, or zeros.
MindDeviceRecord findMindDevice(const QString &serial);

class MindCamera : public CameraDriverBase
{
    Q_OBJECT
public:
    explicit MindCamera(const MindSdk *sdk);
    ~MindCamera() override;

    bool open() override;
    void close() override;
    bool startGrab() override;
    void stopGrab() override;
    void stopAndClose() override;
    bool reconnect() override;
    QJsonObject autoExpose(bool start) override;
    void setExposure(int ms) override;
    void setGain(int value) override;
    void setSharpness(int value) override;
    void setContrast(int value) override;
    void setGamma(int value) override;
    void setWideDynamicRange(bool on) override;
    void whiteBalanceOnce() override;
    void setDisplayWindow(QWidget *) override {}
    void setMirror(bool horizontal, bool vertical) override;
    void setFrameRateLevel(int level) override;
    void setTriggerMode(bool hardware) override;
    QString iid() override { return QStringLiteral("mindcamera_IID"); }
    QString serialNumber() override { return m_identity; }
    void readDefaults(SysParams *params, int camera) override;
    QList<DeviceInfo *> enumerateDevices() override;
    // Reports what the last enumeration found, not the SDK's limit of 12, so the answer can change
    // between calls.
    int maxDeviceCount() override { return g_mindDeviceCount; }
    CameraInterface *createInstance(DeviceInfo device) override;
    int cameraType() override { return CAMERA_VISIBLE; }

private:
    // Static, because a non-static member function does not convert to MindFrameCallback; the
    // parameter list must stay identical to that typedef.
    static void frameCallback(int handle, unsigned char *raw, MindFrameHead *head, void *user);
    static void connectionCallback(int handle, unsigned int message, unsigned int parameter, void *user);
    void onFrame(unsigned char *raw, MindFrameHead *head);
    void setFullResolution();
    void setOutputFormat();
    void setMediaType(bool colour);
    void enumerate();

    const MindSdk *m_sdk;
    int m_handle = 0;
    MindDeviceRecord m_deviceRecord{};
    MindCapability m_capability{};
    bool m_colorSensor = true;
    QString m_identity;
    int m_deviceIndex = -1;
    std::vector<unsigned char> m_processed;  // frame callback only
    std::vector<unsigned char> m_colour;     // frame callback only
    // Atomic, so that threads can test and set it without a data race or a lock.
    std::atomic<bool> m_shortFrameLogged{false};
};

CameraInterface *createMindPrototype();

#pragma once
// Fotric thermal cameras: found by probing one address per subnet (site
// settings), controlled over their HTTP interface and streaming raw 16-bit
// codes that become a false-colour or filtered grey picture. The
// temperature regions of groups 0 and 1 become point and region objects on
// the camera, whose values answer the temperature queries.

#include "camera/cameradriverbase.h"
#include "camera/fotricsession.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class CammerSingleton;

// False-colour scale: red, green, blue per entry.
extern const unsigned char g_fotricPalette[256][3];

// Where and how the driver finds its cameras (site settings).
struct FotricSiteSettings {
    QStringList addresses;  // "fotricAddresses": one candidate per subnet
    QString user;           // "fotricUser": basic authorisation, empty for none
    QString password;       // "fotricPassword"; never logged
};
// Reads the site settings and sets the camera ports from them.
FotricSiteSettings loadFotricSiteSettings();

// Codes -> palette pixels (blue, green, red, 0) scaled between the frame's
// smallest and largest code.
void fotricFalseColour(const uint16_t *codes, int pixels, const unsigned char (*palette)[3], uchar *bgra);

// The camera object of temperature region j of group 0 (point) or 1
// (region) of the set, or null when the region has no rectangle.
Json::Value fotricObject(const CammerSingleton &regions, int group, int region, int distance);

class CameraFotric : public CameraDriverBase
{
    Q_OBJECT
public:
    CameraFotric();
    ~CameraFotric() override;

    bool open() override;
    void close() override;
    bool startGrab() override;
    void stopGrab() override;
    void stopAndClose() override {}
    bool reconnect() override;
    QJsonObject autoExpose(bool start) override;
    void setExposure(int value) override;
    void setGain(int value) override;
    void setSharpness(int value) override;
    void setContrast(int) override {}
    void setGamma(int value) override;
    void setWideDynamicRange(bool) override {}
    void whiteBalanceOnce() override {}
    void setDisplayWindow(QWidget *) override {}
    void setMirror(bool, bool) override {}
    void setFrameRateLevel(int) override {}
    void setMeasureObjects(QVariant objects, int flag) override;
    void queryMeasurement(QVariant request, QVariant *reply, int flag) override;
    void setTriggerMode(bool) override {}
    QString iid() override { return QStringLiteral("fotriccamera_IID"); }
    QString serialNumber() override { return m_identity; }
    void readDefaults(SysParams *, int) override {}
    QList<DeviceInfo *> enumerateDevices() override;
    int maxDeviceCount() override { return 1; }
    CameraInterface *createInstance(DeviceInfo device) override;
    int cameraType() override { return CAMERA_THERMAL; }
    bool isConnected() override;

    // The temperature (degrees C) of a pixel of the latest frame; 0 outside.
    float temperatureAt(int x, int y);
    FotricSession *session() const { return m_session.get(); }

    static constexpr int kLossPolls = 3;

private:
    static void streamCallback(int status, const FotricStreamFrame *frame, void *context);
    void onFrame(const FotricStreamFrame &frame);
    void setInstrument(const char *key, const Json::Value &value);

    std::unique_ptr<FotricSession> m_session;
    QString m_identity;
    FotricSiteSettings m_site;
    QMutex m_planeMutex;
    std::vector<uchar> m_greyWork;
    unsigned char m_palette[256][3] = {};
    std::vector<uint16_t> m_rawPlane;
    std::vector<float> m_temperaturePlane;
    int m_modes[400] = {};
    std::atomic<int> m_polls{0};
    std::atomic<bool> m_sizeMismatchLogged{false};
};

// The factory the registry calls for the Fotric driver type.
CameraInterface *createFotricCameraPrototype();

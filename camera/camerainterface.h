#pragma once
// The one abstract camera driver. Every camera family and the simulated
// camera derive from it; the registry makes one prototype per family and
// one opened driver per camera, which then belongs to one camera view and is
// called from the GUI thread only. Frames are always polled (grabFrame).

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;
struct SysParams;

typedef unsigned char BYTE;

// Camera kind; views treat bit 1 as thermal and 0 as simulated.
enum CAMERA_TYPE : int {
    CAMERA_SIMULATE = 0,
    CAMERA_VISIBLE = 1,
    CAMERA_THERMAL = 2,
};
Q_DECLARE_METATYPE(CAMERA_TYPE)

// One enumerated device, copied by value wherever it travels.
struct DeviceInfo {
    DeviceInfo();

    int index;          // position in the driver's own enumeration; -1 for thermal channels
    int globalIndex;    // -1; running number over thermal channels
    QString iid;        // driver key
    char serial[64];    // identity text (network address for Fotric), NUL-terminated
    char address[129];  // network address of network cameras
    QString name;       // channel name of thermal channel devices

    // Copies at most 63 bytes of the 8-bit text and terminates it.
    void setSerial(const QByteArray &text);
    void setAddress(const QByteArray &text);
    QString serialText() const;
};

class CameraInterface : public QObject
{
    Q_OBJECT
public:
    CameraInterface();
    ~CameraInterface() override;

    // The operations in their fixed order; all are called from the GUI thread.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool startGrab() = 0;
    virtual void stopGrab() = 0;
    virtual void stopAndClose() = 0;
    virtual bool reconnect() = 0;
    virtual QJsonObject autoExpose(bool start) = 0;
    virtual void setExposure(int value) = 0;
    virtual void setGain(int value) = 0;
    virtual void setSharpness(int value) = 0;
    virtual void setContrast(int value) = 0;
    virtual void setGamma(int value) = 0;
    virtual void reservedOp() = 0;
    virtual void setWideDynamicRange(bool on) = 0;
    virtual void whiteBalanceOnce() = 0;
    virtual void setReservedOption(bool on) = 0;
    virtual void setColorOutput(bool on) = 0;
    virtual void setDisplayWindow(QWidget *view) = 0;
    virtual void setMirror(bool horizontal, bool vertical) = 0;
    virtual void setFrameRateLevel(int level) = 0;
    virtual void setMeasureObjects(QVariant objects, int flag) = 0;
    virtual void queryMeasurement(QVariant request, QVariant *reply, int flag) = 0;
    virtual bool framesSince(int *count) = 0;
    virtual void setTriggerMode(bool hardware) = 0;
    virtual void loadNextImage() = 0;
    virtual bool isColorOutput() = 0;
    virtual void imageSize(int *width, int *height) = 0;
    virtual QString iid() = 0;
    virtual QString serialNumber() = 0;
    virtual bool grabFrame(uchar *destination) = 0;
    virtual void readDefaults(SysParams *params, int camera) = 0;
    virtual QList<DeviceInfo *> enumerateDevices() = 0;
    virtual int maxDeviceCount() = 0;
    virtual CameraInterface *createInstance(DeviceInfo device) = 0;
    virtual int cameraType() = 0;
    virtual bool isConnected() = 0;
    virtual DeviceInfo deviceInfo();

signals:
    // Declared for the drivers' callers; frames are polled, so nothing emits it.
    void sigCaptureCompleted(BYTE *frame);

protected:
    DeviceInfo m_device;
};

// Registers "CAMERA_TYPE" with the meta-type system (idempotent).
void registerCameraMetaTypes();

// The temperature query between a camera view and a thermal driver:
// request {"detect": group, "funcNO": region}, reply {"value": degrees C
// [, "point_x", "point_y": fractions of the image size]}.
QJsonObject measurementRequest(int group, int region);
// Reads a request; false when the variant holds no object with both keys.
bool parseMeasurementRequest(const QVariant &request, int *group, int *region);
void setMeasurementReply(QVariant *reply, double value);
void setMeasurementReply(QVariant *reply, double value, double pointX, double pointY);
// The caller's view of a reply: an empty object when the driver left it
// invalid or put no object in it (the value then reads 0).
QJsonObject measurementReplyObject(const QVariant &reply);

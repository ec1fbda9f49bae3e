#pragma once
// The driver used when no real camera opens: two devices whose frames come
// from bitmap files on request (loadNextImage), so that the monitor can be
// shown, taught and exercised without hardware. No SDK, no thread, no lock.
// It also follows its folder: a bitmap written or touched there after the
// last look is what the camera sees from the next grab on (a part removed
// from the mould while an NG review is open, for example).

#include "camera/camerainterface.h"

#include <QImage>

#include <vector>

class SimulateCamera : public CameraInterface
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    SimulateCamera();

    // "cammer<10 x device + 15>/template<n>.bmp" (relative to the program folder).
    static QString bitmapPath(int deviceIndex, int imageNumber);
    // Puts an image of the frame size into a frame buffer of the given
    // format, converting its pixels; false when the size is not the frame's.
    static bool imageToFrame(const QImage &image, bool colour, uchar *frame, int frameLength);

    bool open() override;
    void close() override {}
    bool startGrab() override { return true; }
    void stopGrab() override {}
    void stopAndClose() override {}
    bool reconnect() override { return false; }
    QJsonObject autoExpose(bool) override { return QJsonObject(); }
    void setExposure(int) override {}
    void setGain(int) override {}
    void setSharpness(int) override {}
    void setContrast(int) override {}
    void setGamma(int) override {}
    void reservedOp() override {}
    void setWideDynamicRange(bool) override {}
    void whiteBalanceOnce() override {}
    void setReservedOption(bool) override {}
    void setColorOutput(bool on) override;
    void setDisplayWindow(QWidget *) override {}
    void setMirror(bool, bool) override {}
    void setFrameRateLevel(int) override {}
    void setMeasureObjects(QVariant objects, int) override { objects.clear(); }
    void queryMeasurement(QVariant request, QVariant *, int) override { request.clear(); }
    bool framesSince(int *) override { return true; }
    void setTriggerMode(bool) override {}
    void loadNextImage() override;
    bool isColorOutput() override { return m_colorOutput; }
    void imageSize(int *width, int *height) override;
    QString iid() override { return QStringLiteral("simulatecamera_IID"); }
    QString serialNumber() override { return m_device.serialText(); }
    bool grabFrame(uchar *destination) override;
    void readDefaults(SysParams *, int) override {}
    QList<DeviceInfo *> enumerateDevices() override;
    int maxDeviceCount() override { return 2; }
    CameraInterface *createInstance(DeviceInfo device) override;
    int cameraType() override { return CAMERA_SIMULATE; }
    bool isConnected() override { return true; }

    int imageCounter() const { return m_imageCounter; }

private:
    // Fills the frame from bitmap `counter`; false (frame kept) when the file
    // is missing or unusable.
    bool loadImage(int counter, bool warnMissing);
    bool loadFile(const QString &path, bool warnMissing);
    // Loads the newest bitmap of the folder when it is newer than the newest
    // one seen so far.
    void followFolder();
    QString folderPath() const;
    int m_pixelCount = kWidth * kHeight;
    int m_frameLength = kWidth * kHeight;
    std::vector<uchar> m_frame;
    bool m_colorOutput = false;
    int m_imageCounter = 0;
    int m_newFrame = 0;  // never set: a bitmap is not a new camera frame
    qint64 m_newestSeen = 0;  // modification time (ms) of the newest bitmap seen
};

/*
 * Plays both roles of a camera driver, the prototype that lists devices and the drivers made from
 * it. A test fills the static script first, because the constructor copies it; enumerateDevices()
 * turns the copy into device records, and createInstance() makes a driver that takes over the
 * prototype's copy. Most overrides just append a line to the shared static log, so a test can
 * check the order of calls across several drivers. Frames take another path: deliver() hands them
 * to m_frames and logs nothing.
 */
#pragma once
// A scripted visible-light driver for the camera tests: it enumerates the
// serials it is given, opens or fails as told, records every call made on
// it and lets a test (or a producer thread) push frames through the shared
// hand-over.

#include "app/params/sysparams.h"
#include "camera/cameradriverbase.h"

#include <QStringList>

class FakeCamera : public CameraDriverBase
{
    Q_OBJECT
public:
    // What the next prototype enumerates and how its drivers behave.
    struct Script {
        QString key = QStringLiteral("fake_IID");
        QList<QByteArray> serials;
        QList<QString> names;  // channel names, parallel to serials (optional)
        bool openSucceeds = true;
        // Looked up by the device's serial in open(), so one camera can fail while others open;
        // openSucceeds = false fails them all.
        QList<QByteArray> failOpen;  // serials whose open fails
        bool instanceSucceeds = true;
        bool connectedAnswer = true;
        bool reconnectAnswer = false;
    };
    // Changing this reaches objects constructed afterwards; for one that exists use behaviour().
    static Script script;
    // Nothing in this class empties it, so entries carry over from one test to the next unless the
    // test clears it.
    static QStringList log;   // calls of every fake driver, in order
    static int liveDrivers;   // created minus destroyed (prototypes excluded)

    explicit FakeCamera(bool prototype = true)
        : m_prototype(prototype)
        , m_script(script)
    {
        m_device.iid = m_script.key;
        if (!m_prototype)
            ++liveDrivers;
    }
    ~FakeCamera() override
    {
        if (!m_prototype)
            --liveDrivers;
    }

    // Producer side, as an SDK callback would do it.
    bool deliver(const uchar *frame, int length) { return m_frames.publish(frame, length); }
    void setSize(int w, int h) { setFrameSize(w, h); }
    // Gives this object's own copy. Changed on a prototype, it also applies to the drivers that
    // prototype makes later, but not to those already made.
    Script &behaviour() { return m_script; }

    bool open() override
    {
        // Logged before the outcome is decided, so a refused open leaves its line too.
        log << QStringLiteral("open %1 colour=%2").arg(serialNumber()).arg(m_colorOutput);
        if (!m_script.openSucceeds || m_script.failOpen.contains(QByteArray(m_device.serial)))
            return false;
        setFrameSize(m_width, m_height);
        m_connected = true;
        return true;
    }
    void close() override { log << QStringLiteral("close"); }
    bool startGrab() override { log << QStringLiteral("startGrab"); return true; }
    void stopGrab() override { log << QStringLiteral("stopGrab"); }
    void stopAndClose() override { log << QStringLiteral("stopAndClose"); }
    bool reconnect() override { log << QStringLiteral("reconnect"); return m_script.reconnectAnswer; }
    QJsonObject autoExpose(bool) override { return QJsonObject(); }
    void setExposure(int v) override { log << QStringLiteral("setExposure %1").arg(v); }
    void setGain(int v) override { log << QStringLiteral("setGain %1").arg(v); }
    void setSharpness(int v) override { log << QStringLiteral("setSharpness %1").arg(v); }
    void setContrast(int v) override { log << QStringLiteral("setContrast %1").arg(v); }
    void setGamma(int v) override { log << QStringLiteral("setGamma %1").arg(v); }
    void setWideDynamicRange(bool on) override { log << QStringLiteral("setWideDynamicRange %1").arg(on); }
    void whiteBalanceOnce() override {}
    void setReservedOption(bool on) override { log << QStringLiteral("setReservedOption %1").arg(on); }
    // Unlike the setters that only log, this one also passes the value to the base class.
    void setColorOutput(bool on) override
    {
        log << QStringLiteral("setColorOutput %1").arg(on);
        CameraDriverBase::setColorOutput(on);
    }
    void setDisplayWindow(QWidget *) override {}
    void setMirror(bool h, bool v) override { log << QStringLiteral("setMirror %1 %2").arg(h).arg(v); }
    void setFrameRateLevel(int level) override { log << QStringLiteral("setFrameRateLevel %1").arg(level); }
    void setTriggerMode(bool hw) override { log << QStringLiteral("setTriggerMode %1").arg(hw); }
    // Answers from the script and not from m_connected, so a test can make an opened driver report
    // a lost connection.
    bool isConnected() override
    {
        log << QStringLiteral("isConnected");
        return m_script.connectedAnswer;
    }
    QString iid() override { return m_script.key; }
    void readDefaults(SysParams *, int) override {}
    // Each record is newly allocated and not kept here; whoever receives the list has to delete
    // them.
    QList<DeviceInfo *> enumerateDevices() override
    {
        QList<DeviceInfo *> out;
        for (int i = 0; i < m_script.serials.size(); ++i) {
            auto *d = new DeviceInfo;
            d->index = i;
            d->iid = m_script.key;
            d->setSerial(m_script.serials[i]);
            if (i < m_script.names.size())
                d->name = m_script.names[i];
            out << d;
        }
        return out;
    }
    int maxDeviceCount() override { return 12; }
    CameraInterface *createInstance(DeviceInfo device) override
    {
        if (!m_script.instanceSucceeds)
            return nullptr;
        auto *driver = new FakeCamera(false);
        // The constructor took the static script, which may have changed since; the prototype's
        // copy replaces it.
        driver->m_script = m_script;
        driver->m_device = device;
        return driver;
    }
    int cameraType() override { return CAMERA_VISIBLE; }

private:
    bool m_prototype;
    Script m_script;
};

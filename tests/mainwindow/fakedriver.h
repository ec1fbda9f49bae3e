#pragma once
// A camera driver for the camera-view tests: it records every call made on
// it (in order, with its arguments) and answers with what the test set:
// frame size and format, type, serial, the frame to hand out, frames counted,
// connection and reconnect answers, the temperature reply. FakeCameraViews
// below lends two of them with their views to a window.

#include "app/params/sysparams.h"
#include "camera/camerainterface.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/mainwindowaccess.h"

#include <QJsonDocument>
#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class FakeDriver : public CameraInterface
{
public:
    QStringList calls;

    int width = 64;
    int height = 48;
    bool colour = false;
    int type = CAMERA_VISIBLE;
    QString key = QStringLiteral("fakeview_IID");
    QString serial = QStringLiteral("SN-0001");

    std::vector<uint8_t> frame;   // handed out by grabFrame
    bool newFrame = false;        // grabFrame's answer; cleared by a grab
    int framesCounted = 0;        // framesSince's count
    bool connectedAnswer = true;
    bool reconnectAnswer = false;
    QVariant measurementReply;    // put into the reply as it is
    QVariant lastRequest;
    QVariant lastMeasureObjects;
    SysParams defaults{};         // what readDefaults writes

    // The calls from the first one whose text starts with the given one.
    QStringList callsFrom(const QString &first) const
    {
        const int i = calls.indexOf(first);
        return i < 0 ? QStringList() : calls.mid(i);
    }

    bool open() override { calls << "open"; return true; }
    void close() override { calls << "close"; }
    bool startGrab() override { calls << "startGrab"; return true; }
    void stopGrab() override { calls << "stopGrab"; }
    void stopAndClose() override { calls << "stopAndClose"; }
    bool reconnect() override { calls << "reconnect"; return reconnectAnswer; }
    QJsonObject autoExpose(bool start) override
    {
        calls << QStringLiteral("autoExpose %1").arg(start);
        return QJsonObject();
    }
    void setExposure(int v) override { calls << QStringLiteral("setExposure %1").arg(v); }
    void setGain(int v) override { calls << QStringLiteral("setGain %1").arg(v); }
    void setSharpness(int v) override { calls << QStringLiteral("setSharpness %1").arg(v); }
    void setContrast(int v) override { calls << QStringLiteral("setContrast %1").arg(v); }
    void setGamma(int v) override { calls << QStringLiteral("setGamma %1").arg(v); }
    void reservedOp() override { calls << "reservedOp"; }
    void setWideDynamicRange(bool on) override { calls << QStringLiteral("setWideDynamicRange %1").arg(on); }
    void whiteBalanceOnce() override { calls << "whiteBalanceOnce"; }
    void setReservedOption(bool on) override { calls << QStringLiteral("setReservedOption %1").arg(on); }
    void setColorOutput(bool on) override { calls << QStringLiteral("setColorOutput %1").arg(on); }
    void setDisplayWindow(QWidget *view) override
    {
        calls << "setDisplayWindow";
        displayWindow = view;
    }
    void setMirror(bool h, bool v) override { calls << QStringLiteral("setMirror %1 %2").arg(h).arg(v); }
    void setFrameRateLevel(int level) override { calls << QStringLiteral("setFrameRateLevel %1").arg(level); }
    void setMeasureObjects(QVariant objects, int flag) override
    {
        calls << QStringLiteral("setMeasureObjects %1 %2").arg(QLatin1String(objects.typeName())).arg(flag);
        lastMeasureObjects = objects;
    }
    void queryMeasurement(QVariant request, QVariant *reply, int flag) override
    {
        calls << QStringLiteral("queryMeasurement %1 %2")
                     .arg(QString::fromUtf8(QJsonDocument(request.toJsonObject()).toJson(QJsonDocument::Compact)))
                     .arg(flag);
        lastRequest = request;
        if (reply)
            *reply = measurementReply;
    }
    bool framesSince(int *count) override
    {
        calls << "framesSince";
        *count = framesCounted;
        return framesCounted > 0;
    }
    void setTriggerMode(bool hardware) override { calls << QStringLiteral("setTriggerMode %1").arg(hardware); }
    void loadNextImage() override { calls << "loadNextImage"; }
    bool isColorOutput() override { calls << "isColorOutput"; return colour; }
    void imageSize(int *w, int *h) override
    {
        calls << "imageSize";
        *w = width;
        *h = height;
    }
    QString iid() override { calls << "iid"; return key; }
    QString serialNumber() override { calls << "serialNumber"; return serial; }
    bool grabFrame(uchar *destination) override
    {
        calls << "grabFrame";
        // Like the streaming drivers: a copy only when a new frame came.
        if (!newFrame)
            return false;
        std::memcpy(destination, frame.data(), frame.size());
        newFrame = false;
        return true;
    }
    void readDefaults(SysParams *params, int camera) override
    {
        calls << QStringLiteral("readDefaults %1").arg(camera);
        params->exposureTime[camera] = defaults.exposureTime[camera];
        params->gain[camera] = defaults.gain[camera];
    }
    QList<DeviceInfo *> enumerateDevices() override { return {}; }
    int maxDeviceCount() override { return 8; }
    CameraInterface *createInstance(DeviceInfo) override { return nullptr; }
    int cameraType() override { calls << "cameraType"; return type; }
    bool isConnected() override { calls << "isConnected"; return connectedAnswer; }

    // Hands out the frame at the next grab.
    void deliver(const std::vector<uint8_t> &pixels)
    {
        frame = pixels;
        newFrame = true;
    }

    QWidget *displayWindow = nullptr;
};

// Two fake cameras, serials "SN-0000" and "SN-0001", each with a view of its
// own lent to a window as its camera views (the window does not own them).
// `adjustDriver` may change a driver before its view is made, `adjustView`
// the view before the window gets it.
template <class Driver = FakeDriver>
struct FakeCameraViews
{
    std::unique_ptr<Driver> drivers[2];
    std::unique_ptr<CammerWidget> views[2];

    template <class Window>
    void lendTo(Window *window, const std::function<void(int, Driver &)> &adjustDriver = {},
                const std::function<void(int, CammerWidget &)> &adjustView = {})
    {
        for (int c = 0; c < 2; ++c) {
            drivers[c] = std::make_unique<Driver>();
            drivers[c]->serial = QStringLiteral("SN-000%1").arg(c);
            if (adjustDriver)
                adjustDriver(c, *drivers[c]);
            views[c] = std::make_unique<CammerWidget>(nullptr, c, drivers[c].get());
            if (adjustView)
                adjustView(c, *views[c]);
            MainWindowAccess::cameraViews(window)[c] = views[c].get();
            views[c]->setEditSession(&window->editSession());
        }
    }

    // The settings tests' start: the factory parameters with two detect
    // groups of three templates each. False when they could not be loaded.
    static bool loadParameters()
    {
        if (!TestSupport::loadFactoryParameters())
            return false;
        g_detectGroupCount = 2;
        g_maxTemplateCount = 3;
        return true;
    }

    // After loadParameters(): the record database and a hidden main window
    // with two cameras, these fakes lent to it (adjusted as lendTo does).
    MoJuWizard *openWindow(const std::function<void(int, Driver &)> &adjustDriver = {},
                           const std::function<void(int, CammerWidget &)> &adjustView = {})
    {
        if (!createRecordDatabase())
            return nullptr;
        auto *window = new MoJuWizard;
        // The cases read a verdict as soon as its evaluation returns.
        window->cycle()->setEvaluationWait(-1);
        g_cameraCount = 2;
        lendTo(window, adjustDriver, adjustView);
        return window;
    }

    // The window forgets the views before it goes; then the views and drivers.
    template <class Window>
    void deleteWithWindow(Window *window)
    {
        for (CammerWidget *&v : MainWindowAccess::cameraViews(window))
            v = nullptr;
        delete window;
        for (int c = 0; c < 2; ++c) {
            views[c].reset();
            drivers[c].reset();
        }
    }
};

// Shared by the tests of the visible-light drivers: the fake SDK library
// of a maker (loaded a second time by the test to reach its control
// function: the same file, so the same state as the driver's), the site
// setting that points the driver at it, registration of one driver type
// through the real registry, and the log lines the drivers write.
#pragma once

#include "app/sitesettings.h"
#include "camera/cameraregistry.h"
#include "tests/common/testsupport.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QMutex>
#include <QRegularExpression>

#include <memory>
#include <vector>

class FakeVendorSdk
{
public:
    FakeVendorSdk(const QString &path, const char *controlName)
        : m_library(path)
    {
        if (m_library.load())
            m_control = reinterpret_cast<Control>(m_library.resolve(controlName));
    }
    bool isLoaded() const { return m_control != nullptr; }
    QString operator()(const QString &command) const
    {
        return m_control ? QString::fromUtf8(m_control(command.toUtf8().constData())) : QString();
    }
    QStringList log() const { return (*this)(QStringLiteral("log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // The logged calls that start with the prefix.
    QStringList calls(const QString &prefix) const { return log().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix))); }

private:
    typedef const char *(*Control)(const char *);
    QLibrary m_library;
    Control m_control = nullptr;
};

// Messages of every thread, kept for the test to read.
class CapturedLog
{
public:
    static void install()
    {
        QMutexLocker lock(&mutex());
        if (!s_previous)
            s_previous = qInstallMessageHandler(&handler);
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
    }
    static int count(const QString &text)
    {
        QMutexLocker lock(&mutex());
        int n = 0;
        for (const QString &l : lines())
            n += l.contains(text) ? 1 : 0;
        return n;
    }
    static bool contains(const QString &text)
    {
        QMutexLocker lock(&mutex());
        for (const QString &l : lines())
            if (l.contains(text))
                return true;
        return false;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&mutex());
            lines() << message;
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

inline void pointSiteSetting(const QString &key, const QString &path)
{
    TestSupport::writeSiteSettings(QJsonDocument(QJsonObject{{key, path}}).toJson());
}

// Registers only the one driver type and returns the serials found.
inline QStringList registerOnly(int driverBit)
{
    g_cameraDriverMask = driverBit;
    enumerateCameras();
    QStringList serials;
    for (const DeviceInfo *d : g_cameraDevices)
        serials << d->serialText();
    return serials;
}

inline const DeviceInfo *deviceWithSerial(const QString &serial)
{
    for (const DeviceInfo *d : g_cameraDevices)
        if (d->serialText() == serial)
            return d;
    return nullptr;
}

// The first bytes of a grabbed frame.
inline QByteArray grabbed(CameraInterface *camera, int bytes = 4)
{
    int w = 0, h = 0;
    camera->imageSize(&w, &h);
    QByteArray frame(w * h * (camera->isColorOutput() ? 4 : 1), '\0');
    if (!camera->grabFrame(reinterpret_cast<uchar *>(frame.data())))
        return QByteArray();
    return frame.left(bytes);
}

// The whole grabbed frame; empty when no new frame waited.
inline QByteArray grabbedFrame(CameraInterface *camera)
{
    int w = 0, h = 0;
    camera->imageSize(&w, &h);
    QByteArray frame(w * h * (camera->isColorOutput() ? 4 : 1), '\0');
    if (!camera->grabFrame(reinterpret_cast<uchar *>(frame.data())))
        return QByteArray();
    return frame;
}

// Blue, green, red of pixel (x, y) of a 32-bit frame of the given width.
inline QColor pixelOf(const QByteArray &frame, int width, int x, int y)
{
    const int i = (y * width + x) * 4;
    if (i < 0 || i + 3 >= frame.size())
        return QColor();
    const auto *p = reinterpret_cast<const uchar *>(frame.constData()) + i;
    return QColor(p[2], p[1], p[0]);
}

// Red, as the fakes' test pictures draw their square: far more red than
// green or blue.
inline bool isRed(const QColor &c)
{
    return c.isValid() && c.red() > 180 && c.green() < 60 && c.blue() < 60;
}

inline bool isGrey(const QColor &c)
{
    return c.isValid() && qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12;
}

// Opens a driver for every device of the last enumeration (serials in
// enumeration order), lets device k (1-based) send k frames through the
// fake, and checks that driver k counted and holds exactly those. A failed
// check returns early; the caller tests QTest::currentTestFailed().
inline void checkEachDriverGetsItsOwnFrames(const FakeVendorSdk &fake, const QStringList &serials)
{
    QCOMPARE(g_cameraDevices.size(), serials.size());
    std::vector<std::unique_ptr<CameraInterface>> cameras;
    for (const DeviceInfo *d : g_cameraDevices) {
        cameras.emplace_back(createCamera(*d, false));
        QVERIFY(cameras.back());
        QVERIFY(cameras.back()->startGrab());
    }
    for (int k = 1; k <= serials.size(); ++k)
        QCOMPARE(fake(QStringLiteral("frames %1 %2").arg(serials[k - 1]).arg(k)), QStringLiteral("ok"));
    for (int k = 1; k <= serials.size(); ++k) {
        CameraInterface *camera = cameras[size_t(k - 1)].get();
        QCOMPARE(camera->serialNumber(), serials[k - 1]);
        int count = 0;
        QVERIFY(camera->framesSince(&count));
        QCOMPARE(count, k);
        QCOMPARE(grabbed(camera, 1), QByteArray(1, char(k)));
    }
}

// Sizes no camera has, as a device's own record may state them.
inline void unusableSizeRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("100000 x 100000") << 100000 << 100000;
    QTest::newRow("65536 x 32768") << 65536 << 32768;
    QTest::newRow("no width") << 0 << 480;
}

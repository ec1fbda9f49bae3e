// Shared by the tests of the visible-light drivers: the fake SDK library
// of a maker (loaded a second time by the test to reach its control
// function: the same file, so the same state as the driver's), the site
// setting that points the driver at it, registration of one driver type
// through the real registry, and the log lines the drivers write.
#pragma once

#include "app/sitesettings.h"
#include "camera/cameraregistry.h"
#include "tests/common/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QMutex>
#include <QRegularExpression>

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

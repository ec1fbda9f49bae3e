/*
 * Holds the code camera drivers share: the fixed-size texts of a device record and the JSON
 * objects of a temperature query. A request is built from a group and region, parsed back into the
 * two numbers, answered through one of the reply setters, and unpacked again. Builder and reader
 * must agree on the key names, so a key renamed on one side breaks the other.
 */
#include "camera/camerainterface.h"

#include <QByteArray>

#include <cstring>

DeviceInfo::DeviceInfo()
    : index(-1)
    , globalIndex(-1)
{
    std::memset(serial, 0, sizeof(serial));
    std::memset(address, 0, sizeof(address));
}

namespace {
template <size_t N>
void copyText(char (&target)[N], const QByteArray &text)
{
    std::memset(target, 0, N);
    // N - 1 bounds the copy and the fill above supplies the terminator, so a 70-byte serial keeps
    // its first 63 bytes.
    std::memcpy(target, text.constData(), size_t(qMin(text.size(), int(N) - 1)));
}
} // namespace

void DeviceInfo::setSerial(const QByteArray &text)
{
    copyText(serial, text);
}

void DeviceInfo::setAddress(const QByteArray &text)
{
    copyText(address, text);
}

QString DeviceInfo::serialText() const
{
    // The bounded length keeps the read inside the array even if it holds no terminator.
    return QString::fromLatin1(serial, int(qstrnlen(serial, sizeof(serial))));
}

CameraInterface::CameraInterface()
    : QObject(nullptr)
{
}

CameraInterface::~CameraInterface() = default;

DeviceInfo CameraInterface::deviceInfo()
{
    return m_device;
}

void registerCameraMetaTypes()
{
    // A function-local static is initialised once, so repeated calls register nothing again.
    static const int id = qRegisterMetaType<CAMERA_TYPE>("CAMERA_TYPE");
    Q_UNUSED(id);
}

QJsonObject measurementRequest(int group, int region)
{
    QJsonObject o;
    o.insert(QStringLiteral("detect"), group);
    o.insert(QStringLiteral("funcNO"), region);
    return o;
}

bool parseMeasurementRequest(const QVariant &request, int *group, int *region)
{
    if (!request.canConvert<QJsonObject>())
        return false;
    const QJsonObject o = request.toJsonObject();
    // Missing keys are refused here because toInt() would turn them into 0, a valid-looking group
    // or region.
    if (!o.contains(QStringLiteral("detect")) || !o.contains(QStringLiteral("funcNO")))
        return false;
    *group = o.value(QStringLiteral("detect")).toInt();
    *region = o.value(QStringLiteral("funcNO")).toInt();
    return true;
}

void setMeasurementReply(QVariant *reply, double value)
{
    if (!reply)
        return;
    QJsonObject o;
    o.insert(QStringLiteral("value"), value);
    *reply = QVariant(o);
}

void setMeasurementReply(QVariant *reply, double value, double pointX, double pointY)
{
    if (!reply)
        return;
    QJsonObject o;
    o.insert(QStringLiteral("value"), value);
    o.insert(QStringLiteral("point_x"), pointX);
    o.insert(QStringLiteral("point_y"), pointY);
    *reply = QVariant(o);
}

QJsonObject measurementReplyObject(const QVariant &reply)
{
    return reply.toJsonObject();
}

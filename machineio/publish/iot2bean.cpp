#include "machineio/publish/iot2bean.h"

#include "machineio/publish/deviceid.h"
#include "machineio/publish/jsonvalues.h"

#include <QMutexLocker>

using namespace PublishJson;

namespace Iot2BeanNS {

Iot2Bean::Iot2Bean(QObject *parent)
    : BaseBean(QStringLiteral("Iot2Bean"), parent)
{
}

Iot2Bean::~Iot2Bean() = default;

void Iot2Bean::loadConfig(QJsonObject root)
{
    const QJsonValue member = root.value(QLatin1String("Iot2Bean"));
    if (!member.isObject() || member.toObject().isEmpty())
        return;
    const QJsonObject o = member.toObject();
    Iot2Config c;
    readInt(o.value(QLatin1String("local_iot_process_port")), c.port);
    readInt(o.value(QLatin1String("max_cache_count")), c.maxCacheCount);
    readString(o.value(QLatin1String("device_name")), c.deviceName);
    readInt(o.value(QLatin1String("is_send_picture")), c.sendPicture);
    readInt(o.value(QLatin1String("camera_num")), c.cameraNum);
    bool enabled = false;
    readBool(o.value(QLatin1String("enable")), enabled);
    setConfig(c);
    enable = enabled;
}

QJsonObject Iot2Bean::toJson()
{
    const Iot2Config c = config();
    QJsonObject o;
    o.insert(QLatin1String("local_iot_process_port"), c.port);
    o.insert(QLatin1String("max_cache_count"), c.maxCacheCount);
    o.insert(QLatin1String("device_name"), c.deviceName);
    o.insert(QLatin1String("is_send_picture"), c.sendPicture);
    o.insert(QLatin1String("camera_num"), c.cameraNum);
    return o;
}

// The link to the local IoT program comes with the reactor.
void Iot2Bean::start() {}
void Iot2Bean::stop() {}

QString Iot2Bean::deviceIdForServer()
{
    return encryptDeviceId(deviceId(), DeviceIdentity::deviceIdKey());
}

Iot2Config Iot2Bean::config() const
{
    QMutexLocker lock(&mutex);
    return m_config;
}

void Iot2Bean::setConfig(const Iot2Config &config)
{
    QMutexLocker lock(&mutex);
    m_config = config;
}

} // namespace Iot2BeanNS

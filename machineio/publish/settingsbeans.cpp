#include "machineio/publish/settingsbeans.h"

#include "machineio/publish/jsonvalues.h"

#include <QMutexLocker>

using namespace PublishJson;

HttpApiBean::HttpApiBean(QObject *parent)
    : BaseBean(QStringLiteral("HttpApiBean"), parent)
{
}

// Nothing is read, so the bean never takes part, whatever the file says.
void HttpApiBean::loadConfig(QJsonObject) {}

QJsonObject HttpApiBean::toJson()
{
    return QJsonObject();
}

ModbusTcpBean::ModbusTcpBean(QObject *parent)
    : BaseBean(QStringLiteral("ModbusTcpBean"), parent)
{
}

void ModbusTcpBean::loadConfig(QJsonObject) {}

QJsonObject ModbusTcpBean::toJson()
{
    return QJsonObject();
}

ViewWatchBean::ViewWatchBean(QObject *parent)
    : BaseBean(QStringLiteral("ViewWatchBean"), parent)
{
}

void ViewWatchBean::loadConfig(QJsonObject root)
{
    // The older flat form is read first; a current-form object overrides it.
    ViewWatchConfig c;
    bool enabled = false;
    readBool(root.value(QLatin1String("device_worknetfunc")), enabled);
    c.cameraCount = 0;
    readBool(root.value(QLatin1String("device_workvideo")), c.workVideo);
    readInt(root.value(QLatin1String("cameracount")), c.cameraCount);
    readString(root.value(QLatin1String("devicename")), c.deviceName);
    readString(root.value(QLatin1String("http_method")), c.httpMethod);
    readString(root.value(QLatin1String("serveraddr")), c.serverAddr);
    readString(root.value(QLatin1String("serverport")), c.serverPort);
    readString(root.value(QLatin1String("videoapp_dir")), c.videoAppDir);
    readString(root.value(QLatin1String("workspace")), c.workspace);

    const QJsonValue current = root.value(QLatin1String("ViewWatchBean"));
    if (current.isObject() && !current.toObject().isEmpty()) {
        const QJsonObject o = current.toObject();
        c = ViewWatchConfig();
        enabled = false;
        readBool(o.value(QLatin1String("device_work_video")), c.workVideo);
        readInt(o.value(QLatin1String("camera_count")), c.cameraCount);
        readString(o.value(QLatin1String("device_name")), c.deviceName);
        readString(o.value(QLatin1String("http_method")), c.httpMethod);
        readString(o.value(QLatin1String("server_addr")), c.serverAddr);
        readString(o.value(QLatin1String("server_port")), c.serverPort);
        readString(o.value(QLatin1String("video_app_dir")), c.videoAppDir);
        readString(o.value(QLatin1String("workspace")), c.workspace);
        readBool(o.value(QLatin1String("enable")), enabled);
    }

    {
        QMutexLocker lock(&mutex);
        m_config = c;
    }
    enable = enabled;
}

QJsonObject ViewWatchBean::toJson()
{
    const ViewWatchConfig c = config();
    QJsonObject o;
    o.insert(QLatin1String("device_work_video"), c.workVideo);
    o.insert(QLatin1String("camera_count"), c.cameraCount);
    o.insert(QLatin1String("device_name"), c.deviceName);
    o.insert(QLatin1String("http_method"), c.httpMethod);
    o.insert(QLatin1String("server_addr"), c.serverAddr);
    o.insert(QLatin1String("server_port"), c.serverPort);
    o.insert(QLatin1String("video_app_dir"), c.videoAppDir);
    o.insert(QLatin1String("workspace"), c.workspace);
    return o;
}

ViewWatchConfig ViewWatchBean::config() const
{
    QMutexLocker lock(&mutex);
    return m_config;
}

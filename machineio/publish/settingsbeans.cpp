/*
 * Keeps bean settings between config.json and the code that asks for them. Two beans read nothing
 * and save an empty object. The video-watch bean fills a local ViewWatchConfig through one field
 * table, by the flat root keys or by the keys of its own object, and then swaps it in under the
 * mutex. Saving goes through config(), which copies the settings under the same mutex, and writes
 * the current names.
 */
#include "machineio/publish/settingsbeans.h"

#include "machineio/publish/jsonvalues.h"

#include <QMutexLocker>

using namespace PublishJson;

// Nothing is read, so the bean never takes part, whatever the file says.
void NameOnlyBean::loadConfig(QJsonObject) {}

QJsonObject NameOnlyBean::toJson()
{
    return QJsonObject();
}

HttpApiBean::HttpApiBean(QObject *parent)
    : NameOnlyBean(QStringLiteral("HttpApiBean"), parent)
{
}

ModbusTcpBean::ModbusTcpBean(QObject *parent)
    : NameOnlyBean(QStringLiteral("ModbusTcpBean"), parent)
{
}

namespace {

// Ties one settings field to both its names, so loading either form and saving run over the same
// table.
struct ViewWatchField {
    Field<ViewWatchConfig> field;
    const char *flatName;  // the name in the older flat form
};

const ViewWatchField kViewWatchFields[] = {
    {{"device_work_video", &ViewWatchConfig::workVideo}, "device_workvideo"},
    {{"camera_count", &ViewWatchConfig::cameraCount}, "cameracount"},
    {{"device_name", &ViewWatchConfig::deviceName}, "devicename"},
    {{"http_method", &ViewWatchConfig::httpMethod}, "http_method"},
    {{"server_addr", &ViewWatchConfig::serverAddr}, "serveraddr"},
    {{"server_port", &ViewWatchConfig::serverPort}, "serverport"},
    {{"video_app_dir", &ViewWatchConfig::videoAppDir}, "videoapp_dir"},
    {{"workspace", &ViewWatchConfig::workspace}, "workspace"},
};

} // namespace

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
    // The flat form starts from 0 cameras, not from the struct's default of 2.
    c.cameraCount = 0;
    for (const ViewWatchField &f : kViewWatchFields)
        readField(root.value(QLatin1String(f.flatName)), f.field, c);

    const QJsonValue current = root.value(QLatin1String("ViewWatchBean"));
    // An empty object counts as absent, and the flat values then stand.
    if (current.isObject() && !current.toObject().isEmpty()) {
        const QJsonObject o = current.toObject();
        // Starts again from the defaults, so no flat value mixes into a current-form object.
        c = ViewWatchConfig();
        enabled = false;
        for (const ViewWatchField &f : kViewWatchFields)
            readField(o.value(QLatin1String(f.field.name)), f.field, c);
        readBool(o.value(QLatin1String("enable")), enabled);
    }

    {
        // The lock covers only the assignment, so config() returns either the whole old or the
        // whole new settings.
        QMutexLocker lock(&mutex);
        m_config = c;
    }
    enable = enabled;
}

QJsonObject ViewWatchBean::toJson()
{
    const ViewWatchConfig c = config();
    QJsonObject o;
    for (const ViewWatchField &f : kViewWatchFields)
        writeField(o, f.field, c);
    return o;
}

ViewWatchConfig ViewWatchBean::config() const
{
    QMutexLocker lock(&mutex);
    return m_config;
}

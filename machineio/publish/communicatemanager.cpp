/*
 * Creates four publishing beans and passes events to the enabled ones by looping over the list.
 * init hands each bean the whole root object, gives it the device id and starts it if enabled;
 * save collects each bean's object and writes them back under the beans' names. These two requeue
 * themselves into the manager's own thread, while the event methods run directly in the caller's
 * thread, so a bean must guard whatever it shares between threads.
 */
#include "machineio/publish/communicatemanager.h"

#include "app/filesafety.h"
#include "machineio/publish/deviceid.h"
#include "machineio/publish/iot2bean.h"
#include "machineio/publish/settingsbeans.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QThread>

namespace {
CommunicateManager *g_communicateManager = nullptr;
}

CommunicateManager *CommunicateManager::instance()
{
    // The first caller's thread becomes the one init and save run in, so this first call has to
    // come before other threads use the manager.
    if (!g_communicateManager)
        g_communicateManager = new CommunicateManager(nullptr);
    return g_communicateManager;
}

CommunicateManager::CommunicateManager(QObject *parent)
    : QObject(parent)
{
    // Registered so that the config can also travel as an argument of a queued call made by name.
    qRegisterMetaType<CommunicateManagerConfig>("CommunicateManagerConfig");
    m_beans << new HttpApiBean(this) << new Iot2BeanNS::Iot2Bean(this) << new ModbusTcpBean(this)
            << new ViewWatchBean(this);
}

Publish::BaseBean *CommunicateManager::findBean(const QString &name) const
{
    for (Publish::BaseBean *bean : m_beans) {
        if (bean->name() == name)
            return bean;
    }
    return nullptr;
}

QString CommunicateManager::deviceId()
{
    return DeviceIdentity::computeDeviceId();
}

void CommunicateManager::init(CommunicateManagerConfig config)
{
    if (QThread::currentThread() != thread()) {
        // The config is captured by value because the caller's object may be gone when the queued
        // call runs.
        QMetaObject::invokeMethod(this, [this, config] { init(config); }, Qt::QueuedConnection);
        return;
    }
    // Stored before the file is opened, so save has its path and version even when reading fails.
    m_config = config;

    QFile file(config.path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qInfo().noquote() << "Failed to open config file:" << config.path;
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "Failed to parse JSON:" << error.errorString() << config.path;
        return;
    }
    if (!doc.isObject()) {
        qWarning().noquote() << "Config file does not contain a JSON object." << config.path;
        return;
    }

    const QString id = deviceId();
    const QJsonObject root = doc.object();
    for (Publish::BaseBean *bean : m_beans) {
        // The order matters: loadConfig settles the enable flag tested below, and the device id
        // must be set before start, because a link may report it as soon as it connects.
        bean->loadConfig(root);
        bean->setDeviceId(id);
        if (bean->enable)
            bean->start();
    }
    save();
}

void CommunicateManager::save()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { save(); }, Qt::QueuedConnection);
        return;
    }
    // The root is built anew instead of being merged with the old file, so a member that no bean
    // returns disappears at the next save.
    QJsonObject root;
    root.insert(QLatin1String("version"), m_config.version);
    for (Publish::BaseBean *bean : m_beans) {
        QJsonObject settings = bean->toJson();
        // Added after toJson, so this flag wins over an "enable" the bean might return itself.
        settings.insert(QLatin1String("enable"), bool(bean->enable));
        root.insert(bean->name(), settings);
    }
    // A first start may not have the settings folder yet.
    QDir().mkpath(QFileInfo(m_config.path).absolutePath());
    writeStateFile(m_config.path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void CommunicateManager::setShared(const SharedStatus &status)
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->setShared(status);
}

void CommunicateManager::onPeriodStart(const PeriodRecord &period)
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onPeriodStart(period);
}

void CommunicateManager::onCheckNG()
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onCheckNG();
}

void CommunicateManager::onStopDetect()
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onStopDetect();
}

void CommunicateManager::onDetectResult(const QString &key, const DetectionResultRecord &record)
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onDetectResult(key, record);
}

void CommunicateManager::onAlarmOperate(quint32 camera, quint32 group, quint32 breakMethod,
                                        const QString &operatorName)
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onAlarmOperate(camera, group, breakMethod, operatorName);
}

void CommunicateManager::onDetectPicture(quint32 camera, quint32 group, bool okPicture,
                                         const QString &path)
{
    // No lock is taken here, so m_beans must stay as the constructor filled it.
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onDetectPicture(camera, group, okPicture, path);
}

void CommunicateManager::onOperateRecord(const QString &operatorName, const QString &text,
                                         const QString &type)
{
    for (Publish::BaseBean *bean : m_beans)
        if (bean->enable)
            bean->onOperateRecord(operatorName, text, type);
}

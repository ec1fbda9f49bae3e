#pragma once
// A publishing channel. The manager owns every bean, configures it from its
// object in config.json and hands it the monitor's events; the base does
// nothing with an event, so a bean overrides only what it needs.

#include "machineio/publish/publishtypes.h"

#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

namespace Publish {

class BaseBean : public QObject
{
    Q_OBJECT
public:
    explicit BaseBean(const QString &name, QObject *parent = nullptr);
    ~BaseBean() override;

    // The bean's settings from the root object of config.json.
    virtual void loadConfig(QJsonObject root) = 0;
    // The bean's settings as written to config.json (without "enable").
    virtual QJsonObject toJson() = 0;
    virtual void start();
    virtual void stop();
    virtual QString name() const;
    virtual QString deviceIdForServer();
    virtual void setShared(const SharedStatus &status);
    virtual SharedStatus getShared() const;
    virtual void onPeriodStart(const PeriodRecord &period);
    virtual void onCheckNG();
    virtual void onStopDetect();
    virtual void onDetectResult(const QString &key, const DetectionResultRecord &record);
    virtual void onAlarmOperate(quint32 camera, quint32 group, quint32 breakMethod,
                                const QString &operatorName);
    virtual void onDetectPicture(quint32 camera, quint32 group, bool okPicture,
                                 const QString &path);
    virtual void onOperateRecord(const QString &operatorName, const QString &text,
                                 const QString &type);

    // Takes part in the fan-out; written as "enable". Read from the picture
    // writer's thread too.
    std::atomic<bool> enable{false};

    QString deviceId() const;
    void setDeviceId(const QString &id);

protected:
    mutable QMutex mutex;

private:
    const QString m_name;
    SharedStatus m_status;
    QString m_deviceId;
};

} // namespace Publish

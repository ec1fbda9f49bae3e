/*
 * Holds a name, a device id and the latest shared status, the last two guarded by one mutex;
 * start, stop and the event handlers have empty bodies, so a call that ends here changes nothing.
 */
#include "machineio/publish/basebean.h"

#include <QMutexLocker>

namespace Publish {

BaseBean::BaseBean(const QString &name, QObject *parent)
    : QObject(parent), m_name(name)
{
}

BaseBean::~BaseBean() = default;

void BaseBean::start() {}
void BaseBean::stop() {}

QString BaseBean::name() const
{
    // Read without the mutex: the constructor sets it and no method here changes it.
    return m_name;
}

QString BaseBean::deviceIdForServer()
{
    return deviceId();
}

void BaseBean::setShared(const SharedStatus &status)
{
    QMutexLocker lock(&mutex);
    m_status = status;
}

SharedStatus BaseBean::getShared() const
{
    QMutexLocker lock(&mutex);
    // The return value is copied before the lock is released, so setShared cannot replace the
    // status halfway through.
    return m_status;
}

void BaseBean::onPeriodStart(const PeriodRecord &) {}
void BaseBean::onCheckNG() {}
void BaseBean::onStopDetect() {}
void BaseBean::onDetectResult(const QString &, const DetectionResultRecord &) {}
void BaseBean::onAlarmOperate(quint32, quint32, quint32, const QString &) {}
void BaseBean::onDetectPicture(quint32, quint32, bool, const QString &) {}
void BaseBean::onOperateRecord(const QString &, const QString &, const QString &) {}

QString BaseBean::deviceId() const
{
    QMutexLocker lock(&mutex);
    return m_deviceId;
}

void BaseBean::setDeviceId(const QString &id)
{
    QMutexLocker lock(&mutex);
    m_deviceId = id;
}

} // namespace Publish

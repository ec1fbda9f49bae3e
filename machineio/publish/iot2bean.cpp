/*
 * Keeps the running cycle's results and turns events into messages for the local program.
 * onPeriodStart stores the cycle, onDetectResult fills it, the check, alarm and picture events
 * read or amend its records, and onStopDetect drops it; without a cycle these events send nothing.
 * Payloads are filled from the cycle under the inherited mutex and handed to the link after its
 * release. The link in turn delivers the program's answers through applyPong, which linkStatus and
 * isBound judge. The mutex is not recursive, so code holding it must not call config() or
 * reactor().
 */
#include "machineio/publish/iot2bean.h"

#include "machineio/publish/deviceid.h"
#include "machineio/publish/iotpayloads.h"
#include "machineio/publish/jsonvalues.h"
#include "machineio/publish/publishreactor.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>

using namespace PublishJson;

namespace Iot2BeanNS {

namespace {
// As the camera argument of onAlarmOperate this selects every failed camera of the group.
constexpr quint32 kAllCameras = 0xFFFFFFFFu;

QString resultKey(quint32 camera, quint32 group)
{
    // Camera 3 in group 1 gives "3;1". Lookups succeed only if onDetectResult was handed its key
    // in this same form.
    return QStringLiteral("%1;%2").arg(camera).arg(group);
}

// Reading and writing share this table. A new setting also belongs in Iot2Config's comparison, or
// changing it won't restart a running link.
const Field<Iot2Config> kConfigFields[] = {
    {"local_iot_process_port", &Iot2Config::port},
    {"max_cache_count", &Iot2Config::maxCacheCount},
    {"device_name", &Iot2Config::deviceName},
    {"is_send_picture", &Iot2Config::sendPicture},
    {"camera_num", &Iot2Config::cameraNum},
};
} // namespace

Iot2Bean::Iot2Bean(QObject *parent)
    : BaseBean(QStringLiteral("Iot2Bean"), parent)
{
}

Iot2Bean::~Iot2Bean()
{
    std::shared_ptr<PublishReactor> last;
    {
        QMutexLocker lock(&mutex);
        // The pointer is taken out and the lock released before the blocking stop below: the
        // link's thread may be waiting for this mutex in applyPong or isCurrentReactor, and both
        // sides would wait forever.
        last.swap(m_reactor);
    }
    if (m_linkThread) {
        // A blocking call into one's own thread deadlocks, so the bean must not be destroyed from
        // the link thread.
        if (last)
            QMetaObject::invokeMethod(last.get(), "stop", Qt::BlockingQueuedConnection);
        // Dropping the reference posts the link's deletion to its thread, so it comes before quit.
        // The thread object itself may be deleted only after wait has returned.
        last.reset();
        m_linkThread->quit();
        m_linkThread->wait();
        delete m_linkThread;
    }
}

void Iot2Bean::loadConfig(QJsonObject root)
{
    const QJsonValue member = root.value(QLatin1String("Iot2Bean"));
    // A missing or empty object leaves both the settings and the enable flag as they were.
    if (!member.isObject() || member.toObject().isEmpty())
        return;
    const QJsonObject o = member.toObject();
    // Reading starts from the defaults, not from the settings in force.
    Iot2Config c;
    readFields(o, kConfigFields, c);
    bool enabled = false;
    readBool(o.value(QLatin1String("enable")), enabled);
    setConfig(c);
    // Set after the config, so a thread that sees the flag switch on finds the new settings in
    // place.
    enable = enabled;
}

QJsonObject Iot2Bean::toJson()
{
    const Iot2Config c = config();
    const QJsonObject o = writeFields(kConfigFields, c);

    // Every save passes here; a link already running with these settings
    // is left alone instead of being torn down and rebuilt.
    const std::shared_ptr<PublishReactor> current = reactor();
    if (enable) {
        // Changing the port from 10502 to 10503, for instance, makes the settings differ, so the
        // next save replaces the link.
        if (!current || !current->isRunning() || current->settings() != c)
            start();
    } else if (current && current->isRunning()) {
        stop();
    }
    return o;
}

void Iot2Bean::start()
{
    // One thread serves all successive links and lasts until the destructor.
    if (!m_linkThread) {
        m_linkThread = new QThread;
        m_linkThread->setObjectName(QStringLiteral("publish-link"));
        m_linkThread->start();
    }
    // Reactors are disposed of in the link thread, after what they still
    // have to do there: the GUI thread never waits for a link.
    const std::shared_ptr<PublishReactor> next(new PublishReactor(config(), this, m_linkThread),
                                               [](PublishReactor *r) { r->deleteLater(); });
    std::shared_ptr<PublishReactor> previous;
    {
        QMutexLocker lock(&mutex);
        previous = m_reactor;
        // From here isCurrentReactor is false for the old link, and new events go to the new one.
        // Only then are the waiting messages moved, before the old link is stopped.
        m_reactor = next;
    }
    if (previous) {
        next->adoptPending(previous->takePending());
        previous->stop();
    }
    // Queued behind the previous link's stop in the same thread, so the
    // local program is never stopped after the new link started it.
    next->start();
}

void Iot2Bean::stop()
{
    // The stopped link stays in m_reactor, so a later start still asks it for its waiting
    // messages.
    if (const std::shared_ptr<PublishReactor> current = reactor())
        current->stop();
}

QString Iot2Bean::deviceIdForServer()
{
    return encryptDeviceId(deviceId(), DeviceIdentity::deviceIdKey());
}

void Iot2Bean::onPeriodStart(const PeriodRecord &period)
{
    QMutexLocker lock(&mutex);
    // Replaces any cycle still running, together with its results.
    m_currentPeriod = period;
}

void Iot2Bean::onStopDetect()
{
    QMutexLocker lock(&mutex);
    m_currentPeriod.reset();
}

void Iot2Bean::onDetectResult(const QString &key, const DetectionResultRecord &record)
{
    QMutexLocker lock(&mutex);
    if (!m_currentPeriod)
        return;
    DetectionResultRecord stored = record;
    // The verdict only falls along the regions, so all of them passing is
    // the camera's final verdict.
    stored.ok = true;
    // The incoming ok value is ignored. Regions with cameraOk 1, 1, 0 make the camera NG; a record
    // without regions passes.
    for (const RegionResult &region : record.regions) {
        if (region.cameraOk != 1) {
            stored.ok = false;
            break;
        }
    }
    const auto existing = m_currentPeriod->results.constFind(key);
    // A repeated result keeps the time of the first, which onAlarmOperate later reports as the
    // start time. Everything else, including an operator or picture path noted meanwhile, is
    // replaced by the new record's values.
    stored.time = existing != m_currentPeriod->results.constEnd()
                      ? existing->time
                      : QDateTime::currentSecsSinceEpoch();
    m_currentPeriod->results.insert(key, stored);
}

void Iot2Bean::onCheckNG()
{
    // Fetched before locking, because reactor() takes the same mutex. The copy keeps the link
    // alive even if start replaces it meanwhile.
    const std::shared_ptr<PublishReactor> link = reactor();
    if (!link)
        return;
    ResultSimplePayload payload;
    {
        QMutexLocker lock(&mutex);
        if (!m_currentPeriod)
            return;
        quint32 masks[4] = {0, 0, 0, 0};
        for (const DetectionResultRecord &r : m_currentPeriod->results) {
            // One bit per failed camera: cameras 0 and 3 in group 1 give masks[1] = 9. The range
            // checks protect the array index and the shift, and a record outside them doesn't
            // influence the period result either.
            if (r.group >= 0 && r.group < 4 && !r.ok && r.camera >= 0 && r.camera < 8)
                masks[r.group] |= 1u << r.camera;
        }
        payload.businessId = m_currentPeriod->businessId;
        payload.cameraCount = m_currentPeriod->cameraCount;
        payload.detectTime = m_currentPeriod->startTime;
        payload.model = m_currentPeriod->machineMode;
        for (int k = 0; k < 4; ++k) {
            payload.detect[k] = cameraMask(masks[k]);
            // A single failed group turns the result false, and later groups can't turn it back.
            payload.periodResult = payload.periodResult && masks[k] == 0;
        }
    }
    send(link, payload);
}

void Iot2Bean::onAlarmOperate(quint32 camera, quint32 group, quint32 breakMethod,
                              const QString &operatorName)
{
    const std::shared_ptr<PublishReactor> link = reactor();
    if (!link)
        return;
    AlarmOperatePayload payload;
    quint32 mask = 0;
    {
        QMutexLocker lock(&mutex);
        if (!m_currentPeriod)
            return;
        // Notes the operator's action in the stored record and collects the camera's bit. With
        // several cameras the start time is that of the last one visited.
        auto update = [&](DetectionResultRecord &r) {
            r.breakMethod = int(breakMethod);
            r.operatorName = operatorName;
            if (r.camera >= 0 && r.camera < 8)
                mask |= 1u << r.camera;
            payload.startTime = r.time;
        };
        auto &results = m_currentPeriod->results;
        if (camera == kAllCameras) {
            for (auto it = results.begin(); it != results.end(); ++it) {
                if (!it->ok && quint32(it->group) == group)
                    update(*it);
            }
        } else {
            const auto it = results.find(resultKey(camera, group));
            // Only a failed record can be acknowledged; its own numbers must also agree with the
            // key it was found under.
            if (it != results.end() && !it->ok && quint32(it->group) == group
                && quint32(it->camera) == camera)
                update(*it);
        }
        payload.businessId = m_currentPeriod->businessId;
    }
    // Nothing matched, or no camera was in 0 to 7, so there is nothing to report.
    if (mask == 0 || payload.startTime == 0)
        return;
    payload.breakMethod = int(breakMethod);
    payload.cameras = cameraMask(mask);
    payload.detectIndex = int(group);
    payload.finishTime = QDateTime::currentSecsSinceEpoch();
    payload.operatorName = operatorName;
    send(link, payload);
}

void Iot2Bean::onDetectPicture(quint32 camera, quint32 group, bool okPicture, const QString &path)
{
    const std::shared_ptr<PublishReactor> link = reactor();
    if (!link)
        return;
    DetectPicturePayload payload;
    {
        QMutexLocker lock(&mutex);
        // m_config is read directly here since config() would lock the mutex a second time.
        if (m_config.sendPicture == 0 || (m_config.sendPicture == 1 && okPicture) || !m_currentPeriod)
            return;
        const auto it = m_currentPeriod->results.find(resultKey(camera, group));
        // The result must be stored before its picture arrives, and the picture must show the same
        // verdict. One taken before a recheck changed the verdict is dropped.
        if (it == m_currentPeriod->results.end() || it->ok != okPicture)
            return;
        it->picturePath = path;
        payload.businessId = m_currentPeriod->businessId;
    }
    payload.cameraIndex = int(camera);
    payload.createTime = QDateTime::currentSecsSinceEpoch();
    payload.detectIndex = int(group);
    payload.detectResult = okPicture;
    payload.picturePath = path;
    send(link, payload);
}

void Iot2Bean::onOperateRecord(const QString &operatorName, const QString &text,
                               const QString &type)
{
    // Operator records belong to no cycle, so they are sent even when none is running.
    const std::shared_ptr<PublishReactor> link = reactor();
    if (!link)
        return;
    OperateRecordPayload payload;
    payload.message = text;
    payload.operateTime = QDateTime::currentSecsSinceEpoch();
    payload.operatorName = operatorName;
    payload.type = type;
    send(link, payload);
}

void Iot2Bean::send(const std::shared_ptr<PublishReactor> &link, const IotPayload &payload)
{
    link->enqueue(payload);
}

bool Iot2Bean::timeIsFresh(const QString &isoTime)
{
    if (isoTime.isEmpty())
        return false;
    const QDateTime t = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    const QDateTime parsed = t.isValid() ? t : QDateTime::fromString(isoTime, Qt::ISODate);
    if (!parsed.isValid())
        return false;
    // Differences in both directions count: 20 seconds ahead or behind still passes, 21 does not.
    // A text without a zone is taken as local time.
    return qAbs(parsed.secsTo(QDateTime::currentDateTimeUtc())) <= 20;
}

int Iot2Bean::linkStatus() const
{
    const std::shared_ptr<PublishReactor> link = reactor();
    if (!link || !link->isAlive())
        return -3;
    QString time;
    int status;
    {
        QMutexLocker lock(&mutex);
        time = m_serverTime;
        status = m_serverStatus;
    }
    // The status counts only while the program's clock text is fresh, so an old answer can't pass
    // for a current one.
    if (!timeIsFresh(time))
        return -1;
    return status >= 0 ? status : -1;
}

bool Iot2Bean::isBound() const
{
    const std::shared_ptr<PublishReactor> link = reactor();
    QString time;
    int status, belongs;
    {
        QMutexLocker lock(&mutex);
        time = m_serverTime;
        status = m_serverStatus;
        belongs = m_belong;
    }
    // With a live link, a fresh time and status 0 the answer is no, whatever m_belong says.
    // Otherwise the last reported value decides: with belong 3 it becomes yes once the link drops.
    if (link && link->isAlive() && timeIsFresh(time) && status == 0)
        return false;
    return belongs >= 0;
}

void Iot2Bean::applyPong(const QJsonObject &pong)
{
    QMutexLocker lock(&mutex);
    const QJsonValue time = pong.value(QLatin1String("time"));
    // Time and belong are reset when an answer lacks them instead of keeping older values; without
    // a time linkStatus then gives -1.
    m_serverTime = time.isString() ? time.toString() : QString();
    const QJsonValue belongs = pong.value(QLatin1String("belong"));
    m_belong = isInteger(belongs) ? belongs.toInt() : -1;
    readInt(pong.value(QLatin1String("status")), m_serverStatus);
}

DeviceSetPayload Iot2Bean::deviceSetPayload()
{
    DeviceSetPayload payload;
    const Iot2Config c = config();
    payload.cameraCount = c.cameraNum;
    payload.deviceId = deviceId();
    payload.deviceName = c.deviceName;
    // Made at every connect: a wrong key is not logged at every one.
    payload.encryptDeviceId = encryptDeviceIdForLink(deviceId(), DeviceIdentity::deviceIdKey());
    return payload;
}

bool Iot2Bean::isCurrentReactor(const PublishReactor *r) const
{
    QMutexLocker lock(&mutex);
    // Lets a link that start has replaced find out that it is no longer the one in use.
    return m_reactor.get() == r;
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

std::shared_ptr<PublishReactor> Iot2Bean::reactor() const
{
    QMutexLocker lock(&mutex);
    return m_reactor;
}

std::optional<PeriodRecord> Iot2Bean::currentPeriod() const
{
    QMutexLocker lock(&mutex);
    // Hands out a copy, so changing it does not touch the running cycle.
    return m_currentPeriod;
}

QString Iot2Bean::serverTime() const
{
    QMutexLocker lock(&mutex);
    return m_serverTime;
}

int Iot2Bean::belong() const
{
    QMutexLocker lock(&mutex);
    return m_belong;
}

int Iot2Bean::serverStatus() const
{
    QMutexLocker lock(&mutex);
    return m_serverStatus;
}

} // namespace Iot2BeanNS

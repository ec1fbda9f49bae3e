#pragma once
// The publishing bean that talks to the local IoT program: it keeps the
// running machine cycle with every camera's result, turns the monitor's
// events into payloads and hands them to its link (PublishReactor).

#include "machineio/publish/basebean.h"

#include <memory>
#include <optional>

class QThread;

namespace Iot2BeanNS {

class PublishReactor;
struct DeviceSetPayload;
class IotPayload;

// The "Iot2Bean" object of config.json.
struct Iot2Config {
    int port = 10502;        // "local_iot_process_port"
    int maxCacheCount = 50;  // "max_cache_count": messages kept while the link is down
    QString deviceName;      // "device_name"
    int sendPicture = 0;     // "is_send_picture": 0 none, 1 NG only, other every picture
    int cameraNum = 0;       // "camera_num"

    bool operator==(const Iot2Config &o) const
    {
        return port == o.port && maxCacheCount == o.maxCacheCount && deviceName == o.deviceName
               && sendPicture == o.sendPicture && cameraNum == o.cameraNum;
    }
    bool operator!=(const Iot2Config &o) const { return !(*this == o); }
};

class Iot2Bean : public Publish::BaseBean
{
    Q_OBJECT
public:
    explicit Iot2Bean(QObject *parent = nullptr);
    // Waits for the link thread (a bean lives as long as the process).
    ~Iot2Bean() override;

    void loadConfig(QJsonObject root) override;
    // Also brings the link in line with the enable flag: starts it when
    // enabled and not running with these settings, stops it when disabled.
    QJsonObject toJson() override;
    // A new link replaces the current one (its waiting messages move over).
    void start() override;
    void stop() override;
    QString deviceIdForServer() override;

    void onPeriodStart(const PeriodRecord &period) override;
    void onCheckNG() override;
    void onStopDetect() override;
    void onDetectResult(const QString &key, const DetectionResultRecord &record) override;
    void onAlarmOperate(quint32 camera, quint32 group, quint32 breakMethod,
                        const QString &operatorName) override;
    void onDetectPicture(quint32 camera, quint32 group, bool okPicture,
                         const QString &path) override;
    void onOperateRecord(const QString &operatorName, const QString &text,
                         const QString &type) override;

    // -3 no live link; -1 the program's time missing or off by more than
    // 20 s, or a negative status; else the status it reported.
    int linkStatus() const;
    bool isBound() const;

    Iot2Config config() const;
    void setConfig(const Iot2Config &config);

    std::shared_ptr<PublishReactor> reactor() const;
    std::optional<PeriodRecord> currentPeriod() const;
    QString serverTime() const;
    int belong() const;
    int serverStatus() const;

private:
    friend class PublishReactor;
    // Called by the link in its thread.
    void applyPong(const QJsonObject &pong);
    DeviceSetPayload deviceSetPayload();
    bool isCurrentReactor(const PublishReactor *reactor) const;

    void send(const std::shared_ptr<PublishReactor> &reactor, const IotPayload &payload);
    static bool timeIsFresh(const QString &isoTime);

    Iot2Config m_config;
    QThread *m_linkThread = nullptr;
    std::shared_ptr<PublishReactor> m_reactor;
    QString m_serverTime;
    int m_belong = -1;
    int m_serverStatus = -1;
    std::optional<PeriodRecord> m_currentPeriod;
};

} // namespace Iot2BeanNS

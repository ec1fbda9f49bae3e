#pragma once
// The publishing bean that talks to the local IoT program.

#include "machineio/publish/basebean.h"

namespace Iot2BeanNS {

// The "Iot2Bean" object of config.json.
struct Iot2Config {
    int port = 10502;        // "local_iot_process_port"
    int maxCacheCount = 50;  // "max_cache_count"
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
    ~Iot2Bean() override;

    void loadConfig(QJsonObject root) override;
    // Also brings the link in line with the enable flag.
    QJsonObject toJson() override;
    void start() override;
    void stop() override;
    QString deviceIdForServer() override;

    Iot2Config config() const;
    void setConfig(const Iot2Config &config);

private:
    Iot2Config m_config;
};

} // namespace Iot2BeanNS

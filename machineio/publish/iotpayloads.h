#pragma once
// The messages the IoT bean publishes: a topic and a JSON object whose
// indented text travels as the envelope's "message".

#include <QJsonObject>
#include <QString>

namespace Iot2BeanNS {

class IotPayload
{
public:
    virtual ~IotPayload() = default;
    virtual QString topic() const = 0;
    virtual QJsonObject toJsonObject() const = 0;
    // Indented, four spaces per level, members in key order.
    QString text() const;
};

// Eight characters "0"/"1", camera 7 first, camera 0 last.
QString cameraMask(quint32 bits);

struct DeviceSetPayload : IotPayload {
    int cameraCount = 0;
    QString deviceId;
    QString deviceName;
    QString encryptDeviceId;
    QString topic() const override { return QStringLiteral("/device/set"); }
    QJsonObject toJsonObject() const override;
};

struct ResultSimplePayload : IotPayload {
    QString businessId;
    int cameraCount = 0;
    QString detect[4];  // NG masks of groups 0..3
    qint64 detectTime = 0;
    int model = 0;
    bool periodResult = true;
    QString topic() const override { return QStringLiteral("/device/record_result_simple"); }
    QJsonObject toJsonObject() const override;
};

struct AlarmOperatePayload : IotPayload {
    int breakMethod = 0;
    QString businessId;
    QString cameras;
    int detectIndex = 0;
    qint64 finishTime = 0;
    QString operatorName;
    qint64 startTime = 0;
    QString topic() const override { return QStringLiteral("/device/record_alarm_operate"); }
    QJsonObject toJsonObject() const override;
};

struct DetectPicturePayload : IotPayload {
    QString businessId;
    int cameraIndex = 0;
    qint64 createTime = 0;
    int detectIndex = 0;
    bool detectResult = false;
    QString picturePath;
    QString topic() const override { return QStringLiteral("/device/record_detect_picture"); }
    QJsonObject toJsonObject() const override;
};

struct OperateRecordPayload : IotPayload {
    QString message;
    qint64 operateTime = 0;
    QString operatorName;
    QString type;
    QString topic() const override { return QStringLiteral("/device/record_operate"); }
    QJsonObject toJsonObject() const override;
};

} // namespace Iot2BeanNS

/*
 * Turns each payload's fields into a JSON object and then, through the shared text(), into the
 * string that is published. text() calls the virtual toJsonObject(), so a new kind of message
 * supplies a topic and an object and inherits the formatting. PublishReactor::enqueue() takes the
 * topic and text at once, so later changes to a payload do not reach a message already queued.
 */
#include "machineio/publish/iotpayloads.h"

#include <QJsonDocument>

namespace Iot2BeanNS {

QString IotPayload::text() const
{
    // toJson() returns UTF-8 bytes, hence fromUtf8(). The envelope carries this text as a JSON
    // string, not as a nested object, so a receiver has to parse twice.
    return QString::fromUtf8(QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented));
}

// Bits above 7 are ignored and leading zeros are kept: 5 sets cameras 2 and 0 and gives
// "00000101".
QString cameraMask(quint32 bits)
{
    QString mask;
    for (int camera = 7; camera >= 0; --camera)
        mask += (bits >> camera) & 1u ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

QJsonObject DeviceSetPayload::toJsonObject() const
{
    return QJsonObject{{"camera_count", cameraCount},
                       {"device_id", deviceId},
                       {"device_name", deviceName},
                       {"encrypt_device_id", encryptDeviceId}};
}

// The array is spread over four fixed keys; a group whose mask was never set is still sent, as an
// empty string.
QJsonObject ResultSimplePayload::toJsonObject() const
{
    return QJsonObject{{"business_id", businessId},   {"camera_count", cameraCount},
                       {"detect_0", detect[0]},       {"detect_1", detect[1]},
                       {"detect_2", detect[2]},       {"detect_3", detect[3]},
                       {"detect_time", detectTime},   {"model", model},
                       {"period_result", periodResult}};
}

QJsonObject AlarmOperatePayload::toJsonObject() const
{
    return QJsonObject{{"break_method", breakMethod}, {"business_id", businessId},
                       {"cameras", cameras},          {"detect_index", detectIndex},
                       {"finish_time", finishTime},   {"operator", operatorName},
                       {"start_time", startTime}};
}

// The keys here are camelCase apart from picture_path, unlike the other payloads; they are part of
// the message, so making them uniform would change what is sent.
QJsonObject DetectPicturePayload::toJsonObject() const
{
    return QJsonObject{{"businessId", businessId},   {"cameraIndex", cameraIndex},
                       {"createTime", createTime},   {"detectIndex", detectIndex},
                       {"detectResult", detectResult}, {"picture_path", picturePath}};
}

QJsonObject OperateRecordPayload::toJsonObject() const
{
    return QJsonObject{{"message", message},
                       {"operate_time", operateTime},
                       {"operator", operatorName},
                       {"type", type}};
}

} // namespace Iot2BeanNS

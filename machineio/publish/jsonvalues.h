#pragma once
// Typed reads of config.json members: a value of another type than the
// field's counts as missing.

#include <QJsonValue>

namespace PublishJson {

// A JSON number without a fractional part that fits a signed 32-bit int.
bool isInteger(const QJsonValue &value);

// Replaces field when value has the field's type.
void readInt(const QJsonValue &value, int &field);
void readString(const QJsonValue &value, QString &field);
void readBool(const QJsonValue &value, bool &field);

} // namespace PublishJson

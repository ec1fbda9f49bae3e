/*
 * Assigns a JSON value to a field when the type fits and otherwise leaves the field untouched, so
 * a default set beforehand survives a missing or mistyped member.
 */
#include "machineio/publish/jsonvalues.h"

#include <QString>

#include <cmath>
#include <limits>

namespace PublishJson {

bool isInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // 3.0 passes, 3.5 and 2147483648 do not. The range test also keeps the cast in readInt()
    // defined.
    return std::isfinite(d) && std::trunc(d) == d
           && d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max();
}

void readInt(const QJsonValue &value, int &field)
{
    if (isInteger(value))
        field = static_cast<int>(value.toDouble());
}

void readString(const QJsonValue &value, QString &field)
{
    if (value.isString())
        field = value.toString();
}

void readBool(const QJsonValue &value, bool &field)
{
    if (value.isBool())
        field = value.toBool();
}

} // namespace PublishJson

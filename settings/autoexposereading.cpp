/*
 * Reads exposure and gain out of a camera's JSON answer into whole numbers, each with a flag
 * saying that the answer supplied it.
 */
#include "settings/autoexposereading.h"

#include <QJsonValue>

#include <climits>
#include <cmath>

namespace {

// A driver may answer anything; keep the conversion defined.
int clampToInt(double v)
{
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

} // namespace

AutoExposeReading readAutoExposeResult(const QJsonObject &result)
{
    AutoExposeReading r;
    const QJsonValue exposure = result.value(QStringLiteral("ExposureTime"));
    if (exposure.isDouble()) {
        r.hasExposure = true;
        r.exposure = clampToInt(std::trunc(exposure.toDouble() / 1000.0));
    }
    if (result.contains(QStringLiteral("Gain"))) {
        r.hasGain = true;
        const QJsonValue gain = result.value(QStringLiteral("Gain"));
        const double g = gain.toDouble();
        // The range is tested before the cast, which is undefined outside int. A gain of 2.5 fails
        // the whole-number test and stays 0, with hasGain still true.
        if (gain.isDouble() && std::trunc(g) == g && g >= double(INT_MIN) && g <= double(INT_MAX))
            r.gain = int(g);
    }
    return r;
}

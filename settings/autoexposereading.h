#pragma once
// What a camera reports at the end of a one-shot automatic exposure, as the
// stored words: the driver gives the exposure 1000 times finer.

#include <QJsonObject>

struct AutoExposeReading { bool hasExposure = false; int exposure = 0; bool hasGain = false; int gain = 0; };

// "ExposureTime": divided by 1000 and truncated toward zero; a value that is
// not a number is left out, so the exposure in use stays. "Gain": a whole
// number, 0 when it is not one.
AutoExposeReading readAutoExposeResult(const QJsonObject &result);

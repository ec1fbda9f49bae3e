#pragma once
// Records the monitor hands to the publishing beans: the status every
// 500 ms, one machine cycle and one camera's result of a detection group.

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Run state and counters, handed over every 500 ms; the IoT pings carry it.
struct SharedStatus {
    qint32 status = 0;  // 1 detecting or re-sampling, 2 stopped in NG review, 0 stopped
    qint32 total = 0;   // counted cycles
    qint32 ng = 0;      // cycles with an NG camera
};

// One evaluated region of a camera's detection group.
struct RegionResult {
    int region = 0;    // region index in the group
    int kind = 0;      // FuncType
    int value = 0;     // value as measured
    int lower = 0;     // lower limit shown (-1 none)
    int upper = 0;     // upper limit shown (-1 none)
    int extra = 0;     // parameter shown (-1 none)
    int cameraOk = 1;  // the camera's verdict right after this region (1 or 0)
};
// The inspection engine's name for the same record.
using DetectionRegionResult = RegionResult;

// One camera's result for one detection group of a cycle.
struct DetectionResultRecord {
    qint64 time = 0;   // seconds since the epoch; set by the IoT bean
    int camera = 0;
    int group = 0;
    bool ok = false;   // set by the IoT bean from the regions' verdicts
    // "camera;group;region" -> region result
    QMap<QString, RegionResult> regions;
    QString operatorName;  // set by an NG review action
    int breakMethod = 0;   // 0 mould skipped, 1 template added, 2 re-check
    QString picturePath;   // set when the result picture was written
};

// One machine cycle as published.
struct PeriodRecord {
    QString businessId;    // makeBusinessId(0)
    qint64 startTime = 0;  // seconds since the epoch
    qint64 secondTime = 0; // not read
    int cameraCount = 0;
    int machineMode = 0;   // SysParams.machineType
    // "camera;group" -> result, filled by the IoT bean
    QMap<QString, DetectionResultRecord> results;
};

Q_DECLARE_METATYPE(SharedStatus)
Q_DECLARE_METATYPE(PeriodRecord)
Q_DECLARE_METATYPE(DetectionResultRecord)

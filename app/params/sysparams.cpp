#include "app/params/sysparams.h"

#include <cstring>

SysParams *g_liveParams = nullptr;
SysParams *g_workingParams = nullptr;
int g_languageIndex = 0;
int g_detectGroupCount = 2;
int g_startSideSelector = 0;

void initSysParamDefaults(SysParams *p)
{
    std::memset(p, 0, sizeof(SysParams));
    for (int i = 0; i < 8; ++i)
        p->cameraEnabled[i] = 1;
    for (int i = 0; i < 10; ++i)
        p->outputInitialState[i] = 1;
    p->temperatureRecordMinutes = 30;
    p->detectGroupEnabled[1] = 1;
    p->ioStageCount = 2;
}

namespace {

// Range tests treat the stored value as unsigned, so any negative value is
// out of range.
bool inRange(int32_t v, uint32_t lo, uint32_t hi)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return u >= lo && u <= hi;
}

void keepOr(int32_t &v, uint32_t lo, uint32_t hi, int32_t replacement)
{
    if (!inRange(v, lo, hi))
        v = replacement;
}

} // namespace

bool deriveDetectGroups(SysParams *p, int *sideSelector)
{
    const int P = p->productDetectEnabled != 0 ? 1 : 0;
    if (p->machineType == 0) {
        p->detectGroupEnabled[0] = P;
        p->detectGroupEnabled[1] = 1;
        p->modeCode[0] = 0;
        p->modeCode[1] = p->semiAuto ? 2 : 0;
        return false;
    }
    if (p->machineType != 1 && p->machineType != 2)
        return false;

    const bool twoColour = p->machineType == 1;
    bool selectorSet = false;
    switch (p->machineSubMode) {
    case 0:
        p->detectGroupEnabled[0] = P;
        p->detectGroupEnabled[1] = 1;
        p->detectGroupEnabled[2] = 0;
        p->detectGroupEnabled[3] = 0;
        *sideSelector = 1;
        selectorSet = true;
        if (twoColour)
            p->modeCode[1] = 2;
        else
            p->modeCode[0] = 0;
        break;
    case 1:
        p->detectGroupEnabled[0] = 0;
        p->detectGroupEnabled[1] = 0;
        p->detectGroupEnabled[2] = P;
        p->detectGroupEnabled[3] = 1;
        *sideSelector = 0;
        selectorSet = true;
        if (twoColour)
            p->modeCode[1] = 3;
        else
            p->modeCode[0] = 3;
        break;
    default:
        p->detectGroupEnabled[0] = P;
        p->detectGroupEnabled[1] = 1;
        p->detectGroupEnabled[2] = P;
        p->detectGroupEnabled[3] = 1;
        if (twoColour)
            p->modeCode[1] = 255;
        else
            p->modeCode[0] = 255;
        break;
    }
    if (twoColour)
        p->modeCode[0] = 0;
    else
        p->modeCode[1] = p->semiAuto ? 2 : p->modeCode[0];
    return selectorSet;
}

void applyLoadCorrections(SysParams *p)
{
    // 1. Only outputs 0..4 are stored; the rest follow output 4.
    for (int i = 5; i < 10; ++i)
        p->outputInitialState[i] = p->outputInitialState[4];

    // 2. Camera image values.
    for (int c = 0; c < 8; ++c) {
        keepOr(p->exposureTime[c], 0, 10000, 30);
        keepOr(p->gain[c], 0, 10000, 32);
        keepOr(p->sharpness[c], 0, 10000, 0);
        keepOr(p->contrast[c], 0, 10000, 50);
        keepOr(p->gamma[c], 0, 10000, 70);
        keepOr(p->temperatureRange[c], 0, 2, 1);
    }

    // 3. Single fields.
    keepOr(p->ioStageCount, 2, 8, 2);
    if (p->machineType < 0 || p->machineType > 2) // signed test
        p->machineType = 0;
    p->machineTypeSelected = p->machineType;
    keepOr(p->preCutClamp, 0, 10000, 0);
    keepOr(p->cavityRecheckCount, 0, 10000, 0);
    keepOr(p->filterSize, 1, 100, 3);
    keepOr(p->alarmArea, 1, 100000, 100);
    keepOr(p->maxTemplateCount, 1, 100, 10);
    keepOr(p->ngImageKeepCount, 0, 10000, 0);
    keepOr(p->okImageKeepCount, 0, 10000, 0);
    keepOr(p->ejectorPulse, 0, 10000, 0);
    keepOr(p->clampPulse, 0, 10000, 0);
    if (p->motionCorrection != -1 && p->motionCorrection != 0)
        p->motionCorrection = -1;
    keepOr(p->maxAngle, 0, 180, 0);
    keepOr(p->autoLogoutSeconds, 0, 10000, 0);
    keepOr(p->diffMultiple, 0, 4, 0);
    keepOr(p->maxOffset, 1, 8000, 8000);
    if (p->screenOffSeconds != 0 && !inRange(p->screenOffSeconds, 30, 9999))
        p->screenOffSeconds = 600;
    keepOr(p->acquisitionSpeed, 0, 100, 12);
    keepOr(p->inputTimeout, 0, 100000000, 60);
    keepOr(g_languageIndex, 0, 3, 0);
    keepOr(p->ioComPort, 0, 100, 0);
    keepOr(p->minSpotSize, 1, 100, 3);
    keepOr(p->spare, 0, 100000000, 0);

    // Values without a correction of their own are held to what the page
    // that edits them allows, so a doctored file cannot bring in a value no
    // screen could set.
    struct EditRange {
        int32_t *field;
        int32_t min, max;
    };
    const EditRange editRanges[] = {
        {&p->triggerDelay[0], 0, 10000}, {&p->triggerDelay[1], 0, 10000},
        {&p->firstDelay, 0, 10000},      {&p->secondDelay, 0, 10000},
        {&p->recheckCount, 0, 100},      {&p->debounceTime, 0, 100},
        {&p->alarmDuration, 0, 100},     {&p->temperatureRecordMinutes, 0, 100},
        {&p->targetDistance[0], 0, 300}, {&p->targetDistance[1], 0, 300},
        {&p->targetDistance[2], 0, 300}, {&p->targetDistance[3], 0, 300},
        {&p->targetDistance[4], 0, 300}, {&p->targetDistance[5], 0, 300},
        {&p->targetDistance[6], 0, 300}, {&p->targetDistance[7], 0, 300},
    };
    for (const EditRange &r : editRanges)
        *r.field = *r.field < r.min ? r.min : *r.field > r.max ? r.max : *r.field;

    // 4. At least one check kind is offered.
    if (!p->defectDetectEnabled && !p->spotDetectEnabled && !p->blackAreaEnabled
        && !p->whiteAreaEnabled && !p->similarityEnabled && !p->whiteCountEnabled)
        p->defectDetectEnabled = 1;

    // Derivations by machine type.
    g_startSideSelector = 0;
    if (p->machineType == 0) {
        g_detectGroupCount = 2;
    } else {
        g_detectGroupCount = 4;
        if (p->machineSubMode < 0 || p->machineSubMode > 3)
            p->machineSubMode = 0;
    }
    deriveDetectGroups(p, &g_startSideSelector);
}

/*
 * Fills a parameter record with defaults and, for the load, corrects it and works out the words
 * that follow from the machine type. The order matters: range limits come first, because the
 * derivation branches on the limited machine type and sub-mode. The derivation writes into the
 * record it is given, while the group count and start side go to globals.
 */
#include "app/params/sysparams.h"

#include "app/params/paramfields.h"


SysParams *g_liveParams = nullptr;
SysParams *g_workingParams = nullptr;
int g_languageIndex = 0;
int g_detectGroupCount = 2;
int g_startSideSelector = 0;

void initSysParamDefaults(SysParams *p)
{
    ParamFields::setDefaults(p);
    // The standard machine's group in use until the load derives them.
    p->detectGroupEnabled[1] = 1;
}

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
    // Both group pairs run, and the selector keeps the caller's value.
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
    // Has to follow the switch, since a turntable copies the modeCode[0] just set there. In
    // sub-mode 1 it ends with 3 and 3, or 3 and 2 when semiAuto is on.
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

    // 2, 3. Each field held to its range (PARAM.db's rows can hold
    // anything); the chosen machine type is the one in force.
    ParamFields::applyRanges(p);
    // Copied after the range step so that both words hold the corrected type.
    p->machineTypeSelected = p->machineType;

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
        // Sub-mode 3 is kept and derives like 2; -1 or 4 becomes 0.
        if (p->machineSubMode < 0 || p->machineSubMode > 3)
            p->machineSubMode = 0;
    }
    // The standard machine and sub-modes 2 and 3 leave the selector unwritten, so the 0 set above
    // stands.
    deriveDetectGroups(p, &g_startSideSelector);
}

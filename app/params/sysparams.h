#pragma once
// The one system-parameter record. It is a plain block of 366 signed 32-bit
// words (the password text takes words 219..243), so a whole-record copy or
// comparison (memcpy / memcmp) is valid. The word positions are fixed: pages
// and the change log address fields by name, but files and peers of older
// versions saw the record as words, so unnamed words are kept as padding.

#include <cstddef>
#include <cstdint>

struct SysParams {
    int32_t exposureTime[8];          // 0..7    thermal: emissivity
    int32_t gain[8];                  // 8..15   thermal: reflected temperature
    int32_t sharpness[8];             // 16..23  thermal: atmospheric temperature
    int32_t contrast[8];              // 24..31  thermal: range index
    int32_t gamma[8];                 // 32..39  thermal: Fotric target distance
    int32_t mirrorHorizontal[8];      // 40..47
    int32_t mirrorVertical[8];        // 48..55
    int32_t targetDistance[8];        // 56..63
    int32_t temperatureRange[8];      // 64..71
    int32_t triggerDelay[8];          // 72..79  0.1 s; 0 product, 1 cavity
    int32_t unusedWord80;             // 80
    int32_t modeCode[2];              // 81..82  trigger input of group 0 / 1; 255 = either of two
    int32_t unusedWords83[16];        // 83..98
    int32_t inputInvert[9];           // 99..107 never stored
    int32_t outputInitialState[10];   // 108..117 idle level per output
    int32_t semiAuto;                 // 118
    int32_t detectGroupEnabled[8];    // 119..126 derived
    int32_t syncCavityWithProduct;    // 127
    int32_t stopClampOnStop;          // 128
    int32_t motionCorrection;         // 129 0 on, -1 off
    int32_t cutEjectorWhenClamping;   // 130
    int32_t passwordEnabled;          // 131
    int32_t templateAutoUpdate;       // 132
    int32_t productDetectEnabled;     // 133
    int32_t cameraSerialCount;        // 134 from SN.db, not stored
    int32_t maxTemplateCount;         // 135
    int32_t ngImageKeepCount;         // 136
    int32_t okImageKeepCount;         // 137
    int32_t screenOffSeconds;         // 138
    int32_t acquisitionSpeed;         // 139
    int32_t diffMultiple;             // 140
    int32_t autoLogoutSeconds;        // 141
    int32_t unusedWord142;            // 142
    int32_t cavityRecheckCount;       // 143
    int32_t ejectorPulse;             // 144
    int32_t clampPulse;               // 145
    int32_t inputTimeout;             // 146 seconds
    int32_t debounceTime;             // 147
    int32_t alarmDuration;            // 148
    int32_t recheckCount;             // 149
    int32_t filterSize;               // 150
    int32_t alarmArea;                // 151
    int32_t noEjectorControlInProduct;// 152
    int32_t ejectorPulseOnProductNg;  // 153
    int32_t spareInputFunction;       // 154
    int32_t cutClampAfterCavityOk;    // 155
    int32_t cutEjectorAfterProductOk; // 156
    int32_t okNgOutputPulses;         // 157
    int32_t cutEjectorOnProductAlarm; // 158
    int32_t cutClampOnCavityAlarm;    // 159
    int32_t separateDetectSignals;    // 160
    int32_t temperatureAlarmNoStop;   // 161
    int32_t imageZoom;                // 162
    int32_t passwordForSkipShot;      // 163
    int32_t passwordForAddTemplate;   // 164
    int32_t passwordForStopDetect;    // 165
    int32_t safetyDoorClearsAlarm;    // 166
    int32_t defectDetectEnabled;      // 167
    int32_t spotDetectEnabled;        // 168
    int32_t ignoreAreaEnabled;        // 169
    int32_t manualLocateAreaEnabled;  // 170
    int32_t showAlgorithmDetails;     // 171
    int32_t safetyDoorTriggersDetect; // 172
    int32_t reserved1;                // 173
    int32_t statisticsEnabled;        // 174
    int32_t spareOutputFunction;      // 175
    int32_t maxOffset;                // 176
    int32_t templateIsNgImage;        // 177
    int32_t liveShowRoi;              // 178
    int32_t logEnabled;               // 179
    int32_t reserved2;                // 180
    int32_t matchTemplateBrightness;  // 181
    int32_t angleCorrection;          // 182
    int32_t ioComPort;                // 183
    int32_t colorCamera[8];           // 184..191
    int32_t grayChannel;              // 192
    int32_t disableLensOptimization;  // 193
    int32_t cameraEnabled[8];         // 194..201
    int32_t minSpotSize;              // 202
    int32_t showManualSnapshot;       // 203
    int32_t temperatureChartEnabled;  // 204
    int32_t showFactoryParams;        // 205
    int32_t machineType;              // 206 in force: 0 standard, 1 two-colour, 2 turntable
    int32_t machineTypeSelected;      // 207 chosen, stored; in force at the next start
    int32_t machineSubMode;           // 208
    int32_t preCutClamp;              // 209
    int32_t autoExposure;             // 210
    int32_t autoShading;              // 211
    int32_t blackAreaEnabled;         // 212
    int32_t whiteAreaEnabled;         // 213
    int32_t whiteCountEnabled;        // 214
    int32_t temperatureAlarmEnabled;  // 215
    int32_t similarityEnabled;        // 216
    int32_t maxAngle;                 // 217
    int32_t spare;                    // 218 every free stored position reads into it
    char password[100];               // 219..243 stored form, NUL-terminated Latin-1
    int32_t reserved3;                // 244
    int32_t ioStageCount;             // 245
    int32_t ioColumnStage[10];        // 246..255
    int32_t ioStageTrigger[10];       // 256..265
    int32_t ioStageCutMode[10];       // 266..275
    int32_t unusedWords276[11];       // 276..286
    int32_t inputFunction[10];        // 287..296
    int32_t outputFunction[10];       // 297..306
    int32_t unusedWords307[15];       // 307..321
    int32_t continuousTimedDetect;    // 322
    int32_t useExternalTrigger;       // 323
    int32_t temperatureRecordMinutes; // 324 minutes
    int32_t reservedBlock1[8];        // 325..332
    int32_t reservedBlock2[8];        // 333..340
    int32_t unusedWords341[16];       // 341..356
    int32_t paramGroupIndex;          // 357 kept in sysadd.txt
    int32_t firstDelay;               // 358
    int32_t secondDelay;              // 359
    int32_t reservedBlock3[6];        // 360..365
};

static_assert(sizeof(SysParams) == 366 * 4, "SysParams is 366 words");
static_assert(offsetof(SysParams, modeCode) == 81 * 4, "word layout");
static_assert(offsetof(SysParams, inputInvert) == 99 * 4, "word layout");
static_assert(offsetof(SysParams, cavityRecheckCount) == 143 * 4, "word layout");
static_assert(offsetof(SysParams, machineType) == 206 * 4, "word layout");
static_assert(offsetof(SysParams, password) == 219 * 4, "word layout");
static_assert(offsetof(SysParams, ioStageCount) == 245 * 4, "word layout");
static_assert(offsetof(SysParams, inputFunction) == 287 * 4, "word layout");
static_assert(offsetof(SysParams, continuousTimedDetect) == 322 * 4, "word layout");
static_assert(offsetof(SysParams, paramGroupIndex) == 357 * 4, "word layout");

// Zero bytes, then the defaults of the record.
void initSysParamDefaults(SysParams *p);

// The load's corrections and machine-type derivations, in their order. Sets
// g_languageIndex (range-checked in place), g_detectGroupCount and
// g_startSideSelector.
void applyLoadCorrections(SysParams *p);

// Groups in use, trigger inputs and station selector by machine type and
// sub-mode; shared by the load and the settings apply step. Writes the
// selector only where the machine type and sub-mode decide one; returns
// whether it did.
bool deriveDetectGroups(SysParams *p, int *sideSelector);

extern SysParams *g_liveParams;
extern SysParams *g_workingParams;
extern int g_languageIndex;
extern int g_detectGroupCount;
extern int g_startSideSelector;

/*
 * Keeps one static table that ties the fields of SysParams to their word in the record, their
 * positions in the PARAM.db rows, and their defaults, ranges, labels, log form and pages. From
 * that table it builds, once, a layout per row for loading and one for saving. The other functions
 * walk the table or a layout and reach the record through Field::at, so a change to a table row
 * reaches storage, limits and log together. Table order matters too: changeLog writes its entries
 * in that order, and lookups return the first match. Layouts point into the table, which therefore
 * must not change once built.
 */
#include "app/params/paramfields.h"

#include "app/messagetable.h"

#include <QCoreApplication>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace ParamFields {

namespace {

// Builds one row; the table below reads as one line per field.
struct Row {
    // The row under construction. The chained setters change it in place and return the row
    // itself, and table() then copies out just this member.
    Field f;

    // Starts with no stored place, both directions, default 0, no caption and no pages. A field
    // given nothing more, such as modeCode, takes part in no row.
    Row(const char *name, int word, int count, Kind kind)
        : f{name, word, count, kind, {}, Direction::Both, 0, {}, 0, {}, 0u}
    {
    }
    // Adds one place in a database row. Positions count from 1, while first counts elements of the
    // field from 0. A count of 0 means the rest of the field from first on. For example
    // exposureTime.at("system5", 1, 4, 2) puts elements 4 and 5 at positions 1 and 2 of system5.
    Row &at(const char *row, int position, int first = 0, int count = 0)
    {
        // The first slot without a row name is the free one, so places stay in the order of the
        // at() calls. Readers rely on this: layouts() stops at the first empty slot and
        // textFieldOf() looks at slot 0 alone.
        for (Stored &s : f.stored) {
            if (!s.row) {
                s = Stored{row, position, first, count > 0 ? count : f.count - first};
                break;
            }
        }
        return *this;
    }
    // Needed where two fields share one position: machineType is read from numFailDetect position
    // 1 and machineTypeSelected is written to it.
    Row &only(Direction d) { f.direction = d; return *this; }
    // setDefaults() zeroes the record first, so a default needs stating here only when it is not
    // 0.
    Row &byDefault(int32_t v) { f.defaultValue = v; return *this; }
    // The fallback is what the Replace rules put in place of a value out of range; Clamp ignores
    // it. With elements above 0 only that many leading elements are held to the range, with 0 the
    // whole field is.
    Row &range(Rule rule, int32_t lo, int32_t hi, int32_t fallback = 0, int elements = 0)
    {
        f.range.rule = rule;
        f.range.lo = lo;
        f.range.hi = hi;
        f.range.fallback = fallback;
        f.range.elements = elements;
        return *this;
    }
    // The pages offer less than the load keeps.
    Row &offers(int32_t lo, int32_t hi)
    {
        // The flag is needed because an offered range may itself begin at 0, so the bounds alone
        // could not tell "not set" from "set". Only offer() reads these three; holdToRange() keeps
        // to lo and hi. For filterSize a stored 50 survives the load although the pages offer 1 to
        // 10.
        f.range.offeredLess = true;
        f.range.offeredLo = lo;
        f.range.offeredHi = hi;
        return *this;
    }
    // Pulls a value to the nearer bound, so no fallback is needed. triggerDelay passes 2 for
    // elements: only its first two delays are limited.
    Row &clamp(int32_t lo, int32_t hi, int elements = 0) { return range(Rule::Clamp, lo, hi, 0, elements); }
    Row &caption(int message) { f.caption = message; return *this; }
    Row &log(Log l) { f.log = l; return *this; }
    Row &on(unsigned pages) { f.pages = pages; return *this; }
};

// A label of 0 makes Field::label() fall back to the field's caption, so rows with a caption need
// no label here.
Log value(int label = 0)
{
    Log l;
    l.form = LogForm::Value;
    l.label = label;
    return l;
}

// Logs the new state in words rather than the two numbers; the label falls back to the caption as
// in value().
Log toggle(int label = 0)
{
    Log l;
    l.form = LogForm::Switch;
    l.label = label;
    return l;
}

// For labels that have no number in the message table. The text stays untranslated here and is
// looked up in label(), so a language change takes effect without rebuilding the table.
Log translated(LogForm form, const char *text)
{
    Log l;
    l.form = form;
    l.trLabel = text;
    return l;
}

// Like value(), but with a message of the field's own. That message receives the label, the old
// value and the new value, in this order.
Log own(int message, int label)
{
    Log l;
    l.form = LogForm::Own;
    l.message = message;
    l.label = label;
    return l;
}

// The camera number takes the place of the label in these entries, so none is set. Fields of this
// form need an element for each of the 8 cameras.
Log perCamera(int message)
{
    Log l;
    l.form = LogForm::PerCamera;
    l.message = message;
    l.logged = 8;
    return l;
}

// Keeps only the pointer to the labels, so the array must outlive the table and hold at least as
// many entries as logged. Elements from logged on are left out of the change log.
Log perSlot(Log l, const int *labels, int logged)
{
    l.slotLabels = labels;
    l.logged = logged;
    return l;
}

// Replaces the usual active and inactive texts. changeLog() treats 0 as "use the usual text".
Log states(Log l, int on, int off)
{
    l.onMessage = on;
    l.offMessage = off;
    return l;
}

// Restricts the entry to the log of one set of pages; changeLog() compares it with its paged
// argument.
Log in(Log l, LogIn form)
{
    l.in = form;
    return l;
}

// Records the fact of a change without either value, as the password needs.
Log changed(int message)
{
    Log l;
    l.form = LogForm::Changed;
    l.message = message;
    return l;
}

// Indexed by element of triggerDelay; the length must match the 2 given to perSlot() in its row.
const int kDelayLabels[] = {MSG_PRODUCT, MSG_MOLD};
// Indexed by element of outputInitialState. Only four of its elements are logged, although five
// are stored.
const int kInitialStateLabels[] = {MSG_OUTPUT1_INITIAL_STATE, MSG_OUTPUT2_INITIAL_STATE, MSG_ALARM_INITIAL_STATE,
                                   MSG_OUTPUT4_INITIAL_STATE};

// These macros take name, word and length from the member itself, so a row follows when the member
// moves or changes size in SysParams. N counts 32-bit words, not elements: a char array counts a
// quarter of its bytes.
#define W(member) PARAM_WORD(member)
#define N(member) int(sizeof(SysParams::member) / sizeof(int32_t))
#define F(member, kind) Row(#member, W(member), N(member), Kind::kind)

// Logged fields first, in the order of the change log; then the rest.
const QVector<Field> &table()
{
    // Built on the first call and constant afterwards, which keeps the Field pointers handed out
    // by find(), begin() and the layouts valid. The per-camera rows must stay next to each other,
    // since changeLog() merges one unbroken run of them.
    static const QVector<Field> rows = [] {
        // Page bits for fields shown both in a dialog and on the matching paged screen. A row
        // without on(), such as autoExposure, belongs to no page but may still be stored and
        // logged.
        const unsigned both = DialogSystem | PagedCommon;
        const unsigned cameraBoth = DialogCamera | PagedCamera;
        const unsigned ioBoth = DialogIo | PagedIo;
        const unsigned advancedBoth = DialogAdvanced | PagedAdvanced;
        const Row r[] = {
            F(triggerDelay, Number).at("trigInDelay", 1).clamp(0, 10000, 2)
                .log(perSlot(own(MSG_REC_DETECTION_DELAY_CHANGED, 0), kDelayLabels, 2)).on(both),
            F(cavityRecheckCount, Number).at("system1", 7).range(Rule::Replace, 0, 10000).offers(0, 10)
                .caption(MSG_MOLD_RECHECK).log(own(MSG_REC_REDETECT_TIMES_CHANGED, MSG_MOLD)).on(both),
            F(filterSize, Number).at("system4", 2).range(Rule::Replace, 1, 100, 3).offers(1, 10)
                .caption(MSG_FILTER_SIZE).log(value()).on(both),
            F(alarmArea, Number).at("system4", 3).range(Rule::Replace, 1, 100000, 100).offers(1, 1000)
                .caption(MSG_ALARM_AREA).log(value()).on(both),
            F(semiAuto, Switch).at("system1", 1).caption(MSG_SEMIAUTO).log(toggle()).on(both),
            F(productDetectEnabled, Switch).at("system1", 2)
                .caption(MSG_ENABLE_PRODUCT_DETECTION).log(toggle()).on(both),
            F(motionCorrection, ZeroOnSwitch).at("system1", 4).range(Rule::ReplaceSigned, -1, 0, -1)
                .caption(MSG_MOTION_CORRECTION).log(toggle()).on(both),
            F(syncCavityWithProduct, Switch).at("system1", 3)
                .caption(MSG_MOLD_PARAMS_FOLLOW_PRODUCT).log(toggle()).on(both),
            F(templateAutoUpdate, Switch).at("system4", 1)
                .caption(MSG_TEMPLATE_AUTO_UPDATE).log(toggle()).on(both),

            // Camera by camera in the log.
            F(exposureTime, Number).at("exposeTime", 1, 0, 4).at("system5", 1, 4, 2).at("system6", 1, 6, 2)
                .range(Rule::Replace, 0, 10000, 30).offers(1, 100).caption(MSG_EXPOSURE_TIME)
                .log(perCamera(MSG_REC_EXPOSURE_CHANGED)).on(cameraBoth),
            F(gain, Number).at("adjustPlus", 1, 0, 4).at("system5", 3, 4, 2).at("system6", 3, 6, 2)
                .range(Rule::Replace, 0, 10000, 32).offers(0, 64).caption(MSG_GAIN)
                .log(perCamera(MSG_REC_GAIN_CHANGED)).on(cameraBoth),
            F(sharpness, Number).at("sharp", 1, 0, 4).at("system5", 5, 4, 2).at("system6", 5, 6, 2)
                .range(Rule::Replace, 0, 10000, 0).offers(0, 100).caption(MSG_CLARITY)
                .log(perCamera(MSG_REC_CLARITY_CHANGED)).on(cameraBoth),
            F(contrast, Number).at("contrast", 1, 0, 4).at("system5", 7, 4, 2).at("system6", 7, 6, 2)
                .range(Rule::Replace, 0, 10000, 50).offers(0, 200).caption(MSG_TRUTH)
                .log(perCamera(MSG_REC_TRUTH_CHANGED)).on(cameraBoth),
            F(gamma, Number).at("numAllDetect", 1).range(Rule::Replace, 0, 10000, 70).offers(0, 250)
                .caption(MSG_GAMMA)
                .log(perCamera(MSG_REC_GAMMA_CHANGED)).on(cameraBoth),
            F(targetDistance, Number).at("system9", 11).clamp(0, 300).caption(MSG_DISTANCE)
                .log(perCamera(MSG_REC_CAMERA_DISTANCE_CHANGED)).on(PagedCamera),
            F(temperatureRange, Number).at("system10", 17, 0, 4).at("system11", 17, 4, 4)
                .range(Rule::Replace, 0, 2, 1).caption(MSG_TEMPERATURE_RANGE)
                .log(perCamera(MSG_REC_CAMERA_REFLECTED_TEMPERATURE_CHANGED)).on(PagedCamera),

            F(acquisitionSpeed, Number).at("system2", 17).range(Rule::Replace, 0, 100, 12).offers(0, 32)
                .caption(MSG_CAPTURE_SPEED).log(value()).on(cameraBoth),
            F(colorCamera, Switch).at("system12", 13).caption(MSG_COLOR_CAMERA)
                .log(in(toggle(), LogIn::PagedOnly)).on(cameraBoth),
            F(grayChannel, Switch).at("system7", 3).caption(MSG_GRAY_CHANNEL).log(toggle()).on(cameraBoth),
            F(autoExposure, Switch).at("numFailDetect", 3).log(toggle(MSG_AUTO_EXPOSURE)),
            F(matchTemplateBrightness, Switch).at("system8", 20)
                .caption(MSG_MATCH_TEMPLATE_BRIGHTNESS).log(toggle()).on(cameraBoth),
            F(autoShading, Switch).at("numFailDetect", 4).caption(MSG_AUTO_SHADING).log(toggle()).on(cameraBoth),
            F(disableLensOptimization, Switch).at("system7", 8)
                .caption(MSG_NO_LENS_OPTIMIZATION).log(toggle()).on(cameraBoth),
            F(useExternalTrigger, Switch).at("system5", 12)
                .caption(MSG_USE_EXTERNAL_TRIGGER).log(toggle()).on(cameraBoth),
            F(defectDetectEnabled, Switch).at("system3", 4)
                .caption(MSG_ENABLE_DEFECT_ALGORITHM).log(toggle()).on(cameraBoth),
            F(spotDetectEnabled, Switch).at("system3", 5)
                .caption(MSG_ENABLE_SPOT_ALGORITHM).log(toggle()).on(cameraBoth),
            F(ignoreAreaEnabled, Switch).at("system3", 6)
                .caption(MSG_ENABLE_IGNORE_AREA_ALGORITHM).log(toggle()).on(cameraBoth),
            F(manualLocateAreaEnabled, Switch).at("system3", 7)
                .caption(MSG_ENABLE_MANUAL_LOCATE_AREA).log(toggle()).on(cameraBoth),
            F(angleCorrection, Switch).at("system12", 1)
                .log(translated(LogForm::Switch, QT_TRANSLATE_NOOP("SystemParamDialog", "角度矫正"))).on(cameraBoth),
            F(showAlgorithmDetails, Switch).at("system3", 8)
                .caption(MSG_SHOW_ALGORITHM_PARAMS).log(toggle()).on(cameraBoth),
            F(blackAreaEnabled, Switch).at("numFailDetect", 6)
                .caption(MSG_ENABLE_BLACK_AREA).log(toggle()).on(cameraBoth),
            F(whiteAreaEnabled, Switch).at("numFailDetect", 7)
                .caption(MSG_ENABLE_WHITE_AREA).log(toggle()).on(cameraBoth),
            F(whiteCountEnabled, Switch).at("system7", 20)
                .caption(MSG_ENABLE_WHITE_COUNT).log(toggle()).on(cameraBoth),
            F(similarityEnabled, Switch).at("numFailDetect", 8)
                .caption(MSG_ENABLE_SIMILARITY).log(toggle()).on(cameraBoth),
            F(temperatureAlarmEnabled, Switch).at("system9", 10)
                .caption(MSG_TEMPERATURE_ALARM).log(toggle()).on(cameraBoth),

            F(ioComPort, List).at("system7", 1).range(Rule::Replace, 0, 100)
                .log(value(MSG_IO_PORT)).on(ioBoth),
            F(inputTimeout, Number).at("system2", 18).range(Rule::Replace, 0, 100000000, 60).offers(0, 10000)
                .caption(MSG_INPUT_TIMEOUT).log(value()).on(ioBoth),
            F(preCutClamp, Number).at("system1", 6).range(Rule::Replace, 0, 10000).offers(0, 99)
                .caption(MSG_PRE_CUT_CLAMP).log(value()).on(ioBoth),
            F(ejectorPulse, Number).at("system2", 5).range(Rule::Replace, 0, 10000).offers(0, 1000)
                .caption(MSG_EJECTOR_PULSE).log(value()).on(ioBoth),
            F(clampPulse, Number).at("system2", 6).range(Rule::Replace, 0, 10000).offers(0, 1000)
                .caption(MSG_CLAMP_PULSE).log(value()).on(ioBoth),
            F(spareInputFunction, List).at("system3", 1).log(value(MSG_INPUT4_USED_FOR)).on(ioBoth),
            F(spareOutputFunction, List).at("system2", 14).log(value(MSG_OUTPUT4_USED_FOR)).on(ioBoth),
            // Outputs 0..4 are stored; the load sets 5..9 from 4.
            F(outputInitialState, List).at("system7", 5, 0, 3).at("system7", 9, 3, 1).at("system7", 15, 4, 1)
                .byDefault(1).log(perSlot(value(), kInitialStateLabels, 4)).on(ioBoth),
            F(machineSubMode, List).at("numFailDetect", 2)
                .log(translated(LogForm::Value, QT_TRANSLATE_NOOP("SystemParamDialog", "工作模式"))).on(ioBoth),
            F(cutEjectorWhenClamping, Switch).at("system2", 1)
                .caption(MSG_CUT_EJECTOR_WHEN_CLAMPING).log(toggle()).on(ioBoth),
            F(stopClampOnStop, Switch).at("system1", 5).caption(MSG_NO_CLAMP_WHEN_DETECTION_STOPPED)
                .log(states(toggle(), MSG_PROHIBIT_CLAMP, MSG_ALLOW_CLAMP)).on(ioBoth),
            F(noEjectorControlInProduct, Switch).at("system2", 9)
                .caption(MSG_NO_EJECTOR_CONTROL_PRODUCT).log(toggle()).on(ioBoth),
            F(ejectorPulseOnProductNg, Switch).at("system2", 7)
                .caption(MSG_NG_PRODUCT_EJECTOR_PULSE_NO_ALARM).log(toggle()).on(ioBoth),
            F(cutClampAfterCavityOk, Switch).at("system2", 8)
                .caption(MSG_TIMED_CLAMP_CUT_AFTER_MOLD_OK).log(toggle()).on(ioBoth),
            F(safetyDoorClearsAlarm, Switch).at("system3", 2)
                .caption(MSG_OPEN_DOOR_TO_CLEAR_ALARM).log(toggle()).on(ioBoth),
            F(safetyDoorTriggersDetect, Switch).at("system3", 11)
                .caption(MSG_SAFETY_DOOR_TRIGGER).log(toggle()).on(ioBoth),
            F(okNgOutputPulses, Switch).at("system5", 9).caption(MSG_OK_NG_OUTPUT_PULSES).log(toggle()).on(ioBoth),

            F(maxTemplateCount, Number).at("system2", 2).range(Rule::Replace, 1, 100, 10)
                .caption(MSG_TEMPLATE_COUNT).log(value()).on(advancedBoth),
            F(ngImageKeepCount, Number).at("system2", 4).range(Rule::Replace, 0, 10000).offers(0, 500)
                .caption(MSG_NG_IMAGE_RECORD).log(value()).on(advancedBoth),
            F(okImageKeepCount, Number).at("system1", 8).range(Rule::Replace, 0, 10000).offers(0, 500)
                .caption(MSG_OK_IMAGE_RECORD).log(value()).on(advancedBoth),
            F(diffMultiple, Number).at("system3", 3).range(Rule::Replace, 0, 4)
                .caption(MSG_DIFFERENCE_AMPLIFY).log(value()).on(advancedBoth),
            F(autoLogoutSeconds, Number).at("system3", 9).range(Rule::Replace, 0, 10000)
                .caption(MSG_AUTO_LOGOUT).log(value()).on(advancedBoth),
            F(maxOffset, Number).at("system2", 15).range(Rule::Replace, 1, 8000, 8000)
                .caption(MSG_MAX_OFFSET).log(value()).on(advancedBoth),
            F(screenOffSeconds, Number).at("system2", 16).range(Rule::ReplaceUnlessZero, 30, 9999, 600)
                .caption(MSG_SCREEN_OFF).log(value()).on(advancedBoth),
            F(minSpotSize, Number).at("system2", 3).range(Rule::Replace, 1, 100, 3).offers(1, 20)
                .caption(MSG_MIN_SPOT).log(value()).on(advancedBoth),
            F(maxAngle, Number).at("system5", 10).range(Rule::Replace, 0, 180)
                .caption(MSG_ROTATION_CORRECTION).log(value()).on(advancedBoth),
            F(imageZoom, Switch).at("system7", 17)
                .log(in(translated(LogForm::Switch, QT_TRANSLATE_NOOP("SystemParamDialog", "图像放大缩小")),
                        LogIn::DialogOnly))
                .on(advancedBoth),
            F(passwordForSkipShot, Switch).at("system2", 10)
                .caption(MSG_SKIP_MOLD_PASSWORD_PROTECTION).log(toggle()).on(advancedBoth),
            F(passwordForAddTemplate, Switch).at("system2", 11)
                .caption(MSG_ADD_TEMPLATE_PASSWORD_PROTECTION).log(toggle()).on(advancedBoth),
            F(passwordEnabled, Switch).at("isPswUsed", 1).caption(MSG_ENABLE_PASSWORD).log(toggle()).on(both),
            // Only that it changed: neither form of the password goes into the record.
            F(password, Text).at("password", 1, 0, 1).log(changed(MSG_REC_PASSWORD_MODIFIED)),

            // Not in the change log.
            F(firstDelay, Number).at("system12", 2).clamp(0, 10000).on(DialogSystem),
            F(secondDelay, Number).at("system12", 3).clamp(0, 10000).on(DialogSystem),
            F(mirrorHorizontal, Switch).at("mirror", 1).on(DialogCamera),
            F(mirrorVertical, Switch).at("mirror", 9).on(DialogCamera),
            F(cameraEnabled, Switch).at("enable", 1).byDefault(1).on(DialogCamera),
            F(continuousTimedDetect, Switch).at("system9", 19).on(DialogCamera),
            F(recheckCount, Number).at("system7", 19).clamp(0, 100).on(DialogIo),
            F(debounceTime, Number).at("system6", 9).clamp(0, 100).caption(MSG_DEBOUNCE_TIME).on(ioBoth),
            F(alarmDuration, Number).at("system7", 16).clamp(0, 100).on(ioBoth),
            F(cutEjectorAfterProductOk, Switch).at("system8", 18)
                .caption(MSG_TIMED_EJECTOR_CUT_AFTER_PRODUCT_OK).on(ioBoth),
            F(cutEjectorOnProductAlarm, Switch).at("system5", 11)
                .caption(MSG_CUT_EJECTOR_ON_PRODUCT_ALARM).on(ioBoth),
            F(cutClampOnCavityAlarm, Switch).at("system5", 13).caption(MSG_CUT_CLAMP_ON_MOLD_ALARM).on(ioBoth),
            F(separateDetectSignals, Switch).at("system12", 10).on(DialogIo),
            F(temperatureAlarmNoStop, Switch).at("system12", 11).on(ioBoth),
            F(machineType, List).at("numFailDetect", 1).only(Direction::LoadOnly)
                .range(Rule::ReplaceSigned, 0, 2),
            F(machineTypeSelected, List).at("numFailDetect", 1).only(Direction::SaveOnly)
                .range(Rule::ReplaceSigned, 0, 2).on(ioBoth),
            F(passwordForStopDetect, Switch).at("system6", 12)
                .caption(MSG_STOP_DETECTION_PASSWORD_PROTECTION).on(advancedBoth),
            F(showFactoryParams, Switch).at("system7", 10).caption(MSG_SHOW_FACTORY_PARAMS).on(advancedBoth),
            F(showManualSnapshot, Switch).at("system7", 4).caption(MSG_SHOW_MANUAL_SNAPSHOT).on(advancedBoth),
            F(templateIsNgImage, Switch).at("system7", 11).caption(MSG_TEMPLATE_IS_NG_IMAGE).on(advancedBoth),
            F(liveShowRoi, Switch).at("system7", 13).caption(MSG_SHOW_ROI_LIVE).on(advancedBoth),
            F(statisticsEnabled, Switch).at("system6", 10).caption(MSG_USE_STATISTICS).on(advancedBoth),
            F(logEnabled, Switch).at("system8", 19).caption(MSG_USE_LOG).on(advancedBoth),
            F(temperatureChartEnabled, Switch).at("system9", 20)
                .caption(MSG_TEMPERATURE_WAVEFORM).on(advancedBoth),
            F(temperatureRecordMinutes, Number).at("system12", 12).byDefault(30).clamp(0, 100),
            F(ioStageCount, Number).at("system8", 1).byDefault(2).range(Rule::Replace, 2, 8, 2),
            F(ioStageTrigger, Number).at("system8", 2, 0, 8),
            F(ioStageCutMode, Number).at("system8", 10, 0, 8),
            F(ioColumnStage, Number).at("system9", 1, 0, 8),
            F(inputFunction, Number).at("system10", 1, 0, 8),
            F(outputFunction, Number).at("system10", 9, 0, 8),
            F(reservedBlock1, Number).at("system11", 1),
            F(reservedBlock2, Number).at("system11", 9),
            F(reservedBlock3, Number).at("system12", 4),
            F(reserved1, Number).at("system3", 10),
            F(reserved2, Number).at("system6", 11),
            F(reserved3, Number).at("system7", 12),
            // Every position of a row that no field claims reads into it.
            F(spare, Number).range(Rule::Replace, 0, 100000000),
            Row("g_languageIndex", -1, 1, Kind::List).at("system2", 13).range(Rule::Replace, 0, 3),

            // Set from other fields or from elsewhere, never stored.
            F(modeCode, Derived),
            F(inputInvert, Derived),
            F(detectGroupEnabled, Derived),
            F(cameraSerialCount, Derived),
            F(paramGroupIndex, Derived),

            F(unusedWord80, Padding),
            F(unusedWords83, Padding),
            F(unusedWord142, Padding),
            F(unusedWords276, Padding),
            F(unusedWords307, Padding),
            F(unusedWords341, Padding),
        };
        // Copies the plain Field out of each builder. The pointers inside refer to string literals
        // and static arrays, so they stay good after the local array is gone.
        QVector<Field> out;
        for (const Row &row : r)
            out << row.f;
        return out;
    }();
    return rows;
}

#undef F
#undef N
#undef W

// What the table cannot tell about a database row: how many positions it has at least, and what to
// insert when the row is missing.
struct RowInfo {
    const char *name;
    int width; // at least; the fields placed in it may widen it
    const char *insertedWhenMissing;
};

// A new database row needs an entry here and in both loadOrder() and saveOrder(). Each insert text
// holds as many numbers as the width beside it. In system7 the single 1 stands at position 7,
// which is outputInitialState[2]; the ones in enable switch the cameras on.
const RowInfo kRows[] = {
    {"trigInDelay", 8, nullptr},
    {"exposeTime", 4, nullptr},
    {"adjustPlus", 4, nullptr},
    {"numFailDetect", 8, nullptr},
    {"numAllDetect", 8, nullptr},
    {"isPswUsed", 1, nullptr},
    {"password", 1, nullptr},
    {"system1", 9, nullptr},
    {"system2", 18, nullptr},
    {"system3", 11, nullptr},
    {"system4", 3, nullptr},
    {"sharp", 4, nullptr},
    {"contrast", 4, nullptr},
    {"system5", 13, nullptr},
    {"system6", 12, nullptr},
    {"system7", 20, "0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"system8", 20, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"system9", 20, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"system10", 20, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"system11", 20, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"system12", 20, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"mirror", 16, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"enable", 8, "1 1 1 1 1 1 1 1"},
};

// Gives null for a name that is not in kRows; callers must test for it.
const RowInfo *rowInfo(const QString &row)
{
    for (const RowInfo &r : kRows)
        if (row == QLatin1String(r.name))
            return &r;
    return nullptr;
}

// Compares as unsigned, so a negative value turns into a very large one and fails the upper bound:
// -1 becomes 4294967295. This works only for bounds of 0 or more. With -1 and 0, as
// motionCorrection has, no value would pass, which is why that field uses ReplaceSigned.
bool inRange(int32_t v, int32_t lo, int32_t hi)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return u >= static_cast<uint32_t>(lo) && u <= static_cast<uint32_t>(hi);
}

// Changes the value in place and leaves it alone under Rule::None. For filterSize (1 to 100,
// fallback 3) a 0 becomes 3; for firstDelay, clamped to 0 to 10000, 12000 becomes 10000.
void holdToRange(int32_t &v, const Range &r)
{
    switch (r.rule) {
    case Rule::None:
        break;
    case Rule::Replace:
        if (!inRange(v, r.lo, r.hi))
            v = r.fallback;
        break;
    case Rule::ReplaceSigned:
        if (v < r.lo || v > r.hi)
            v = r.fallback;
        break;
    case Rule::ReplaceUnlessZero:
        // Zero passes although it lies below lo. For screenOffSeconds 0 stays 0, while 10 becomes
        // the fallback 600.
        if (v != 0 && !inRange(v, r.lo, r.hi))
            v = r.fallback;
        break;
    case Rule::Clamp:
        v = qBound(r.lo, v, r.hi);
        break;
    }
}

// The record's words of each row, position by position (null: spare).
struct RowLayout {
    // The two vectors run in parallel and must keep the same size; index 0 is position 1 of the
    // row.
    QVector<const Field *> field;
    QVector<int> element;
};

// Turns the table round, from "where is this field stored" to "what stands at this position".
// Loading and saving need separate layouts because machineType and machineTypeSelected claim the
// same position, each in one direction.
const QHash<QString, RowLayout> &layouts(Use use)
{
    static const auto build = [](Use u) {
        QHash<QString, RowLayout> out;
        for (const RowInfo &r : kRows) {
            RowLayout &l = out[QLatin1String(r.name)];
            // Positions start unclaimed; those no field takes below stay null and are later mapped
            // to spare.
            l.field.fill(nullptr, r.width);
            l.element.fill(0, r.width);
        }
        for (const Field &f : table()) {
            // Text fields are left out because their row holds characters rather than numbers;
            // textFieldOf() finds them instead.
            if ((u == Use::Load && f.direction == Direction::SaveOnly)
                || (u == Use::Save && f.direction == Direction::LoadOnly) || f.kind == Kind::Text)
                continue;
            for (const Stored &s : f.stored) {
                if (!s.row)
                    break;
                // The reference is used up before the next lookup in the hash, which may move
                // entries when it adds one.
                RowLayout &l = out[QLatin1String(s.row)];
                // A field placed past a row's end widens it.
                if (l.field.size() < s.position - 1 + s.count) {
                    // Both vectors grow together. The added positions are null until a field
                    // claims them, so a gap in front of the new field reads as spare.
                    l.field.resize(s.position - 1 + s.count);
                    l.element.resize(s.position - 1 + s.count);
                }
                for (int i = 0; i < s.count; ++i) {
                    // A later table row would take over a position that an earlier one claimed.
                    // Example: sharpness has position 5, first 4 and count 2 in system5, so
                    // indexes 4 and 5 get its elements 4 and 5.
                    l.field[s.position - 1 + i] = &f;
                    l.element[s.position - 1 + i] = s.first + i;
                }
            }
        }
        return out;
    };
    // Both layouts are made on the first call, whichever use was asked for, and are shared by all
    // later calls.
    static const QHash<QString, RowLayout> load = build(Use::Load);
    static const QHash<QString, RowLayout> save = build(Use::Save);
    return use == Use::Load ? load : save;
}

} // namespace

// A negative word marks the language index, which lives in a global outside the record; p and
// element are then ignored. Otherwise word counts 32-bit steps from the start of the record. The
// element is not checked, so callers must keep it below count.
int32_t *Field::at(SysParams *p, int element) const
{
    if (word < 0)
        return &g_languageIndex;
    return reinterpret_cast<int32_t *>(p) + word + element;
}

// For the language index two different records give the same address, so comparing them through
// this call shows no difference.
const int32_t *Field::at(const SysParams *p, int element) const
{
    if (word < 0)
        return &g_languageIndex;
    return reinterpret_cast<const int32_t *>(p) + word + element;
}

// A ZeroOnSwitch is on at 0 and off at any other value; motionCorrection stores -1 for off.
bool Field::isOn(int32_t value) const
{
    return kind == Kind::ZeroOnSwitch ? value == 0 : value != 0;
}

// The reverse of isOn(): isOn(switchWord(x)) gives x for both kinds. The -1 for off lies within
// the -1 to 0 range of motionCorrection, so applyRanges() keeps it.
int32_t Field::switchWord(bool on) const
{
    if (kind == Kind::ZeroOnSwitch)
        return on ? 0 : -1;
    return on ? 1 : 0;
}

// The first label present wins: translated text, then the label of the slot, then the log label,
// then the caption. The slot matters only to fields with slot labels and must lie within that
// array.
QString Field::label(int slot) const
{
    // The context must be the one given to QT_TRANSLATE_NOOP in the table, or the lookup finds no
    // translation.
    if (log.trLabel)
        return QCoreApplication::translate("SystemParamDialog", log.trLabel);
    if (log.slotLabels)
        return messageText(log.slotLabels[slot]);
    return messageText(log.label ? log.label : caption);
}

const Field *begin()
{
    return table().constData();
}

// One past the last field, so begin() and end() serve as a pointer range.
const Field *end()
{
    return table().constData() + table().size();
}

int count()
{
    return table().size();
}

// Takes the member name exactly as spelled in SysParams, or "g_languageIndex"; null when no row
// has that name.
const Field *find(const char *name)
{
    for (const Field &f : table())
        if (std::strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

// Maps a word of the record back to its field, derived and padding rows included. The language
// index has no word and is skipped. When element is given it receives the offset inside the field;
// it is left untouched when null is returned.
const Field *fieldOfWord(int word, int *element)
{
    for (const Field &f : table()) {
        if (f.word >= 0 && word >= f.word && word < f.word + f.count) {
            if (element)
                *element = word - f.word;
            return &f;
        }
    }
    return nullptr;
}

// The order in which rows are to be read. It names the same rows as saveOrder(), which differs in
// placing sharp and contrast directly after exposeTime.
const QStringList &loadOrder()
{
    static const QStringList order{
        "trigInDelay", "exposeTime", "adjustPlus", "numFailDetect", "numAllDetect",
        "isPswUsed", "password", "system1", "system2", "system3", "system4", "sharp",
        "contrast", "system5", "system6", "system7", "system8", "system9", "system10",
        "system11", "system12", "mirror", "enable"};
    return order;
}

const QStringList &saveOrder()
{
    static const QStringList order{
        "trigInDelay", "exposeTime", "sharp", "contrast", "adjustPlus", "numFailDetect",
        "numAllDetect", "isPswUsed", "password", "system1", "system2", "system3",
        "system4", "system5", "system6", "system7", "system8", "system9", "system10",
        "system11", "system12", "mirror", "enable"};
    return order;
}

// Number of positions after widening, not the minimum from kRows. An unknown name gives 0, since
// value() then returns an empty layout.
int rowWidth(const QString &row)
{
    return layouts(Use::Save).value(row).field.size();
}

// A null string means that there is nothing to insert, either because the row has no such text or
// because the name is unknown.
QString rowInsertedWhenMissing(const QString &row)
{
    const RowInfo *r = rowInfo(row);
    return r && r->insertedWhenMissing ? QString::fromLatin1(r->insertedWhenMissing) : QString();
}

// Non-null tells the caller that the row is text. rowWords() knows nothing of this and would
// return a pointer to spare for the password row, so test here first.
const Field *textFieldOf(const QString &row)
{
    for (const Field &f : table())
        if (f.kind == Kind::Text && row == QLatin1String(f.stored[0].row))
            return &f;
    return nullptr;
}

// Returns one pointer per position, in row order, or an empty list for an unknown row. Unclaimed
// positions all point at the same spare word, so several pointers may be equal and a later write
// replaces an earlier one.
QVector<int32_t *> rowWords(SysParams *p, const QString &row, Use use)
{
    QVector<int32_t *> words;
    const auto it = layouts(use).constFind(row);
    if (it == layouts(use).constEnd())
        return words;
    for (int i = 0; i < it->field.size(); ++i)
        words << (it->field[i] ? it->field[i]->at(p, it->element[i]) : &p->spare);
    return words;
}

// Clears the whole record first, padding included, so that fields without a default start at 0.
// The language index is skipped because it is not part of the record and would otherwise be
// changed for the whole program.
void setDefaults(SysParams *p)
{
    std::memset(p, 0, sizeof(SysParams));
    for (const Field &f : table())
        if (f.word >= 0 && f.defaultValue != 0)
            for (int i = 0; i < f.count; ++i)
                *f.at(p, i) = f.defaultValue;
}

// Holds the record to its ranges in place. Unlike setDefaults() it does not skip the language
// index, so the global is held to 0 to 3 as well, whichever record is passed.
void applyRanges(SysParams *p)
{
    for (const Field &f : table()) {
        if (f.range.rule == Rule::None)
            continue;
        const int n = f.range.elements > 0 ? f.range.elements : f.count;
        for (int i = 0; i < n; ++i)
            holdToRange(*f.at(p, i), f.range);
    }
}

// Returns what the load would keep for a single value, without touching a record. Elements beyond
// a limited count pass unchanged: for triggerDelay element 1 is clamped to 10000, element 2 is
// not.
int32_t loaded(const Field &f, int element, int32_t v)
{
    if (f.range.elements == 0 || element < f.range.elements)
        holdToRange(v, f.range);
    return v;
}

// Gives the limits for an input on a page. False means that the field has no range, and *out is
// then left as it was.
bool offer(const Field &f, Offer *out)
{
    const Range &r = f.range;
    if (r.rule == Rule::None)
        return false;
    *out = Offer{};
    out->lo = r.offeredLess ? r.offeredLo : r.lo;
    out->hi = r.offeredLess ? r.offeredHi : r.hi;
    // Zero must be allowed separately because it lies below lo: screenOffSeconds accepts 0 or 30
    // to 9999.
    out->zeroToo = r.rule == Rule::ReplaceUnlessZero;
    return true;
}

// Compares the old record o with the new record n and returns one text for the operator record.
// The heading is there even when nothing differs, so a non-empty result does not prove a change.
// The paged flag drops entries meant for the other set of pages.
QString changeLog(const SysParams &o, const SysParams &n, bool paged)
{
    QString text = messageText(MSG_REC_SYSTEM_PARAMS_MODIFIED);
    auto changedTo = [&text](const QString &label, int state) {
        text += messageText(MSG_REC_VALUE_CHANGED_TO).arg(label) + messageText(state);
    };
    auto switchEntry = [&](const Field &f, int32_t after) {
        // isOn() decides, not the raw word: motionCorrection going from -1 to 0 is logged as
        // active.
        const bool on = f.isOn(after);
        const int state = on ? (f.log.onMessage ? f.log.onMessage : MSG_ACTIVE)
                             : (f.log.offMessage ? f.log.offMessage : MSG_INACTIVE);
        changedTo(f.label(), state);
    };

    const QVector<Field> &all = table();
    for (int r = 0; r < all.size(); ++r) {
        const Field &f = all[r];
        if ((f.log.in == LogIn::DialogOnly && paged) || (f.log.in == LogIn::PagedOnly && !paged))
            continue;
        switch (f.log.form) {
        case LogForm::None:
            break;
        case LogForm::Value:
            for (int s = 0; s < f.log.logged; ++s) {
                // The message gets its three arguments in one arg() call, which fills them in a
                // single pass, so a percent sign in a label is not taken for a placeholder.
                const int32_t before = *f.at(&o, s), after = *f.at(&n, s);
                if (before != after)
                    text += messageText(MSG_REC_VALUE_CHANGED)
                                .arg(f.label(s), QString::number(before), QString::number(after));
            }
            break;
        case LogForm::Switch:
            // One entry for an array: the state of the first slot that changed.
            for (int s = 0; s < f.count; ++s) {
                // Any differing word counts as a change, even from one "on" value to another.
                if (*f.at(&o, s) != *f.at(&n, s)) {
                    switchEntry(f, *f.at(&n, s));
                    break;
                }
            }
            break;
        case LogForm::Own:
            for (int s = 0; s < f.log.logged; ++s) {
                const int32_t before = *f.at(&o, s), after = *f.at(&n, s);
                if (before != after)
                    text += messageText(f.log.message)
                                .arg(f.label(s), QString::number(before), QString::number(after));
            }
            break;
        case LogForm::PerCamera: {
            // The run of per-camera rows, camera by camera.
            int last = r;
            // Finds the end of the run so that the entries can be grouped by camera instead of by
            // field. The page filter above has looked only at the first row of the run.
            while (last + 1 < all.size() && all[last + 1].log.form == LogForm::PerCamera)
                ++last;
            for (int c = 0; c < 8; ++c) {
                // Cameras are numbered from 1 in the log, from 0 in the record.
                const QString camera = QString::number(c + 1);
                for (int k = r; k <= last; ++k) {
                    const int32_t before = *all[k].at(&o, c), after = *all[k].at(&n, c);
                    if (before != after)
                        text += messageText(all[k].log.message)
                                    .arg(camera, QString::number(before), QString::number(after));
                }
            }
            // The rows up to last are done; the loop's own step then moves on to the row after the
            // run. Without this each further row would start a shorter run and be logged again.
            r = last;
            break;
        }
        case LogForm::Changed:
            // The comparison is bounded by the array size, so it ends even when the stored text
            // fills the array without a terminator.
            if (std::strncmp(o.password, n.password, sizeof(o.password)) != 0)
                text += messageText(f.log.message);
            break;
        }
    }
    return text;
}

} // namespace ParamFields

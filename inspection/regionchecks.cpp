/*
 * Builds one table of region checks on first use and answers questions about a check or a region's
 * stored words from it. buildTable fills the rows, all() keeps them for the life of the program
 * and regionCheck picks one by type. unpack and pack move a value out of and into its bits,
 * because some checks keep two values in one word. Defaults are stored as rules and become numbers
 * only when RegionCheck::defaults is given the system parameters.
 */
#include "inspection/regionchecks.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"

#include <QCoreApplication>

namespace RegionChecks {

namespace {

constexpr Default keep() { return {Default::Keep, 0}; }
constexpr Default fixed(int v) { return {Default::Fixed, v}; }
// Carries no number: the filter size is read from SysParams when the defaults are asked for, so a
// later change of it takes effect without rebuilding the table.
constexpr Default filterSize() { return {Default::FilterSize, 0}; }
constexpr Default alarmArea() { return {Default::AlarmArea, 0}; }
// Two signed 16-bit values in one word, the first in the low half.
constexpr int halves(int low, int high) { return int((uint32_t(low) & 0xFFFFu) | (uint32_t(high) << 16)); }

Text message(int id) { return {id, nullptr}; }
// The source must be a string marked for the DrawROIWidget context, as Text::text() translates it
// there, and must outlive the table, which keeps just the pointer.
Text panelText(const char *source) { return {kNoMessage, source}; }

void sameDefaults(RegionCheck &c, Default a, Default lower, Default upper)
{
    c.newDefaults[WordParamA] = c.changedDefaults[WordParamA] = a;
    c.newDefaults[WordLower] = c.changedDefaults[WordLower] = lower;
    c.newDefaults[WordUpper] = c.changedDefaults[WordUpper] = upper;
}

// The defect comparison's panel and defaults; "no check" and damaged types
// read the same way there.
void defectWords(RegionCheck &c)
{
    // The macro only marks the string for extraction and leaves it untranslated, so whoever shows
    // toolName has to translate it in the CammerWidget context.
    c.toolName = QT_TRANSLATE_NOOP("CammerWidget", "缺陷检测");
    c.buttonName = MSG_DEFECT_DETECTION;
    c.page1[WordParamA] = {1, 10, MSG_FILTER_SIZE};
    c.page1[WordLower] = {0, 255, MSG_SENSITIVITY};
    c.page1[WordUpper] = {0, 1000, MSG_ALARM_AREA};
    sameDefaults(c, filterSize(), fixed(25), alarmArea());
}

// Rows are reached by index, so each row's type must equal its place. A row that gets no switch
// below keeps a null enabledBy and is therefore not offered.
CheckTable buildTable()
{
    CheckTable t{};
    for (int i = 0; i < int(t.size()); ++i) {
        t[size_t(i)].type = i;
        // The upper word is the shown limit unless a row below replaces it, as similarity and
        // temperature do.
        t[size_t(i)].upperShown = {WordUpper};
    }

    RegionCheck &defect = t[FUNC_DEFECT];
    defectWords(defect);
    defect.enabledBy = &SysParams::defectDetectEnabled;
    defect.commonSizes = true;
    defect.logName = defect.changedFromName = panelText(QT_TRANSLATE_NOOP("DrawROIWidget", "缺陷检测"));
    defect.settingsMessage = MSG_REC_DEFECT_DETECTION_SETTINGS;
    defect.settings[0] = {WordLower};
    defect.settings[1] = {WordParamA};
    defect.settings[2] = {WordUpper};
    defect.changesMessage = MSG_REC_DEFECT_DETECTION_CHANGES;
    defect.changes[0] = {WordLower, Packing::Whole, MSG_REC_SENSITIVITY_CHANGED};
    defect.changes[1] = {WordUpper, Packing::Whole, MSG_REC_AREA_SIZE_CHANGED};
    defect.changes[2] = {WordParamA, Packing::Whole, MSG_REC_MIN_SIZE_CHANGED};

    // Parameter A holds the grey window: minimum in the low byte, maximum
    // in the high byte.
    RegionCheck &blob = t[FUNC_BLOB];
    blob.toolName = QT_TRANSLATE_NOOP("CammerWidget", "斑点检测");
    blob.buttonName = MSG_SPOT_DETECTION;
    blob.enabledBy = &SysParams::spotDetectEnabled;
    blob.firstRegionChoice = true;
    blob.page1[WordParamA] = {0, 255, MSG_MIN_GRAY, Packing::LowByte};
    blob.page1[WordLower] = {0, 99999, MSG_MIN_AREA};
    blob.page1[WordUpper] = {0, 99999, MSG_MAX_AREA};
    blob.page2[WordParamA] = {0, 255, MSG_MAX_GRAY, Packing::HighByte};
    // 50 << 8 is 12800: low byte 0 and high byte 50, so a grey window from 0 to 50, with area
    // limits 80 and 500.
    sameDefaults(blob, fixed(50 << 8), fixed(80), fixed(500));
    blob.lowerShown = {WordLower};
    blob.logName = blob.changedFromName = message(MSG_SPOT_DETECTION);
    blob.settingsMessage = MSG_REC_SPOT_DETECTION_SETTINGS;
    blob.settings[0] = {WordParamA, Packing::LowByte};
    blob.settings[1] = {WordParamA, Packing::HighByte};
    blob.settings[2] = {WordLower};
    blob.settings[3] = {WordUpper};
    blob.changesMessage = MSG_REC_SPOT_DETECTION_CHANGES;
    blob.changes[0] = {WordParamA, Packing::LowByte, MSG_REC_MIN_GRAY_CHANGED};
    blob.changes[1] = {WordParamA, Packing::HighByte, MSG_REC_MAX_GRAY_CHANGED};
    blob.changes[2] = {WordLower, Packing::Whole, MSG_REC_MIN_AREA_CHANGED};
    blob.changes[3] = {WordUpper, Packing::Whole, MSG_REC_MAX_AREA_CHANGED};

    RegionCheck &ignore = t[FUNC_IGNORE];
    ignore.toolName = QT_TRANSLATE_NOOP("CammerWidget", "忽略区域");
    ignore.buttonName = MSG_IGNORE_AREA;
    ignore.enabledBy = &SysParams::ignoreAreaEnabled;
    for (Slot &s : ignore.page1)
        s = {0, 255, MSG_RESERVED};
    sameDefaults(ignore, filterSize(), fixed(25), alarmArea());
    ignore.logName = ignore.changedFromName = message(MSG_IGNORE_AREA);

    RegionCheck &locate = t[FUNC_LOCATE];
    locate.toolName = QT_TRANSLATE_NOOP("CammerWidget", "目标定位");
    locate.buttonName = MSG_TARGET_POSITIONING;
    locate.enabledBy = &SysParams::manualLocateAreaEnabled;
    locate.page1[WordParamA] = {1, 100, MSG_LEAST_MATCH};
    locate.page1[WordLower] = {1, 32, MSG_RESERVED};
    locate.page1[WordUpper] = {1, 100, MSG_RESERVED};
    sameDefaults(locate, fixed(10), fixed(10), fixed(10));
    locate.logName = locate.changedFromName = message(MSG_TARGET_POSITIONING);
    locate.settingsMessage = MSG_REC_TARGET_POSITIONING_SETTINGS;
    locate.settings[0] = {WordLower};
    locate.settings[1] = {WordUpper};
    locate.settings[2] = {WordParamA};
    locate.changesMessage = MSG_REC_TARGET_POSITIONING_CHANGES;
    locate.changes[0] = {WordLower, Packing::Whole, MSG_REC_POSITIONING_ACCURACY_CHANGED};
    locate.changes[1] = {WordUpper, Packing::Whole, MSG_REC_LEAST_MATCH_CHANGED};
    locate.changes[2] = {WordParamA, Packing::Whole, MSG_REC_SEARCH_SPEED_CHANGED};
    locate.rebuildsReferences = true;

    RegionCheck &black = t[FUNC_BLACK_AREA];
    black.toolName = QT_TRANSLATE_NOOP("CammerWidget", "黑斑面积");
    black.buttonName = MSG_BLACK_AREA;
    black.enabledBy = &SysParams::blackAreaEnabled;
    black.firstRegionChoice = true;
    black.page1[WordLower] = {0, 255, MSG_MAX_GRAY};
    black.page1[WordUpper] = {0, 50000, MSG_ALARM_AREA};
    // Parameter A has no slider here, so it keeps its old number: a defect region with 5 in it
    // that is switched to this check still holds 5, with limits 50 and 100.
    sameDefaults(black, keep(), fixed(50), fixed(100));

    RegionCheck &white = t[FUNC_WHITE_AREA];
    white.toolName = QT_TRANSLATE_NOOP("CammerWidget", "白斑面积");
    white.buttonName = MSG_WHITE_AREA;
    white.enabledBy = &SysParams::whiteAreaEnabled;
    white.firstRegionChoice = true;
    // The lower word is the bottom of the grey range here, while in the black area check it is the
    // top.
    white.page1[WordLower] = {0, 255, MSG_MIN_GRAY};
    white.page1[WordUpper] = {0, 50000, MSG_ALARM_AREA};
    sameDefaults(white, keep(), fixed(200), fixed(100));

    RegionCheck &similarity = t[FUNC_SIMILARITY];
    similarity.toolName = QT_TRANSLATE_NOOP("CammerWidget", "相似度");
    similarity.buttonName = MSG_SIMILARITY;
    similarity.enabledBy = &SysParams::similarityEnabled;
    similarity.firstRegionChoice = true;
    similarity.page1[WordLower] = {0, 100, MSG_MIN_SCORE};
    sameDefaults(similarity, keep(), fixed(80), keep());
    similarity.lowerShown = {WordLower};
    // Clears the limit given to the rows at the start; shownValue then returns 0 for it instead of
    // a leftover in the unused word.
    similarity.upperShown = {};

    RegionCheck &count = t[FUNC_WHITE_COUNT];
    count.toolName = QT_TRANSLATE_NOOP("CammerWidget", "白斑个数");
    count.buttonName = MSG_WHITE_COUNT;
    count.enabledBy = &SysParams::whiteCountEnabled;
    count.firstRegionChoice = true;
    count.page1[WordParamA] = {1, 100, MSG_FILTER_SIZE};
    count.page1[WordLower] = {0, 255, MSG_MIN_GRAY};
    count.page1[WordUpper] = {0, 100, MSG_ALARM_COUNT};
    count.newDefaults[WordParamA] = fixed(5);
    count.newDefaults[WordLower] = fixed(128);
    count.newDefaults[WordUpper] = fixed(1);
    count.changedDefaults[WordParamA] = fixed(1);
    count.changedDefaults[WordLower] = fixed(128);
    count.changedDefaults[WordUpper] = fixed(100);

    // Shares the defect panel but gets no switch, so the operator is not offered it; regionCheck
    // falls back to this row for types outside the table.
    defectWords(t[FUNC_NONE]);

    // Each word holds two signed halves: low alarm and type, high alarm and
    // reflected temperature, emissivity and compensation.
    RegionCheck &temperature = t[FUNC_TEMPERATURE];
    temperature.toolName = QT_TRANSLATE_NOOP("CammerWidget", "温度报警");
    temperature.buttonName = MSG_TEMPERATURE_ALARM;
    temperature.enabledBy = &SysParams::temperatureAlarmEnabled;
    temperature.thermalOnly = true;
    temperature.firstRegionChoice = true;
    temperature.page1[WordParamA] = {0, 100, MSG_EMISSIVITY, Packing::LowU16};
    temperature.page1[WordLower] = {-40, 600, MSG_LOW_TEMPERATURE_ALARM, Packing::Low16};
    temperature.page1[WordUpper] = {-40, 600, MSG_HIGH_TEMPERATURE_ALARM, Packing::Low16};
    temperature.page2[WordParamA] = {-100, 100, MSG_TEMPERATURE_COMPENSATION, Packing::High16};
    temperature.page2[WordLower] = {1, 3, MSG_TEMPERATURE_TYPE, Packing::High16};
    temperature.page2[WordUpper] = {-100, 100, MSG_REFLECTED_TEMPERATURE, Packing::High16};
    // halves(80, 1) is 65616: low alarm 80, type 1. halves(120, 20) is 1310840: high alarm 120,
    // reflected temperature 20. The plain 90 leaves the compensation in the upper half at 0.
    sameDefaults(temperature, fixed(90), fixed(halves(80, 1)), fixed(halves(120, 20)));
    temperature.lowerShown = {WordLower, Packing::Low16};
    temperature.upperShown = {WordUpper, Packing::Low16};
    temperature.logName = temperature.changedFromName = message(MSG_TEMPERATURE_ALARM);
    temperature.settingsMessage = MSG_REC_TEMPERATURE_ALARM_SETTINGS;
    temperature.changesMessage = MSG_REC_TEMPERATURE_ALARM_CHANGES;
    // One list serves both records: the settings use the word and packing, the changes also the
    // message. It fills the six places of each array, so a seventh part needs larger arrays.
    const Shown temperatureParts[6] = {
        {WordLower, Packing::Low16, MSG_REC_LOW_TEMPERATURE_ALARM_CHANGED},
        {WordUpper, Packing::Low16, MSG_REC_HIGH_TEMPERATURE_ALARM_CHANGED},
        {WordParamA, Packing::Low16, MSG_REC_EMISSIVITY_CHANGED},
        {WordLower, Packing::High16, MSG_REC_TEMPERATURE_TYPE_CHANGED},
        {WordUpper, Packing::High16, MSG_REC_REFLECTED_TEMPERATURE_CHANGED},
        {WordParamA, Packing::High16, MSG_REC_TEMPERATURE_COMPENSATION_CHANGED},
    };
    for (int i = 0; i < 6; ++i)
        temperature.settings[i] = temperature.changes[i] = temperatureParts[i];

    RegionCheck &angle = t[FUNC_ANGLE];
    angle.toolName = QT_TRANSLATE_NOOP("CammerWidget", "角度矫正");
    angle.buttonName = MSG_ANGLE_CORRECTION;
    angle.enabledBy = &SysParams::angleCorrection;
    angle.page1[WordParamA] = {1, 2, MSG_LEAST_MATCH};
    angle.page1[WordLower] = {1, 2, MSG_RESERVED};
    angle.page1[WordUpper] = {1, 2, MSG_RESERVED};
    sameDefaults(angle, fixed(1), fixed(1), fixed(1));
    angle.logName = panelText(QT_TRANSLATE_NOOP("DrawROIWidget", "角度矫正"));
    // A check switched away from angle correction is recorded as locating.
    angle.changedFromName = message(MSG_TARGET_POSITIONING);
    angle.rebuildsReferences = true;
    return t;
}

} // namespace

// 12800 gives 0 as low byte and 50 as high byte. The sign matters for the halves: 0xFFD8 is -40 as
// Low16 but 65496 as LowU16.
int unpack(Packing packing, int word)
{
    switch (packing) {
    case Packing::LowByte: return word & 0xFF;
    case Packing::HighByte: return (word >> 8) & 0xFF;
    case Packing::Low16: return RegionEditing::low16(word);
    case Packing::LowU16: return RegionEditing::lowU16(word);
    case Packing::High16: return RegionEditing::high16(word);
    case Packing::Whole: break;
    }
    return word;
}

// A value too large for its field is cut, not clamped: 300 in a low byte becomes 44. Putting 60 in
// the high byte of 12810 gives 15370, with the low byte 10 untouched. Whole discards the old word.
int pack(Packing packing, int word, int value)
{
    switch (packing) {
    case Packing::LowByte: return (word & ~0xFF) | (value & 0xFF);
    case Packing::HighByte: return (word & ~0xFF00) | ((value & 0xFF) << 8);
    case Packing::Low16:
    case Packing::LowU16: return RegionEditing::withLow16(word, value);
    case Packing::High16: return RegionEditing::withHigh16(word, value);
    case Packing::Whole: break;
    }
    return value;
}

QString Text::text() const
{
    if (message != kNoMessage)
        return messageText(message);
    return source ? QCoreApplication::translate("DrawROIWidget", source) : QString();
}

bool RegionCheck::hasSecondPage() const
{
    for (const Slot &s : page2)
        if (s.used())
            return true;
    return false;
}

// w must be 0 to 2; WordNone would index before the array. For spot detection on the second page,
// w 0 gives the maximum grey and w 1 still the minimum area of the first page.
const Slot &RegionCheck::slot(int w, bool secondPage) const
{
    return secondPage && page2[w].used() ? page2[w] : page1[w];
}

// The null test has to come first, since reading through a null member pointer is undefined.
bool RegionCheck::offered(const SysParams &p, bool thermalOrSimulated) const
{
    return enabledBy && p.*enabledBy != 0 && (!thermalOnly || thermalOrSimulated);
}

// current is a copy, so the caller's words stay as they are. For a new defect region with filter
// size 3 and alarm area 40 in the parameters the result is 3, 25 and 40.
RegionEditing::RegionParams RegionCheck::defaults(const Default (&table)[kWords], const SysParams &p,
                                                  RegionEditing::RegionParams current) const
{
    int *words[kWords] = {&current.paramA, &current.lower, &current.upper};
    for (int w = 0; w < kWords; ++w) {
        switch (table[w].source) {
        case Default::Fixed: *words[w] = table[w].value; break;
        case Default::FilterSize: *words[w] = p.filterSize; break;
        case Default::AlarmArea: *words[w] = p.alarmArea; break;
        case Default::Keep: break;
        }
    }
    return current;
}

// The static local is built once, even if several threads call at the same time, and references to
// its rows stay valid until the program ends.
const CheckTable &all()
{
    static const CheckTable table = buildTable();
    return table;
}

// The row returned for a type outside the table carries FUNC_NONE in its type field, not the
// number asked for.
const RegionCheck &regionCheck(int type)
{
    const CheckTable &t = all();
    return type >= 0 && type < int(t.size()) ? t[size_t(type)] : t[FUNC_NONE];
}

RegionEditing::RegionParams wordsOf(const CammerSingleton &set, int G)
{
    return {set.paramA[G], set.lowerLimit[G], set.upperLimit[G]};
}

int word(const RegionEditing::RegionParams &r, Word w)
{
    switch (w) {
    case WordParamA: return r.paramA;
    case WordLower: return r.lower;
    case WordUpper: return r.upper;
    case WordNone: break;
    }
    return 0;
}

// From 1310840 the temperature row shows 120 as Low16 and 20 as High16. An unset entry gives 0
// without reading a word.
int shownValue(const Shown &shown, const RegionEditing::RegionParams &r)
{
    return shown.word == WordNone ? 0 : unpack(shown.packing, word(r, shown.word));
}

} // namespace RegionChecks

#pragma once
// What each region check is to everything outside the engine, one row per
// `FuncType`: its names, when the operator is offered it, the meaning of its
// three stored words on the parameter panel (range, caption, packing), its
// defaults, the limits the report table and the captions show, and the
// operator-record texts. The panel, the editing arithmetic, the change log,
// the report table and the captions read these rows; a new check is one
// row here plus its arithmetic in the engine.

#include "inspection/cammersingleton.h"
#include "inspection/regionediting.h"

#include <QString>

#include <array>
#include <cstdint>

struct SysParams;

namespace RegionChecks {

// The stored words of a region, in the order of the panel's sliders.
enum Word : int8_t { WordNone = -1, WordParamA = 0, WordLower = 1, WordUpper = 2 };
constexpr int kWords = 3;
// No message: the slot or text is not used.
constexpr int kNoMessage = -1;

// Where a value sits in its stored word.
enum class Packing : uint8_t {
    Whole,
    LowByte,   // bits 0..7
    HighByte,  // bits 8..15
    Low16,     // bits 0..15, signed
    LowU16,    // bits 0..15, unsigned
    High16,    // bits 16..31, signed
};

int unpack(Packing packing, int word);
// The word with the value put in its place, the other bits kept.
int pack(Packing packing, int word, int value);

// One slider of the parameter panel.
struct Slot {
    int min = 0;
    int max = 0;
    int label = kNoMessage;  // message id
    Packing packing = Packing::Whole;
    bool used() const { return label != kNoMessage; }
};

// The default of one stored word.
struct Default {
    enum Source : uint8_t { Keep, Fixed, FilterSize, AlarmArea };
    Source source = Keep;
    int value = 0;
};

// A stored word as the report table, the captions or a record show it.
struct Shown {
    Word word = WordNone;
    Packing packing = Packing::Whole;
    int changedMessage = kNoMessage;  // change records: "... from %1 to %2"
};

// A text either from the message table or, with a source, translated in the
// change log's context.
struct Text {
    int message = kNoMessage;
    const char *source = nullptr;
    QString text() const;
};

struct RegionCheck {
    int type = 0;
    // Report table and captions, translated in the camera view's context.
    const char *toolName = nullptr;
    // Message id on the panel's check button.
    int buttonName = 0;

    // Offered while this switch is on (never when null); the thermal ones
    // only on thermal or simulated cameras.
    int32_t SysParams::*enabledBy = nullptr;
    bool thermalOnly = false;
    // A candidate check for the first region of a group (the first offered
    // in type order is taken).
    bool firstRegionChoice = false;

    // The panel: first page, and the second page of the parameter switch
    // (unused second slots keep their first-page meaning).
    Slot page1[kWords];
    Slot page2[kWords];

    // A new first region of a group, and a region switched to this check.
    Default newDefaults[kWords];
    Default changedDefaults[kWords];

    // The limits of the report table (missing: 0) and the captions.
    Shown lowerShown;
    Shown upperShown;
    // Without algorithm details the check works with the common filter size
    // and alarm area: captions and size hints show those.
    bool commonSizes = false;

    // Operator records: the name in deleted lines and in changed-from lines,
    // the settings of an added region and the parts of a change.
    Text logName;
    Text changedFromName;
    int settingsMessage = kNoMessage;  // none: the log name stands for the settings
    Shown settings[6];
    int changesMessage = kNoMessage;   // none: the log name stands for the change
    Shown changes[6];
    // Saving a region of this check rebuilds the group's references.
    bool rebuildsReferences = false;

    bool hasSecondPage() const;
    // The slider's meaning on the page shown.
    const Slot &slot(int word, bool secondPage) const;
    bool offered(const SysParams &p, bool thermalOrSimulated) const;
    RegionEditing::RegionParams defaults(const Default (&table)[kWords], const SysParams &p,
                                         RegionEditing::RegionParams current) const;
};

// One row per check type, the last the angle correction.
using CheckTable = std::array<RegionCheck, FUNC_ANGLE + 1>;

// The row of a check; types outside the table (damaged values) get the row
// of "no check".
const RegionCheck &regionCheck(int type);
// Every row, in type order.
const CheckTable &all();

// The three words of region G (group * 50 + region) of a set.
RegionEditing::RegionParams wordsOf(const CammerSingleton &set, int G);
int word(const RegionEditing::RegionParams &r, Word w);
int shownValue(const Shown &shown, const RegionEditing::RegionParams &r);

} // namespace RegionChecks

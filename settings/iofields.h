#pragma once
// The input and output page's controls both settings front ends show,
// declared once: FieldMaker (settings/fieldlists.h) makes them with their
// captions, and one list binds them to the record. The dialog binds its
// re-check count itself.

#include "app/params/paramfields.h"
#include "settings/fieldbinding.h"

class CheckBox;
class ComboBox;
class EditBox;

namespace IoFields {

// The switches, in the dialog's order; both front ends keep their switch
// boxes in an array by these.
enum Switch : int {
    StopClampOnStop,
    CutEjectorWhenClamping,
    NoEjectorControlInProduct,
    EjectorPulseOnProductNg,
    OkNgOutputPulses,
    CutClampAfterCavityOk,
    CutEjectorAfterProductOk,
    SafetyDoorTriggersDetect,
    SafetyDoorClearsAlarm,
    CutEjectorOnProductAlarm,
    CutClampOnCavityAlarm,
    SeparateDetectSignals,
    TemperatureAlarmNoStop,
    SwitchCount
};

constexpr int kSwitchWords[SwitchCount] = {
    PARAM_WORD(stopClampOnStop),          PARAM_WORD(cutEjectorWhenClamping),
    PARAM_WORD(noEjectorControlInProduct), PARAM_WORD(ejectorPulseOnProductNg),
    PARAM_WORD(okNgOutputPulses),         PARAM_WORD(cutClampAfterCavityOk),
    PARAM_WORD(cutEjectorAfterProductOk), PARAM_WORD(safetyDoorTriggersDetect),
    PARAM_WORD(safetyDoorClearsAlarm),    PARAM_WORD(cutEjectorOnProductAlarm),
    PARAM_WORD(cutClampOnCavityAlarm),    PARAM_WORD(separateDetectSignals),
    PARAM_WORD(temperatureAlarmNoStop),
};

// Idle levels of outputs 1, 2, the alarm and 4, then one list for 5 to 10.
constexpr int kIdleLevelLists = 5;

} // namespace IoFields

struct IoControls {
    EditBox *inputTimeoutBox = nullptr;
    EditBox *ejectorPulseBox = nullptr;
    EditBox *clampPulseBox = nullptr;
    EditBox *preCutClampBox = nullptr;
    EditBox *debounceBox = nullptr;
    EditBox *alarmDurationBox = nullptr;

    ComboBox *spareInputList = nullptr;
    ComboBox *spareOutputList = nullptr;
    // Null where a front end has no such list (FieldMaker says which).
    ComboBox *idleLevelLists[IoFields::kIdleLevelLists] = {};
    // By IoFields::Switch; null where a front end has no such switch.
    CheckBox *switchBoxes[IoFields::SwitchCount] = {};

    ComboBox *machineTypeList = nullptr;
    ComboBox *stationList = nullptr;   // only for two-colour and turntable machines
    ComboBox *portList = nullptr;
};

void bindIoFields(FieldBindings &fields, const IoControls &c);

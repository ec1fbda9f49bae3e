#pragma once
// The input and output page's fields, bound alike by both settings front
// ends: their pages name these controls the same, so one list keeps them
// from drifting apart. The dialog binds its re-check count itself.

#include "app/messagetable.h"
#include "settings/fieldbinding.h"

#include <iterator>

namespace IoFields {

// The switches, in the dialog's order; both front ends keep their switch
// boxes in an array by these. The paged screen has no separate detection
// signals switch.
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

// The captions of the switches before SeparateDetectSignals, which each
// front end names itself.
constexpr int kSwitchTexts[SeparateDetectSignals] = {
    MSG_NO_CLAMP_WHEN_DETECTION_STOPPED,    MSG_CUT_EJECTOR_WHEN_CLAMPING,
    MSG_NO_EJECTOR_CONTROL_PRODUCT,         MSG_NG_PRODUCT_EJECTOR_PULSE_NO_ALARM,
    MSG_OK_NG_OUTPUT_PULSES,                MSG_TIMED_CLAMP_CUT_AFTER_MOLD_OK,
    MSG_TIMED_EJECTOR_CUT_AFTER_PRODUCT_OK, MSG_SAFETY_DOOR_TRIGGER,
    MSG_OPEN_DOOR_TO_CLEAR_ALARM,           MSG_CUT_EJECTOR_ON_PRODUCT_ALARM,
    MSG_CUT_CLAMP_ON_MOLD_ALARM,
};

} // namespace IoFields

template <typename Page>
void bindIoFields(FieldBindings &fields, const Page &page)
{
    fields.bind({
        {page.inputTimeoutBox, PARAM_WORD(inputTimeout)},
        {page.ejectorPulseBox, PARAM_WORD(ejectorPulse)},
        {page.clampPulseBox, PARAM_WORD(clampPulse)},
        {page.preCutClampBox, PARAM_WORD(preCutClamp)},
        {page.debounceBox, PARAM_WORD(debounceTime)},
        {page.alarmDurationBox, PARAM_WORD(alarmDuration)},
        {page.spareInputList, PARAM_WORD(spareInputFunction)},
        {page.spareOutputList, PARAM_WORD(spareOutputFunction)},
    });
    // Outputs 1, 2, the alarm and 4, and in the dialog one more for 5 to 10.
    for (int i = 0; i < int(std::size(page.idleLevelLists)); ++i)
        fields.bind(page.idleLevelLists[i], PARAM_WORD(outputInitialState[0]) + i);
    for (int i = 0; i < IoFields::SwitchCount; ++i)
        if (page.switchBoxes[i])
            fields.bind(page.switchBoxes[i], IoFields::kSwitchWords[i]);
    fields.bind({
        {page.machineTypeList, PARAM_WORD(machineTypeSelected)},
        {page.stationList, PARAM_WORD(machineSubMode)},
        {page.portList, PARAM_WORD(ioComPort)},
    });
}

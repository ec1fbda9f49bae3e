#pragma once
// The input and output page of the settings dialog (advanced operators
// only): timing, spare channels, output idle levels, machine behaviour, the
// machine type with its station and the I/O board's port. Nothing here acts
// on the machine; the apply step makes the values live.

#include "settings/iofields.h"
#include "settings/tabparamwidget.h"

class CheckBox;
class ComboBox;
class EditBox;

class InputOutputParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit InputOutputParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    EditBox *inputTimeoutBox = nullptr;
    EditBox *ejectorPulseBox = nullptr;
    EditBox *clampPulseBox = nullptr;
    EditBox *preCutClampBox = nullptr;   // kept, never shown
    EditBox *recheckBox = nullptr;
    EditBox *debounceBox = nullptr;
    EditBox *alarmDurationBox = nullptr;

    ComboBox *spareInputList = nullptr;
    ComboBox *spareOutputList = nullptr;
    // Idle levels of outputs 1, 2, the alarm, 4, and one for outputs 5 to 10.
    ComboBox *idleLevelLists[5] = {};

    // By IoFields::Switch: the message table's eleven, then the two of the
    // second column.
    CheckBox *switchBoxes[IoFields::SwitchCount] = {};

    ComboBox *machineTypeList = nullptr;
    ComboBox *stationList = nullptr;   // only for two-colour and turntable machines
    ComboBox *portList = nullptr;

    // The number, list and switch controls of the record.
    const FieldBindings &fields() const { return m_fields; }

private:
    FieldBindings m_fields;
    void machineTypeChanged(int index);
};

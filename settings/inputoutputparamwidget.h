#pragma once
// The input and output page of the settings dialog (advanced operators
// only): timing, spare channels, output idle levels, machine behaviour, the
// machine type with its station and the I/O board's port. Nothing here acts
// on the machine; the apply step makes the values live.

#include "settings/iofields.h"
#include "settings/tabparamwidget.h"

class EditBox;

// The controls it shares with the paged screen are those of IoControls.
class InputOutputParamWidget : public TabParamWidget, public IoControls
{
    Q_OBJECT
public:
    explicit InputOutputParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    // The dialog's own re-check count. preCutClampBox is kept, never shown;
    // idleLevelLists[4] stands for outputs 5 to 10.
    EditBox *recheckBox = nullptr;

    // The number, list and switch controls of the record.
    const FieldBindings &fields() const { return m_fields; }

private:
    FieldBindings m_fields;
    void machineTypeChanged(int index);
};

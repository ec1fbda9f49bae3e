#pragma once
// The camera-order dialog: which camera slot (and so which stored serial of
// SN.db) each opened camera takes at the next start. One row per opened
// camera; the choices follow g_cameraOrder at once, and the confirm button
// saves the binding and hands over to a power-off flow, since the binding is
// only read at start-up.

#include "uikit/dialogframe.h"

#include <QList>

#include <functional>

class ColorButton;
class ComboBox;

class WidgetChangeCamera : public CComp_DialogFrame
{
    Q_OBJECT
public:
    // What follows a saved binding; true when the power-off went ahead (the
    // dialog then closes). The settings dialog passes its own flow (store,
    // apply, save, questions); without one the dialog asks only the
    // power-off and restart questions.
    using PowerOffFlow = std::function<bool()>;

    explicit WidgetChangeCamera(QWidget *parent, PowerOffFlow powerOff = PowerOffFlow());
    ~WidgetChangeCamera() override;

    // The first camera number chosen twice (1-based), 0 when every camera
    // has its own number. Pairs are searched in row order.
    static int duplicateNumber(const int *order, int count);

    QList<ComboBox *> lists;
    ColorButton *confirmButton = nullptr;

public slots:
    // The duplicate check, then the save of the serials. True when saved.
    bool SlotOK();

private:
    void confirm();

    PowerOffFlow m_powerOff;
};

// The power-off and restart questions without a settings dialog behind them:
// on OK the record entry, the files closed, then reboot or power-off through
// the command runner. False when the operator declined the first question.
bool askPowerOffAndRestart();

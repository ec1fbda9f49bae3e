#pragma once
// The first page of the settings dialog: delays, the cavity re-check count,
// two region-check settings and six switches of the working record, with
// the counter, language and power controls.

#include "settings/systemfields.h"
#include "settings/tabparamwidget.h"

class ColorButton;
class EditBox;
class SettingsHost;
class SystemParamDialog;

// The controls it shares with the paged screen are those of SystemControls.
class SystemParamWidget : public TabParamWidget, public SystemControls
{
    Q_OBJECT
public:
    explicit SystemParamWidget(SettingsHost *host, QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    // The dialog's own delays, in tenths of a second.
    EditBox *firstDelayBox = nullptr;
    EditBox *secondDelayBox = nullptr;

    // The delay, count and switch controls.
    const FieldBindings &fields() const { return m_fields; }

    // The maintenance actions hang on these and on languageList; the page
    // only shows them and loads the current language without signalling a
    // change.
    ColorButton *clearCountButton = nullptr;
    ColorButton *powerButton = nullptr;

public slots:
    // Asks, zeroes the production counters, publishes and records them.
    void resetCounters();
    // Asks, records, switches g_languageIndex, accepts the dialog, saves and
    // restarts the computer.
    void changeLanguage(int index);

private:
    SettingsHost *m_host = nullptr;
    SystemParamDialog *m_dialog = nullptr;
    FieldBindings m_fields;
};

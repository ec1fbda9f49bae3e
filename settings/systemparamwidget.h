#pragma once
// The first page of the settings dialog: delays, the cavity re-check count,
// two region-check settings and six switches of the working record, with
// the counter, language and power controls.

#include "settings/fieldbinding.h"
#include "settings/tabparamwidget.h"

class CheckBox;
class ColorButton;
class ComboBox;
class EditBox;
class SettingsHost;
class SystemParamDialog;

class SystemParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit SystemParamWidget(SettingsHost *host, QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    // Delays in tenths of a second.
    EditBox *productDelayBox = nullptr;
    EditBox *cavityDelayBox = nullptr;
    EditBox *firstDelayBox = nullptr;
    EditBox *secondDelayBox = nullptr;
    EditBox *cavityRecheckBox = nullptr;
    EditBox *filterSizeBox = nullptr;
    EditBox *alarmAreaBox = nullptr;

    CheckBox *productDetectBox = nullptr;
    CheckBox *semiAutoBox = nullptr;
    CheckBox *motionCorrectionBox = nullptr;   // checked: the word is 0 (on)
    CheckBox *syncCavityBox = nullptr;
    CheckBox *passwordBox = nullptr;
    CheckBox *templateUpdateBox = nullptr;

    // The delay, count and switch controls above.
    const FieldBindings &fields() const { return m_fields; }

    // The maintenance actions hang on these; the page only shows them and
    // loads the current language without signalling a change.
    ColorButton *clearCountButton = nullptr;
    ComboBox *languageList = nullptr;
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

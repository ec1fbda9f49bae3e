#pragma once
// The system page's controls both settings front ends show, declared once:
// FieldMaker (settings/fieldlists.h) makes them with their captions, and
// one list binds them to the record. The dialog binds its first and second
// delays itself.

#include "settings/fieldbinding.h"

class CheckBox;
class ComboBox;
class EditBox;

struct SystemControls {
    // Delays in tenths of a second.
    EditBox *productDelayBox = nullptr;
    EditBox *cavityDelayBox = nullptr;
    EditBox *cavityRecheckBox = nullptr;
    EditBox *filterSizeBox = nullptr;
    EditBox *alarmAreaBox = nullptr;
    CheckBox *productDetectBox = nullptr;
    CheckBox *semiAutoBox = nullptr;
    CheckBox *motionCorrectionBox = nullptr;   // checked: the word is 0 (on)
    CheckBox *syncCavityBox = nullptr;
    CheckBox *passwordBox = nullptr;
    CheckBox *templateUpdateBox = nullptr;
    // Shows the language in use; the page's handler switches it.
    ComboBox *languageList = nullptr;
};

void bindSystemFields(FieldBindings &fields, const SystemControls &c);

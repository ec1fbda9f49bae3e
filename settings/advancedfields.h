#pragma once
// The advanced page's controls both settings front ends show, declared
// once: FieldMaker (settings/fieldlists.h) makes them with their captions,
// and one list binds them to the record.

#include "settings/fieldbinding.h"

class CheckBox;
class ColorButton;
class ComboBox;
class Edit;
class EditBox;

struct AdvancedControls {
    // The parameter groups: the name typed and the groups kept.
    Edit *groupName = nullptr;
    ComboBox *groupList = nullptr;

    EditBox *maxOffsetBox = nullptr;
    EditBox *diffMultipleBox = nullptr;
    EditBox *minSpotBox = nullptr;
    EditBox *maxAngleBox = nullptr;
    EditBox *screenOffBox = nullptr;
    EditBox *autoLogoutBox = nullptr;
    EditBox *templateCountBox = nullptr;
    EditBox *ngImageBox = nullptr;
    EditBox *okImageBox = nullptr;

    Edit *newPassword = nullptr;
    Edit *confirmPassword = nullptr;
    ColorButton *changePasswordButton = nullptr;

    CheckBox *showFactoryBox = nullptr;
    CheckBox *showSnapshotBox = nullptr;
    CheckBox *skipShotPasswordBox = nullptr;
    CheckBox *addTemplatePasswordBox = nullptr;
    CheckBox *stopDetectPasswordBox = nullptr;
    // Not a word of the record: the window keeps it (SettingsHost).
    CheckBox *saveRawFramesBox = nullptr;
    CheckBox *templateIsNgBox = nullptr;
    CheckBox *liveRoiBox = nullptr;
    CheckBox *statisticsBox = nullptr;
    CheckBox *logBox = nullptr;
    CheckBox *temperatureChartBox = nullptr;
    CheckBox *imageZoomBox = nullptr;

    ColorButton *versionButton = nullptr;
};

void bindAdvancedFields(FieldBindings &fields, const AdvancedControls &c);

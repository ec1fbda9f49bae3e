#pragma once
// The camera page's controls both settings front ends show, declared once:
// FieldMaker (settings/fieldlists.h) makes them with their captions, and
// one list binds them to the record. What only one front end shows (the
// dialog's timed detection and mirrors, the paged screen's distance and
// range) each binds itself, and so the colour switch: the dialog keeps it
// per camera, the paged screen shows the first camera's flag without
// reading it back.

#include "settings/fieldbinding.h"

class CheckBox;
class ColorButton;
class EditBox;

struct CameraControls {
    // Exposure, gain, sharpness, contrast, gamma: the words of the camera
    // shown, which the front ends write and push as they change. The
    // dialog captions them for a thermal camera by the words the thermal
    // drivers take.
    EditBox *valueBoxes[5] = {};
    EditBox *speedBox = nullptr;

    CheckBox *autoShadingBox = nullptr;
    CheckBox *noLensOptimizationBox = nullptr;
    CheckBox *colorCameraBox = nullptr;
    CheckBox *grayChannelBox = nullptr;
    CheckBox *externalTriggerBox = nullptr;
    CheckBox *algorithmDetailsBox = nullptr;
    CheckBox *defectBox = nullptr;
    CheckBox *spotBox = nullptr;
    CheckBox *ignoreAreaBox = nullptr;
    CheckBox *targetLocationBox = nullptr;
    CheckBox *blackAreaBox = nullptr;
    CheckBox *whiteAreaBox = nullptr;
    CheckBox *similarityBox = nullptr;
    CheckBox *whiteCountBox = nullptr;
    CheckBox *temperatureBox = nullptr;
    CheckBox *matchBrightnessBox = nullptr;
    CheckBox *angleCorrectionBox = nullptr;

    // The one-shot exposure, simple display, next camera and camera order.
    ColorButton *autoExposeButton = nullptr;
    ColorButton *showModeButton = nullptr;
    ColorButton *nextCameraButton = nullptr;
    ColorButton *reorderButton = nullptr;
};

void bindCameraFields(FieldBindings &fields, const CameraControls &c);

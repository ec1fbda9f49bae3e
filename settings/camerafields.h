#pragma once
// The camera page's fields, bound alike by both settings front ends: their
// pages name these controls the same, so one list keeps them from drifting
// apart. What only one front end shows (the dialog's timed detection and
// mirrors, the paged screen's distance and range) each binds itself, and so
// the colour switch: the dialog keeps it per camera, the paged screen shows
// the first camera's flag without reading it back.

#include "settings/fieldbinding.h"

template <typename Page>
void bindCameraFields(FieldBindings &fields, const Page &page)
{
    // Words of all cameras, read back when the page is stored.
    fields.bind({
        {page.speedBox, PARAM_WORD(acquisitionSpeed)},
        {page.autoShadingBox, PARAM_WORD(autoShading)},
        {page.noLensOptimizationBox, PARAM_WORD(disableLensOptimization)},
        {page.grayChannelBox, PARAM_WORD(grayChannel)},
        {page.externalTriggerBox, PARAM_WORD(useExternalTrigger)},
        {page.algorithmDetailsBox, PARAM_WORD(showAlgorithmDetails)},
        {page.defectBox, PARAM_WORD(defectDetectEnabled)},
        {page.spotBox, PARAM_WORD(spotDetectEnabled)},
        {page.ignoreAreaBox, PARAM_WORD(ignoreAreaEnabled)},
        {page.targetLocationBox, PARAM_WORD(manualLocateAreaEnabled)},
        {page.blackAreaBox, PARAM_WORD(blackAreaEnabled)},
        {page.whiteAreaBox, PARAM_WORD(whiteAreaEnabled)},
        {page.similarityBox, PARAM_WORD(similarityEnabled)},
        {page.whiteCountBox, PARAM_WORD(whiteCountEnabled)},
        {page.temperatureBox, PARAM_WORD(temperatureAlarmEnabled)},
        {page.matchBrightnessBox, PARAM_WORD(matchTemplateBrightness)},
        {page.angleCorrectionBox, PARAM_WORD(angleCorrection)},
    });
    // Words of the camera shown; the controls write them as they change.
    fields.bindPerCamera({
        {page.valueBoxes[0], PARAM_WORD(exposureTime)},
        {page.valueBoxes[1], PARAM_WORD(gain)},
        {page.valueBoxes[2], PARAM_WORD(sharpness)},
        {page.valueBoxes[3], PARAM_WORD(contrast)},
        {page.valueBoxes[4], PARAM_WORD(gamma)},
    });
}

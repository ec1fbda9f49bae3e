#pragma once
// The system page's fields, bound alike by both settings front ends: their
// pages name these controls the same, so one list keeps them from drifting
// apart. The dialog binds its first and second delays itself.

#include "settings/fieldbinding.h"

template <typename Page>
void bindSystemFields(FieldBindings &fields, const Page &page)
{
    fields.bind({
        {page.productDelayBox, PARAM_WORD(triggerDelay[0])},
        {page.cavityDelayBox, PARAM_WORD(triggerDelay[1])},
        {page.cavityRecheckBox, PARAM_WORD(cavityRecheckCount)},
        {page.filterSizeBox, PARAM_WORD(filterSize)},
        {page.alarmAreaBox, PARAM_WORD(alarmArea)},
        {page.productDetectBox, PARAM_WORD(productDetectEnabled)},
        {page.semiAutoBox, PARAM_WORD(semiAuto)},
        {page.motionCorrectionBox, PARAM_WORD(motionCorrection)},
        {page.syncCavityBox, PARAM_WORD(syncCavityWithProduct)},
        {page.passwordBox, PARAM_WORD(passwordEnabled)},
        {page.templateUpdateBox, PARAM_WORD(templateAutoUpdate)},
    });
}

#pragma once
// The advanced fields, bound alike by both settings front ends: their pages
// name these controls the same, so one list keeps them from drifting apart.

#include "settings/fieldbinding.h"

template <typename Page>
void bindAdvancedFields(FieldBindings &fields, const Page &page)
{
    fields.bind({
        {page.maxOffsetBox, PARAM_WORD(maxOffset)},
        {page.diffMultipleBox, PARAM_WORD(diffMultiple)},
        {page.minSpotBox, PARAM_WORD(minSpotSize)},
        {page.maxAngleBox, PARAM_WORD(maxAngle)},
        {page.screenOffBox, PARAM_WORD(screenOffSeconds)},
        {page.autoLogoutBox, PARAM_WORD(autoLogoutSeconds)},
        {page.templateCountBox, PARAM_WORD(maxTemplateCount)},
        {page.ngImageBox, PARAM_WORD(ngImageKeepCount)},
        {page.okImageBox, PARAM_WORD(okImageKeepCount)},
        {page.showFactoryBox, PARAM_WORD(showFactoryParams)},
        {page.showSnapshotBox, PARAM_WORD(showManualSnapshot)},
        {page.skipShotPasswordBox, PARAM_WORD(passwordForSkipShot)},
        {page.addTemplatePasswordBox, PARAM_WORD(passwordForAddTemplate)},
        {page.stopDetectPasswordBox, PARAM_WORD(passwordForStopDetect)},
        {page.templateIsNgBox, PARAM_WORD(templateIsNgImage)},
        {page.liveRoiBox, PARAM_WORD(liveShowRoi)},
        {page.statisticsBox, PARAM_WORD(statisticsEnabled)},
        {page.logBox, PARAM_WORD(logEnabled)},
        {page.temperatureChartBox, PARAM_WORD(temperatureChartEnabled)},
        {page.imageZoomBox, PARAM_WORD(imageZoom)},
    });
}

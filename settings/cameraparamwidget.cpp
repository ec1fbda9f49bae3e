#include "settings/cameraparamwidget.h"

CameraParamWidget::CameraParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
}

void CameraParamWidget::loadPage()
{
}

void CameraParamWidget::storePage()
{
}

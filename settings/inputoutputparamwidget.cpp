#include "settings/inputoutputparamwidget.h"

InputOutputParamWidget::InputOutputParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
}

void InputOutputParamWidget::loadPage()
{
}

void InputOutputParamWidget::storePage()
{
}

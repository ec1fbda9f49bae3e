#include "settings/advanceparamwidget.h"

AdvanceParamWidget::AdvanceParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
}

void AdvanceParamWidget::loadPage()
{
}

void AdvanceParamWidget::storePage()
{
}

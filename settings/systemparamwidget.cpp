#include "settings/systemparamwidget.h"

SystemParamWidget::SystemParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
    setObjectName(QStringLiteral("systemWgt"));
}

void SystemParamWidget::loadPage()
{
}

void SystemParamWidget::storePage()
{
}

#include "settings/networkparamwidget.h"

NetworkParamWidget::NetworkParamWidget(QWidget *parent)
    : TabParamWidget(parent)
{
}

void NetworkParamWidget::loadPage()
{
}

void NetworkParamWidget::storePage()
{
}

#include "settings/recordwidget.h"

RecordWidget::RecordWidget(QWidget *parent)
    : TabParamWidget(parent)
{
}

void RecordWidget::loadPage()
{
}

void RecordWidget::storePage()
{
}

#pragma once
// The first page of the settings dialog: delays, re-checks, switches and the power button.

#include "settings/tabparamwidget.h"

class SystemParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit SystemParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;
};

#pragma once
// The input and output page of the settings dialog (advanced operators only).

#include "settings/tabparamwidget.h"

class InputOutputParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit InputOutputParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;
};

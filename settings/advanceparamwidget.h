#pragma once
// The advanced page of the settings dialog (advanced operators only).

#include "settings/tabparamwidget.h"

class AdvanceParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit AdvanceParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;
};

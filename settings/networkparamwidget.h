#pragma once
// The network page of the settings dialog.

#include "settings/tabparamwidget.h"

class NetworkParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit NetworkParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;
};

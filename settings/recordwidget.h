#pragma once
// The operator record page of the settings dialog; it edits nothing.

#include "settings/tabparamwidget.h"

class RecordWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit RecordWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;
};

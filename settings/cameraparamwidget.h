#pragma once
// The camera page of the settings dialog: it pushes each value to the selected camera at once.

#include "settings/tabparamwidget.h"

class CameraParamWidget : public TabParamWidget
{
    Q_OBJECT
public:
    explicit CameraParamWidget(QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

signals:
    // Non-zero: the dialog turns see-through so the live picture shows.
    void showModeChange(int on);
};

#pragma once
// The settings dialog operators reach from the side menu: six pages over the
// working parameter record. It has no cancel: every way out stores the pages
// and runs the apply step first.

#include "uikit/dialogframe.h"

class AdvanceParamWidget;
class CameraParamWidget;
class InputOutputParamWidget;
class NetworkParamWidget;
class QLabel;
class QTabWidget;
class RecordWidget;
class SystemParamWidget;
class SettingsHost;
class TabParamWidget;

class SystemParamDialog : public CComp_DialogFrame
{
    Q_OBJECT
public:
    // Tabs that only an advanced operator may open.
    enum Tab { SystemTab, CameraTab, InputOutputTab, NetworkTab, AdvancedTab, RecordTab, TabCount };

    // host: the main window, or null without one.
    SystemParamDialog(SettingsHost *host, QWidget *parent);
    ~SystemParamDialog() override;

    // Every page into the working record, then the communication settings.
    void storeAllPages();
    // Makes the working record the one in force (with its questions).
    void applyParams();
    // Asks, applies and saves, records the power-off, then restarts or
    // powers off through the command runner.
    void saveAndPowerOff();

    QTabWidget *tabWidget = nullptr;
    QLabel *versionLabel = nullptr;
    SystemParamWidget *systemPage = nullptr;
    CameraParamWidget *cameraPage = nullptr;
    InputOutputParamWidget *inputOutputPage = nullptr;
    NetworkParamWidget *networkPage = nullptr;
    AdvanceParamWidget *advancedPage = nullptr;
    RecordWidget *recordPage = nullptr;
    TabParamWidget *pages[TabCount] = {};

public slots:
    void acceptDialog() override;
    void currentTabChanged(int index);
    void showModeChange(int on);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createPages();
    void closeKeypads();

    SettingsHost *m_host = nullptr;
    int m_previousTab = 0;
};

// Lets the main window's settings button open this dialog (called once at
// start-up; the main window cannot include the settings).
void installSettingsDialog();

#pragma once
// The advanced page of the settings dialog (advanced operators only):
// region-check limits, picture keep counts, screen-off and logout times,
// twelve switches, the user password, and the maintenance buttons
// (parameter groups, USB export, update package, exit, clock, touch
// calibration, factory reset, version library).

#include "settings/advancedfields.h"
#include "settings/settingsflows.h"
#include "settings/tabparamwidget.h"

#include <QDateTime>
#include <QDir>
#include <QList>

class ColorButton;
class SettingsHost;
class SystemParamDialog;

// The controls it shares with the paged screen are those of AdvancedControls.
class AdvanceParamWidget : public TabParamWidget, public AdvancedControls
{
    Q_OBJECT
public:
    explicit AdvanceParamWidget(SettingsHost *host, QWidget *parent = nullptr);

    void loadPage() override;
    void storePage() override;

    // Refills the group list from groupDir, signals blocked; the first
    // entry is current afterwards.
    void ParaGroupUpdateList();
    // The clock handler: asks, sets the clock and restarts the computer.
    void applyModifiedTime(const QDateTime &when);

    QDir groupDir;

    // In table order: backup, restore, delete, export, update, exit, clock,
    // calibration, factory reset, version library.
    // The last is versionButton.
    QList<ColorButton *> maintenanceButtons;
    QString buttonStyleSheet;

public slots:
    void SlotParaGroupBackup();
    void SlotParaGroupRestore();
    void SlotParaGroupDelete();
    void SlotExportData();
    void SlotUpdateApp();
    void SlotExit();
    void SlotModifyTime();
    void SlotCalibration();
    void ChangePwd();
    void SlotRestoreFactorySet();
    void SlotToVerion();

public:
    // The number and switch controls of the record.
    const FieldBindings &fields() const { return m_fields; }

private:
    FieldBindings m_fields;
    bool ask(const QString &text, int buttons = 2);
    void warn(const QString &text);
    SettingsFlows::Ask asker();
    SettingsFlows::Tell warner();
    // The dialog's store and apply steps.
    void applyDialog();
    SettingsFlows::GroupForm groupForm();

    SettingsHost *m_host = nullptr;
    SystemParamDialog *m_dialog = nullptr;
};

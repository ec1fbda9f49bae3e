#pragma once
// The paged settings screen: a second front end over the working parameter
// record, one 1800 x 950 panel whose controls are grouped into pages chosen
// by a row of buttons along the bottom. The camera fields push their values
// to the cameras while the operator edits; the confirm button reads every
// control into the working record and applies it. The main window builds
// it hidden at start-up; only the hardware summary's confirm shows it.

#include "settings/fieldlists.h"
#include "settings/settingsflows.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QWidget>

class CammerWidget;
class CheckBox;
class ColorButton;
class ComboBox;
class Edit;
class EditBox;
class IOWidget;
class ModifyTimeWidget;
class QListWidget;
class QListWidgetItem;
class QSqlTableModel;
class QTableView;
class QTimer;
class SettingsHost;

// What the paged screen is made of: the controls it shares with the
// dialog's pages, its own controls and its state. The screen keeps them
// private; tests reach them through tests/settings/wizardparaprobe.h.
struct WizardParaMembers : SystemControls, CameraControls, IoControls, AdvancedControls {
    int pageIndex = 0;
    int currentCamera = 0;
    int simpleDisplay = 0;
    QString serialText;
    QDir groupDir;
    QSqlDatabase recordDb;
    QSqlTableModel *recordModel = nullptr;
    QTimer *autoExposeTimer = nullptr;
    // The camera whose one-shot exposure is running (-1 none).
    int autoExposeCamera = -1;
    IOWidget *ioPage = nullptr;
    ModifyTimeWidget *timePicker = nullptr;

    // Page 0, besides SystemControls.
    ColorButton *resetCountButton = nullptr;
    ColorButton *shutDownButton = nullptr;

    // Page 1, besides CameraControls.
    ColorButton *restoreDefaultsButton = nullptr;
    EditBox *distanceBox = nullptr;
    EditBox *temperatureRangeBox = nullptr;

    // Page 3 is IoControls; it has no list for outputs 5 to 10 and no
    // separate detection signals switch.

    // Page 4, besides AdvancedControls.
    ColorButton *backupButton = nullptr;
    ColorButton *restoreButton = nullptr;
    ColorButton *deleteButton = nullptr;
    ColorButton *exportButton = nullptr;
    ColorButton *updateButton = nullptr;
    ColorButton *clockButton = nullptr;
    ColorButton *recordButton = nullptr;
    ColorButton *exitButton = nullptr;
    ColorButton *calibrationButton = nullptr;
    ColorButton *factoryResetButton = nullptr;

    // Page 5.
    QListWidget *dayList = nullptr;
    QTableView *recordTable = nullptr;

    // Common, camera, network, I/O, advanced, confirm.
    ColorButton *bottomButtons[6] = {};
};

class WizardParaWidget : public QWidget, private WizardParaMembers
{
    Q_OBJECT
    friend struct WizardParaProbe;

public:
    enum Page { CommonPage = 0, CameraPage = 1, NetworkPage = 2, IoPage = 3, AdvancedPage = 4, RecordPage = 5 };

    // host: the main window, or null without one.
    WizardParaWidget(SettingsHost *host, QWidget *parent);
    ~WizardParaWidget() override;

    // Every control from the working record (on each show).
    void loadFromWorking();
    // Replaces the re-check count's caption.
    void SetRecheckCaption(const QString &text);
    // "Q" or "V" (lens optimisation on or off at start-up) and the version.
    QString versionText() const;
    // A caption the screen paints itself, in the box and font it is painted
    // with: made smaller where its first box would run under a button or
    // past the edge.
    struct PaintedText {
        QString text;
        QColor colour;
        QFont font;
        QRect box;
        int flags = 0;
    };
    QList<PaintedText> paintedTexts() const;
    // Reads every control into the working record (the first step of accept).
    void readControls();
    // The controls bound to the record's fields.
    const FieldBindings &fields() const { return m_fields; }
    // The controls of one page, in table order (tests and the page switch).
    QList<QWidget *> pageControls(int page) const;
    // The buttons a script presses to walk the screen, by name: "common",
    // "camera", "network", "io", "advanced", "ok" (the row along the
    // bottom), "displaymode" and "record".
    struct NamedButton {
        const char *name;
        QWidget *button;
    };
    QList<NamedButton> walkButtons() const;
    // The I/O stage page the screen opens over itself, which the main
    // window also shows (SettingsHost::PagedScreen).
    IOWidget *ioStagePage() const { return ioPage; }

signals:
    void test_Sendimage();

public slots:
    void accept();
    void SetExposeTime(int value);
    void SetAdjust(int value);
    void SetSharp(int value);
    void SetContrast(int value);
    void SetGamma(int value);
    void SetAutoExp(int value);
    void SetAutoWDR(int state);
    void SetDistance(int value);
    void SetTemperature(int value);
    void ResetTotal();
    void ChangePwd();
    void SlotUpdateApp();
    void SlotExportData();
    void SlotTuneCamera();
    void DoChangePage();
    void SlotRestoreDefaultSettings();
    void SlotChangeShowMode();
    void SlotChangeCamera();
    void SlotAutoExposeTime();
    void SlotAutoExposeTimeTimeout();
    void SlotToRecord();
    void SlotShutDown();
    void SlotChangeLan(int index);
    void SlotExit();
    void UpdateRecord(QListWidgetItem *item);
    void SlotParaGroupBackup();
    void SlotParaGroupRestore();
    void SlotParaGroupDelete();
    void SlotParaGroupChange(int index);
    void ParaGroupUpdateList();
    void SlotToCommon();
    void SlotToCamera();
    void SlotToNetwork();
    void SlotToIO();
    void SlotToAdvance();
    void SlotClearRecord();
    void SlotModifyTime();
    void SlotCalibration();
    void SlotChangeSysFun(int index);
    void SlotShowIOWidget();
    void SlotShowCustomIONameWidget();
    void SlotRestoreFactorySet();
    void SlotToVerion();
    int GetoutSet();
    void color_mode_actived(int index);
    void on_checkBox_high_warm_clicked(bool checked);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildCommonPage();
    void buildCameraPage();
    void buildIoPage();
    void buildAdvancedPage();
    void buildRecordPage();
    void buildBottomRow();
    void bindFields();
    // The camera fields from the working record of camera c (their signals
    // write the same values back and push them).
    void fillCameraFields();
    // The factory controls that simple display hides.
    QList<QWidget *> simpleDisplayHidden() const;
    CammerWidget *cameraView(int camera) const;
    bool ask(const QString &text, QWidget *parent = nullptr);
    bool askShared(const QString &text);
    SettingsFlows::Ask sharedAsker();
    void tellShared(const QString &text);
    void closeKeypad();
    SettingsFlows::GroupForm groupForm();
    // How this screen makes the controls it shares with the dialog.
    FieldMaker::Style pagedStyle();
    // Styles, places and fits one of the screen's lists.
    void placeList(ComboBox *list, int x, int y, int width, int height);

    SettingsHost *m_host = nullptr;
    QList<QWidget *> m_pages[6];
    FieldBindings m_fields;
    // Lens optimisation on when the main window was built (the version
    // text keeps that letter until the next start).
    bool m_lensOptimizationAtStart = true;
};

// Lets the main window build this screen at start-up (called before the
// window is constructed; the main window cannot include the settings).
void installPagedSettingsScreen();

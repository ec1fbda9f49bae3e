#pragma once
// The paged settings screen: a second front end over the working parameter
// record, one 1800 x 950 panel whose controls are grouped into pages chosen
// by a row of buttons along the bottom. The camera fields push their values
// to the cameras while the operator edits; the confirm button reads every
// control into the working record and applies it. The main window builds
// it hidden at start-up; only the hardware summary's confirm shows it.

#include "settings/iofields.h"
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

class WizardParaWidget : public QWidget
{
    Q_OBJECT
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
    // with: made smaller where the Part's box would run under a button or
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

    // Page 0.
    EditBox *productDelayBox = nullptr;
    EditBox *cavityDelayBox = nullptr;
    EditBox *cavityRecheckBox = nullptr;
    EditBox *filterSizeBox = nullptr;
    EditBox *alarmAreaBox = nullptr;
    CheckBox *productDetectBox = nullptr;
    CheckBox *semiAutoBox = nullptr;
    CheckBox *motionCorrectionBox = nullptr;
    CheckBox *syncCavityBox = nullptr;
    CheckBox *passwordBox = nullptr;
    CheckBox *templateUpdateBox = nullptr;
    ColorButton *resetCountButton = nullptr;
    ComboBox *languageList = nullptr;
    ColorButton *shutDownButton = nullptr;

    // Page 1.
    ColorButton *restoreDefaultsButton = nullptr;
    ColorButton *autoExposeButton = nullptr;
    ColorButton *showModeButton = nullptr;
    ColorButton *nextCameraButton = nullptr;
    ColorButton *reorderButton = nullptr;
    // Exposure, gain, clarity, truth and gamma, as on the camera dialog.
    EditBox *valueBoxes[5] = {};
    EditBox *speedBox = nullptr;
    EditBox *distanceBox = nullptr;
    EditBox *temperatureRangeBox = nullptr;
    CheckBox *autoShadingBox = nullptr;
    CheckBox *noLensOptimizationBox = nullptr;
    CheckBox *colorCameraBox = nullptr;
    CheckBox *grayChannelBox = nullptr;
    CheckBox *externalTriggerBox = nullptr;
    CheckBox *algorithmDetailsBox = nullptr;
    CheckBox *defectBox = nullptr;
    CheckBox *spotBox = nullptr;
    CheckBox *ignoreAreaBox = nullptr;
    CheckBox *targetLocationBox = nullptr;
    CheckBox *blackAreaBox = nullptr;
    CheckBox *whiteAreaBox = nullptr;
    CheckBox *similarityBox = nullptr;
    CheckBox *whiteCountBox = nullptr;
    CheckBox *temperatureBox = nullptr;
    CheckBox *matchBrightnessBox = nullptr;
    CheckBox *angleCorrectionBox = nullptr;

    // Page 3.
    EditBox *inputTimeoutBox = nullptr;
    EditBox *ejectorPulseBox = nullptr;
    EditBox *clampPulseBox = nullptr;
    EditBox *preCutClampBox = nullptr;
    EditBox *debounceBox = nullptr;
    EditBox *alarmDurationBox = nullptr;
    ComboBox *spareInputList = nullptr;
    ComboBox *spareOutputList = nullptr;
    ComboBox *idleLevelLists[4] = {};
    // By IoFields::Switch; no separate detection signals switch here.
    CheckBox *switchBoxes[IoFields::SwitchCount] = {};
    ComboBox *portList = nullptr;
    ComboBox *machineTypeList = nullptr;
    ComboBox *stationList = nullptr;

    // Page 4.
    Edit *groupName = nullptr;
    ComboBox *groupList = nullptr;
    ColorButton *backupButton = nullptr;
    ColorButton *restoreButton = nullptr;
    ColorButton *deleteButton = nullptr;
    ColorButton *exportButton = nullptr;
    ColorButton *updateButton = nullptr;
    ColorButton *clockButton = nullptr;
    ColorButton *recordButton = nullptr;
    ColorButton *exitButton = nullptr;
    ColorButton *calibrationButton = nullptr;
    EditBox *maxOffsetBox = nullptr;
    EditBox *diffMultipleBox = nullptr;
    EditBox *minSpotBox = nullptr;
    EditBox *maxAngleBox = nullptr;
    EditBox *screenOffBox = nullptr;
    EditBox *autoLogoutBox = nullptr;
    EditBox *templateCountBox = nullptr;
    EditBox *ngImageBox = nullptr;
    EditBox *okImageBox = nullptr;
    Edit *newPassword = nullptr;
    Edit *confirmPassword = nullptr;
    ColorButton *changePasswordButton = nullptr;
    CheckBox *showFactoryBox = nullptr;
    CheckBox *showSnapshotBox = nullptr;
    CheckBox *skipShotPasswordBox = nullptr;
    CheckBox *addTemplatePasswordBox = nullptr;
    CheckBox *stopDetectPasswordBox = nullptr;
    CheckBox *saveRawFramesBox = nullptr;
    CheckBox *templateIsNgBox = nullptr;
    CheckBox *liveRoiBox = nullptr;
    CheckBox *statisticsBox = nullptr;
    CheckBox *logBox = nullptr;
    CheckBox *temperatureChartBox = nullptr;
    CheckBox *imageZoomBox = nullptr;
    ColorButton *factoryResetButton = nullptr;
    ColorButton *versionButton = nullptr;

    // Page 5.
    QListWidget *dayList = nullptr;
    QTableView *recordTable = nullptr;

    // Common, camera, network, I/O, advanced, confirm.
    ColorButton *bottomButtons[6] = {};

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

// The paged settings screen's slots: the camera setters that write the
// working record and push at once, the one-shot exposure, the camera switch
// and simple display, the page buttons, the record page, the maintenance
// actions in their paged forms, and accept.

#include "settings/wizardparawidget.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "camera/camerainterface.h"
#include "machineio/iowidget.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/settingshost.h"
#include "settings/autoexposereading.h"
#include "settings/maintenance.h"
#include "settings/paramapply.h"
#include "settings/settingsflows.h"
#include "uikit/buttons.h"
#include "uikit/clockdialogs.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"
#include "uikit/textfit.h"

#include <QDebug>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSqlTableModel>
#include <QTableView>
#include <QTimer>

// Gives nullptr without a host or for an index outside the installed cameras, at most 8. The
// setters accept indexes 0 to 7 on their own, so with two cameras an index of 3 is stored in the
// record but pushed nowhere.
CammerWidget *WizardParaWidget::cameraView(int camera) const
{
    if (!m_host || camera < 0 || camera >= qMin(g_cameraCount, 8))
        return nullptr;
    return m_host->cameraView(camera);
}

// Builds a box of its own for each question and blocks until it is answered; only a result of 1
// counts as yes.
bool WizardParaWidget::ask(const QString &text, QWidget *parent)
{
    tipbox box(2, parent, 600, 420);
    box.setText(text);
    return box.exec() == 1;
}

// Uses the program-wide confirm box when it exists and falls back to a box of its own, so the
// question is put either way.
bool WizardParaWidget::askShared(const QString &text)
{
    if (!g_confirmBox)
        return ask(text);
    g_confirmBox->setText(text);
    return g_confirmBox->exec() == 1;
}

// The returned function captures this widget, so it must not be called after the widget is gone.
SettingsFlows::Ask WizardParaWidget::sharedAsker()
{
    return [this](const QString &text) { return askShared(text); };
}

// Same fallback as askShared(), for messages that need no answer.
void WizardParaWidget::tellShared(const QString &text)
{
    if (!g_msgBox) {
        Warnbox box(nullptr);
        box.setText(text);
        box.exec();
        return;
    }
    g_msgBox->setText(text);
    g_msgBox->exec();
}

// ---- camera setters ------------------------------------------------------------

void WizardParaWidget::SetExposeTime(int value)
{
    if (!g_workingParams || currentCamera < 0 || currentCamera >= 8)
        return;
    // Stored under the camera now selected, so currentCamera must already be right when a field's
    // value changes.
    g_workingParams->exposureTime[currentCamera] = value;
    if (CammerWidget *view = cameraView(currentCamera))
        view->ApplyExposure(true);
}

void WizardParaWidget::SetAdjust(int value)
{
    if (!g_workingParams || currentCamera < 0 || currentCamera >= 8)
        return;
    g_workingParams->gain[currentCamera] = value;
    if (CammerWidget *view = cameraView(currentCamera))
        view->ApplyGain(true);
}

void WizardParaWidget::SetSharp(int value)
{
    if (!g_workingParams || currentCamera < 0 || currentCamera >= 8)
        return;
    g_workingParams->sharpness[currentCamera] = value;
    if (CammerWidget *view = cameraView(currentCamera))
        view->ApplySharpness(true);
}

void WizardParaWidget::SetContrast(int value)
{
    if (!g_workingParams || currentCamera < 0 || currentCamera >= 8)
        return;
    g_workingParams->contrast[currentCamera] = value;
    if (CammerWidget *view = cameraView(currentCamera))
        view->ApplyContrast(true);
}

void WizardParaWidget::SetGamma(int value)
{
    if (!g_workingParams || currentCamera < 0 || currentCamera >= 8)
        return;
    g_workingParams->gamma[currentCamera] = value;
    if (CammerWidget *view = cameraView(currentCamera))
        view->ApplyGamma(true);
}

// Only stores the value; unlike the setters above, nothing is pushed to the camera.
void WizardParaWidget::SetDistance(int value)
{
    if (g_workingParams && currentCamera >= 0 && currentCamera < 8)
        g_workingParams->targetDistance[currentCamera] = value;
}

// Stored per camera like the distance, again without a push.
void WizardParaWidget::SetTemperature(int value)
{
    if (g_workingParams && currentCamera >= 0 && currentCamera < 8)
        g_workingParams->temperatureRange[currentCamera] = value;
}

void WizardParaWidget::SetAutoWDR(int state)
{
    if (!g_workingParams)
        return;
    // The check box's state (2 checked); accept stores 0 or 1.
    g_workingParams->autoShading = state;
    // The setting is one value for all cameras, so each open view is told, not just the selected
    // one.
    for (int c = 0; c < qMin(g_cameraCount, 8); ++c)
        if (CammerWidget *view = cameraView(c))
            view->ApplyWideDynamicRange(true);
}

void WizardParaWidget::SetAutoExp(int value)
{
    if (!g_workingParams)
        return;
    // Also a single value shared by the cameras. The push passes false here, where SetExposeTime()
    // passes true for the one camera it changed.
    g_workingParams->autoExposure = value;
    for (int c = 0; c < qMin(g_cameraCount, 8); ++c)
        if (CammerWidget *view = cameraView(c))
            view->ApplyExposure(false);
}

// Loads the selected camera's values from the working record into the fields; without a record or
// with an index outside 0 to 7 the fields keep what they show.
void WizardParaWidget::fillCameraFields()
{
    const SysParams *w = g_workingParams;
    if (!w || currentCamera < 0 || currentCamera >= 8)
        return;
    m_fields.loadCamera(*w, currentCamera);
}

// ---- one-shot exposure, camera switch, display mode ----------------------------

void WizardParaWidget::SlotAutoExposeTime()
{
    // Gives the camera two seconds before SlotAutoExposeTimeTimeout() collects the result. A
    // further click while the timer runs starts the two seconds anew.
    autoExposeTimer->start(2000);
    autoExposeCamera = currentCamera;
    CammerWidget *view = cameraView(currentCamera);
    if (view && view->driver && view->cameraOpen)
        view->driver->autoExpose(true);
}

void WizardParaWidget::SlotAutoExposeTimeTimeout()
{
    // A QTimer repeats unless told otherwise, so it is stopped here to collect the result once.
    autoExposeTimer->stop();
    // The camera that started the exposure, even when the operator has
    // switched to another one meanwhile: its result belongs to it.
    const int c = autoExposeCamera >= 0 ? autoExposeCamera : currentCamera;
    // Cleared before the checks below, so that an early return leaves no old camera number behind.
    autoExposeCamera = -1;
    CammerWidget *view = cameraView(c);
    SysParams *w = g_workingParams;
    if (!view || !view->driver || !view->cameraOpen || !w || c >= 8)
        return;
    // Ends the one-shot run and reads its result. Exposure and gain are taken separately: if only
    // the exposure was found, the record keeps its old gain.
    const AutoExposeReading reading = readAutoExposeResult(view->driver->autoExpose(false));
    if (reading.hasExposure)
        w->exposureTime[c] = reading.exposure;
    if (reading.hasGain)
        w->gain[c] = reading.gain;
    // The value boxes belong to the camera on screen, and their setters store under currentCamera.
    // If camera 0 was started and the operator is now on camera 1, filling the boxes would write
    // camera 0's result into camera 1, so it goes to the record and the view directly.
    if (c == currentCamera) {
        // The fields' setters write the same values and push them.
        valueBoxes[0]->setValue(w->exposureTime[c]);
        valueBoxes[1]->setValue(w->gain[c]);
    } else {
        view->ApplyExposure(true);
        view->ApplyGain(true);
    }
    update();
}

void WizardParaWidget::SlotChangeCamera()
{
    const int count = qBound(1, g_cameraCount, 8);
    if (count == 1)
        return;
    // Steps round the cameras: with three, 0 goes to 1, 1 to 2 and 2 back to 0.
    currentCamera = currentCamera + 1 >= count ? 0 : currentCamera + 1;
    if (m_host)
        m_host->showCamera(currentCamera);
    // Must follow the change of currentCamera, which selects the values to load.
    fillCameraFields();
    update();
}

void WizardParaWidget::SlotChangeShowMode()
{
    simpleDisplay = simpleDisplay ? 0 : 1;
    const QList<QWidget *> factoryControls = simpleDisplayHidden();
    if (simpleDisplay) {
        // The caption names the mode the next click brings, not the one now shown.
        showModeButton->setText(messageText(MSG_FULL_DISPLAY));
        for (ColorButton *b : bottomButtons)
            b->hide();
        reorderButton->hide();
        for (QWidget *w : factoryControls)
            w->hide();
        if (m_host)
            m_host->showCamera(currentCamera);
    } else {
        showModeButton->setText(messageText(MSG_SIMPLE_DISPLAY));
        for (ColorButton *b : bottomButtons)
            b->show();
        reorderButton->show();
        // Going back to full display does not reveal the factory controls by itself; their own
        // check box still decides.
        if (showFactoryBox->isChecked())
            for (QWidget *w : factoryControls)
                w->show();
    }
    update();
    if (m_host)
        m_host->hostWidget()->update();
}

void WizardParaWidget::SlotChangeSysFun(int index)
{
    // Hidden first, so that indexes other than 1 and 2 leave the list hidden.
    stationList->hide();
    if (index == 1 || index == 2)
        stationList->show();
}

void WizardParaWidget::SlotTuneCamera()
{
    hide();
    if (m_host)
        m_host->showCameraOrder();
}

// ---- pages ---------------------------------------------------------------------

void WizardParaWidget::SlotToCommon()
{
    if (pageIndex == CommonPage)
        return;
    pageIndex = CommonPage;
    DoChangePage();
}

void WizardParaWidget::SlotToCamera()
{
    if (pageIndex == CameraPage)
        return;
    pageIndex = CameraPage;
    DoChangePage();
}

void WizardParaWidget::SlotToNetwork()
{
}

void WizardParaWidget::SlotToIO()
{
    // The page test comes first, so the user check is not run for a page that is already open.
    // Without a host there is nobody to check the level, and the page stays closed.
    if (pageIndex == IoPage || !m_host || !m_host->CheckAdvancedUser())
        return;
    pageIndex = IoPage;
    DoChangePage();
}

void WizardParaWidget::SlotToAdvance()
{
    // Same order and same refusal as for the IO page.
    if (pageIndex == AdvancedPage || !m_host || !m_host->CheckAdvancedUser())
        return;
    pageIndex = AdvancedPage;
    DoChangePage();
}

void WizardParaWidget::SlotToRecord()
{
    if (pageIndex == RecordPage)
        return;
    // The list must be filled before its texts are measured and its first day is opened.
    SettingsFlows::fillDayList(m_host, dayList);
    // The days in full beside a scroll bar: the screen's font cuts them.
    QStringList days;
    for (int i = 0; i < dayList->count(); ++i)
        days << dayList->item(i)->text();
    // Width left for the text after frame, scroll bar and 8 spare pixels: a list 200 wide with a
    // frame of 1 and a bar of 16 leaves 200 - 2 - 16 - 8 = 174.
    const int room = dayList->width() - 2 * dayList->frameWidth() - dayList->verticalScrollBar()->sizeHint().width() - 8;
    dayList->setFont(fittedFont(font(), QSize(room, 50), Qt::AlignLeft | Qt::AlignVCenter, days));
    // item(0) is null when there are no days; UpdateRecord() passes it on to openDay() and stops
    // if no model comes back.
    UpdateRecord(dayList->item(0));
    pageIndex = RecordPage;
    DoChangePage();
}

void WizardParaWidget::UpdateRecord(QListWidgetItem *item)
{
    // The table lets go of the old model before it is deleted. When openDay() yields none, the
    // table simply stays empty.
    recordTable->setModel(nullptr);
    delete recordModel;
    recordModel = SettingsFlows::openDay(m_host, dayList, item, recordDb, this, "paged settings");
    if (!recordModel)
        return;
    recordTable->setModel(recordModel);
    recordTable->verticalHeader()->hide();
    // Columns of 120 and 125 pixels cut the times at this font and the
    // longer user names: those two columns take what their texts need and
    // the remarks keep the rest of the 1575.
    const int widths[2] = {120, 125};
    int used = 0;
    for (int column = 0; column < 2; ++column) {
        recordTable->resizeColumnToContents(column);
        // The fixed widths are minimums. If the contents need 160 and 110, the columns become 160
        // and 125, used is 285 and the remarks get 1290.
        recordTable->setColumnWidth(column, qMax(widths[column], recordTable->columnWidth(column)));
        used += recordTable->columnWidth(column);
    }
    recordTable->setColumnWidth(2, 1575 - used);
}

void WizardParaWidget::SlotShowIOWidget()
{
    ioPage->show();
    ioPage->raise();
}

void WizardParaWidget::SlotShowCustomIONameWidget()
{
    hide();
    if (m_host)
        m_host->showIoNames();
}

// Returns the index of the selected camera.
int WizardParaWidget::GetoutSet()
{
    return currentCamera;
}

void WizardParaWidget::SlotExportData()
{
}

void WizardParaWidget::color_mode_actived(int)
{
}

void WizardParaWidget::on_checkBox_high_warm_clicked(bool)
{
}

// ---- password, version library -------------------------------------------------

void WizardParaWidget::ChangePwd()
{
    // The same teller serves as both callbacks, so both kinds of message appear in the shared box.
    const SettingsFlows::Tell tell = [this](const QString &text) { tellShared(text); };
    SettingsFlows::changePassword(newPassword, confirmPassword, tell, tell);
}

void WizardParaWidget::SlotToVerion()
{
    QWidget *parent = m_host ? m_host->hostWidget() : this;
    // The callback must return a result: the shared box gives its exec() value, the fallback 0.
    SettingsFlows::openVersionLibrary(versionButton, parent, [this](const QString &text) {
        if (!g_msgBox) {
            tellShared(text);
            return 0;
        }
        g_msgBox->setText(text);
        return g_msgBox->exec();
    });
}

// ---- counters, power, language, exit, clock, calibration, record ---------------

void WizardParaWidget::ResetTotal()
{
    // Nothing is cleared without a yes. The zeroing itself, with its entry text, is left to
    // SettingsFlows.
    if (!ask(messageText(MSG_CONFIRM_CLEAR_COUNT), this))
        return;
    // The Modbus counter registers follow at the next publication.
    SettingsFlows::zeroCounters(m_host, messageText(MSG_REC_COUNT_CLEARED), false);
}

void WizardParaWidget::SlotShutDown()
{
    if (!ask(messageText(MSG_CONFIRM_POWER_OFF)))
        return;
    // Edits are applied first, then the live parameters are saved and the entry is written; the
    // databases are flushed last so that the entry is included.
    accept();
    SettingsFlows::saveLiveParams("power off");
    SettingsFlows::record(m_host, messageText(MSG_REC_POWER_OFF_MANUALLY));
    waitOneSecond();
    Maintenance::flushDatabases(m_host);
    // This answer only chooses between restart and power off. A no does not cancel; it runs init
    // 0.
    const bool restart = ask(messageText(MSG_CONFIRM_RESTART_SYSTEM), m_host ? m_host->hostWidget() : nullptr);
    const CommandResult result = restart ? runSystemCommand(QStringLiteral("reboot"), {})
                                         : runSystemCommand(QStringLiteral("init"), {QStringLiteral("0")});
    if (!result.ok()) {
        qCritical() << "power off or restart was refused; the monitor keeps running";
        // Reached only when the command failed and the program goes on running, so it needs its
        // databases again.
        Maintenance::reopenDatabases();
    }
}

void WizardParaWidget::SlotChangeLan(int index)
{
    // Ignores the language already in use and an index outside the list, such as the -1 of an
    // empty selection.
    if (index == g_languageIndex || index < 0 || index >= languageList->count())
        return;
    SettingsFlows::switchLanguage(m_host, index, sharedAsker(), [this] { accept(); });
}

void WizardParaWidget::SlotExit()
{
    // The flow gets accept() as a callback, so it decides if and when the edits are applied.
    SettingsFlows::exitMonitor(
        m_host, sharedAsker(), [this] { accept(); }, [this](const QString &text) { tellShared(text); });
}

void WizardParaWidget::SlotModifyTime()
{
    // The picker starts from the present time. Leaving it or refusing the question returns before
    // the system clock is touched.
    timePicker->dateTimeEdit->showCurrentDateTime();
    if (timePicker->exec() != QDialog::Accepted)
        return;
    if (!askShared(messageText(MSG_CONFIRM_MODIFY_TIME_RESTART)))
        return;
    timePicker->dateTimeEdit->setSystemTime();
    SettingsFlows::finishClockChange(m_host, [this] { accept(); });
}

void WizardParaWidget::SlotCalibration()
{
    SettingsFlows::calibrateTouch(m_host);
}

void WizardParaWidget::SlotClearRecord()
{
    if (!m_host || !m_host->CheckAdvancedUser())
        return;
    if (!askShared(messageText(MSG_CONFIRM_CLEAR_OPERATION_RECORD)))
        return;
    // Checked again after the answer, right before the deletion, so a level that no longer holds
    // by then stops it.
    if (!m_host->CheckAdvancedUser())
        return;
    m_host->ClearRecord();
    // Written after the clearing; the other way round this entry would be wiped with the rest.
    m_host->InsertRecord(messageText(MSG_REC_OPERATION_RECORD_CLEARED));
}

void WizardParaWidget::SlotRestoreDefaultSettings()
{
    if (!ask(messageText(MSG_CONFIRM_RESTORE_DEFAULTS), this))
        return;
    // Has to come before the fields are refilled, since they load from the working record. Only
    // the selected camera is read.
    if (CammerWidget *view = cameraView(currentCamera))
        view->ReadCameraDefaults();
    if (!g_workingParams)
        return;
    // The fields write what they show back and push it to the camera.
    fillCameraFields();
    speedBox->setValue(g_workingParams->acquisitionSpeed);
}

// ---- parameter groups ------------------------------------------------------------

void WizardParaWidget::SlotParaGroupChange(int)
{
    // Copies the chosen group's name into the name field, which groupForm() hands over along with
    // the list.
    groupName->setText(groupList->currentText());
}

// Bundles the controls and callbacks that backup, restore and delete share, made anew for each
// call. The callbacks capture this widget, so the form must not outlive it. A restore ends through
// afterRestore, which reboots the computer.
SettingsFlows::GroupForm WizardParaWidget::groupForm()
{
    SettingsFlows::GroupForm form;
    form.list = groupList;
    form.name = groupName;
    form.folder = groupDir;
    form.ask = sharedAsker();
    form.tell = [this](const QString &text) { tellShared(text); };
    form.refill = [this] { ParaGroupUpdateList(); };
    form.apply = [this] { accept(); };
    form.afterRestore = [] { Maintenance::rebootComputer(); };
    form.selectQuietly = false;
    return form;
}

void WizardParaWidget::SlotParaGroupBackup()
{
    SettingsFlows::backupGroup(groupForm());
}

void WizardParaWidget::SlotParaGroupRestore()
{
    SettingsFlows::restoreGroup(m_host, groupForm());
}

void WizardParaWidget::SlotParaGroupDelete()
{
    SettingsFlows::deleteGroup(groupForm());
}

// ---- packages --------------------------------------------------------------------

void WizardParaWidget::SlotUpdateApp()
{
    SettingsFlows::UpdateForm form;
    form.parent = this;
    // A width of 800 still gets 20 points, 1024 gets 30.
    form.fontPointSize = g_screenWidth > 800 ? 30 : 20;
    form.ask = sharedAsker();
    form.tell = [this](const QString &text) { tellShared(text); };
    SettingsFlows::updateFromUsb(m_host, form);
}

void WizardParaWidget::SlotRestoreFactorySet()
{
    // As the settings dialog: the confirmed reset places the factory package.
    SettingsFlows::factoryReset([this](const QString &text) { return ask(text, this); });
}

// ---- accept ----------------------------------------------------------------------

void WizardParaWidget::readControls()
{
    SysParams *w = g_workingParams;
    if (!w)
        return;
    // These checks need the details shown.
    for (CheckBox *box : {spotBox, whiteAreaBox, blackAreaBox, whiteCountBox, temperatureBox})
        if (box->isChecked())
            algorithmDetailsBox->setCheckedState(true);
    // Runs after the loop, so a details box ticked there is already set when the controls are
    // stored.
    m_fields.store(w);
    // Raw frame saving is handed to the host directly, apart from the field set.
    if (m_host)
        m_host->setSavesRawFrames(saveRawFramesBox->isChecked());
}

// Applies the screen in a fixed order: the controls go into the working record before
// applyWorkingParams() uses it, and the screen hides only if the record was not turned down for
// lack of a detection function. Advanced access ends first, so it is gone even when the screen
// stays open. Other flows here call this as their apply step.
void WizardParaWidget::accept()
{
    // The advanced level is proven again for the next opening.
    if (m_host)
        m_host->endAdvancedAccess();
    readControls();
    const ApplyResult result = applyWorkingParams(m_host, this, ApplyForm::Paged);
    // A record without any detection function keeps the screen open.
    if (result == ApplyResult::NoDetectionFunction)
        return;
    hide();
    // Repaints the camera views once the screen is out of the way and the new parameters are
    // applied.
    for (int c = 0; c < qMin(g_cameraCount, 8); ++c)
        if (CammerWidget *view = cameraView(c))
            view->update();
}

/*
 * Builds one page of the settings dialog, wires its buttons and moves values between its controls
 * and the working record. The constructor has the controls made first, then connects, binds and
 * lays them out. loadPage and storePage go through the bindings in m_fields, while the raw-frames
 * switch travels to and from the host. Most button handlers only start a SettingsFlows routine and
 * hand it callbacks, so questions, warnings and the dialog's store-and-apply step come back to
 * this page. Host and dialog may both be null, and the page tests them before using them itself.
 */
#include "settings/advanceparamwidget.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "mainwindow/settingshost.h"
#include "settings/fieldlists.h"
#include "settings/maintenance.h"
#include "settings/pagestyle.h"
#include "settings/paramgroups.h"
#include "settings/settingsflows.h"
#include "settings/systemparamdialog.h"
#include "uikit/buttons.h"
#include "uikit/clockdialogs.h"
#include "uikit/dialogframe.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace SettingsPage;

namespace {

constexpr int kFieldLabelPixels = 22;
// Language indexes 0 and 2 get 24 pixels, the others 19. The size is read when a switch is made,
// so a later change of language does not resize switches that already exist.
int switchPixels()
{
    return g_languageIndex == 0 || g_languageIndex == 2 ? 24 : 19;
}

EditBox *numberField(QWidget *parent, const QString &label, const QString &unit, int type, int scale)
{
    return whiteNumberBox(parent, label, unit, type, scale, kFieldLabelPixels,
                          "QLabel{font-size:%1px;color:white;}");
}

CheckBox *switchBox(QWidget *parent, const QString &text)
{
    // The dialog's sheet sizes every check box; these must fit two columns.
    return whiteSwitch(parent, text, switchPixels(), "QCheckBox{font-size:%1px;color:white;}");
}

// One maintenance button. The object name is both set on the button and used as the selector of
// its style rule, which is how each button gets its own picture.
struct ButtonSpec {
    int message;
    const char *objectName;
    const char *icon;
};

// The order is a contract: row i is connected to handlers[i] in the constructor, and index 4, the
// program update, is hidden and skipped by number. A row inserted or moved here needs the same
// change in those places.
const ButtonSpec kButtons[] = {
    {MSG_PARAM_GROUP_BACKUP, "pCButtonBackup", ":/Backup.png"},
    {MSG_PARAM_GROUP_RESTORE, "pCButtonRestore", ":/Restore.png"},
    {MSG_PARAM_GROUP_DELETE, "pCButtonDelete", ":/Delete.png"},
    {MSG_EXPORT_DATA, "pCButtonExportData", ":/Export.png"},
    {MSG_UPDATE_PROGRAM, "pCButtonUpdateApp", ":/Update.png"},
    {MSG_EXIT_SYSTEM, "pCButtonExit", ":/Shutoff.png"},
    {MSG_MODIFY_TIME, "pBtnModifyTime", ":/ModifyTime.png"},
    {MSG_CALIBRATE_TOUCH_SCREEN, "pBtnCalibrateTouch", ":/Calibrate.png"},
    {MSG_RESTORE_FACTORY_SETTINGS, "pCButtonResoryFactorySet", ":/Reset.png"},
    {MSG_VERSION_LIBRARY, "pCButtonVersionLibrary", ":/Version.png"},
};

} // namespace

// The dialog is found by casting the parent. Under any other parent m_dialog stays null, and
// applyDialog() then does nothing.
AdvanceParamWidget::AdvanceParamWidget(SettingsHost *host, QWidget *parent)
    : TabParamWidget(parent)
    , m_host(host)
    , m_dialog(qobject_cast<SystemParamDialog *>(parent))
{
    setObjectName(QStringLiteral("advanceWgt"));

    FieldMaker::Style style;
    style.number = [this](const QString &caption, const QString &unit, int type, int scale) {
        return numberField(this, caption, unit, type, scale);
    };
    style.check = [this](const QString &caption) { return switchBox(this, caption); };
    style.list = [this](const QStringList &entries) {
        auto *list = new ComboBox(this);
        list->setFixedSize(150, 50);
        list->addItems(entries);
        styleList(list);
        return list;
    };
    style.button = [this](const QString &caption) { return new ColorButton(caption, this, 0); };
    style.edit = [this](int kind) { return new Edit(kind, this, 1); };
    // Fills the pointers inherited from AdvancedControls. They are null until this call and are
    // used without a check below, so it has to come first.
    FieldMaker(FieldMaker::Dialog, style).make(static_cast<AdvancedControls *>(this));

    groupName->setFont(QFont(QStringLiteral("SimHei"), 25));
    groupName->setFixedSize(150, 50);
    groupName->setMaxLength(ParamGroups::kMaxNameLength);
    // Picking a group copies its name into the edit, ready for the group buttons. The signal is
    // overloaded for int and text in Qt 5, hence the explicit choice.
    connect(groupList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { groupName->setText(groupList->currentText()); });

    using Slot = void (AdvanceParamWidget::*)();
    // Same order as kButtons. The loop below runs to the length of that table, so a row without a
    // handler here would read past the end of this array.
    const Slot handlers[] = {&AdvanceParamWidget::SlotParaGroupBackup, &AdvanceParamWidget::SlotParaGroupRestore,
                          &AdvanceParamWidget::SlotParaGroupDelete, &AdvanceParamWidget::SlotExportData,
                          &AdvanceParamWidget::SlotUpdateApp,       &AdvanceParamWidget::SlotExit,
                          &AdvanceParamWidget::SlotModifyTime,      &AdvanceParamWidget::SlotCalibration,
                          &AdvanceParamWidget::SlotRestoreFactorySet, &AdvanceParamWidget::SlotToVerion};
    QStringList rules;
    for (int i = 0; i < int(std::size(kButtons)); ++i) {
        // FieldMaker has already made the version button with the shared controls, so it is taken
        // over here; the other buttons are created on the spot.
        ColorButton *button = kButtons[i].message == MSG_VERSION_LIBRARY
                                  ? versionButton
                                  : new ColorButton(messageText(kButtons[i].message), this, 0);
        button->setObjectName(QLatin1String(kButtons[i].objectName));
        button->setFixedSize(150, 50);
        connect(button, &QPushButton::clicked, this, handlers[i]);
        maintenanceButtons << button;
        rules << QStringLiteral("QPushButton#%1{background-image: url(%2);background-repeat: no-repeat;"
                                "background-origin: content;background-position: left;background-color: #2687F2;"
                                "font-size: 24px;text-align: bottom;color: #FFFFFF;font-weight: 400;"
                                "padding-left: 20px;padding-right: 5px}")
                     .arg(QLatin1String(kButtons[i].objectName), QLatin1String(kButtons[i].icon));
    }
    // The rules are collected and joined because they are set as one sheet on the whole page at
    // the end of the constructor, not on the single buttons.
    buttonStyleSheet = rules.join(QString());
    // The button stays in the list although it is hidden, so the later entries keep the indexes
    // they have in kButtons.
    maintenanceButtons[4]->hide();   // the USB update stays hidden here

    auto *passwordManager = new QWidget(this);
    passwordManager->setObjectName(QStringLiteral("passwordManager"));
    passwordManager->setStyleSheet(QStringLiteral("QWidget#passwordManager{border: 1px solid #707070}"));
    for (Edit *field : {newPassword, confirmPassword}) {
        field->setFixedSize(160, 50);
        // Typed digits stay hidden; the digit pad still shows what is pressed.
        field->setEchoMode(QLineEdit::Password);
    }
    changePasswordButton->setFixedSize(150, 50);
    connect(changePasswordButton, &QPushButton::clicked, this, &AdvanceParamWidget::ChangePwd);
    {
        auto *grid = new QGridLayout(passwordManager);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setHorizontalSpacing(12);
        QLabel *first = fieldLabel(tr("新密码"), passwordManager, kFieldLabelPixels);
        QLabel *second = fieldLabel(tr("确认密码"), passwordManager, kFieldLabelPixels);
        first->setFixedHeight(40);
        second->setFixedHeight(40);
        grid->addWidget(first, 0, 0);
        grid->addWidget(newPassword, 0, 1);
        grid->addWidget(second, 1, 0);
        grid->addWidget(confirmPassword, 1, 1);
        grid->addWidget(changePasswordButton, 2, 1);
    }

    // Needs the finished controls, so it follows make(). The load and store of the page work
    // through the bindings set up here.
    bindAdvancedFields(m_fields, *this);

    // Left: the numbers; right: the groups, the maintenance buttons, the
    // switches in two columns (their English captions are the longest
    // texts of the page) and the password.
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(8);
    left->addWidget(sectionHeading(tr("参数编辑"), this));
    for (EditBox *box : {maxOffsetBox, diffMultipleBox, minSpotBox, maxAngleBox, screenOffBox, autoLogoutBox,
                         templateCountBox, ngImageBox, okImageBox})
        left->addWidget(box);
    left->addStretch();

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(12);
    right->addWidget(sectionHeading(tr("参数组"), this));
    auto *groupRow = new QHBoxLayout;
    groupRow->setSpacing(20);
    groupRow->addWidget(groupName);
    groupRow->addWidget(groupList);
    groupRow->addStretch();
    right->addLayout(groupRow);
    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(20);
    buttons->setVerticalSpacing(12);
    // Counts only the buttons placed, so the hidden one leaves no gap. Exit is entry 5 of the list
    // but cell 4, the last of row 0; the clock button is cell 5 and starts row 1.
    int cell = 0;
    for (ColorButton *button : maintenanceButtons) {
        if (button == maintenanceButtons[4])
            continue;
        buttons->addWidget(button, cell / 5, cell % 5);
        ++cell;
    }
    // Column 5 lies behind the five columns in use and takes the spare width, which keeps the
    // buttons together at the left.
    buttons->setColumnStretch(5, 1);
    right->addLayout(buttons);
    right->addWidget(sectionHeading(tr("参数开关"), this));
    auto *switches = new QGridLayout;
    switches->setHorizontalSpacing(20);
    switches->setVerticalSpacing(14);
    const QList<CheckBox *> boxes{showFactoryBox, showSnapshotBox, skipShotPasswordBox, addTemplatePasswordBox,
                                  stopDetectPasswordBox, saveRawFramesBox, templateIsNgBox, liveRoiBox,
                                  statisticsBox, logBox, temperatureChartBox, imageZoomBox};
    // Fills column by column, six to a column: entry 7, liveRoiBox, lands in row 1 of column 1.
    for (int i = 0; i < boxes.size(); ++i)
        switches->addWidget(boxes[i], i % 6, i / 6);
    right->addLayout(switches);
    right->addWidget(sectionHeading(tr("密码管理"), this));
    right->addWidget(passwordManager, 0, Qt::AlignLeft);
    right->addStretch();

    auto *leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    leftColumn->setFixedWidth(900);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 10, 10, 10);
    columns->setSpacing(20);
    columns->addWidget(leftColumn);
    columns->addLayout(right, 1);

    setDarkStyleSheet(this, buttonStyleSheet);
}

void AdvanceParamWidget::loadPage()
{
    // Without a working record the bound controls keep what they show, and the rest of the page
    // still loads.
    if (const SysParams *w = g_workingParams) {
        m_fields.load(*w);
    }
    // Shown as off when there is no host to ask.
    saveRawFramesBox->setCheckedState(m_host && m_host->savesRawFrames());

    groupDir = QDir(ParamGroups::groupsFolder());
    // mkpath also creates missing parent folders. A failure is only logged, and the page goes on
    // loading.
    if (!groupDir.exists() && !QDir().mkpath(ParamGroups::groupsFolder()))
        qWarning() << "cannot create the parameter groups folder" << groupDir.absolutePath();
    ParaGroupUpdateList();
    // Cleared last, so the page opens with no name typed even though the refilled list has a
    // current entry.
    groupName->clear();
}

void AdvanceParamWidget::storePage()
{
    if (SysParams *w = g_workingParams) {
        m_fields.store(w);
    }
    // This switch has no word in the record, so it is handed over even when there is no working
    // record to store into.
    if (m_host)
        m_host->setSavesRawFrames(saveRawFramesBox->isChecked());
}

void AdvanceParamWidget::ParaGroupUpdateList()
{
    SettingsFlows::fillGroupList(groupList, groupDir);
}

// Runs a modal box and returns true only for result 1; any other way of leaving it counts as no.
// Callers that pass one button use it as a plain notice and ignore the result.
bool AdvanceParamWidget::ask(const QString &text, int buttons)
{
    tipbox box(buttons, nullptr, 600, 420);
    box.setText(text);
    return box.exec() == 1;
}

void AdvanceParamWidget::warn(const QString &text)
{
    Warnbox box(nullptr);
    box.setText(text);
    box.exec();
}

// Wraps ask() with its default of two buttons. The callback holds a bare pointer to this page, so
// it must not be kept longer than the page lives.
SettingsFlows::Ask AdvanceParamWidget::asker()
{
    return [this](const QString &text) { return ask(text); };
}

SettingsFlows::Tell AdvanceParamWidget::warner()
{
    return [this](const QString &text) { warn(text); };
}

// All pages are stored before the parameters are applied, so that entries not yet stored are part
// of what is applied.
void AdvanceParamWidget::applyDialog()
{
    if (m_dialog) {
        m_dialog->storeAllPages();
        m_dialog->applyParams();
    }
}

// ---- parameter groups --------------------------------------------------------

SettingsFlows::GroupForm AdvanceParamWidget::groupForm()
{
    // Put together afresh for each click, so it carries groupDir as loadPage last set it. The
    // refill and apply callbacks lead back to this page's own methods.
    SettingsFlows::GroupForm form;
    form.list = groupList;
    form.name = groupName;
    form.folder = groupDir;
    form.ask = asker();
    form.tell = warner();
    form.refill = [this] { ParaGroupUpdateList(); };
    form.apply = [this] { applyDialog(); };
    form.afterRestore = &Maintenance::restartProgram;
    form.selectQuietly = true;
    return form;
}

void AdvanceParamWidget::SlotParaGroupBackup()
{
    SettingsFlows::backupGroup(groupForm());
}

void AdvanceParamWidget::SlotParaGroupRestore()
{
    SettingsFlows::restoreGroup(m_host, groupForm());
}

void AdvanceParamWidget::SlotParaGroupDelete()
{
    SettingsFlows::deleteGroup(groupForm());
}

// ---- drive, packages ------------------------------------------------------------

void AdvanceParamWidget::SlotExportData()
{
    if (!ask(messageText(MSG_CONFIRM_EXPORT_DATA)))
        return;
    // An empty path means there is no drive to write to, and the export ends without a message
    // from here.
    const QString drive = SettingsFlows::waitForDrive(asker());
    if (drive.isEmpty())
        return;
    // Dots stand between hours, minutes and seconds because FAT file names cannot hold colons:
    // 14:07:09 becomes 14.07.09.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
    QString error;
    const bool ok = Maintenance::exportToDrive(QDir::currentPath(), drive, stamp, g_cameraCount,
                                               g_detectGroupCount, &error);
    // Issued after a failed export as well, and before the result is shown, so the drive is not
    // left mounted while the message waits for an answer. The sync comes first to flush what was
    // written.
    runSystemCommand(QStringLiteral("sync"), {});
    runSystemCommand(QStringLiteral("umount"), {drive});
    if (ok)
        ask(messageText(MSG_EXPORT_SUCCEEDED), 1);
    else
        warn(tr("导出失败"));
}

void AdvanceParamWidget::SlotUpdateApp()
{
    SettingsFlows::UpdateForm form;
    form.parent = this;
    form.fontPointSize = 20;
    form.ask = asker();
    form.tell = warner();
    SettingsFlows::updateFromUsb(m_host, form);
}

void AdvanceParamWidget::SlotRestoreFactorySet()
{
    SettingsFlows::factoryReset(asker());
}

void AdvanceParamWidget::SlotToVerion()
{
    // warn() returns nothing, so the lambda supplies the 0 itself.
    SettingsFlows::openVersionLibrary(versionButton, this, [this](const QString &text) {
        warn(text);
        return 0;
    });
}

// ---- exit, clock, calibration, password ----------------------------------------

void AdvanceParamWidget::SlotExit()
{
    // The store-and-apply step is passed as a callback, which leaves it to the flow whether and
    // when it runs. The last argument shows a one-button notice.
    SettingsFlows::exitMonitor(
        m_host, asker(), [this] { applyDialog(); }, [this](const QString &text) { ask(text, 1); });
}

void AdvanceParamWidget::SlotModifyTime()
{
    // Lives on the heap because show() returns at once and the picker outlasts this method. Both
    // the close attribute and the finished signal may ask for its deletion; a second deleteLater
    // on the same object has no effect.
    auto *picker = new modifyTimeWidget(nullptr);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Centres the picker over the size of the host, or of the screen without one: a picker 600
    // wide in a width of 1920 goes to x = 660.
    const int w = m_host ? m_host->hostWidget()->width() : g_screenWidth;
    const int h = m_host ? m_host->hostWidget()->height() : g_screenHeight;
    picker->move((w - picker->width()) / 2, (h - picker->height()) / 2);
    picker->setWindowModality(Qt::WindowModal);
    connect(picker, &modifyTimeWidget::sendModifyTime, this, &AdvanceParamWidget::applyModifiedTime);
    connect(picker, &QDialog::finished, picker, &QObject::deleteLater);
    picker->show();
}

void AdvanceParamWidget::applyModifiedTime(const QDateTime &when)
{
    // Checked before the question, so the operator is never asked to confirm a time that cannot be
    // set.
    if (!when.isValid()) {
        qWarning() << "clock: the chosen date and time is not valid; nothing changed";
        return;
    }
    if (!ask(messageText(MSG_CONFIRM_MODIFY_TIME_RESTART)))
        return;
    // The clock is set before the closing steps start. The callback lets those steps accept the
    // dialog, and does nothing when the page has none.
    Maintenance::setSystemClock(when);
    SettingsFlows::finishClockChange(m_host, [this] {
        if (m_dialog)
            m_dialog->acceptDialog();
    });
}

void AdvanceParamWidget::SlotCalibration()
{
    SettingsFlows::calibrateTouch(m_host);
}

void AdvanceParamWidget::ChangePwd()
{
    SettingsFlows::changePassword(
        newPassword, confirmPassword,
        [this](const QString &text) {
            // Unlike warn(), this box has the page as its parent.
            Warnbox box(this);
            box.setText(text);
            box.exec();
        },
        [this](const QString &text) { ask(text, 1); });
}

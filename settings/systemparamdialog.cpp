/*
 * Runs the settings dialog: builds six pages over the working parameter record, loads them once
 * and, on leaving, stores them and applies the record. Leaving goes through acceptDialog, which
 * the power-off path also calls before it saves the live record and hands over to the operating
 * system. Tab changes pass a check on the operator's level, and mouse presses close open input
 * aids. The host may be null, so host calls here are guarded or take it as an argument.
 */
#include "settings/systemparamdialog.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/messagetable.h"
#include "app/sysutils.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/settingshost.h"
#include "settings/advanceparamwidget.h"
#include "settings/cameraparamwidget.h"
#include "settings/inputoutputparamwidget.h"
#include "settings/networkparamwidget.h"
#include "settings/maintenance.h"
#include "settings/paramapply.h"
#include "settings/recordwidget.h"
#include "settings/settingsflows.h"
#include "settings/settingsresources.h"
#include "settings/systemparamwidget.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"
#include "uikit/timeroller.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

// The comma expression installs the translations before tr() looks up the title; a body statement
// would run too late, after the base class has taken its caption.
SystemParamDialog::SystemParamDialog(SettingsHost *host, QWidget *parent)
    : CComp_DialogFrame((initSettingsResources(), tr("参数设置")), parent)
    , m_host(host)
{
    setFixedSize(1800, 950);

    versionLabel = new QLabel(QString::fromLatin1(kProgramVersion), titleBar);
    versionLabel->setObjectName(QStringLiteral("labVersion"));
    versionLabel->setFixedHeight(60);
    // The OK button is taken out and added again last, so the stretch pushes it to the right of
    // the version label.
    titleLayout->removeWidget(okButton);
    titleLayout->addWidget(versionLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(okButton);

    tabWidget = new QTabWidget(contentWidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setMinimumWidth(width() - 20);
    auto *row = new QHBoxLayout(contentWidget);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(tabWidget);

    // Keeps the window type bits and replaces the hints, leaving a window without a frame.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    connect(tabWidget, &QTabWidget::currentChanged, this, &SystemParamDialog::currentTabChanged);

    // Centres on the host's size, or the screen's without a host: 1920 by 1080 gives 960 - 900 =
    // 60 and 540 - 475 = 65.
    const int w = m_host ? m_host->hostWidget()->width() : g_screenWidth;
    const int h = m_host ? m_host->hostWidget()->height() : g_screenHeight;
    setGeometry(w / 2 - width() / 2, h / 2 - height() / 2, width(), height());

    // Must come before the connection below, since cameraPage is null until the pages exist.
    createPages();
    setDarkStyleSheet(this, QString());
    setDarkStyleSheet(tabWidget, QString());
    connect(cameraPage, &CameraParamWidget::showModeChange, this, &SystemParamDialog::showModeChange);
    setObjectName(QStringLiteral("systemParamDialog"));
}

SystemParamDialog::~SystemParamDialog()
{
    qInfo() << "Close System Param Setting Widget";
}

void SystemParamDialog::createPages()
{
    systemPage = new SystemParamWidget(m_host, this);
    cameraPage = new CameraParamWidget(m_host, this);
    inputOutputPage = new InputOutputParamWidget(this);
    networkPage = new NetworkParamWidget(this);
    advancedPage = new AdvanceParamWidget(m_host, this);
    recordPage = new RecordWidget(m_host, this);
    // The array follows the Tab enum because currentTabChanged compares tab indexes with its
    // values.
    pages[SystemTab] = systemPage;
    pages[CameraTab] = cameraPage;
    pages[InputOutputTab] = inputOutputPage;
    pages[NetworkTab] = networkPage;
    pages[AdvancedTab] = advancedPage;
    pages[RecordTab] = recordPage;
    const QString captions[TabCount] = {tr("系统参数"), tr("相机参数"), tr("输入输出"),
                                        tr("网络设置"), tr("高级参数"), tr("操作记录")};
    {
        // Adding the first page selects it; that is no operator's choice.
        const QSignalBlocker blocker(tabWidget);
        for (int i = 0; i < TabCount; ++i)
            tabWidget->addTab(pages[i], captions[i]);
    }

    tabWidget->setUsesScrollButtons(false);
    tabWidget->setTabsClosable(false);
    tabWidget->setMovable(false);
    QTabBar *bar = tabWidget->tabBar();
    const int barWidth = qMax(tabWidget->width(), tabWidget->minimumWidth());
    bar->setFixedWidth(barWidth);
    // Shares the bar evenly, less 335 pixels: a bar of 1780 with six tabs gives 1445 / 6 = 240, so
    // each tab is 239 wide.
    if (bar->count() > 5) {
        const int tabWidth = (barWidth - 335) / bar->count();
        bar->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; max-width: %1px; }").arg(tabWidth - 1));
    }

    for (TabParamWidget *page : pages)
        page->loadPage();
}

// Changes only the working record and the communication settings; the live record waits for
// applyParams.
void SystemParamDialog::storeAllPages()
{
    for (TabParamWidget *page : pages)
        page->storePage();
    CommunicateManager::instance()->save();
}

void SystemParamDialog::applyParams()
{
    applyWorkingParams(m_host, this);
}

void SystemParamDialog::closeKeypads()
{
    // The global pointer is cleared after closing, so a second call does not touch the keypad
    // again.
    if (gpNumKeyPad) {
        qInfo() << "gpNumKeyPad is close";
        gpNumKeyPad->close();
        gpNumKeyPad = nullptr;
    }
    if (m_host)
        m_host->releaseKeyboardField();
}

// Storing comes first because the apply step works on the record that the pages fill.
void SystemParamDialog::acceptDialog()
{
    storeAllPages();
    applyParams();
    closeKeypads();
    QDialog::accept();
}

// The tab has already changed when this runs, so a refusal puts the old one back. Going from
// camera (1) to advanced (4) without the right returns to 1. Without a host nothing is refused.
void SystemParamDialog::currentTabChanged(int index)
{
    // The I/O and advanced pages change what the machine is told and who may
    // do what: only an advanced operator opens them.
    if ((index == InputOutputTab || index == AdvancedTab) && m_host && !m_host->CheckAdvancedUser()) {
        // Without the blocker, setting the index back would call this slot again.
        const QSignalBlocker blocker(tabWidget);
        tabWidget->setCurrentIndex(m_previousTab);
        return;
    }
    m_previousTab = index;
}

void SystemParamDialog::showModeChange(int on)
{
    if (on) {
        setTransparentDialogStyle(this, tabWidget);
    } else {
        setAttribute(Qt::WA_TranslucentBackground, false);
        setDarkStyleSheet(this, QString());
        setDarkStyleSheet(tabWidget, QString());
    }
}

// Sees the presses that no child control consumed, then passes them on as usual.
bool SystemParamDialog::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        closeKeypads();
        if (g_openTimeRoller) {
            g_openTimeRoller->close();
            g_openTimeRoller = nullptr;
        }
    }
    return QWidget::event(event);
}

void SystemParamDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

// Any answer but 1 to the first question leaves everything unchanged. Afterwards the dialog is
// accepted, but its object lives on until this method returns to the exec() that runs it.
void SystemParamDialog::saveAndPowerOff()
{
    tipbox box(2, nullptr, 600, 420);
    box.setText(messageText(MSG_CONFIRM_POWER_OFF));
    if (box.exec() != 1)
        return;
    acceptDialog();
    SettingsFlows::saveLiveParams("power off");
    SettingsFlows::record(m_host, messageText(MSG_REC_POWER_OFF_MANUALLY));
    waitOneSecond();
    Maintenance::flushDatabases(m_host);
    // The same box now chooses between the two ways out: 1 restarts, any other result powers off.
    // There is no cancel at this point.
    box.setText(messageText(MSG_CONFIRM_RESTART_SYSTEM));
    const bool restart = box.exec() == 1;
    // The program does not end itself: the operating system ends it.
    if (!runSystemCommand(restart ? QStringLiteral("reboot") : QStringLiteral("poweroff"), {}).ok()) {
        // Still running: keep saving.
        qCritical() << "power off or restart was refused; the monitor keeps running";
        Maintenance::reopenDatabases();
    }
}

// Each opening builds a new dialog on the stack, so the pages load afresh from the working record.
void installSettingsDialog()
{
    SettingsHost::setSettingsDialogRunner([](SettingsHost *host) {
        SystemParamDialog dialog(host, nullptr);
        dialog.exec();
    });
}

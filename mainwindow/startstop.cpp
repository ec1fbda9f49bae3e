// Start and stop of detection and the start/stop button.

#include "mainwindow/mojuwizard.h"
#include "mainwindow/drawroiwidget.h"

#include "app/params/sysparams.h"
#include "app/sqlwritequeue.h"
#include "app/sysutils.h"
#include "inspection/regionsave.h"
#include "machineio/controlport.h"
#include "machineio/modbusserver.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/customionamewidget.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/savefialimagethread.h"
#include "records/statisticsdata.h"
#include "mainwindow/widgetchangecamera.h"
#include "records/statisticswidget.h"
#include "records/temperaturechartdata.h"
#include "records/temperaturechartwidget.h"
#include "uikit/inputbox.h"
#include "uikit/messagebox.h"

#include <QDebug>
#include <QStringList>

#include <cstring>

// Ends the program in a fixed order: detection, outputs, picture writer, counters, cameras, Modbus
// server, write queues, databases. Each step adds a phrase to the list that is returned as one
// line for the log.
QString MoJuWizard::shutDown()
{
    if (m_shutDown)
        return QStringLiteral("already stopped");
    // Set before the work starts, so a second call arriving during one of the waits below returns
    // at once.
    m_shutDown = true;
    QStringList done;
    // Counted before endForExit ends the review, while the pictures are still marked as held.
    int heldPictures = 0;
    for (int c = 0; c < 8; ++c)
        for (int g = 0; g < 8; ++g)
            heldPictures += m_cycle->pictureState(c, g) == PictureNgHeld ? 1 : 0;
    const MouldCycle::ExitEnd end = m_cycle->endForExit();
    const bool review = end == MouldCycle::ExitEnd::ReviewEnded;
    if (m_modbusServer)
        m_modbusServer->setReadRegister(0, 0);
    writeLed(3, 0);
    writeLed(2, 1);
    done << (review ? QStringLiteral("the open NG review ended as NG (counted, clamp withheld)")
             : end == MouldCycle::ExitEnd::OpeningHeld
                 ? QStringLiteral("detection stopped with an opening not yet judged (clamp withheld)")
                 : QStringLiteral("detection stopped"));
    // The text shows the low ten bits as three hex digits: a word of 0x1C05 is reported as 0x005.
    if (g_controlPort) {
        m_cycle->closePort();
        done << QStringLiteral("outputs 0x%1 sent to the board")
                    .arg(uint(g_controlPort->outputWord) & 0x3FFu, 3, 16, QLatin1Char('0'));
    }

    // The writer finishes its pass; what it left is written here.
    if (g_saveImageThread) {
        // The thread looks at the request only between passes, so wait() can last a whole pass,
        // including the one-second pause of a re-detected pair. Once it has returned, writePending
        // can run on this thread without a second writer.
        g_saveImageThread->requestInterruption();
        g_saveImageThread->wait();
        g_saveImageThread->writePending();
    }
    if (review)
        done << QStringLiteral("its %1 NG pictures written").arg(heldPictures);

    // Comes after endForExit, so that a review just ended as NG is in the saved counters.
    CountWrite();
    done << QStringLiteral("counters written");
    CloseCameras();
    if (m_modbusServer)
        m_modbusServer->stop();
    // The write queues get a while to make what waits; a file still held
    // by another process keeps the rest, and the stop says so.
    bool written = SqlWriteQueue::waitUntilAllDone(2000);
    // A region save made meanwhile records its changes now: its report
    // would wait for the event loop that the stop ends.
    if (RegionSave::runArrivedReports() > 0)
        written = SqlWriteQueue::waitUntilAllDone(1000);
    FLushAll();
    if (g_statisticsData && g_statisticsData->db.isValid())
        g_statisticsData->db.close();
    if (g_temperatureChartData) {
        g_temperatureChartData->waitForHistory();
        g_temperatureChartData->readDb.close();
    }
    // The names are asked for only when the last wait ran out of time.
    const QString unwritten = written ? QString() : SqlWriteQueue::unwrittenOfAll();
    done << (unwritten.isEmpty() ? QStringLiteral("databases closed")
                                 : QStringLiteral("databases closed, still not written: ") + unwritten);
    return done.join(QStringLiteral(", "));
}

bool MoJuWizard::editingScreenVisible() const
{
    // The paged settings screen and the region editing panel are the
    // screens that edit what the cycle reads.
    return (m_wizardScreen && m_wizardScreen->isVisible()) || (m_roiEditor && m_roiEditor->isVisible());
}

// Wider than editingScreenVisible: the camera order and I/O names screens block the settings
// button but not start/stop. A screen not yet created counts as hidden.
bool MoJuWizard::childScreenVisible() const
{
    return editingScreenVisible() || (m_cameraOrderDialog && m_cameraOrderDialog->isVisible())
           || (m_ioNamePage && m_ioNamePage->isVisible());
}

void MoJuWizard::SlotStartStop()
{
    if (editingScreenVisible() || m_cycle->showMode() == ShowNgReview)
        return;
    const SysParams *p = g_liveParams;
    QString text;
    // State 3 means stopped, so this branch starts detection, without a password or a question.
    // Any other state leads to the stop branch.
    if (m_cycle->runState() == 3) {
        if (m_modbusServer)
            m_modbusServer->setReadRegister(0, 1);
        m_cycle->restartDetect();
        text = tr("手动设置开始检测");
    } else {
        // The dedicated password box appears only with passwordForStopDetect on and
        // passwordEnabled off; the other three combinations go through CheckOperator.
        if (!p->passwordForStopDetect || p->passwordEnabled) {
            if (CheckOperator() == 0)
                return;
        } else {
            // Stopping asks for a password of its own even without the
            // general protection.
            inputbox box(1, nullptr);
            if (box.exec() != 1 || m_accessLevel <= 0)
                return;
        }
        tipbox ask(2, this, 600, 420);
        ask.setText(tr("确定要停止检测吗？"));
        if (ask.exec() != 1)
            return;
        // exec() keeps handling events while the question is open, so an editing screen may have
        // appeared since the first check.
        if (editingScreenVisible())
            return;
        if (m_modbusServer)
            m_modbusServer->setReadRegister(0, 0);
        m_cycle->stopDetect();
        text = tr("手动设置停止检测");
    }
    // Reached only after a real start or stop; every refusal above returns without a record entry.
    InsertRecord(text);
    // The state is read again after the change. Running gives output 3 on and output 2 off,
    // stopped the reverse, the same pair shutDown leaves.
    writeLed(3, m_cycle->runState() != 3 ? 1 : 0);
    writeLed(2, m_cycle->runState() != 3 ? 0 : 1);
    update();
}

namespace {
SettingsHost::SettingsDialogRunner &settingsDialogRunner()
{
    // Created at first use, so a runner can be installed at any point of the start-up. Until then
    // it is empty, which SlotSystemPara tests for.
    static SettingsHost::SettingsDialogRunner runner;
    return runner;
}
} // namespace

void SettingsHost::setSettingsDialogRunner(SettingsDialogRunner runner)
{
    settingsDialogRunner() = std::move(runner);
}

void MoJuWizard::SlotSystemPara()
{
    if (childScreenVisible())
        return;
    // The advanced level is proven again inside the dialog.
    endAdvancedAccess();
    // The review is checked after CheckOperator, so one that opened in the meantime still keeps
    // the settings closed.
    if (CheckOperator() == 0 || m_cycle->showMode() == ShowNgReview)
        return;
    if (!settingsDialogRunner()) {
        qWarning() << "settings button: no settings dialog installed";
        return;
    }
    // Each opening starts from the live values, dropping whatever an earlier visit left in the
    // working record. A byte copy requires SysParams to stay trivially copyable: no QString or
    // container members.
    std::memcpy(g_workingParams, g_liveParams, sizeof(SysParams));
    settingsDialogRunner()(this);
}

void MoJuWizard::SlotTemperatureChart()
{
    if (!g_liveParams->temperatureChartEnabled) {
        Warnbox box;
        box.setText(tr("温度波形图未启用\n请前往高级参数设置"));
        box.exec();
        return;
    }
    TemperatureChartData *data = TemperatureChartData::instance();
    // The acquire load pairs with a release store of the flag: seeing true then also means seeing
    // the data written before it.
    if (!data->todayLoaded.load(std::memory_order_acquire)) {
        tipbox box(1, nullptr, 600, 420);
        box.setText(tr("数据还未加载完成.."));
        box.exec();
        return;
    }
    data->temperatureMode = 0;
    // Built once without a parent, as a window of its own, and kept for later openings;
    // startRealTime therefore runs each time.
    if (!m_temperatureChart)
        m_temperatureChart = new TemperatureChartWidget(nullptr);
    m_temperatureChart->startRealTime();
    m_temperatureChart->showFullScreen();
}

void MoJuWizard::SlotShowStatisticsWidget()
{
    if (!g_liveParams->statisticsEnabled) {
        Warnbox box(this);
        box.setText(tr("生产统计未启用\n请前往高级参数设置"));
        box.exec();
        return;
    }
    if (!TemperatureChartData::instance()->todayLoaded.load()) {
        tipbox box(1, this, 600, 420);
        box.setText(tr("数据还未加载完成.."));
        box.exec();
        return;
    }
    if (!g_statisticsWidget)
        g_statisticsWidget = new StatisticsWidget(nullptr);
    // The widget outlives its closing, so it is set back to today before exec(), which returns
    // only when the screen is closed.
    g_statisticsWidget->resetToToday();
    g_statisticsWidget->exec();
}

// The system page in the running monitor: a cavity delay changed on the
// page and confirmed lands in PARAM.db and the operator record, and the
// next cycle the board simulator starts runs on it: the clamp permission
// the board sees comes back only after the new delay.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "inspection/cammersingleton.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "settings/systemparamdialog.h"
#include "settings/systemparamwidget.h"
#include "settings/wizardparawidget.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/messagebox.h"

#include <QElapsedTimer>
#include <QTabWidget>

#include <cstring>

namespace {

// Answers every confirmation with OK and closes every warning, noting the texts.
class ConfirmAll
{
public:
    QStringList seen;
    ConfirmAll()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == last)
                return;
            last = modal;
            if (auto *box = qobject_cast<tipbox *>(modal)) {
                seen << box->text();
                box->acceptDialog();
            } else if (auto *warn = qobject_cast<Warnbox *>(modal)) {
                seen << warn->text();
                warn->acceptDialog();
            }
        });
        timer.start();
    }

private:
    QTimer timer;
    QPointer<QWidget> last;
};

SysParams storedParams()
{
    SysParams p;
    initSysParamDefaults(&p);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("paramRead"));
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        if (db.open())
            loadSysParams(&p, QSqlQuery(db));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("paramRead"));
    return p;
}

// A dark-area region over a part both sample pictures show: every cavity check passes.
QString keptPartRegion(QRect r)
{
    return MonitorFixture::regionRow(3, 60, 500, FUNC_BLACK_AREA, 0, r);
}

} // namespace

class SettingsCycleTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

    static void teachCavityRegions()
    {
        const auto put = &MonitorFixture::putCameraRow;
        put(0, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(0, QStringLiteral("ROI1-0"), keptPartRegion(QRect(QPoint(460, 290), QPoint(680, 450))));
        put(1, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(1, QStringLiteral("ROI1-0"), keptPartRegion(QRect(QPoint(1305, 280), QPoint(1345, 400))));
    }

    // The outputs away from their idle level (every idle level is 1 here).
    static int activeSet(int word) { return ~word & 0x3FF; }

    // Input 0 goes active on the board once the monitor is idle; true once
    // the cycle it starts has armed the cavity delay and the board holds the
    // clamp permission back. `started` runs from the edge on the board.
    bool pressCycleStart(QElapsedTimer *started)
    {
        monitor.board.inputs &= ~1;
        if (!QTest::qWaitFor([this] {
                return !g_controlPort->lastInputLevel[0] && !w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive();
            }, 10000)) {
            qWarning("the monitor did not settle: input 0 held or a cavity delay running");
            return false;
        }
        if (!clampReleased(10000)) {
            qWarning("the board still holds the clamp permission before the press");
            return false;
        }
        started->start();
        monitor.board.inputs |= 1;
        if (!QTest::qWaitFor([this] { return w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive(); }, 10000)) {
            qWarning("no cavity delay after the press");
            return false;
        }
        m_countdownAtStart = w()->cycle()->groupCountdown(1);
        if (!monitor.waitForOutputs([](int word) { return activeSet(word) & 1; }, 10000)) {
            qWarning("the board never saw the clamp permission withheld");
            return false;
        }
        return true;
    }

    // The clamp permission (output 0) back on the board after a cycle.
    bool clampReleased(int ms)
    {
        return monitor.waitForOutputs([](int word) { return activeSet(word) == 0; }, ms);
    }

    float m_countdownAtStart = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        monitor.loadPlainCycleParameters([](SysParams &p) {
            p.productDetectEnabled = 0;   // the cavity group alone, on input 0
            p.triggerDelay[0] = 0;
            p.triggerDelay[1] = 3;
            p.clampPulse = 0;
            p.ejectorPulse = 0;
            p.okNgOutputPulses = 0;
            p.preCutClamp = 0;
            p.cutClampAfterCavityOk = 0;
            p.stopClampOnStop = 0;
            p.spareInputFunction = 0;
            p.spareOutputFunction = 0;
            p.defectDetectEnabled = 1;
            for (int i = 0; i < 10; ++i)
                p.outputInitialState[i] = 1;
            for (int i = 0; i < 9; ++i)
                p.inputInvert[i] = 0;
            p.cameraEnabled[0] = p.cameraEnabled[1] = 1;
        });
        QVERIFY(saveSysParams(g_liveParams, ParameterManager::instance()->paramQuery));
        teachCavityRegions();
        monitor.start();
        QVERIFY(w());
        QCOMPARE(g_cameraCount, 2);
        QCOMPARE(w()->cameraView(0)->liveSingleton->regionCount[1], 1);
        w()->cycle()->startDetect();
    }

    void cleanupTestCase() { monitor.stop(); }

    void cavityDelayFromTheSystemPageDrivesTheNextCycle()
    {
        // A cycle on the delay in force: 0.3 s.
        QElapsedTimer clock;
        QVERIFY(pressCycleStart(&clock));
        QVERIFY(m_countdownAtStart <= 0.31f);
        QVERIFY(clampReleased(5000));
        qInfo() << "at 0.3 s: clamp released" << clock.elapsed() << "ms after the cycle start on the board";
        monitor.board.inputs &= ~1;

        // The settings button's copy, the page, OK and the confirmation. The
        // camera page turns algorithm details on while spot checks are on;
        // start from a record it stores unchanged, so only the delay differs.
        g_liveParams->showAlgorithmDetails = 1;
        std::memcpy(g_workingParams, g_liveParams, sizeof(SysParams));
        {
            SystemParamDialog dialog(w(), nullptr);
            dialog.show();
            QCOMPARE(dialog.systemPage->cavityDelayBox->edit->text(), QStringLiteral("0.3"));
            dialog.systemPage->cavityDelayBox->setValue(15);
            QCOMPARE(dialog.systemPage->cavityDelayBox->edit->text(), QStringLiteral("1.5"));
            ConfirmAll answers;
            dialog.acceptDialog();
            QCOMPARE(answers.seen, QStringList{messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS)});
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(g_liveParams->triggerDelay[1], 15);
        QCOMPARE(storedParams().triggerDelay[1], 15);
        const QStringList last = MonitorFixture::recordRows(
            QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid DESC LIMIT 1"));
        QCOMPARE(last, QStringList{QStringLiteral("修改了系统参数，模具延时从3改为15")});

        // The next cycle from the board: 15 ticks of 100 ms before the
        // cavity is checked and the clamp is allowed again.
        QVERIFY(pressCycleStart(&clock));
        QVERIFY2(m_countdownAtStart > 1.25f, qPrintable(QString::number(m_countdownAtStart)));
        QVERIFY(clampReleased(10000));
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 1300, qPrintable(QString::number(took)));
        qInfo() << "clamp released" << took << "ms after the cycle start on the board";
        monitor.board.inputs &= ~1;
    }

    // The dialog's pages and the paged screen's over the running monitor,
    // grabbed into artefacts/settings_<page>_<language>.png and
    // artefacts/paged_<page>_<language>.png for a look.
    void pagesInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("zh") << 0;
        QTest::newRow("en") << 1;
    }
    void pagesInBothLanguages()
    {
        QFETCH(int, language);
        const QString dir = qEnvironmentVariable("RUVO_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/artefacts");
        QDir().mkpath(dir);
        // A key for the device id, so that the network page shows its QR code.
        TestSupport::writeSiteSettings(
            QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, \"modbusWriteClients\": [\"127.0.0.1\"], "
                           "\"deviceIdKey\": \"qwertyuiopasdfgh\"}")
                .arg(monitor.board.slaveName)
                .arg(monitor.modbusPort)
                .toUtf8());
        if (Publish::BaseBean *bean = CommunicateManager::instance()->findBean(QStringLiteral("Iot2Bean")))
            if (bean->deviceId().isEmpty())
                bean->setDeviceId(CommunicateManager::deviceId());
        g_languageIndex = language;
        MainWindowAccess::accessLevel(w()) = 2;
        w()->InsertRecord(language ? QStringLiteral("grabbed in English") : QStringLiteral("中文截图"));
        std::memcpy(g_workingParams, g_liveParams, sizeof(SysParams));
        SystemParamDialog dialog(w(), nullptr);
        dialog.show();
        const struct {
            int tab;
            const char *name;
        } pages[] = {{SystemParamDialog::SystemTab, "system"},
                     {SystemParamDialog::CameraTab, "camera"},
                     {SystemParamDialog::InputOutputTab, "inputoutput"},
                     {SystemParamDialog::NetworkTab, "network"},
                     {SystemParamDialog::AdvancedTab, "advanced"},
                     {SystemParamDialog::RecordTab, "record"}};
        for (const auto &page : pages) {
            dialog.tabWidget->setCurrentIndex(page.tab);
            QCOMPARE(dialog.tabWidget->currentIndex(), page.tab);
            QTest::qWait(100);
            const QString file = QStringLiteral("%1/settings_%2_%3.png")
                                     .arg(dir, QLatin1String(page.name), language ? QStringLiteral("en")
                                                                                  : QStringLiteral("zh"));
            QVERIFY(dialog.grab().save(file));
        }
        QCOMPARE(dialog.systemPage->languageList->currentIndex(), language);
        dialog.hide();

        // The paged screen as the window builds it, in the language in use,
        // with the factory controls shown.
        g_workingParams->showFactoryParams = 1;
        {
            WizardParaWidget paged(w(), w());
            paged.show();
            const struct {
                void (WizardParaWidget::*open)();
                const char *name;
            } screens[] = {{&WizardParaWidget::SlotToCommon, "common"},
                           {&WizardParaWidget::SlotToCamera, "camera"},
                           {&WizardParaWidget::SlotToIO, "io"},
                           {&WizardParaWidget::SlotToAdvance, "advanced"}};
            for (const auto &screen : screens) {
                (paged.*screen.open)();
                QTest::qWait(100);
                const QString file = QStringLiteral("%1/paged_%2_%3.png")
                                         .arg(dir, QLatin1String(screen.name), language ? QStringLiteral("en")
                                                                                        : QStringLiteral("zh"));
                QVERIFY(paged.grab().save(file));
            }
            paged.hide();
        }
        std::memcpy(g_workingParams, g_liveParams, sizeof(SysParams));
        MainWindowAccess::accessLevel(w()) = 0;
        g_languageIndex = 0;
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SettingsCycleTest tc;
    return TestSupport::runTests(&tc, argc, argv);
}

#include "test_settingscycle.moc"

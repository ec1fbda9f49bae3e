// The main screen's widgets inside the monitor itself (two simulated
// cameras): what they read of the main window, the camera shown alone, and
// the bottom dock that gives way to a still picture of the editing panel.

#include "mainwindow/camerareportform.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/dottomdockwidget.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"
#include "records/statisticswidget.h"
#include "records/temperaturechartdata.h"
#include "uikit/buttons.h"
#include "uikit/messagebox.h"

#include <QLabel>
#include <QStackedWidget>

// Starts the complete monitor window once with two simulated cameras and checks that the widgets
// found inside it follow the parameters, the cycle and the edit session. The tests change those
// live values, make the widget or the window read them, and compare texts and visibility. They
// share one window and the global parameters, so each puts back what it changed, or returns to the
// common view, before the next one runs.
class MainScreenMonitorTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    // The folder is prepared before the parameters are loaded, and the window starts last because
    // it works on both. If a check here fails, Qt Test skips the test functions, so they may rely
    // on w() being set.
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        monitor.loadParameters();
        monitor.start();
        QVERIFY(w());
        QCOMPARE(g_cameraCount, 2);
    }

    void cleanupTestCase()
    {
        monitor.stop();
    }

    // The side menu's statistics button: off, still loading, then the dialog.
    void statisticsButtonOpensTheDialog()
    {
        QPushButton *button = w()->findChild<QPushButton *>(QStringLiteral("pBtnStatistics"));
        QVERIFY(button);
        // Saved together with the loaded flag and written back at the end, since the other tests
        // use the same parameters and chart data.
        const int enabled = g_liveParams->statisticsEnabled;
        TemperatureChartData *data = TemperatureChartData::instance();
        const bool loaded = data->todayLoaded.load();
        // Clicks the button and returns what opened: type and text for the two message boxes,
        // otherwise the class name. The handler is registered before the click because click()
        // comes back only after the dialog has closed; for the same reason seen can be captured by
        // reference.
        auto shownBy = [button]() {
            QString seen;
            ModalHelper::whenModal([&seen](QWidget *modal) {
                if (auto *box = qobject_cast<Warnbox *>(modal))
                    seen = QStringLiteral("Warnbox:") + box->text();
                else if (auto *box = qobject_cast<tipbox *>(modal))
                    seen = QStringLiteral("tipbox:") + box->text();
                else
                    seen = QLatin1String(modal->metaObject()->className());
                // Without this the dialog's own event loop would go on and click() would not
                // return.
                modal->close();
            });
            button->click();
            return seen;
        };
        // The three conditions are passed in the order the button checks them: statistics switched
        // off, data still loading, then the dialog itself.
        g_liveParams->statisticsEnabled = 0;
        QCOMPARE(shownBy(), QStringLiteral("Warnbox:生产统计未启用\n请前往高级参数设置"));
        g_liveParams->statisticsEnabled = 1;
        data->todayLoaded.store(false);
        QCOMPARE(shownBy(), QStringLiteral("tipbox:数据还未加载完成.."));
        data->todayLoaded.store(true);
        QCOMPARE(shownBy(), QStringLiteral("StatisticsWidget"));
        QVERIFY(g_statisticsWidget);
        QCOMPARE(g_statisticsWidget->cameraCombo->count(), 3);
        QCOMPARE(data->resultMode, 0);
        g_liveParams->statisticsEnabled = enabled;
        data->todayLoaded.store(loaded);
    }

    void titleAndDockReadTheWindow()
    {
        // The present values are kept so that the end of the test can restore them; the window
        // goes on using them in later tests.
        const int run = w()->cycle()->runState();
        const int current = w()->cycle()->currentDetect();
        const int cycle = w()->cycle()->cycleTime();
        const int machineType = g_liveParams->machineType;
        const int ng = w()->cycle()->counters().cameraNg[1];
        const int total = w()->cycle()->counters().cameraTotal[1];
        w()->cycle()->setRunState(2);
        w()->cycle()->setCurrentDetect(1);
        testAccess(w()->cycle()).setCycleTime(125);
        g_liveParams->machineType = 2;
        // setCounters() replaces the whole set, so the test edits a copy and the other cameras'
        // counts stay as they were.
        ProductionCounters counted = w()->cycle()->counters();
        counted.cameraNg[1] = 3;
        counted.cameraTotal[1] = 40;
        w()->cycle()->setCounters(counted);

        // The cast gives null if the panel shows its other title, so this also proves that camera
        // 2 is in the monitoring view.
        auto *title = qobject_cast<CameraWgt_DataWidget_Title_Normal *>(MainWindowAccess::cameraBox(w())->panel(1)->currentTitle());
        QVERIFY(title);
        title->refresh();
        // Indexes count from zero and the label from one: panel 1 reads as camera 2. Detection 1
        // reads as the left cavity because machineType was set to 2, and run state 2 as sampling.
        QCOMPARE(title->runStatusLabel->text(), QStringLiteral("<font style='color:#00ffff;'>2号相机 左模腔 取样中</font>"));
        // Only the part with the number is compared, as the label holds both counts.
        QVERIFY2(title->counterLabel->text().contains(QStringLiteral("NG数 </font><font style='color:#00ffff;'>3</font>")),
                 qPrintable(title->counterLabel->text()));
        QVERIFY(title->counterLabel->text().contains(QStringLiteral("总数 </font><font style='color:#00ffff;'>40</font>")));
        auto *part = w()->findChild<DottomDock_Describe_part1 *>(QStringLiteral("DottomDock_Describe_part1"));
        QVERIFY(part);
        // The cycle time is in tenths of a second, so 125 must read 12.5.
        QCOMPARE(part->cycleText(), QStringLiteral("周期12.5秒"));

        w()->cycle()->setRunState(run);
        w()->cycle()->setCurrentDetect(current);
        testAccess(w()->cycle()).setCycleTime(cycle);
        g_liveParams->machineType = machineType;
        counted.cameraNg[1] = ng;
        counted.cameraTotal[1] = total;
        w()->cycle()->setCounters(counted);
    }

    // The grid's choice has to arrive in the edit session. Index 1 leaves only camera 2 visible;
    // -1 shows both again, which the session stores as 2, the camera count.
    void cameraAloneIsTheWindowsSelection()
    {
        MainWindowAccess::cameraBox(w())->slotChangeCameraLayout(1);
        QCOMPARE(w()->editSession().selectedCamera(), 1);
        QVERIFY(!MainWindowAccess::cameraBox(w())->panel(0)->isVisible());
        QVERIFY(MainWindowAccess::cameraBox(w())->panel(1)->isVisible());
        MainWindowAccess::cameraBox(w())->slotChangeCameraLayout(-1);
        QCOMPARE(w()->editSession().selectedCamera(), 2);
        QVERIFY(MainWindowAccess::cameraBox(w())->panel(0)->isVisible());
    }

    // The dock stays for a closed panel (-1) and for the live picture (1); the other four sources
    // hide it.
    void dockGivesWayToAStillPicture_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("dockShown");
        QTest::newRow("panel closed") << -1 << true;
        QTest::newRow("templates") << 0 << false;
        QTest::newRow("live picture") << 1 << true;
        QTest::newRow("latest NG frames") << 2 << false;
        QTest::newRow("saved OK pictures") << 3 << false;
        QTest::newRow("saved NG pictures") << 4 << false;
    }

    void dockGivesWayToAStillPicture()
    {
        QFETCH(int, source);
        QFETCH(bool, dockShown);
        QWidget *dock = w()->findChild<QWidget *>(QStringLiteral("pWgtDottomDock"));
        QVERIFY(dock);
        // Holds at the start of each row because the previous one ended by returning to
        // monitoring.
        QVERIFY(dock->isVisible());

        // Area adjusting on the chosen picture source.
        w()->editSession().setImageSource(source);
        testAccess(w()->cycle()).setShowMode(ShowAreaAdjusting);
        // Comes after the source and the cycle's mode are set, because the window decides about
        // the dock from the source while it changes mode.
        w()->SetShowMode(3);
        QCOMPARE(dock->isVisible(), dockShown);
        for (CameraWgt_DataWidget *p : MainWindowAccess::cameraBox(w())->panels) {
            // Page 1 is the title used while regions are edited. It appears and the report table
            // goes whatever the source is; only the dock differs between the rows.
            QCOMPARE(p->titleStack->currentIndex(), 1);
            QVERIFY(!p->reportForm->isVisible());
        }

        // Back to monitoring on the live picture.
        w()->editSession().setImageSource(-1);
        testAccess(w()->cycle()).setShowMode(ShowMonitoring);
        w()->SetShowMode(0);
        QVERIFY(dock->isVisible());
        for (CameraWgt_DataWidget *p : MainWindowAccess::cameraBox(w())->panels) {
            QCOMPARE(p->titleStack->currentIndex(), 0);
            QVERIFY(p->reportForm->isVisible());
        }
    }
};

RUVO_TEST_MAIN(MainScreenMonitorTest)
#include "test_mainscreenmonitor.moc"

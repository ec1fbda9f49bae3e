// The main screen's widgets put together as the main window does (grid and
// side menu above the bottom dock), in Chinese and in English, while
// monitoring and during an NG review. The pictures are kept in the build
// folder (artefacts/mainscreen_*.png) for a look.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/dottomdockwidget.h"
#include "mainwindow/taskmanager.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/menubtnwidget.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

#include <cstring>
#include <memory>

// Puts the camera grid, side menu and bottom dock into a plain window without the main window
// behind them, feeds them fixed values and checks the outcome as pictures and widget state.
// build() creates the widgets and fills in the regions; grabBoth() takes them through monitoring
// and then NG review, and chinese() and english() call it under their own language index. The
// widgets read params and state through global pointers, which init() sets before a test and
// cleanup() clears after it, so widgets may be used only between the two.
class MainScreenTest : public QObject
{
    Q_OBJECT
    SysParams params;
    MainScreenValues state;

    // Falls back to the current directory when RUVO_BUILD_DIR is unset. mkpath() also succeeds on
    // an existing folder, so repeated calls do no harm, while QImage::save() would fail without
    // the folder.
    static QString artefactDir()
    {
        const QString dir = qEnvironmentVariable("RUVO_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/artefacts");
        QDir().mkpath(dir);
        return dir;
    }

    struct Screen
    {
        // Owns the whole widget tree: grid, menu and dock below are plain pointers to its children
        // and die with it.
        std::unique_ptr<QWidget> window;
        CameraWgtBox *grid = nullptr;
        MenuBtnWidget *menu = nullptr;
        DottomDockWidget *dock = nullptr;
        // Members are destroyed in reverse order, so these go before the window. No view may still
        // point at one by then, which is why build() puts back each view's own pointer.
        std::unique_ptr<CammerSingleton> regions[2];
    };

    // The window's layout with two cameras, camera 2 NG in its last cycle.
    Screen build()
    {
        Screen s;
        s.window = std::make_unique<QWidget>();
        s.window->setFixedSize(1920, 1080);
        auto *outer = new QVBoxLayout(s.window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        outer->addLayout(row);
        // The list has one entry per camera and matches g_cameraCount, which init() sets to 2.
        s.grid = new CameraWgtBox({nullptr, nullptr}, s.window.get());
        row->addWidget(s.grid, 1);
        s.menu = new MenuBtnWidget(s.window.get());
        row->addWidget(s.menu);
        s.dock = new DottomDockWidget(s.window.get());
        outer->addWidget(s.dock);
        s.window->show();
        // Only a warning, because QVERIFY contains a bare return and cannot be used in a function
        // that returns a Screen.
        if (!QTest::qWaitForWindowExposed(s.window.get()))
            qWarning("main screen not exposed");
        s.grid->rebuildGrid();
        s.grid->equalizeSizes();
        s.grid->slotChangeCameraLayout(-1);

        for (int c = 0; c < 2; ++c) {
            CammerWidget *view = s.grid->cammerWidget(c);
            s.regions[c] = std::make_unique<CammerSingleton>(c);
            CammerSingleton &set = *s.regions[c];
            // The view is lent the test's region set just long enough to build its rows, and gets
            // its own back at the end of the pass.
            CammerSingleton *const own = view->liveSingleton;
            view->liveSingleton = &set;
            set.regionCount[0] = 3;
            set.funcType[0] = FUNC_DEFECT;
            set.upperLimit[0] = 200;
            view->roiValues[0] = 12;
            view->roiOk[0] = true;
            set.funcType[1] = FUNC_TEMPERATURE;
            // The limit is stored as a 16-bit pattern: -20 becomes 0xFFEC, or 65516.
            set.lowerLimit[1] = -20 & 0xFFFF;
            set.upperLimit[1] = 85;
            // Camera 2 reads 97 against an upper limit of 85 and is marked NG on the next line;
            // camera 1 reads 41, inside -20 to 85. The verdicts are set by hand, so value, limit
            // and verdict must be kept in agreement here.
            view->roiValues[1] = c == 1 ? 97 : 41;
            view->roiOk[1] = c == 0;
            set.funcType[2] = FUNC_SIMILARITY;
            set.lowerLimit[2] = 80;
            view->roiValues[2] = 93;
            view->roiOk[2] = true;
            view->framesPerSecond = 25;
            view->cameraOk = c == 0;
            // Must run while liveSingleton still points at the test's set, since the function is
            // given nothing but the view and group 0.
            s.grid->panel(c)->reportForm->setRows(reportRowsFor(*view, 0));
            view->liveSingleton = own;
        }
        state.ng[0] = 0;
        state.total[0] = 1532;
        state.ng[1] = 3;
        state.total[1] = 1532;
        return s;
    }

    // Refreshes whichever title each panel shows at the moment, then lets the posted layout and
    // paint events run, so that a grab taken next has the new texts.
    void refreshTitles(Screen &s)
    {
        for (CameraWgt_DataWidget *p : s.grid->panels)
            p->currentTitle()->refresh();
        QCoreApplication::processEvents();
    }

    void grabBoth(const QString &language)
    {
        Screen s = build();
        // The grid's own layout runs from the event loop.
        QTRY_COMPARE(s.grid->rows->height(), s.grid->height());
        state.run = 1;
        state.detect = 1;
        // Index 1 matches state.current below, so the delay and its 1.5 countdown belong to the
        // current detection.
        state.delayRunning[1] = true;
        state.countdown[1] = 1.5f;
        state.current = 1;
        // Counted in tenths of a second: 125 is 12.5 s.
        state.cycle = 125;
        refreshTitles(s);
        QImage monitoring = s.window->grab().toImage();
        // grab() gives device pixels, so this also fails if the display scale is not 1.
        QCOMPARE(monitoring.size(), QSize(1920, 1080));
        QVERIFY(monitoring.save(artefactDir() + QStringLiteral("/mainscreen_%1_monitoring.png").arg(language)));

        // NG review: picture titles, no tables, the run stopped.
        state.run = 3;
        state.show = ShowNgReview;
        state.delayRunning[1] = false;
        for (CameraWgt_DataWidget *p : s.grid->panels) {
            // Setting state.show does not reach the panels by itself here; the test passes the
            // mode to the panels and to the menu, as no main window is there to do it.
            p->applyShowMode(2);
            p->applyLayoutIndex(-1);
        }
        s.grid->panel(1)->showSetRoiTitle()->setInfoText(QStringLiteral("2_2024-03-05_14.07.09"));
        s.menu->SetShowMode(2);
        refreshTitles(s);
        s.window->repaint();
        QImage review = s.window->grab().toImage();
        QVERIFY(review.save(artefactDir() + QStringLiteral("/mainscreen_%1_ngreview.png").arg(language)));
        // Both pictures come from the same window, so equal images would mean that the mode change
        // was not drawn at all.
        QVERIFY(review != monitoring);
        for (CameraWgt_DataWidget *p : s.grid->panels) {
            QVERIFY(!p->reportForm->isVisible());
            QVERIFY(!p->hideButton->isVisible());
        }
    }

private slots:
    // The second call passes a parent that must be ignored. It lives on this function's stack, and
    // an instance adopted by it would be deleted at the end of the test.
    void taskManagerIsOne()
    {
        QObject parent;
        TaskManager *first = TaskManager::instance(nullptr);
        QCOMPARE(TaskManager::instance(&parent), first);
        QCOMPARE(first->parent(), nullptr);
        QVERIFY(!first->timer->isActive());
        first->start();
        QCOMPARE(first->timer->interval(), 100);
        // Stopped so that the shared instance does not go on ticking through the tests that
        // follow.
        first->timer->stop();
    }

    // Qt Test runs this before each test function, so changes a test makes to the parameters, the
    // state or the camera count do not reach the next one.
    void init()
    {
        loadMessageTable();
        std::memset(&params, 0, sizeof params);
        g_liveParams = &params;
        g_detectGroupCount = 2;
        g_cameraCount = 2;
        state = MainScreenValues();
        state.selected = 2;
        setMainScreenState(&state);
    }

    // Runs after a failed test too, so an English run that stops halfway does not leave its
    // language index behind.
    void cleanup()
    {
        setMainScreenState(nullptr);
        g_liveParams = nullptr;
        g_languageIndex = 0;
    }

    void chinese()
    {
        g_languageIndex = 0;
        fillIoCaptions(&params);
        grabBoth(QStringLiteral("zh"));
    }

    void fiveCamerasAndOneAlone()
    {
        // Set before the grid is created; init() puts it back to 2 for the next test.
        g_cameraCount = 5;
        QWidget window;
        window.setFixedSize(1755, 1020);
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *grid = new CameraWgtBox({nullptr, nullptr, nullptr, nullptr, nullptr}, &window);
        layout->addWidget(grid);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid->rebuildGrid();
        // The rows get their height from the event loop, so equalizeSizes() has to wait until they
        // fill the 1020 pixels.
        QTRY_COMPARE(grid->rows->height(), 1020);
        grid->equalizeSizes();
        grid->slotChangeCameraLayout(-1);
        for (CameraWgt_DataWidget *p : grid->panels)
            p->currentTitle()->refresh();
        QCoreApplication::processEvents();
        // The fifth camera has the full 1755 pixels, so it stands alone in its row.
        QTRY_COMPARE(grid->panel(4)->width(), 1755);
        QVERIFY(window.grab().save(artefactDir() + QStringLiteral("/mainscreen_zh_fivecameras.png")));

        // The index counts from zero: 2 is the third camera, which then takes the full height,
        // while -1 above shows the cameras together.
        grid->slotChangeCameraLayout(2);
        grid->panel(2)->currentTitle()->refresh();
        QCoreApplication::processEvents();
        QTRY_COMPARE(grid->panel(2)->height(), 1020);
        QVERIFY(window.grab().save(artefactDir() + QStringLiteral("/mainscreen_zh_cameraalone.png")));
    }

    void english()
    {
        // As the program runs in English: the language of the parameters
        // alone, no translation file in the program folder.
        QVERIFY(!QFile::exists(QStringLiteral("Translator/tr_en.qm")));
        g_languageIndex = 1;
        // Returns false because there is no file to install, yet the texts checked below must be
        // English.
        QVERIFY(!installEnglishTranslation(g_languageIndex));
        fillIoCaptions(&params);
        {
            // The translation reaches the widgets' own texts.
            MenuBtnWidget menu;
            QCOMPARE(menu.mainButtons->startStopButton->text(), QStringLiteral("Stop"));
            DottomDock_Describe_part1 part;
            // Seven tenths, to see that a time under one second keeps its leading zero: 0.7.
            state.cycle = 7;
            QCOMPARE(part.cycleText(), QStringLiteral("Cycle  0.7 s"));
        }
        grabBoth(QStringLiteral("en"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included after it.
RUVO_TEST_MAIN(MainScreenTest)
#include "test_mainscreen.moc"

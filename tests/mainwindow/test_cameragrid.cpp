// The camera grid and its panels: rows for 1 to 8 cameras, disabled cameras,
// one camera alone, the show modes, the hide button, the title's camera
// buttons and the template information of area adjusting.

#include "app/params/sysparams.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"
#include "uikit/dialogframe.h"
#include "uikit/messagebox.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>

#include <cstring>
#include <memory>

namespace {

// Panels in each grid row, e.g. "2,2,1".
QString rowShape(const CameraWgtBox &grid)
{
    // The cast result is used unchecked, so each child of grid.rows has to be a QSplitter. count()
    // includes hidden widgets: a hidden panel left in a row would still be counted. A grid without
    // rows gives an empty string.
    QStringList sizes;
    for (int r = 0; r < grid.rows->count(); ++r)
        sizes << QString::number(qobject_cast<QSplitter *>(grid.rows->widget(r))->count());
    return sizes.join(QLatin1Char(','));
}

// Panels built on null drivers have no camera behind them, which is enough for layout tests. The
// list goes through QVector because QList in Qt 5 has no constructor that takes a count and a
// value.
QList<CameraInterface *> noDrivers(int n)
{
    return QList<CameraInterface *>(QVector<CameraInterface *>(n, nullptr).toList());
}

} // namespace

// The grid reaches the parameters and the screen state through globals, so the two members live in
// the fixture and init() points the globals at them. Every test builds its own grid with
// makeGrid() and drops it on return.
class CameraGridTest : public QObject
{
    Q_OBJECT
    SysParams params;
    // The grid writes here as well: after slotChangeCameraLayout(1) the tests read selected == 1
    // back from it.
    MainScreenValues state;

    // A grid as the main window builds it: every camera enabled, all shown.
    std::unique_ptr<CameraWgtBox> makeGrid(int cameras, const QList<int> &disabled = {})
    {
        // The global count and the length of the driver list have to agree. The same number serves
        // below as the value of selected that stands for all cameras.
        g_cameraCount = cameras;
        auto grid = std::make_unique<CameraWgtBox>(noDrivers(cameras));
        // The sizes expected by the layout tests come from this 1600 x 900, for example 900 / 3 =
        // 300 for three rows.
        grid->resize(1600, 900);
        if (!QTest::qWaitForWindowExposed(grid.get()))
            qWarning("grid window not exposed");
        QCoreApplication::processEvents();
        // The flags are set by hand after construction and before rebuildGrid(), which puts only
        // enabled panels into rows. With the order reversed, a disabled camera would still hold a
        // place.
        for (CameraWgt_DataWidget *p : grid->panels) {
            p->enabled = !disabled.contains(p->cameraIndex);
            p->setVisible(p->enabled);
        }
        // Sizes can be shared out only once the rows exist, so equalizeSizes() follows
        // rebuildGrid(). The event round after it lets the layouts settle before the camera choice
        // is applied.
        grid->rebuildGrid();
        grid->equalizeSizes();
        QCoreApplication::processEvents();
        // One past the last camera index means no single camera is chosen: with four cameras
        // selected is 4, while the grid's own layoutIndex for the same state is -1.
        state.selected = g_cameraCount;
        grid->slotChangeCameraLayout(-1);
        QCoreApplication::processEvents();
        return grid;
    }

private slots:
    // QtTest runs this before every test function and every data row, so no test sees parameters
    // or screen state changed by an earlier one.
    void init()
    {
        // Clearing by memset holds only while SysParams is a plain record; a member with a
        // constructor of its own would be overwritten here.
        std::memset(&params, 0, sizeof params);
        g_liveParams = &params;
        g_detectGroupCount = 2;
        state = MainScreenValues();
        setMainScreenState(&state);
    }

    // Runs after failed tests too. The grid is a local of the test function and therefore already
    // destroyed, so no panel is left that could look at the cleared pointers.
    void cleanup()
    {
        setMainScreenState(nullptr);
        g_liveParams = nullptr;
    }

    // Up to three cameras share one row, four to six use two columns, seven and eight use three,
    // and the last row takes the rest: 7 gives 3 + 3 + 1. The mode is the panel's sideBySide
    // value, 0 only for the single rows of two and three.
    void rowsForEachCameraCount_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("mode");
        QTest::newRow("1") << 1 << "1" << 1;
        QTest::newRow("2") << 2 << "2" << 0;
        QTest::newRow("3") << 3 << "3" << 0;
        QTest::newRow("4") << 4 << "2,2" << 1;
        QTest::newRow("5") << 5 << "2,2,1" << 1;
        QTest::newRow("6") << 6 << "2,2,2" << 1;
        QTest::newRow("7") << 7 << "3,3,1" << 1;
        QTest::newRow("8") << 8 << "3,3,2" << 1;
    }

    // Checks the row shape, then the order of the panels, then the arrangement inside them, and
    // finally that a second rebuildGrid() ends in the same shape.
    void rowsForEachCameraCount()
    {
        QFETCH(int, cameras);
        QFETCH(QString, rows);
        QFETCH(int, mode);
        auto grid = makeGrid(cameras);
        QCOMPARE(rowShape(*grid), rows);
        // Panels in camera order, row by row.
        int next = 0;
        for (int r = 0; r < grid->rows->count(); ++r) {
            // The panel index runs on across the rows. With "3,3,1" the second row starts at panel
            // 3 and the last row holds panel 6.
            auto *row = qobject_cast<QSplitter *>(grid->rows->widget(r));
            for (int c = 0; c < row->count(); ++c)
                QCOMPARE(row->widget(c), grid->panel(next++));
        }
        for (CameraWgt_DataWidget *p : grid->panels) {
            QCOMPARE(p->sideBySide, mode);
            QVERIFY(p->isVisible());
        }
        // Laying out again replaces the rows instead of adding to them.
        grid->rebuildGrid();
        // processEvents() does not reliably deliver deferred deletes, so they are sent explicitly.
        // Old rows released with deleteLater() would otherwise still be children of the splitter
        // and be counted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rowShape(*grid), rows);
        // One comma fewer than rows: "2,2,1" has two commas and stands for three rows.
        QCOMPARE(grid->rows->count(), rows.count(QLatin1Char(',')) + 1);
    }

    void contentArrangement_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::newRow("one camera: side by side") << 1;
        QTest::newRow("two cameras: stacked") << 2;
    }

    // The arrangement is applied a second time with the value the panel already has. Whatever the
    // first call put into the panel layout has to be taken out again, or the count below would
    // exceed two.
    void contentArrangement()
    {
        QFETCH(int, cameras);
        auto grid = makeGrid(cameras);
        CameraWgt_DataWidget *p = grid->panel(0);
        // Arranging twice leaves exactly the title and one content box.
        p->arrangeContent(p->sideBySide);
        QCOMPARE(p->panelLayout->count(), 2);
        QCOMPARE(p->panelLayout->itemAt(0)->widget(), p->titleStack);
        auto *content = qobject_cast<QBoxLayout *>(p->panelLayout->itemAt(1)->layout());
        QVERIFY(content);
        QCOMPARE(content->count(), 2);
        // QCOMPARE needs the same type on both sides, hence the casts of the view and the table to
        // QWidget.
        QCOMPARE(content->itemAt(0)->widget(), static_cast<QWidget *>(p->cammerWidget));
        QCOMPARE(content->itemAt(1)->widget(), static_cast<QWidget *>(p->reportForm));
        if (cameras == 1) {
            // Side by side, the view gets two thirds of the width and the table one third. Top
            // alignment also stops the layout from stretching the table downwards, so its height
            // has to be set to match the view; tableKeepsTheViewHeightSideBySide() checks that.
            QCOMPARE(content->direction(), QBoxLayout::LeftToRight);
            QCOMPARE(content->stretch(0), 2);
            QCOMPARE(content->stretch(1), 1);
            QCOMPARE(content->itemAt(1)->alignment(), Qt::Alignment(Qt::AlignTop));
        } else {
            QCOMPARE(content->direction(), QBoxLayout::TopToBottom);
            QCOMPARE(content->stretch(0), 0);
            QCOMPARE(content->stretch(1), 0);
        }
        QVERIFY(p->cammerWidget->isVisible());
        QVERIFY(p->reportForm->isVisible());
    }

    void fiveCamerasShareTheColumnWidth()
    {
        auto grid = makeGrid(5);
        // 900 / 3 = 300 and 1600 / 2 = 800 come out without a remainder, so the splitter handles
        // take no pixels of their own. The comparison is retried because sizes arrive with later
        // layout events.
        QTRY_COMPARE(grid->rows->sizes(), (QList<int>{300, 300, 300}));
        QCOMPARE(qobject_cast<QSplitter *>(grid->rows->widget(0))->sizes(), (QList<int>{800, 800}));
        QCOMPARE(qobject_cast<QSplitter *>(grid->rows->widget(1))->sizes(), (QList<int>{800, 800}));
        // The single panel of the last row fills it.
        QCOMPARE(qobject_cast<QSplitter *>(grid->rows->widget(2))->sizes(), (QList<int>{1600}));
        QCOMPARE(grid->panel(4)->width(), 1600);
    }

    void tableKeepsTheViewHeightSideBySide()
    {
        auto grid = makeGrid(4);
        CameraWgt_DataWidget *p = grid->panel(0);
        QTRY_COMPARE(grid->rows->sizes(), (QList<int>{450, 450}));
        QTRY_COMPARE(p->reportForm->height(), p->cammerWidget->height());
        // The height in the 2 x 2 grid is the reference for the way back: after the camera has
        // been shown alone, view and table must return to exactly this value.
        const int gridView = p->cammerWidget->height();
        QVERIFY(gridView > 300);

        // Alone, the panel has the full 900 pixels instead of 450. A table whose height stayed
        // fixed at the larger value would keep the panel from shrinking back into its row, which
        // the second half of the test looks for.
        grid->slotChangeCameraLayout(0);
        QTRY_VERIFY(p->cammerWidget->height() > gridView);
        QTRY_COMPARE(p->reportForm->height(), p->cammerWidget->height());

        // Back to all cameras: the panel shrinks into its row again.
        grid->slotChangeCameraLayout(-1);
        QTRY_COMPARE(grid->rows->sizes(), (QList<int>{450, 450}));
        QTRY_COMPARE(p->cammerWidget->height(), gridView);
        QCOMPARE(p->reportForm->height(), gridView);
        QCOMPARE(p->height(), 450);
        QCOMPARE(p->reportForm->y(), p->cammerWidget->y());
    }

    void sideBySideTableFollowsAShrinkingView()
    {
        // One camera of four enabled, then the other three as well (the
        // settings applied): the rows and the views become lower, and no
        // table stays taller than its view.
        auto grid = makeGrid(4, {1, 2, 3});
        // With one enabled panel left of four, the layout is that of a single camera: one row,
        // side by side, nearly the full window height.
        CameraWgt_DataWidget *p = grid->panel(0);
        QCOMPARE(p->sideBySide, 1);
        QTRY_COMPARE(p->reportForm->height(), p->cammerWidget->height());
        const int alone = p->cammerWidget->height();
        QVERIFY(alone > 800);
        // As after a start-up whose first layout was this one.
        p->savedHeight = alone;
        // Unlike makeGrid(), this loop only sets the flags. Bringing the three panels into rows
        // and onto the screen is left to the grid calls that follow.
        for (CameraWgt_DataWidget *q : grid->panels)
            q->enabled = true;
        grid->rebuildGrid();
        grid->equalizeSizes();
        grid->slotChangeCameraLayout(-1);
        QTRY_COMPARE(grid->rows->sizes(), (QList<int>{450, 450}));
        QTRY_VERIFY(p->cammerWidget->height() < alone);
        for (CameraWgt_DataWidget *q : grid->panels)
            QTRY_COMPARE(q->reportForm->height(), q->cammerWidget->height());
        // Equal heights alone would not notice a table that is shifted downwards, so the lower
        // edges are compared as well.
        QCOMPARE(p->reportForm->geometry().bottom(), p->cammerWidget->geometry().bottom());
    }

    void stackedTableKeepsItsHeight()
    {
        auto grid = makeGrid(2);
        CameraWgt_DataWidget *p = grid->panel(0);
        // savedHeight is positive only after the first stacked layout has run, so the test waits
        // for it before using it as the table's height.
        QTRY_VERIFY(p->savedHeight > 0);
        QCOMPARE(p->reportForm->height(), p->savedHeight);
        // View and table shared the panel below the title (margins 1 + 1,
        // spacing 1 after the title and 1 between them).
        const int below = 900 - 64;
        // The panel is 900 high, 64 of which go to the title, margins and spacing. That leaves
        // 836, so the table should be 418, give or take one pixel of rounding.
        QVERIFY(qAbs(p->savedHeight - below / 2) <= 1);
        const int table = p->reportForm->height();
        // The 100 extra pixels all go to the view. With a table of 418 the view grows from 418 to
        // 1000 - 64 - 418 = 518.
        grid->resize(1600, 1000);
        QTRY_COMPARE(p->height(), 1000);
        QCOMPARE(p->reportForm->height(), table);
        QCOMPARE(p->cammerWidget->height(), 1000 - 64 - table);
    }

    // Without an enabled camera rebuildGrid() makes no row at all. equalizeSizes() has to cope
    // with that, since there is then no number of rows to divide the height by.
    void noEnabledCameraLeavesTheGridEmpty()
    {
        auto grid = makeGrid(2, {0, 1});
        QCOMPARE(grid->rows->count(), 0);
        grid->equalizeSizes();
        QVERIFY(!grid->panel(0)->isVisible());
        QVERIFY(!grid->panel(1)->isVisible());
    }

    void disabledCameraLeavesTheGrid()
    {
        auto grid = makeGrid(4, {2});
        // The shape follows the enabled panels, not g_cameraCount, which is still 4 here: three
        // panels are left, so they share one row and are stacked inside as with three cameras.
        QCOMPARE(rowShape(*grid), QStringLiteral("3"));
        QCOMPARE(grid->panel(0)->sideBySide, 0);
        QVERIFY(!grid->panel(2)->isVisible());
        QVERIFY(!grid->isCameraEnabled(2));
        // -1 is the index for all cameras and counts as enabled, so a check of the requested
        // layout does not refuse the overview.
        QVERIFY(grid->isCameraEnabled(-1));
        QVERIFY(grid->isCameraEnabled(3));
        // Neither asking for the disabled camera directly nor going back to all cameras may bring
        // its panel onto the screen.
        grid->slotChangeCameraLayout(2);
        QVERIFY(!grid->panel(2)->isVisible());
        grid->slotChangeCameraLayout(-1);
        QVERIFY(!grid->panel(2)->isVisible());
        QVERIFY(grid->panel(3)->isVisible());
    }

    void oneCameraAloneAndBack()
    {
        auto grid = makeGrid(4);
        grid->slotChangeCameraLayout(1);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(grid->panel(i)->isVisible(), i == 1);
        // The same choice is kept twice: layoutIndex in the grid and selected in the screen state.
        // They agree for a single camera but differ for all cameras, -1 against 4, as the second
        // half shows.
        QCOMPARE(grid->layoutIndex, 1);
        QCOMPARE(state.selected, 1);
        CameraWgt_DataWidget_Title *title = grid->panel(1)->currentTitle();
        // Alone, the title swaps its caption for the camera buttons, because the other views are
        // hidden and cannot be pressed. With all cameras shown the caption returns on the same
        // title object.
        QVERIFY(title->cameraButtons->isVisible());
        QVERIFY(!title->cameraLabel->isVisible());

        grid->slotChangeCameraLayout(-1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(grid->panel(i)->isVisible());
        QCOMPARE(grid->layoutIndex, -1);
        QCOMPARE(state.selected, 4);
        QVERIFY(!title->cameraButtons->isVisible());
        QVERIFY(title->cameraLabel->isVisible());
    }

    void pressOnAViewShowsItAlone()
    {
        auto grid = makeGrid(3);
        // The signal is emitted directly, so the test covers the connection from view to grid and
        // not the mouse handling. Its argument is the camera index.
        emit grid->panel(2)->cammerWidget->click(2);
        QCOMPARE(grid->layoutIndex, 2);
        QVERIFY(!grid->panel(0)->isVisible());
        QVERIFY(grid->panel(2)->isVisible());
    }

    void lookupOutsideThePanelsGivesNull()
    {
        auto grid = makeGrid(2);
        QVERIFY(grid->cammerWidget(0));
        QCOMPARE(grid->cammerWidget(0), grid->panel(0)->cammerWidget);
        // Valid indexes run from 0 to count - 1. Both the -1 used for all cameras and the count
        // itself give null, so callers can pass a layout index if they check the result.
        QVERIFY(!grid->cammerWidget(-1));
        QVERIFY(!grid->cammerWidget(2));
        QVERIFY(!grid->panel(2));
        QCOMPARE(grid->panel(1)->findChild<CameraReportForm *>(QStringLiteral("CameraReportForm")),
                 grid->panel(1)->reportForm);
    }

    void cameraButtonsOfTheTitle()
    {
        auto grid = makeGrid(3);
        grid->slotChangeCameraLayout(0);
        CameraWgt_DataWidget_Title *title = grid->panel(0)->currentTitle();
        // The button of the camera already shown is disabled. The buttons are found by object
        // name, "button" plus the camera index, so these names are part of what the test relies
        // on.
        auto *own = title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button0"));
        QVERIFY(own && !own->isEnabled());
        auto *group = title->cameraButtons->findChild<QButtonGroup *>(QStringLiteral("btnGroup"));
        QVERIFY(group);

        // The click hides the panel that holds the button, so the next step has to take the title
        // of panel 2.
        title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button2"))->click();
        QCOMPARE(grid->layoutIndex, 2);
        QVERIFY(grid->panel(2)->isVisible());

        // The all-cameras button of camera 2's title.
        CameraWgt_DataWidget_Title *title2 = grid->panel(2)->currentTitle();
        // The camera buttons carry names, and the all-cameras button is recognised by having none.
        // A second unnamed button in this box would make the search ambiguous, since the last
        // match wins.
        QPushButton *all = nullptr;
        for (QPushButton *b : title2->cameraButtons->findChildren<QPushButton *>())
            if (b->objectName().isEmpty())
                all = b;
        QVERIFY(all);
        all->click();
        QCOMPARE(grid->layoutIndex, -1);
        for (int i = 0; i < 3; ++i)
            QVERIFY(grid->panel(i)->isVisible());
    }

    void buttonOfADisabledCameraIsRefused()
    {
        auto grid = makeGrid(3, {1});
        grid->slotChangeCameraLayout(0);
        CameraWgt_DataWidget_Title *title = grid->panel(0)->currentTitle();
        title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button1"))->click();
        QCOMPARE(grid->layoutIndex, 0);
        QVERIFY(!grid->panel(1)->isVisible());
        // The grid hands out no pointer to the box, so it is searched among the top-level windows.
        // It has to be shown without a nested event loop; otherwise click() above would not return
        // until the box was closed.
        Warnbox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<Warnbox *>(w); b && b->isVisible())
                box = b;
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("此相机未启用！"));
        QVERIFY(box->isModal());
        // A QPointer becomes null when its object is destroyed, so this checks that closing
        // deletes the box and does not merely hide it. The retry runs the event loop, which a
        // deferred delete needs.
        QPointer<Warnbox> watched(box);
        box->closeButton->click();
        QTRY_VERIFY(watched.isNull());
    }

    void hideButtonTogglesOnlyItsOwnTable()
    {
        auto grid = makeGrid(2);
        CameraWgt_DataWidget *a = grid->panel(0);
        CameraWgt_DataWidget *b = grid->panel(1);
        // repaint() paints at once, so anything the panel does to the button while painting is
        // done before the checks.
        a->repaint();
        QVERIFY(a->hideButton->isVisible());
        QCOMPARE(a->hideButton->size(), QSize(40, 80));
        // The button sits at the right edge, centred vertically. Two cameras give panels of 800 x
        // 900, so its corner is at 760, (900 - 80) / 2 = 410.
        QCOMPARE(a->hideButton->pos(), QPoint(a->width() - 40, (a->height() - 80) / 2));
        a->hideButton->click();
        QVERIFY(!a->reportForm->isVisible());
        QVERIFY(b->reportForm->isVisible());
        a->hideButton->click();
        QVERIFY(a->reportForm->isVisible());
    }

    // Modes 0 and 1 keep the normal title on page 0 with table and hide button; modes 2 and 3
    // switch to the picture title on page 1 and take both away.
    void showModesSwitchTitleAndTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("tableShown");
        QTest::addColumn<bool>("hideButtonShown");
        QTest::newRow("monitoring") << 0 << 0 << true << true;
        QTest::newRow("result shown") << 1 << 0 << true << true;
        QTest::newRow("NG review") << 2 << 1 << false << false;
        QTest::newRow("area adjusting") << 3 << 1 << false << false;
    }

    void showModesSwitchTitleAndTable()
    {
        QFETCH(int, mode);
        QFETCH(int, page);
        QFETCH(bool, tableShown);
        QFETCH(bool, hideButtonShown);
        auto grid = makeGrid(2);
        CameraWgt_DataWidget *p = grid->panel(0);
        // The operator hid the table before.
        p->hideButton->click();
        QVERIFY(!p->reportForm->isVisible());
        // The mode goes into the shared state and to the panel as an argument. Both get the same
        // value, so that a repaint which reads the state agrees with what applyShowMode() has set.
        state.show = ShowMode(mode);
        p->applyShowMode(mode);
        p->repaint();
        QCOMPARE(p->titleStack->currentIndex(), page);
        // In modes 0 and 1 the table is expected to be visible although it was hidden by hand just
        // before: applying a show mode overrides the hide button.
        QCOMPARE(p->reportForm->isVisible(), tableShown);
        QCOMPARE(p->hideButton->isVisible(), hideButtonShown);
        QCOMPARE(static_cast<QWidget *>(p->currentTitle()), p->titleStack->widget(page));

        // Back to monitoring: table and button return.
        state.show = ShowMonitoring;
        p->applyShowMode(0);
        p->repaint();
        QCOMPARE(p->titleStack->currentIndex(), 0);
        QVERIFY(p->reportForm->isVisible());
        QVERIFY(p->hideButton->isVisible());
    }

    void unknownShowModeChangesNothing()
    {
        auto grid = makeGrid(1);
        // Mode 2 is applied first because it differs from the starting state. If mode 7 fell back
        // to monitoring, the page would return to 0 and the table would reappear.
        CameraWgt_DataWidget *p = grid->panel(0);
        p->applyShowMode(2);
        p->applyShowMode(7);
        QCOMPARE(p->titleStack->currentIndex(), 1);
        QVERIFY(!p->reportForm->isVisible());
    }

    void areaAdjustingShowsTheTemplatePosition_data()
    {
        // The shown position is the template index plus one, so index 1 of 3 reads "2 / 3". With
        // no templates it reads "0 / 0" although the index is still 1. Without a file the time is
        // empty but the spaces before it stay.
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("template file") << true << 3 << QStringLiteral("模板数 2 / 3   2024-03-05 14.07.09");
        QTest::newRow("no template file") << false << 3 << QStringLiteral("模板数 2 / 3   ");
        QTest::newRow("no template at all") << false << 0 << QStringLiteral("模板数 0 / 0   ");
    }

    void areaAdjustingShowsTheTemplatePosition()
    {
        QFETCH(bool, fileExists);
        QFETCH(int, count);
        QFETCH(QString, expected);
        auto grid = makeGrid(2);
        // The folder name carries camera and group, both counted from one: camera 0 and group 1
        // give "cammer12". The file number is the template index as it is.
        QDir().mkpath(QStringLiteral("cammer12"));
        // The first data row leaves its file behind, and the other rows need it absent.
        QFile::remove(QStringLiteral("cammer12/template1.bmp"));
        if (fileExists) {
            QFile file(QStringLiteral("cammer12/template1.bmp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("BM");
            file.close();
            // The file is closed and opened again before its time is set, so that no pending write
            // can replace the modification time afterwards. setFileTime() itself needs an open
            // file.
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), QFileDevice::FileModificationTime));
            file.close();
        }
        // Camera, group, template index and count all have to be in place before applyShowMode(3),
        // because the title text is made during that call. templateCount is indexed by group, here
        // 1.
        state.selected = 0;
        state.edit = 1;
        CammerWidget *view = grid->panel(0)->cammerWidget;
        view->templateIndex = 1;
        view->templateCount[1] = count;
        grid->panel(0)->applyShowMode(3);
        auto *title = qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(grid->panel(0)->currentTitle());
        QVERIFY(title);
        QCOMPARE(title->infoLabel->text(), expected);
        // The global time text is emptied when there is no file, so the time of an earlier
        // template does not linger.
        QCOMPARE(g_templateTimeText, fileExists ? QStringLiteral("2024-03-05 14.07.09") : QString());
    }

    void setRoiTitleCarriesTheNgPictureText()
    {
        auto grid = makeGrid(2);
        // showSetRoiTitle() both switches the stack to page 1 and returns the title there. Until
        // setInfoText() is called the title shows a placeholder.
        CameraWgt_DataWidget_Title_SetROI *title = grid->panel(1)->showSetRoiTitle();
        QVERIFY(title);
        QCOMPARE(grid->panel(1)->titleStack->currentIndex(), 1);
        QCOMPARE(title->infoLabel->text(), QStringLiteral("图片信息"));
        title->setInfoText(QStringLiteral("2_2024-03-05_14.07.09"));
        QCOMPARE(title->infoLabel->text(), QStringLiteral("2_2024-03-05_14.07.09"));
        // The picture title never offers the camera buttons.
        title->setCompact(true);
        QVERIFY(!title->cameraButtons->isVisible());
        QVERIFY(title->cameraLabel->isVisible());
    }

    void captionPressTogglesThePickerOnlyOnThePictureTitle()
    {
        auto grid = makeGrid(1);
        QWidget picker;
        picker.resize(300, 200);
        state.picker = &picker;
        CameraWgt_DataWidget *p = grid->panel(0);

        // Both titles belong to one panel. The same press is sent to each caption, so the
        // different outcome comes from the kind of title alone.
        auto *normal = qobject_cast<CameraWgt_DataWidget_Title *>(p->titleStack->widget(0));
        QTest::mousePress(normal->cameraLabel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());

        CameraWgt_DataWidget_Title_SetROI *title = p->showSetRoiTitle();
        QTest::mousePress(title->cameraLabel, Qt::LeftButton);
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.pos(), QPoint(0, 60));
        QCOMPARE(picker.windowModality(), Qt::WindowModal);
        QTest::mousePress(title->cameraLabel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        // The picker is a local declared after the grid and so is destroyed before it. The pointer
        // is taken back first, so the grid's destruction cannot meet a picker that is gone.
        state.picker = nullptr;
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included here, after the definition.
RUVO_TEST_MAIN(CameraGridTest)
#include "test_cameragrid.moc"

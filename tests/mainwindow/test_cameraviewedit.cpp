// Region editing by touch on an offscreen camera view, driven with mouse
// events: moving with its dead zone, drawing rectangles, circles and
// polygons with their limits, defaults of new regions, the 50-region limit,
// copies, deletion, the station copy, the parameter panel, and what the view
// paints while editing (read back from grabs).

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionediting.h"
#include "inspection/roishapes.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/uikit/modalhelper.h"
#include "uikit/buttons.h"
#include "uikit/messagebox.h"
#include "uikit/sliders.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <QScopeGuard>

#include <memory>

namespace {

// scene() uses these as both view and image size by default, so scale is 1 and a mouse position in
// most tests is an image position too. Expected limits are written from them: kW - 3 = 197 is the
// rightmost column a dragged edge may reach.
constexpr int kW = 200;
constexpr int kH = 150;

void press(QWidget *w, QPoint p) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p); }
void release(QWidget *w, QPoint p) { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p); }
// A finger moving over the view (the button held unless told otherwise).
void moveTo(QWidget *w, QPoint p, bool down = true)
{
    // A move has no button that caused it, hence Qt::NoButton; whether the finger is down travels
    // in the next argument, the held buttons. The event is built by hand so that a test can choose
    // that state.
    QMouseEvent event(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // sendEvent() runs the view's handler before it returns, so a test may check the view's state
    // on the next line without spinning the event loop.
    QApplication::sendEvent(w, &event);
}
// Press, a move half-way, the move to the end, release.
void drag(QWidget *w, QPoint from, QPoint to)
{
    press(w, from);
    // The half-way stop gives the view two moves per drag, so a shape passes through an
    // intermediate size as under a real finger. QPoint division rounds, so (20, 20) to (29, 50)
    // stops at (25, 35).
    moveTo(w, (from + to) / 2);
    moveTo(w, to);
    release(w, to);
}

// Drops the alpha byte so that colours compare as plain RGB: the frame grey of 100 reads as
// 0x646464 and the marks as 0x00FFFF.
QRgb at(const QImage &shot, int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; }

// Closes the next modal box (a warning) as its button would.
void closeNextWarning(QWidget *except = nullptr)
{
    // Call it ahead of the action that raises the warning, because a modal box holds up the code
    // that opened it. Pass a box that is already open as except, so that the helper waits for the
    // next one instead of closing that.
    ModalHelper::whenModal([](QWidget *modal) { modal->close(); }, except);
}

} // namespace

// Each test builds its own Scene, places regions either directly through addRect() and addShape()
// or with mouse events, and then reads the edit set, the view's state or a grabbed picture. The
// settings are shared: they sit in m_live, which the program's global pointers refer to and which
// init() resets before each test and data row.
class CameraViewEditTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // Stands in for both the live and the working settings, since init() points both globals here;
    // a test changes a setting by writing this member, before the call that is to read it.
    SysParams m_live{};

    // The objects one test needs, owned together. The accessors reach into the view and the
    // window, so they hold only while those exist.
    struct Scene {
        std::unique_ptr<MoJuWizard> window;
        std::unique_ptr<FakeDriver> driver;
        std::unique_ptr<CammerWidget> view;
        CammerWidget &v() { return *view; }
        // The set being edited: shapes and regionCount go by group, while the parameter arrays are
        // flat, with 50 slots for each group, so region n of group g is at g * 50 + n.
        CammerSingleton &edit() { return *view->editSingleton; }
        RegionEditSession &session() { return window->editSession(); }
        ~Scene()
        {
            // The view was handed raw pointers to the driver and to the window's edit session, so
            // it goes first and the window, which holds the session, goes last.
            view.reset();
            driver.reset();
            window.reset();
        }
    };

    // One camera shown alone, not zoomed, at scale 1, on the template source
    // (region editing), frame grey 100.
    std::unique_ptr<Scene> scene(int type = CAMERA_VISIBLE, QSize size = QSize(kW, kH), QSize image = QSize(kW, kH))
    {
        auto s = std::make_unique<Scene>();
        s->window = std::make_unique<MoJuWizard>();
        // With one camera, selected camera 0 means it is shown alone; an index equal to the count
        // stands for all cameras, as pressWithAllCamerasShown() uses it.
        g_cameraCount = 1;
        s->session().setSelectedCamera(0);
        s->driver = std::make_unique<FakeDriver>();
        // The image size has to be in the driver before the view is constructed, because the
        // view's frame buffer already has its size when it is filled a few lines further down.
        s->driver->width = image.width();
        s->driver->height = image.height();
        s->driver->type = type;
        s->view = std::make_unique<CammerWidget>(nullptr, 0, s->driver.get());
        // Overwrites the bytes but keeps the buffer's length. The frame holds one byte per pixel,
        // row after row, so pixel (x, y) is at y * width + x.
        s->view->displayFrame.assign(s->view->displayFrame.size(), 100);
        s->view->resize(size);
        s->view->setEditSession(&s->session());
        s->session().setImageSource(RegionEditSession::TemplateSource);
        return s;
    }

    // Puts a rectangle straight into the edit set, without the drawing tool, its size limit or its
    // defaults. Returns the region's index within group g; the region is left unselected.
    static int addRect(CammerWidget &view, int g, const QRect &r, int funcType = FUNC_BLACK_AREA)
    {
        auto *shape = new ClustomRect;
        shape->setRect(r.x(), r.y(), r.width(), r.height());
        return addShape(view, g, shape, funcType);
    }
    // Fills by hand what the view keeps for a stored region: shape list, count, check, shape type
    // and mask. These must agree, since the tests and the view look the same region up in each of
    // them. Parameters and selection are not set, so a test that needs them sets them itself.
    static int addShape(CammerWidget &view, int g, ROIInterface *shape, int funcType)
    {
        CammerSingleton &set = *view.editSingleton;
        shape->updateGeometry();
        set.shapes[g].append(shape);
        const int n = set.shapes[g].size() - 1;
        set.regionCount[g] = n + 1;
        // For example group 1, region 2 goes to slot 52. A region 50 in group 0 would land on slot
        // 50, the first of group 1, so a group must not be given more than 50.
        set.funcType[g * 50 + n] = funcType;
        set.shapeType[g * 50 + n] = shape->typeId();
        view.editMasks[size_t(g * 50 + n)] = shape->mask();
        return n;
    }
    // Four corners clockwise from the top left. The far corners lie at + w and + h, so quad((21,
    // 40), 40, 30) spans x 21 to 61, and the tests expect its box and mask to be 40 wide, not 41.
    static RePolygon *quad(QPoint topLeft, int w, int h)
    {
        const QPoint points[] = {topLeft, topLeft + QPoint(w, 0), topLeft + QPoint(w, h), topLeft + QPoint(0, h)};
        return new RePolygon(4, points);
    }
    // Offers exactly the listed checks and switches the others off. A check's number is its index
    // in the table, so types must lie in 0 to 10 and must not be 8, which has no setting and holds
    // a null pointer.
    void onlyChecks(std::initializer_list<int> types)
    {
        int32_t *flags[11] = {&m_live.defectDetectEnabled, &m_live.spotDetectEnabled, &m_live.ignoreAreaEnabled,
                              &m_live.manualLocateAreaEnabled, &m_live.blackAreaEnabled, &m_live.whiteAreaEnabled,
                              &m_live.similarityEnabled, &m_live.whiteCountEnabled, nullptr,
                              &m_live.temperatureAlarmEnabled, &m_live.angleCorrection};
        // Clearing comes first so that the result doesn't depend on what init() or an earlier call
        // had enabled.
        for (int32_t *f : flags)
            if (f)
                *f = 0;
        for (int t : types)
            *flags[t] = 1;
    }

private slots:
    // Runs once for the whole class. The message table is needed for the captions the tests
    // compare with messageText(), and the databases have to be copied before openDatabases() can
    // find them.
    void initTestCase()
    {
        loadMessageTable();
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        // Two groups are in use: most tests work in group 0, deleteRoi() edits group 1, and the
        // limit test checks that group 1 stays untouched.
        g_detectGroupCount = 2;
        g_maxTemplateCount = 2;
    }

    // Qt Test calls this before every test function and every data row, so a setting changed in
    // one row, such as the filter size or machine type, is back at its default for the next.
    void init()
    {
        initSysParamDefaults(&m_live);
        m_live.useExternalTrigger = 0;
        m_live.showAlgorithmDetails = 0;
        m_live.liveShowRoi = 0;
        m_live.ejectorPulseOnProductNg = 0;
        // Two checks are offered by default because the function button is shown only if there is
        // something to switch to; panelControls() narrows the list to one to see it go.
        onlyChecks({0, 4});
        // Both pointers get the same object, so code that reads the live settings and code that
        // reads the working ones see one state.
        g_liveParams = &m_live;
        g_workingParams = &m_live;
    }

    // Moving a region: under 3 pixels in both directions nothing moves.
    void moveDeadZone_data()
    {
        // The limit applies to each axis, and reaching it on one is enough. In the last row 3 down
        // releases the move and the 2 across then count as well, so the region shifts by the full
        // (-2, 3).
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<bool>("moves");
        QTest::newRow("2 px right") << QPoint(2, 0) << false;
        QTest::newRow("2 px diagonal") << QPoint(2, -2) << false;
        QTest::newRow("3 px right") << QPoint(3, 0) << true;
        QTest::newRow("3 px up") << QPoint(0, -3) << true;
        QTest::newRow("2 across, 3 down") << QPoint(-2, 3) << true;
    }
    // Sends a single move between press and release, so the distance is measured from the press
    // and not summed over several small moves.
    void moveDeadZone()
    {
        QFETCH(QPoint, shift);
        QFETCH(bool, moves);
        auto s = scene();
        addRect(s->v(), 0, QRect(40, 40, 50, 40));
        // The region covers x 40 to 89 and y 40 to 79. This point is well inside and away from the
        // handles, so the press selects the region and starts a move.
        press(&s->v(), QPoint(60, 60));
        QCOMPARE(s->v().selectedRoi, 0);
        // The states these tests meet: 0 idle, 1 drawing, 2 moving a region, 3 dragging a handle.
        QCOMPARE(s->v().editState, 2);
        moveTo(&s->v(), QPoint(60, 60) + shift);
        release(&s->v(), QPoint(60, 60) + shift);
        const QRect r = s->edit().shapes[0][0]->rect();
        // Past the dead zone the 3 pixels are not taken off: a finger moved by (3, 0) brings the
        // corner from (40, 40) to (43, 40).
        QCOMPARE(r.topLeft(), moves ? QPoint(40, 40) + shift : QPoint(40, 40));
        QCOMPARE(r.size(), QSize(50, 40));
        QCOMPARE(s->v().editState, 0);
        // The mask follows the shape; the panel shows beside it.
        QCOMPARE(s->v().editMasks[0].cols, 50);
        QVERIFY(!s->v().lowerSlider->isHidden());
        // The anchor is 26 pixels above the region's top left corner, and it has to follow the
        // move: after 3 pixels right it is (43, 14).
        QCOMPARE(s->v().panelAnchor, QPoint(r.x(), r.y() - 26));
    }

    // A press outside the selected region deselects it (and hides the
    // panel); the next press on a region selects it.
    void pressOutsideDeselects()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(40, 40, 30, 30));
        addRect(s->v(), 0, QRect(120, 60, 30, 30));
        press(&s->v(), QPoint(50, 50));
        release(&s->v(), QPoint(50, 50));
        QCOMPARE(s->v().selectedRoi, 0);
        // This point lies inside the second region, x 120 to 149 and y 60 to 89, yet the press is
        // spent on deselecting the first one.
        press(&s->v(), QPoint(130, 70));
        release(&s->v(), QPoint(130, 70));
        QCOMPARE(s->v().selectedRoi, -1);
        // The index of the region just left is kept apart from the selection, which is -1 by now.
        QCOMPARE(s->v().lastSelectedRoi, 0);
        QVERIFY(!s->edit().shapes[0][0]->isSelected());
        QVERIFY(s->v().lowerSlider->isHidden());
        // The same press at the same place now selects, because nothing was selected when it came.
        press(&s->v(), QPoint(130, 70));
        release(&s->v(), QPoint(130, 70));
        QCOMPARE(s->v().selectedRoi, 1);
        QVERIFY(s->edit().shapes[0][1]->isSelected());
    }

    // Dragging the bottom-right handle resizes, held 3 pixels inside.
    void dragHandle()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(40, 40, 50, 40));
        press(&s->v(), QPoint(60, 60));
        release(&s->v(), QPoint(60, 60));
        // Handle 7 is the bottom-right corner (89, 79).
        press(&s->v(), QPoint(89, 79));
        // A press on a handle of the selected region resizes it; without the selection made just
        // above, it would be an ordinary press on the region.
        QCOMPARE(s->v().editState, 3);
        QCOMPARE(s->v().handleIndex, 7);
        moveTo(&s->v(), QPoint(150, 100));
        // Goes past the right edge of the 200 wide image. The event is sent to the view directly,
        // so it arrives although the position is outside the widget.
        moveTo(&s->v(), QPoint(260, 100));
        release(&s->v(), QPoint(260, 100));
        const QRect r = s->edit().shapes[0][0]->rect();
        QCOMPARE(r.topLeft(), QPoint(40, 40));
        // Only the axis that left the image is limited: the right edge stops at 197 while the
        // bottom follows the finger to 100. The region is then 158 x 61, and its mask must have
        // the new width.
        QCOMPARE(r.bottomRight(), QPoint(kW - 3, 100));
        QCOMPARE(s->v().editMasks[0].cols, r.width());
    }

    // Rectangles and circles narrower or lower than 11 pixels are dropped;
    // the tool goes back to select either way.
    void drawShape_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("region");  // null: dropped
        // Both end pixels belong to a rectangle, so 20 to 29 is 10 wide and dropped, while 20 to
        // 30 in the row for 11 is just enough.
        QTest::newRow("10 wide") << 1 << QPoint(20, 20) << QPoint(29, 50) << QRect();
        QTest::newRow("10 high") << 1 << QPoint(20, 20) << QPoint(60, 29) << QRect();
        QTest::newRow("11 wide") << 1 << QPoint(20, 20) << QPoint(30, 50) << QRect(20, 20, 11, 31);
        // Corners are put in order whichever way the finger went: x 50 to 60 gives 11, y 40 to 60
        // gives 21.
        QTest::newRow("drawn up and left") << 1 << QPoint(60, 60) << QPoint(50, 40) << QRect(50, 40, 11, 21);
        // The far corner is brought back to (197, 147), leaving a region of 48 x 48.
        QTest::newRow("end beyond the image") << 1 << QPoint(150, 100) << QPoint(400, 400)
                                             << QRect(QPoint(150, 100), QPoint(kW - 3, kH - 3));
        // A circle's box is twice its radius, so it loses the odd pixel: 50 to 90 would be 41 wide
        // as a rectangle but is 40 here, radius 20.
        QTest::newRow("circle") << 4 << QPoint(50, 50) << QPoint(90, 90) << QRect(50, 50, 40, 40);
        QTest::newRow("pressed, not dragged") << 1 << QPoint(50, 50) << QPoint(50, 50) << QRect();
    }
    void drawShape()
    {
        QFETCH(int, tool);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, region);
        auto s = scene();
        s->session().setDrawTool(RegionEditSession::DrawTool(tool));
        // drag() would send moves even between equal points; this branch sends none, so the
        // release arrives while the shape has not been given any size by a move.
        if (from == to) {
            press(&s->v(), from);
            release(&s->v(), to);
        } else {
            drag(&s->v(), from, to);
        }
        QCOMPARE(int(s->session().drawTool()), 0);
        QCOMPARE(s->v().editState, 0);
        // The shape in progress must be gone in either case: dropped if too small, otherwise
        // handed on to the edit set's list.
        QVERIFY(!s->v().newShape);
        // A default QRect has width and height 0 and marks a row whose shape is dropped. The test
        // ends here for it, since shapes[0][0] read further down would not exist.
        if (region.isNull()) {
            QCOMPARE(s->edit().regionCount[0], 0);
            QCOMPARE(s->v().selectedRoi, -1);
            return;
        }
        QCOMPARE(s->edit().regionCount[0], 1);
        const ROIInterface *shape = s->edit().shapes[0][0];
        // For these shapes the type number equals the tool's number: 1 for a rectangle, 4 for a
        // circle. The same number is stored beside the shape in shapeType.
        QCOMPARE(shape->typeId(), tool);
        QCOMPARE(s->edit().shapeType[0], tool);
        QCOMPARE(shape->rect(), region);
        QVERIFY(shape->isSelected());
        QCOMPARE(s->v().selectedRoi, 0);
        QCOMPARE(s->v().editMasks[0].cols, region.width());
        QVERIFY(!s->v().lowerSlider->isHidden());
    }

    // The first region of a group gets its check's defaults; a later one
    // copies the region before it.
    void newRegionCheckAndDefaults_data()
    {
        QTest::addColumn<int>("cameraType");
        QTest::addColumn<int>("funcType");
        QTest::addColumn<int>("paramA");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        // Limits of the temperature check pack two 16-bit values: 65616 is 1 * 65536 + 80 and
        // 1310840 is 20 * 65536 + 120. The low halves, 80 and 120, are the first page's values and
        // the high ones, 1 and 20, the second page's.
        QTest::newRow("thermal: temperature") << int(CAMERA_THERMAL) << 9 << 90 << 65616 << 1310840;
        QTest::newRow("simulated: temperature") << int(CAMERA_SIMULATE) << 9 << 90 << 65616 << 1310840;
        // The temperature check is the only one offered, but a visible camera can't use it, so the
        // region falls back to the defect check. Its 6 and 321 come from the filter size and alarm
        // area set in the test.
        QTest::newRow("visible: defect") << int(CAMERA_VISIBLE) << 0 << 6 << 25 << 321;
    }
    void newRegionCheckAndDefaults()
    {
        QFETCH(int, cameraType);
        QFETCH(int, funcType);
        QFETCH(int, paramA);
        QFETCH(int, lower);
        QFETCH(int, upper);
        // Must precede the drawing: the check of a first region is chosen from the offered ones at
        // the moment it is stored.
        onlyChecks({9});
        m_live.filterSize = 6;
        m_live.alarmArea = 321;
        auto s = scene(cameraType);
        s->session().setDrawTool(RegionEditSession::DrawTool(1));
        drag(&s->v(), QPoint(20, 20), QPoint(60, 60));
        QCOMPARE(s->edit().funcType[0], funcType);
        QCOMPARE(s->edit().paramA[0], paramA);
        QCOMPARE(s->edit().lowerLimit[0], lower);
        QCOMPARE(s->edit().upperLimit[0], upper);
        QCOMPARE(s->edit().outputNo[0], 0);
        if (funcType == 9) {
            QCOMPARE(RegionEditing::low16(s->edit().lowerLimit[0]), 80);
            QCOMPARE(RegionEditing::low16(s->edit().upperLimit[0]), 120);
        }
        // The second copies the first, changed parameters included.
        s->edit().paramA[0] = 77;
        s->session().setDrawTool(RegionEditSession::DrawTool(1));
        // Starts outside the first region, which is still selected at this point; the new region
        // takes over the selection when it is stored.
        drag(&s->v(), QPoint(100, 20), QPoint(140, 60));
        QCOMPARE(s->edit().regionCount[0], 2);
        QCOMPARE(s->edit().funcType[1], funcType);
        QCOMPARE(s->edit().paramA[1], 77);
        QCOMPARE(s->edit().upperLimit[1], upper);
        QCOMPARE(s->v().selectedRoi, 1);
        QVERIFY(!s->edit().shapes[0][0]->isSelected());
    }

    // Polygons by vertices: each press adds one; fewer than 3 store
    // nothing; a temperature polygon takes at most 10.
    void polygonByVertices_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("temperature");
        QTest::addColumn<int>("vertices");  // of the stored region, 0 none
        QTest::newRow("triangle") << 3 << false << 3;
        QTest::newRow("two points") << 2 << false << 0;
        QTest::newRow("12 points") << 12 << false << 12;
        // Presses 11 and 12 are ignored for the temperature check, so the polygon keeps the first
        // 10 points rather than the last.
        QTest::newRow("temperature: 12 pressed, 10 kept") << 12 << true << 10;
    }
    void polygonByVertices()
    {
        QFETCH(int, presses);
        QFETCH(bool, temperature);
        QFETCH(int, vertices);
        if (temperature)
            onlyChecks({9});
        auto s = scene(temperature ? CAMERA_THERMAL : CAMERA_VISIBLE);
        s->session().setDrawTool(RegionEditSession::DrawTool(2));
        QList<QPoint> points;
        for (int i = 0; i < presses; ++i) {
            // Spreads the presses evenly over a circle of radius 50 around the image centre, so
            // the points are distinct and lie inside the image. The first is (150, 75), and with
            // two presses the second is (50, 75).
            const double a = 2 * M_PI * i / presses;
            const QPoint p(100 + int(50 * std::cos(a)), 75 + int(50 * std::sin(a)));
            points << p;
            press(&s->v(), p);
            release(&s->v(), p);
        }
        // Releasing the finger doesn't end the drawing in this mode; the view stays in the drawing
        // state until SavePolygon() is called.
        QCOMPARE(s->v().editState, 1);
        QCOMPARE(s->v().polygonCount, temperature ? qMin(presses, 10) : presses);
        // The box is shared and may not have been created, hence the null test. It is put away
        // here so that it isn't left standing when the polygon is saved.
        if (temperature && g_msgBox)
            g_msgBox->hide();
        // Ends the drawing: stores the region or, with too few vertices, discards it. Tool and
        // state must be reset on both paths.
        s->v().SavePolygon();
        QCOMPARE(int(s->session().drawTool()), 0);
        QCOMPARE(s->v().editState, 0);
        if (vertices == 0) {
            QCOMPARE(s->edit().regionCount[0], 0);
            return;
        }
        QCOMPARE(s->edit().regionCount[0], 1);
        const ROIInterface *shape = s->edit().shapes[0][0];
        QCOMPARE(shape->typeId(), 2);
        QCOMPARE(s->edit().shapeType[0], 2);
        // Compares the vertices themselves and their order. For 12 presses on a temperature
        // region, mid(0, 10) leaves out the last two.
        QCOMPARE(shape->outline(), points.mid(0, vertices));
        QCOMPARE(s->v().polygonCount, 0);
        QVERIFY(!s->v().editMasks[0].empty());
    }

    // A freehand trace with fewer than 6 points is dropped.
    void freehandPolygon_data()
    {
        QTest::addColumn<int>("moves");
        QTest::addColumn<bool>("stored");
        QTest::newRow("5 points") << 5 << false;
        QTest::newRow("6 points") << 6 << true;
        QTest::newRow("40 points") << 40 << true;
    }
    void freehandPolygon()
    {
        QFETCH(int, moves);
        QFETCH(bool, stored);
        auto s = scene();
        s->session().setDrawTool(RegionEditSession::DrawTool(2));
        // In freehand mode the moves add the points and the release stores the region, so this
        // test has no call to SavePolygon().
        s->session().setFreehandDraw(true);
        // The press starts the trace but adds no point: 5 moves count as 5 points and are dropped,
        // and a stored shape has as many points as there were moves.
        press(&s->v(), QPoint(40, 40));
        for (int i = 0; i < moves; ++i) {
            const double a = 2 * M_PI * i / moves;
            moveTo(&s->v(), QPoint(100 + int(40 * std::cos(a)), 75 + int(40 * std::sin(a))));
        }
        // Released at the centre of the traced circle, a position that must not turn up as an
        // extra vertex; the point count below would be one too high.
        release(&s->v(), QPoint(100, 75));
        QCOMPARE(s->edit().regionCount[0], stored ? 1 : 0);
        QCOMPARE(int(s->session().drawTool()), 0);
        // The points collected so far have to be cleared even when the trace is dropped, or the
        // next polygon would begin with them.
        QCOMPARE(s->v().polygonCount, 0);
        if (stored)
            QCOMPARE(s->edit().shapes[0][0]->pointCount(), moves);
    }

    // A selected polygon stops 3 pixels from the top and left edges and 4
    // from the right and bottom ones.
    void polygonDragEdges_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QPoint>("end");
        // A 40 x 30 polygon in the 200 x 150 image, moved 3 pixels a step.
        QTest::newRow("left") << QPoint(21, 40) << QPoint(-3, 0) << 12 << QPoint(3, 40);
        // Starts and steps are chosen so that the limit is met exactly: from 21, six steps of 3
        // reach 3 and a seventh would reach 0. Twelve are sent to show that the rest change
        // nothing.
        QTest::newRow("top") << QPoint(40, 21) << QPoint(0, -3) << 12 << QPoint(40, 3);
        // 45 steps bring the left side to 156, where 156 + 40 = 196 is kW - 4. Downwards, 32 steps
        // from 20 reach 116, and 116 + 30 = 146 is kH - 4.
        QTest::newRow("right") << QPoint(21, 40) << QPoint(3, 0) << 60 << QPoint(156, 40);
        QTest::newRow("bottom") << QPoint(40, 20) << QPoint(0, 3) << 40 << QPoint(40, 116);
    }
    void polygonDragEdges()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, step);
        QFETCH(int, steps);
        QFETCH(QPoint, end);
        auto s = scene();
        addShape(s->v(), 0, quad(start, 40, 30), FUNC_BLACK_AREA);
        // Grabs the polygon at the middle of its box, clear of the corners, where a press could
        // take hold of a vertex instead.
        QPoint finger = start + QPoint(20, 15);
        press(&s->v(), finger);
        QVERIFY(s->v().polygonActive);
        // The finger goes on after the polygon has stopped, in separate moves of 3 pixels, so each
        // further move has to be held back as well.
        for (int i = 0; i < steps; ++i) {
            finger += step;
            moveTo(&s->v(), finger);
        }
        release(&s->v(), finger);
        const QRect box = s->edit().shapes[0][0]->rect();
        QCOMPARE(box.topLeft(), end);
        QVERIFY(box.left() > 2 && box.top() > 2);
        // Here the size is added to the left and top, so the sum is the first column or row past
        // the box; it may equal kW - 4 or kH - 4 but not exceed it.
        QVERIFY(box.left() + box.width() <= kW - 4 && box.top() + box.height() <= kH - 4);
        QVERIFY(!s->v().polygonActive);
        // Moving must not change the size: the mask keeps its 40 columns even after the polygon
        // was pushed against an edge.
        QCOMPARE(s->v().editMasks[0].cols, 40);
    }

    // At 50 regions no new region is taken: drawn, traced or copied (the
    // copy would otherwise fill the next group's first slot).
    void fiftyFirstRegionRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("rectangle") << "rectangle";
        QTest::newRow("polygon") << "polygon";
        QTest::newRow("copy") << "copy";
    }
    // Fills group 0 with 50 small regions, 10 across and 5 down. The last one starts at (172, 110)
    // and ends at (186, 124), so all lie inside the image.
    void fiftyFirstRegionRefused()
    {
        QFETCH(QString, how);
        auto s = scene();
        for (int i = 0; i < 50; ++i)
            addRect(s->v(), 0, QRect(10 + (i % 10) * 18, 10 + (i / 10) * 25, 15, 15));
        // Slot 50 belongs to group 1, but it is also where region 50 of group 0 would be written.
        // Zeroed here, it shows at the end whether anything spilled over.
        s->edit().paramA[50] = 0;
        if (how == "rectangle") {
            s->session().setDrawTool(RegionEditSession::DrawTool(1));
            // Arranged before the drag, because the warning appears inside it, when the finished
            // shape is refused on release.
            closeNextWarning();
            drag(&s->v(), QPoint(20, 20), QPoint(60, 60));
            QVERIFY(!s->v().newShape);
        } else if (how == "polygon") {
            s->session().setDrawTool(RegionEditSession::DrawTool(2));
            for (const QPoint p : {QPoint(20, 20), QPoint(60, 20), QPoint(40, 60)}) {
                press(&s->v(), p);
                release(&s->v(), p);
            }
            // For a polygon the limit is noticed on saving, not at the vertices, so the helper is
            // set up after the presses.
            closeNextWarning();
            s->v().SavePolygon();
        } else {
            // Sets the selection directly: the copy needs a source region, and no press is wanted
            // while the group is full.
            s->v().selectedRoi = 3;
            // OK on the question, then the warning.
            ModalHelper::whenModal([](QWidget *modal) {
                auto *box = qobject_cast<tipbox *>(modal);
                QVERIFY(box);
                // The question is still open when the wait for the warning begins. Passing it as
                // the exception keeps the helper from closing it in place of the warning, and this
                // has to happen before OK is clicked, since the click brings the warning up.
                closeNextWarning(modal);
                ModalHelper::click(box->okButton);
            });
            s->v().SlotCopyArea(QPoint(100, 100));
        }
        // The count and the list are kept separately, so both are checked; group 1 must be
        // untouched too.
        QCOMPARE(s->edit().regionCount[0], 50);
        QCOMPARE(s->edit().shapes[0].size(), 50);
        QCOMPARE(s->edit().regionCount[1], 0);
        QCOMPARE(s->edit().paramA[50], 0);
        QCOMPARE(int(s->session().drawTool()), 0);
    }

    // The copy of a region lands centred on the press, kept inside, with the
    // source's check, parameters and output.
    void copyArea()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 40, 30));
        // Four different values, so that a parameter copied into the wrong array shows up.
        s->edit().paramA[0] = 11;
        s->edit().lowerLimit[0] = 22;
        s->edit().upperLimit[0] = 33;
        s->edit().outputNo[0] = 4;
        // A leftover result in the slot the copy will take. The copy has to start from 0 and must
        // not inherit it.
        s->v().roiValues[1] = 99;
        // With a copy pending, the next press gives the place of the copy instead of selecting or
        // moving. The flag is used up by that press.
        s->session().setCopyAreaPending(true);
        ModalHelper::whenModal([](QWidget *modal) { ModalHelper::click(qobject_cast<tipbox *>(modal)->okButton); });
        press(&s->v(), QPoint(185, 140));
        release(&s->v(), QPoint(185, 140));
        QVERIFY(!s->session().copyAreaPending());
        QCOMPARE(s->edit().regionCount[0], 2);
        const QRect copy = s->edit().shapes[0][1]->rect();
        QCOMPARE(copy.size(), QSize(40, 30));
        // Centred on (185, 140), a 40 x 30 region would reach past the right and bottom edges. It
        // is shifted back whole, not cut, and covers (158, 118) to (197, 147).
        QCOMPARE(copy.bottomRight(), QPoint(kW - 3, kH - 3));
        QCOMPARE(s->edit().funcType[1], FUNC_BLACK_AREA);
        QCOMPARE(s->edit().paramA[1], 11);
        QCOMPARE(s->edit().lowerLimit[1], 22);
        QCOMPARE(s->edit().upperLimit[1], 33);
        QCOMPARE(s->edit().outputNo[1], 4);
        QCOMPARE(s->v().roiValues[1], 0);
        QCOMPARE(s->v().selectedRoi, 1);
        QVERIFY(!s->edit().shapes[0][0]->isSelected());
        QCOMPARE(s->v().editMasks[1].size(), cv::Size(40, 30));
    }

    // With two overlapping regions under the finger the region switch
    // alternates between them.
    void nextRoiAlternates()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 60, 60));
        addRect(s->v(), 0, QRect(150, 20, 20, 20));
        addRect(s->v(), 0, QRect(40, 40, 60, 60));
        // (50, 50) lies in regions 0 and 2 but not in region 1. The press takes the lower index,
        // and the switch then has to step over region 1.
        press(&s->v(), QPoint(50, 50));
        release(&s->v(), QPoint(50, 50));
        QCOMPARE(s->v().selectedRoi, 0);
        s->v().SlotNextROI();
        QCOMPARE(s->v().selectedRoi, 2);
        QVERIFY(s->edit().shapes[0][2]->isSelected());
        QVERIFY(!s->edit().shapes[0][0]->isSelected());
        s->v().SlotNextROI();
        QCOMPARE(s->v().selectedRoi, 0);
        // No new press comes between the calls: the switch goes on working with the point pressed
        // at the start, and must return to the other region each time.
        s->v().SlotNextROI();
        QCOMPARE(s->v().selectedRoi, 2);
    }

    // Deleting a region shifts the later ones down, clears the ignore mask
    // inside it and writes the mask file.
    void deleteRoi()
    {
        auto s = scene();
        // Group 1 is the one being edited, so region i has its parameters and its mask at slot 50
        // + i.
        s->session().setEditDetect(1);
        for (int k = 0; k < 3; ++k) {
            // The regions start at x = 10, 70 and 130 and are 40, 41 and 42 wide. Width, parameter
            // and output number all differ, so each value found after the deletion tells which
            // region it came from.
            const int i = addRect(s->v(), 1, QRect(10 + 60 * k, 20, 40 + k, 40));
            s->edit().paramA[50 + i] = 100 + k;
            s->edit().outputNo[50 + i] = 1 + k;
        }
        std::fill(s->v().ignoreMasks[1].begin(), s->v().ignoreMasks[1].end(), uint8_t(255));
        QVERIFY(QDir().mkpath(QStringLiteral("cammer12")));
        // A file left by an earlier run could otherwise satisfy the checks at the end without
        // anything having been written.
        QFile::remove(QStringLiteral("cammer12/ignorepoint.bmp"));
        // The last region is selected; it stays selected as region 1.
        press(&s->v(), QPoint(150, 40));
        release(&s->v(), QPoint(150, 40));
        QCOMPARE(s->v().selectedRoi, 2);
        // Remembers the object, not only its values: the deletion must move this very shape down
        // the list.
        ROIInterface *last = s->edit().shapes[1][2];

        s->v().DeleteRoi(1);

        QCOMPARE(s->edit().regionCount[1], 2);
        QCOMPARE(s->edit().shapes[1][1], last);
        QCOMPARE(s->v().selectedRoi, 1);
        // Slot 51 must now hold what slot 52 held: parameter 102, output 3 and the mask 42 columns
        // wide. If one array were left unshifted, that region would run with the deleted one's
        // values.
        QCOMPARE(s->edit().paramA[51], 102);
        QCOMPARE(s->edit().outputNo[51], 3);
        QCOMPARE(s->v().editMasks[51].cols, 42);
        const std::vector<uint8_t> &mask = s->v().ignoreMasks[1];
        // Indices are row * width + column: 30 * 200 + 70 is the pixel (70, 30).
        QCOMPARE(int(mask[size_t(30 * kW + 70)]), 0);     // inside the deleted (70, 20, 41 x 40)
        QCOMPARE(int(mask[size_t(30 * kW + 30)]), 255);   // inside region 0
        QCOMPARE(int(mask[size_t(70 * kW + 90)]), 255);   // below it
        // The written picture has the size of the camera image and must agree with the mask in
        // memory: 0 inside the deleted region, 255 elsewhere.
        const QImage file(QStringLiteral("cammer12/ignorepoint.bmp"));
        QCOMPARE(file.size(), QSize(kW, kH));
        QCOMPARE(qGray(file.pixel(70, 30)), 0);
        QCOMPARE(qGray(file.pixel(30, 30)), 255);
    }

    // The station copy on the live set: a two-colour machine's groups 2 and
    // 3 become groups 0 and 1 except for the output numbers.
    void copyPara()
    {
        m_live.machineType = 1;
        auto s = scene();
        // This test works on the live set, so it fills liveMasks and not the edit masks that
        // addShape() would write.
        CammerSingleton &live = *s->v().liveSingleton;
        // Makes sure there are eight group lists before they are indexed, then empties each, so
        // that regions already loaded don't mix with those made here.
        while (live.shapes.size() < 8)
            live.shapes.append(QList<ROIInterface *>());
        for (auto &list : live.shapes)
            clearROIList(list);
        for (int g = 0; g < 4; ++g) {
            // Group g gets g + 1 regions. The targets start with 3 and 4 and have to end with 1
            // and 2, so the copy must also remove what is surplus.
            for (int k = 0; k < 1 + g; ++k) {
                auto *shape = new ClustomRect;
                // The left side depends on the group, so shapes of different groups can't be equal
                // by chance before the copy.
                shape->setRect(10 + 20 * k + g, 10, 15, 15);
                live.shapes[g].append(shape);
                const int G = g * 50 + k;
                live.paramA[G] = 1000 * g + k;
                live.lowerLimit[G] = 10 * g;
                live.funcType[G] = g;
                live.shapeType[G] = 1;
                live.outputNo[G] = 1 + g;
                s->v().liveMasks[size_t(G)] = shape->mask();
            }
            live.regionCount[g] = live.shapes[g].size();
        }
        s->v().CopyPara();
        // Set back before the first comparison, because a failing QCOMPARE leaves the function at
        // once.
        m_live.machineType = 0;
        for (int pair = 0; pair < 2; ++pair) {
            const int from = pair, to = pair + 2;
            QCOMPARE(live.regionCount[to], live.regionCount[from]);
            for (int k = 0; k < live.regionCount[from]; ++k) {
                const int S = from * 50 + k, D = to * 50 + k;
                // Compares by content: the target group needs shapes like the source's, and this
                // does not require them to be the same objects.
                QVERIFY(live.shapes[to][k]->equals(live.shapes[from][k]));
                QCOMPARE(live.paramA[D], live.paramA[S]);
                QCOMPARE(live.lowerLimit[D], live.lowerLimit[S]);
                QCOMPARE(live.funcType[D], live.funcType[S]);
                QCOMPARE(s->v().liveMasks[size_t(D)].size(), s->v().liveMasks[size_t(S)].size());
                // Outputs were set to 1 + group, so the target still has its own number: 3 for
                // group 2 and 4 for group 3.
                QCOMPARE(live.outputNo[D], 1 + to);
            }
        }
    }

    // The parameter panel sits below the region, above it near the bottom.
    void panelPlacement_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<int>("top");
        // Shown 6 times higher: image row y is widget row 6y.
        QTest::newRow("region at the top") << QRect(20, 10, 40, 25) << 215;
        // Below the region the panel would start at 875, and with its 95 rows run past the view's
        // 900. Placed above, it starts at 618, and its button row ends at 618 + 50 + 45 = 713,
        // clear of the region's top at 720.
        QTest::newRow("region at the bottom") << QRect(20, 120, 40, 25) << 618;
    }
    void panelPlacement()
    {
        QFETCH(QRect, region);
        QFETCH(int, top);
        auto s = scene(CAMERA_VISIBLE, QSize(kW, kH * 6));
        addRect(s->v(), 0, region);
        s->v().selectedRoi = 0;
        // Setting selectedRoi alone shows nothing; this call reads the selection and places, fills
        // and shows the controls.
        s->v().RefreshRegionControls();
        // The panel's width comes from the screen, not from the view, and its left side is at 400
        // although the region starts at column 20 of a view 200 wide.
        QCOMPARE(s->v().lowerSlider->geometry(), QRect(400, top, g_screenWidth / 2 + 45, 45));
        QCOMPARE(s->v().funcButton->geometry(), QRect(483, top + 50, 120, 45));
        QCOMPARE(s->v().moveButtons[0]->geometry(), QRect(300, g_screenHeight - 95, 200, 75));
    }

    // Which controls a region shows, by check, details and offered checks.
    void panelControls_data()
    {
        QTest::addColumn<int>("funcType");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("onlyDefect");
        QTest::addColumn<bool>("paramShown");
        QTest::addColumn<bool>("upperShown");
        QTest::addColumn<bool>("functionShown");
        QTest::addColumn<bool>("switchShown");
        QTest::newRow("defect, no details") << 0 << false << false << false << false << true << false;
        QTest::newRow("defect, details") << 0 << true << false << true << true << true << false;
        QTest::newRow("only defect offered") << 0 << true << true << true << true << false << false;
        QTest::newRow("black area, details") << 4 << true << false << false << true << true << false;
        QTest::newRow("similarity, details") << 6 << true << false << false << false << true << false;
        // The blob shows its parameter and limits without the details setting, and it has the
        // switch because its parameter packs two values.
        QTest::newRow("blob") << 1 << true << false << true << true << true << true;
    }
    void panelControls()
    {
        QFETCH(int, funcType);
        QFETCH(bool, details);
        QFETCH(bool, onlyDefect);
        QFETCH(bool, paramShown);
        QFETCH(bool, upperShown);
        QFETCH(bool, functionShown);
        QFETCH(bool, switchShown);
        m_live.showAlgorithmDetails = details;
        if (onlyDefect)
            onlyChecks({0});
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 40, 40), funcType);
        s->v().selectedRoi = 0;
        s->v().RefreshRegionControls();
        CammerWidget &v = s->v();
        // isHidden() tells whether a control itself was hidden. isVisible() would be false for all
        // of them, since scene() does not show the view they sit in.
        QVERIFY(!v.lowerSlider->isHidden());
        QCOMPARE(!v.paramSlider->isHidden(), paramShown);
        QCOMPARE(!v.upperSlider->isHidden(), upperShown);
        QCOMPARE(!v.funcButton->isHidden(), functionShown);
        QCOMPARE(!v.funcLabel->isHidden(), functionShown);
        QCOMPARE(!v.paramSwitch->isHidden(), switchShown);
        QVERIFY(!v.moveButtons[3]->isHidden());
        // Group 0 shows the output only with the ejector pulse on product NG.
        QVERIFY(v.outputSelector->isHidden());
        QCOMPARE(v.stepButtons[0]->text(), QStringLiteral("Y -1"));
        // Move mode 1 hides the settings, leaves the move buttons.
        v.SlotMoveAll();
        QVERIFY(v.lowerSlider->isHidden());
        QVERIFY(!v.moveButtons[0]->isHidden());
        QCOMPARE(v.moveModeButton->text(), messageText(MSG_MOVE_ALL));
        // Deselected: everything hidden, move mode back to 0.
        v.ClearEditState();
        QVERIFY(v.moveButtons[0]->isHidden());
        QCOMPARE(v.moveMode, 0);
    }

    // The temperature region's second set writes the high halves.
    void temperatureSecondSet()
    {
        onlyChecks({9});
        auto s = scene(CAMERA_THERMAL);
        s->session().setDrawTool(RegionEditSession::DrawTool(1));
        // Drawn, not added, so that the region gets the packed defaults: low halves 80 and 120,
        // high halves 1 and 20.
        drag(&s->v(), QPoint(20, 20), QPoint(60, 60));
        CammerWidget &v = s->v();
        QCOMPARE(s->edit().funcType[0], 9);
        QVERIFY(!v.paramSwitch->isHidden());
        QCOMPARE(v.lowerSlider->value(), 80);
        v.SlotChangeParaShow();
        QVERIFY(v.showSecondParams);
        QCOMPARE(v.lowerSlider->value(), 1);
        QCOMPARE(v.upperSlider->value(), 20);
        // The slots are called directly, so the value isn't held to the slider's range of 1 to 3;
        // what counts is the half it is written to, with the low half still 80 afterwards.
        v.SlotSensitivity(150);
        QCOMPARE(RegionEditing::high16(s->edit().lowerLimit[0]), 150);
        QCOMPARE(RegionEditing::low16(s->edit().lowerLimit[0]), 80);
        v.SlotArea(-30);
        QCOMPARE(RegionEditing::high16(s->edit().upperLimit[0]), -30);
        QCOMPARE(RegionEditing::low16(s->edit().upperLimit[0]), 120);
        v.SlotMinWH(-5);
        // The parameter's high half is signed while its low half is read unsigned, so -5 and 90
        // share one word without disturbing each other.
        QCOMPARE(RegionEditing::high16(s->edit().paramA[0]), -5);
        QCOMPARE(RegionEditing::lowU16(s->edit().paramA[0]), 90);
        // Back to the first set: the low halves.
        v.SlotChangeParaShow();
        // A negative low half is the critical case: -20 is 0xFFEC in 16 bits, but as a full int
        // its upper bits are all ones. Unless they are masked off, they would wipe out the 150
        // stored above.
        v.SlotSensitivity(-20);
        QCOMPARE(RegionEditing::low16(s->edit().lowerLimit[0]), -20);
        QCOMPARE(RegionEditing::high16(s->edit().lowerLimit[0]), 150);
    }

    // The blob's grey window: low byte, or the high one with the second set.
    void blobWindowSlider()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 40, 40), FUNC_BLOB);
        // 12800 is 50 * 256 + 0: the lowest grey, 0, in the low byte and the highest, 50, in the
        // high byte.
        s->edit().paramA[0] = 12800;
        s->v().selectedRoi = 0;
        s->v().RefreshRegionControls();
        // Moving the slider writes the low byte and keeps the high one, giving 12830. After the
        // switch, 200 goes to the high byte and the 30 must survive.
        s->v().paramSlider->setValue(30);
        QCOMPARE(s->edit().paramA[0], 50 * 256 + 30);
        s->v().SlotChangeParaShow();
        QCOMPARE(s->v().paramSlider->value(), 50);
        s->v().paramSlider->setValue(200);
        QCOMPARE(s->edit().paramA[0], 200 * 256 + 30);
        // Other parameters are written whole and start the hint timer.
        s->v().lowerSlider->setValue(1234);
        QCOMPARE(s->edit().lowerLimit[0], 1234);
        // The hint timer may not exist, which is accepted; if it does, the change must have
        // started it.
        QVERIFY(MainWindowAccess::drawHintTimer(s->window) == nullptr || MainWindowAccess::drawHintTimer(s->window)->isActive());
    }

    // Each check's sliders: range, caption and value on the first page and
    // after the parameter switch (empty: the check leaves the slider alone).
    void panelSlotsByCheck_data()
    {
        QTest::addColumn<int>("funcType");
        // The stored words in the order paramA, lowerLimit, upperLimit, matching the order of the
        // three sliders in the expected lists.
        QTest::addColumn<QVector<int>>("words");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        // Describes one slider as text, such as "1..10 caption 3". The test builds the same form
        // from the real slider, so range, caption and value are compared at once and a failure
        // shows them all.
        auto slot = [](int min, int max, int label, int value) {
            return QStringLiteral("%1..%2 %3 %4").arg(min).arg(max).arg(messageText(label)).arg(value);
        };
        // Packs two signed 16-bit values into one word. The low one is masked, so halves(-20, 2)
        // is 0x0002FFEC; unmasked, its sign bits would overwrite the 2.
        auto halves = [](int low, int high) { return int((uint32_t(low) & 0xFFFFu) | (uint32_t(high) << 16)); };
        const QStringList defect{slot(1, 10, MSG_FILTER_SIZE, 3), slot(0, 255, MSG_SENSITIVITY, 60),
                                 slot(0, 1000, MSG_ALARM_AREA, 300)};
        QTest::newRow("defect") << 0 << QVector<int>{3, 60, 300} << int(MSG_DEFECT_DETECTION) << defect << defect;
        const QStringList blob{slot(0, 255, MSG_MIN_GRAY, 7), slot(0, 99999, MSG_MIN_AREA, 40),
                               slot(0, 99999, MSG_MAX_AREA, 900)};
        // 0x3207 holds 7 in the low byte and 0x32 = 50 in the high one. The switch exchanges the
        // first slider alone, so the second page repeats the other two.
        QTest::newRow("blob") << 1 << QVector<int>{0x3207, 40, 900} << int(MSG_SPOT_DETECTION) << blob
                              << QStringList{slot(0, 255, MSG_MAX_GRAY, 50), blob[1], blob[2]};
        const QStringList ignore{slot(0, 255, MSG_RESERVED, 5), slot(0, 255, MSG_RESERVED, 6),
                                 slot(0, 255, MSG_RESERVED, 7)};
        QTest::newRow("ignore") << 2 << QVector<int>{5, 6, 7} << int(MSG_IGNORE_AREA) << ignore << ignore;
        const QStringList locate{slot(1, 100, MSG_LEAST_MATCH, 50), slot(1, 32, MSG_RESERVED, 20),
                                 slot(1, 100, MSG_RESERVED, 60)};
        QTest::newRow("locate") << 3 << QVector<int>{50, 20, 60} << int(MSG_TARGET_POSITIONING) << locate << locate;
        // An empty entry makes the comparison skip that slider, as its contents are not defined by
        // this check.
        const QStringList black{QString(), slot(0, 255, MSG_MAX_GRAY, 70), slot(0, 50000, MSG_ALARM_AREA, 4000)};
        QTest::newRow("black area") << 4 << QVector<int>{0, 70, 4000} << int(MSG_BLACK_AREA) << black << black;
        const QStringList white{QString(), slot(0, 255, MSG_MIN_GRAY, 200), slot(0, 50000, MSG_ALARM_AREA, 100)};
        QTest::newRow("white area") << 5 << QVector<int>{0, 200, 100} << int(MSG_WHITE_AREA) << white << white;
        const QStringList similarity{QString(), slot(0, 100, MSG_MIN_SCORE, 80), QString()};
        QTest::newRow("similarity") << 6 << QVector<int>{0, 80, 0} << int(MSG_SIMILARITY) << similarity
                                    << similarity;
        const QStringList count{slot(1, 100, MSG_FILTER_SIZE, 5), slot(0, 255, MSG_MIN_GRAY, 128),
                                slot(0, 100, MSG_ALARM_COUNT, 9)};
        QTest::newRow("white count") << 7 << QVector<int>{5, 128, 9} << int(MSG_WHITE_COUNT) << count << count;
        // A region without a check, and one whose stored number is out of range like 42 below, are
        // shown as the defect check, so the panel has valid captions and ranges for them as well.
        QTest::newRow("none") << 8 << QVector<int>{3, 60, 300} << int(MSG_DEFECT_DETECTION) << defect << defect;
        QTest::newRow("temperature")
            << 9 << QVector<int>{halves(90, -5), halves(-20, 2), halves(150, -30)} << int(MSG_TEMPERATURE_ALARM)
            << QStringList{slot(0, 100, MSG_EMISSIVITY, 90), slot(-40, 600, MSG_LOW_TEMPERATURE_ALARM, -20),
                           slot(-40, 600, MSG_HIGH_TEMPERATURE_ALARM, 150)}
            << QStringList{slot(-100, 100, MSG_TEMPERATURE_COMPENSATION, -5), slot(1, 3, MSG_TEMPERATURE_TYPE, 2),
                           slot(-100, 100, MSG_REFLECTED_TEMPERATURE, -30)};
        const QStringList angle{slot(1, 2, MSG_LEAST_MATCH, 1), slot(1, 2, MSG_RESERVED, 2),
                                slot(1, 2, MSG_RESERVED, 1)};
        QTest::newRow("angle") << 10 << QVector<int>{1, 2, 1} << int(MSG_ANGLE_CORRECTION) << angle << angle;
        QTest::newRow("damaged") << 42 << QVector<int>{3, 60, 300} << int(MSG_DEFECT_DETECTION) << defect << defect;
    }
    void panelSlotsByCheck()
    {
        QFETCH(int, funcType);
        QFETCH(QVector<int>, words);
        QFETCH(int, button);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 40, 40), funcType);
        // The words go in before the refresh, because the sliders take their values from the
        // stored region at that moment.
        s->edit().paramA[0] = words[0];
        s->edit().lowerLimit[0] = words[1];
        s->edit().upperLimit[0] = words[2];
        CammerWidget &v = s->v();
        v.selectedRoi = 0;
        v.RefreshRegionControls();
        const Slider *sliders[3] = {v.paramSlider, v.lowerSlider, v.upperSlider};
        // A QCOMPARE that fails in here leaves only the lambda; the row still counts as failed,
        // but the lines after the call go on running.
        auto shown = [&](const QStringList &expected) {
            for (int i = 0; i < 3; ++i)
                if (!expected[i].isEmpty())
                    QCOMPARE(QStringLiteral("%1..%2 %3 %4")
                                 .arg(sliders[i]->minimum())
                                 .arg(sliders[i]->maximum())
                                 .arg(sliders[i]->objectName())
                                 .arg(sliders[i]->value()),
                             expected[i]);
        };
        QCOMPARE(v.funcButton->text(), messageText(button));
        shown(first);
        v.SlotChangeParaShow();
        shown(second);
        v.SlotChangeParaShow();
        shown(first);
        // Showing the words wrote nothing back.
        QCOMPARE(QVector<int>({s->edit().paramA[0], s->edit().lowerLimit[0], s->edit().upperLimit[0]}), words);
    }

    // Switching the check cycles through the offered ones with their defaults.
    void changeFunction()
    {
        // The offered numbers have gaps, so the switch must go 0, 1, 7 and back to 0 without
        // stopping at a check that is off.
        onlyChecks({0, 1, 7});
        m_live.filterSize = 3;
        m_live.alarmArea = 50;
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 40, 40), FUNC_DEFECT);
        s->v().selectedRoi = 0;
        s->v().RefreshRegionControls();
        s->v().SlotChangeFunc();
        QCOMPARE(s->edit().funcType[0], 1);
        // Each switch replaces the parameters with the new check's defaults; 12800 is the blob's
        // grey window from 0 to 50.
        QCOMPARE(s->edit().paramA[0], 12800);
        QCOMPARE(s->v().funcButton->text(), messageText(MSG_SPOT_DETECTION));
        s->v().SlotChangeFunc();
        QCOMPARE(s->edit().funcType[0], 7);
        QCOMPARE(s->edit().paramA[0], 1);
        QCOMPARE(s->edit().lowerLimit[0], 128);
        QCOMPARE(s->edit().upperLimit[0], 100);
        s->v().SlotChangeFunc();
        QCOMPARE(s->edit().funcType[0], 0);
        // Back at the defect check, the parameters come from the settings made above, filter size
        // 3 and alarm area 50, not from what the white count left behind.
        QCOMPARE(s->edit().paramA[0], 3);
        QCOMPARE(s->edit().upperLimit[0], 50);
    }

    // Moving all regions with the arrow buttons keeps each 3 pixels inside.
    void moveAllInside()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(5, 30, 20, 20));
        addRect(s->v(), 0, QRect(8, 80, 20, 20));
        // A polygon is included because it takes a different path when dragged, with its own edge
        // limits; with the buttons it must stop at column 3 like the rectangles.
        addShape(s->v(), 0, quad(QPoint(6, 110), 20, 20), FUNC_BLACK_AREA);
        s->v().selectedRoi = 0;
        s->v().RefreshRegionControls();
        s->v().SlotMoveAll();
        s->v().SlotMoveAll();
        QCOMPARE(s->v().moveMode, 2);
        // The regions start at 5, 8 and 6 and a click moves them by 1, so 5 clicks would do. Each
        // must wait at 3 while the others catch up, which means their distances to each other
        // change.
        for (int i = 0; i < 8; ++i)
            ModalHelper::click(s->v().moveButtons[2]);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s->edit().shapes[0][i]->rect().left(), 3);
            QCOMPARE(s->v().editMasks[size_t(i)].cols, 20);
        }
        // Single mode moves only the selected one.
        s->v().SlotMoveAll();
        for (int i = 0; i < 2; ++i)
            ModalHelper::click(s->v().moveButtons[3]);
        QCOMPARE(s->edit().shapes[0][0]->rect().left(), 5);
        QCOMPARE(s->edit().shapes[0][1]->rect().left(), 3);
    }

    // Step buttons change the chosen point of the shape.
    void stepButtons()
    {
        auto s = scene();
        auto *circle = new Circle;
        // A box of 40 gives radius 20; the inner radius starts at 0.
        circle->setRect(50, 50, 40, 40);
        addShape(s->v(), 0, circle, FUNC_BLACK_AREA);
        s->v().selectedRoi = 0;
        s->v().RefreshRegionControls();
        QCOMPARE(s->v().pointButton->text(), messageText(MSG_INNER_RADIUS));
        QCOMPARE(s->v().stepButtons[0]->text(), QStringLiteral("+10"));
        ModalHelper::click(s->v().stepButtons[0]);   // inner radius + 10
        QCOMPARE(circle->innerRadius, 10);
        // Chooses the next thing the step buttons act on. A circle has three: inner radius, outer
        // radius and a position, and the fourth choice is the first again.
        s->v().SlotChangeObject();
        QCOMPARE(s->v().pointButton->text(), messageText(MSG_OUTER_RADIUS));
        ModalHelper::click(s->v().stepButtons[1]);   // radius + 1
        QCOMPARE(circle->radius, 21);
        // The mask must be made anew with the radius: 2 * 21 = 42 columns.
        QCOMPARE(s->v().editMasks[0].cols, 42);
        s->v().SlotChangeObject();
        QCOMPARE(s->v().stepButtons[0]->text(), QStringLiteral("Y -1"));
        s->v().SlotChangeObject();
        QCOMPARE(s->v().pointIndex, 0);
    }

    // Template source: ignored pixels inside the regions turn cyan; not on
    // another source, not outside every region.
    void ignoredPixelsCyan_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("cyan");
        QTest::newRow("template") << 0 << true;
        QTest::newRow("live") << 1 << false;
    }
    void ignoredPixelsCyan()
    {
        QFETCH(int, source);
        QFETCH(bool, cyan);
        auto s = scene();
        // Away from the region's label and the legend at the bottom left.
        addRect(s->v(), 0, QRect(100, 20, 60, 60));
        // A reference, so the marks go into the view's own mask. Only two pixels are set, one on
        // each side of the region's border.
        std::vector<uint8_t> &ignore = s->v().ignoreMasks[0];
        ignore[size_t(60 * kW + 120)] = 255;   // inside the region
        ignore[size_t(140 * kW + 190)] = 255;  // outside every region
        s->session().setImageSource(source);
        const QImage shot = s->v().grab().toImage();
        QCOMPARE(at(shot, 120, 60), cyan ? 0x00FFFFu : 0x646464u);
        // The neighbour was not marked and keeps the frame's grey, so the colour covers exactly
        // one pixel at scale 1.
        QCOMPARE(at(shot, 121, 60), 0x646464u);
        QCOMPARE(at(shot, 190, 140), 0x646464u);
    }

    // The preview of the selected region's found pixels is cyan too.
    void previewPixelsCyan()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(100, 20, 60, 60));
        s->v().selectedRoi = 0;
        // Clears old results but keeps the mask's length, so that the one pixel set next is the
        // only one found.
        s->v().resultMask.assign(s->v().resultMask.size(), 0);
        s->v().resultMask[size_t(60 * kW + 130)] = 255;
        s->v().previewShown = true;
        const QImage shot = s->v().grab().toImage();
        QCOMPARE(at(shot, 130, 60), 0x00FFFFu);
        // The mask still holds its pixel; the flag alone must take the colour away again.
        s->v().previewShown = false;
        QCOMPARE(at(s->v().grab().toImage(), 130, 60), 0x646464u);
    }

    // While editing: all regions when none is selected, else the selected
    // one only (magenta), unless all are moved together.
    void editingOverlay_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("moveMode");
        QTest::addColumn<bool>("firstDrawn");
        QTest::addColumn<bool>("secondDrawn");
        QTest::newRow("none selected") << -1 << 0 << true << true;
        QTest::newRow("second selected") << 1 << 0 << false << true;
        QTest::newRow("second selected, all moved") << 1 << 2 << true << true;
    }
    void editingOverlay()
    {
        QFETCH(int, selected);
        QFETCH(int, moveMode);
        QFETCH(bool, firstDrawn);
        QFETCH(bool, secondDrawn);
        auto s = scene();
        addRect(s->v(), 0, QRect(20, 20, 40, 40));
        addRect(s->v(), 0, QRect(120, 20, 40, 40));
        if (selected >= 0) {
            s->v().selectedRoi = selected;
            // A press would set both the view's index and the shape's own flag. Without a press
            // both have to be set here, or the view and the shape would disagree about the
            // selection.
            s->edit().shapes[0][selected]->setSelected(true);
        }
        s->v().moveMode = moveMode;
        const QImage shot = s->v().grab().toImage();
        // The left edges, below the labels and above the legend.
        QCOMPARE(at(shot, 20, 50) != 0x646464u, firstDrawn);
        QCOMPARE(at(shot, 120, 50) != 0x646464u, secondDrawn);
        if (selected >= 0)
            QCOMPARE(at(shot, 120, 50), 0xFF00FFu);
    }

    // The rectangle being drawn shows in magenta before the release.
    void shapeInProgress()
    {
        auto s = scene();
        s->session().setDrawTool(RegionEditSession::DrawTool(1));
        press(&s->v(), QPoint(100, 20));
        moveTo(&s->v(), QPoint(130, 40));
        moveTo(&s->v(), QPoint(160, 60));
        QCOMPARE(s->v().editState, 1);
        const QImage shot = s->v().grab().toImage();
        // Column 100 is the left edge of the rectangle so far, from (100, 20) to (160, 60), and
        // row 40 is half-way down it.
        QCOMPARE(at(shot, 100, 40), 0xFF00FFu);
        release(&s->v(), QPoint(160, 60));
    }

    // A press on the camera shown alone sets the zoom centre: zooming keeps
    // the pressed point under the finger (image shown 1:1 on the screen).
    void zoomAboutPressedPoint()
    {
        auto s = scene();
        // The screen is made as large as the image, so that the window's zoom works with a scale
        // of 1 like the view.
        g_screenWidth = kW;
        g_screenHeight = kH;
        // Each column's grey is its own number, 0 to 199, so a grey read from the picture says
        // which image column is shown there.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                s->v().displayFrame[size_t(y * kW + x)] = uint8_t(x);
        s->session().setImageSource(RegionEditSession::LiveSource);
        press(&s->v(), QPoint(150, 75));
        release(&s->v(), QPoint(150, 75));
        QCOMPARE(s->session().zoomCentre(), QPointF(150, 75));
        s->window->MScale(2.0);
        const QImage shot = s->v().grab().toImage();
        // The screen size is global, so it is put back before the checks: a failing one leaves the
        // function and later tests would run with a tiny screen.
        g_screenWidth = 1753;
        g_screenHeight = 1017;
        QVERIFY(qAbs(qGray(shot.pixel(150, 75)) - 150) <= 1);
        // At zoom 2 about column 150, view column 50 is 100 to the left and shows image column 150
        // - 100 / 2 = 100.
        QVERIFY(qAbs(qGray(shot.pixel(50, 75)) - 100) <= 1);
    }

    // The pressed point stays under the finger however the image maps to
    // the view and however far it is zoomed already.
    void zoomKeepsThePressedPoint_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QPoint>("pressed");
        QTest::addColumn<double>("firstZoom");
        QTest::addColumn<double>("zoom");
        QTest::newRow("1:1") << QSize(kW, kH) << QSize(kW, kH) << QPoint(150, 75) << 1.0 << 2.0;
        QTest::newRow("1920 wide in a smaller view")
            << QSize(1920, 1080) << QSize(640, 360) << QPoint(500, 300) << 1.0 << 2.0;
        QTest::newRow("1920 wide, zoomed again")
            << QSize(1920, 1080) << QSize(640, 360) << QPoint(120, 90) << 2.0 << 4.5;
        QTest::newRow("narrow image in a wider view")
            << QSize(320, 240) << QSize(800, 600) << QPoint(700, 80) << 1.0 << 3.0;
    }

    // Reads the grey under the finger before and after the zoom instead of working out the offset,
    // so the test holds for any scale. It does so once with grey following the columns and once
    // the rows, to catch a drift in either direction.
    void zoomKeepsThePressedPoint()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, view);
        QFETCH(QPoint, pressed);
        QFETCH(double, firstZoom);
        QFETCH(double, zoom);
        auto s = scene(CAMERA_VISIBLE, view, image);
        s->session().setImageSource(RegionEditSession::LiveSource);
        // The window's view of camera 1, shown, so that it takes its size and
        // scale as on the screen.
        MainWindowAccess::cameraViews(s->window)[0] = &s->v();
        // Declared after the Scene, so it runs before the Scene is destroyed, also when a check
        // fails: the window must not keep a pointer to a view that is already gone.
        auto unhook = qScopeGuard([&s] { MainWindowAccess::cameraViews(s->window)[0] = nullptr; });
        s->v().show();
        // The scale checked next is that of a view which has been shown and laid out, so the test
        // waits for it to appear on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&s->v()));
        QCOMPARE(s->v().scaleX, float(view.width()) / float(image.width()));
        // Grey follows one image axis; at most 2 view pixels per image
        // pixel, so a drift of a few pixels shows.
        const auto fill = [&](bool byColumn) {
            // Spreads 0 to 255 over the chosen axis: the last of 1920 columns gives 1919 * 256 /
            // 1920 = 255, so the value still fits a byte.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    s->v().displayFrame[size_t(y * image.width() + x)] =
                        uint8_t(byColumn ? x * 256 / image.width() : y * 256 / image.height());
        };
        const auto greys = [&](bool byColumn) {
            fill(byColumn);
            return qGray(s->v().grab().toImage().pixel(pressed));
        };
        // Zooms first about the middle of the view, so that the zoom under test starts from a
        // picture that is already enlarged and shifted.
        if (firstZoom != 1.0) {
            press(&s->v(), QPoint(view.width() / 2, view.height() / 2));
            release(&s->v(), QPoint(view.width() / 2, view.height() / 2));
            s->window->MScale(firstZoom);
        }
        // The reference is taken after the first zoom and before the press, since the press may
        // only set the centre for the next zoom.
        const int column = greys(true);
        const int row = greys(false);
        press(&s->v(), pressed);
        release(&s->v(), pressed);
        s->window->MScale(zoom);
        // Rounding to whole pixels may shift the sample slightly, so one grey level of difference
        // is accepted.
        QVERIFY2(qAbs(greys(true) - column) <= 1, "the pressed point moved sideways");
        QVERIFY2(qAbs(greys(false) - row) <= 1, "the pressed point moved up or down");
    }

    // While all cameras are shown a press only asks for this camera alone.
    void pressWithAllCamerasShown()
    {
        auto s = scene();
        addRect(s->v(), 0, QRect(40, 40, 50, 40));
        // An index equal to the camera count means that all cameras are shown. The region under
        // the press is there to prove that it is not selected.
        s->session().setSelectedCamera(g_cameraCount);
        QSignalSpy clicks(&s->v(), &CammerWidget::click);
        press(&s->v(), QPoint(60, 60));
        release(&s->v(), QPoint(60, 60));
        // Press and release together make one signal, not two, and it carries the view's camera
        // index, 0.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toInt(), 0);
        QCOMPARE(s->v().selectedRoi, -1);
    }
};

RUVO_TEST_MAIN(CameraViewEditTest)
#include "test_cameraviewedit.moc"

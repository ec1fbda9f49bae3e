// Painting of the camera view, read back from offscreen grabs: the frame
// scaled to the widget, grey and colour, by picture source; and a view fed
// by the simulated camera with its sample picture.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "camera/simulatecamera.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cstring>
#include <memory>

namespace {

// Left half black, right half the given grey; a white first row.
std::vector<uint8_t> greyFrame(int w, int h, uint8_t right)
{
    std::vector<uint8_t> f(size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            f[size_t(y * w + x)] = right;
    for (int x = 0; x < w; ++x)
        f[size_t(x)] = 255;
    return f;
}

// Pixels of two images of one size whose channels differ by more than 24.
double differingShare(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24
                || qAbs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return double(differing) / double(x.width() * x.height());
}

// A grey frame of noise-like values (never pure red or cyan once expanded).
std::vector<uint8_t> textureFrame(int w, int h)
{
    std::vector<uint8_t> f(size_t(w * h));
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = uint8_t(30 + (i * 37 + i / size_t(w) * 11) % 180);
    return f;
}

// What the view painted before it sampled its frame: the whole frame
// expanded to 32 bits with the marked pixels coloured, stretched over the
// view and zoomed by the painter.
QImage wholeFramePainting(const std::vector<uint8_t> &grey, int w, int h, const QRect &box,
                          const std::vector<uint8_t> &mask, QRgb colour, const QSize &view, double factor,
                          const QPointF &offset)
{
    QImage whole(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            const int g = grey[i];
            whole.setPixel(x, y, box.contains(x, y) && mask[i] ? colour : qRgb(g, g, g));
        }
    QImage shot(view, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    painter.translate(offset);
    painter.scale(factor, factor);
    painter.drawImage(QRect(QPoint(0, 0), view), whole);
    return shot;
}

} // namespace

class CameraViewPaintTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    SysParams m_live{};
    // What the views without a window show.
    RegionEditSession m_session{nullptr};

    struct View {
        std::unique_ptr<CameraInterface> driver;
        std::unique_ptr<CammerWidget> view;
        ~View()
        {
            view.reset();
            driver.reset();
        }
    };

    std::unique_ptr<View> makeView(bool colour, int w = 64, int h = 48)
    {
        auto v = std::make_unique<View>();
        auto *d = new FakeDriver;
        d->width = w;
        d->height = h;
        d->colour = colour;
        v->driver.reset(d);
        v->view = std::make_unique<CammerWidget>(nullptr, 0, d);
        v->view->setEditSession(&m_session);
        return v;
    }
    static FakeDriver &fake(View &v) { return *static_cast<FakeDriver *>(v.driver.get()); }

    // A grey view of 64 x 48 on a black frame, shown at 256 x 192 (scale 4),
    // with the window that decides what is drawn over it.
    struct OverlayScene {
        std::unique_ptr<MoJuWizard> window;
        std::unique_ptr<View> view;
        CammerWidget &w() { return *view->view; }
        RegionEditSession &session() { return window->editSession(); }
    };
    std::unique_ptr<OverlayScene> overlayScene()
    {
        auto scene = std::make_unique<OverlayScene>();
        scene->window = std::make_unique<MoJuWizard>();
        scene->window->cycle()->setCurrentDetect(1);
        scene->session().setSelectedCamera(1);  // all cameras shown: no zoom
        scene->view = makeView(false);
        CammerWidget &w = scene->w();
        w.setEditSession(&scene->session());
        fake(*scene->view).deliver(std::vector<uint8_t>(64 * 48, 0));
        w.GrabFrame();
        w.resize(256, 192);
        return scene;
    }
    static void addRegion(CammerWidget &view, int g, const QRect &rect, int funcType, bool ok)
    {
        CammerSingleton &set = *view.liveSingleton;
        const int i = set.regionCount[g]++;
        auto *shape = new ClustomRect;
        shape->setRect(rect.x(), rect.y(), rect.width(), rect.height());
        set.shapes[g].append(shape);
        set.funcType[i + 50 * g] = funcType;
        view.roiOk[i + 50 * g] = ok;
        view.roiFindings[size_t(i + 50 * g)].fill(0);
    }
    static QRgb at(const QImage &shot, int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        initSysParamDefaults(&m_live);
        m_live.useExternalTrigger = 0;
        g_liveParams = &m_live;
        g_workingParams = &m_live;
        g_detectGroupCount = 2;
        g_maxTemplateCount = 2;
    }

    void init() { m_session.setImageSource(RegionEditSession::NoSource); }

    void greyFrameScaled()
    {
        auto v = makeView(false);
        CammerWidget &w = *v->view;
        fake(*v).deliver(greyFrame(64, 48, 200));
        QVERIFY(w.GrabFrame());
        // Stretched: the aspect ratio is not kept.
        w.resize(256, 96);
        QCOMPARE(w.scaleX, 4.0f);
        QCOMPARE(w.scaleY, 2.0f);
        const QImage shot = w.grab().toImage();
        QCOMPARE(shot.size(), QSize(256, 96));
        QCOMPARE(shot.pixel(20, 50) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
        QCOMPARE(shot.pixel(200, 50) & 0xFFFFFF, qRgb(200, 200, 200) & 0xFFFFFF);
        QCOMPARE(shot.pixel(125, 50) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
        QCOMPARE(shot.pixel(130, 50) & 0xFFFFFF, qRgb(200, 200, 200) & 0xFFFFFF);
        // The first frame row fills the first two widget rows, not the third.
        QCOMPARE(shot.pixel(20, 1) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
        QCOMPARE(shot.pixel(20, 2) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
    }

    void colourFrame()
    {
        auto v = makeView(true);
        CammerWidget &w = *v->view;
        std::vector<uint8_t> frame(size_t(w.frameBytes), 0);
        for (int i = 0; i < w.pixelCount; ++i) {
            // blue, green, red, 0
            frame[size_t(4 * i)] = 30;
            frame[size_t(4 * i + 1)] = (i % 64) < 32 ? 60 : 160;
            frame[size_t(4 * i + 2)] = 220;
        }
        fake(*v).deliver(frame);
        w.GrabFrame();
        w.resize(64, 48);
        const QImage shot = w.grab().toImage();
        QCOMPARE(shot.pixel(5, 5) & 0xFFFFFF, qRgb(220, 60, 30) & 0xFFFFFF);
        QCOMPARE(shot.pixel(50, 40) & 0xFFFFFF, qRgb(220, 160, 30) & 0xFFFFFF);
    }

    void bySource_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("frameDrawn");
        QTest::newRow("none") << -1 << true;
        QTest::newRow("template") << 0 << true;
        QTest::newRow("live") << 1 << true;
        QTest::newRow("latest NG") << 2 << true;
        QTest::newRow("OK records") << 3 << false;
        QTest::newRow("NG records") << 4 << false;
    }
    void bySource()
    {
        QFETCH(int, source);
        QFETCH(bool, frameDrawn);
        auto v = makeView(false);
        CammerWidget &w = *v->view;
        // What the display holds (a template, an NG frame, the live frame).
        w.displayFrame.assign(w.displayFrame.size(), 123);
        w.resize(64, 48);
        m_session.setImageSource(source);
        const QImage shot = w.grab().toImage();
        const bool drawn = (shot.pixel(32, 24) & 0xFFFFFF) == (qRgb(123, 123, 123) & 0xFFFFFF);
        QCOMPARE(drawn, frameDrawn);
    }

    // A view fed by the simulated camera with its first sample picture; the
    // grab is kept as cameraview.png (and copied to $CAMERAVIEW_GRAB_DIR).
    void simulatedCameraShown()
    {
        const QString samples = qEnvironmentVariable("RUVO_BUILD_DIR") + QStringLiteral("/samplepictures/cammer15");
        QDir().mkpath(QStringLiteral("cammer15"));
        QFile::remove(QStringLiteral("cammer15/template0.bmp"));
        QVERIFY(QFile::copy(samples + QStringLiteral("/template0.bmp"), QStringLiteral("cammer15/template0.bmp")));

        SimulateCamera prototype;
        const QList<DeviceInfo *> devices = prototype.enumerateDevices();
        QVERIFY(!devices.isEmpty());
        auto v = std::make_unique<View>();
        v->driver.reset(prototype.createInstance(*devices.first()));
        qDeleteAll(devices);
        QVERIFY(v->driver && v->driver->open());
        v->view = std::make_unique<CammerWidget>(nullptr, 0, v->driver.get());
        CammerWidget &w = *v->view;
        QCOMPARE(w.imageWidth, SimulateCamera::kWidth);
        QVERIFY(w.isSimulated);

        v->driver->loadNextImage();
        w.GrabFrame();
        const QImage frame(QStringLiteral("cammer15/template0.bmp"));
        QVERIFY(std::vector<uint8_t>(w.displayFrame) == std::vector<uint8_t>(w.rawFrame));
        w.resize(960, 540);
        const QImage shot = w.grab().toImage();
        shot.save(QStringLiteral("cameraview.png"));
        const QString keep = qEnvironmentVariable("CAMERAVIEW_GRAB_DIR");
        if (!keep.isEmpty())
            shot.save(keep + QStringLiteral("/cameraview.png"));

        const QImage expected = frame.convertToFormat(QImage::Format_RGB32)
                                    .scaled(960, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(differingShare(shot, expected) < 0.03, "the grab does not show the sample picture");
    }

    // Which regions are drawn, and in which colour, by show mode.
    void regionOverlayByShowMode_data()
    {
        QTest::addColumn<int>("showMode");
        QTest::addColumn<bool>("liveShowRoi");
        QTest::addColumn<bool>("regionOk");
        QTest::addColumn<bool>("cameraOk");
        QTest::addColumn<QColor>("outline");  // invalid: nothing drawn
        QTest::newRow("monitoring, live regions off") << 0 << false << true << true << QColor();
        QTest::newRow("monitoring, live regions on") << 0 << true << true << true << QColor(Qt::darkBlue);
        QTest::newRow("result shown, OK") << 1 << false << true << true << QColor(Qt::green);
        QTest::newRow("result shown, region NG") << 1 << false << false << false << QColor(Qt::red);
        QTest::newRow("result shown, NG region of an OK camera") << 1 << false << false << true << QColor(Qt::green);
        QTest::newRow("NG review") << 2 << false << false << false << QColor(Qt::red);
        QTest::newRow("area adjusting") << 3 << false << false << false << QColor();
    }
    void regionOverlayByShowMode()
    {
        QFETCH(int, showMode);
        QFETCH(bool, liveShowRoi);
        QFETCH(bool, regionOk);
        QFETCH(bool, cameraOk);
        QFETCH(QColor, outline);
        auto scene = overlayScene();
        CammerWidget &w = scene->w();
        addRegion(w, 1, QRect(4, 4, 20, 20), FUNC_DEFECT, regionOk);
        // A target-location region is never drawn over a live picture.
        addRegion(w, 1, QRect(40, 4, 20, 20), FUNC_LOCATE, true);
        w.cameraOk = cameraOk;
        m_live.liveShowRoi = liveShowRoi;
        testAccess(scene->window->cycle()).setShowMode(ShowMode(showMode));
        const QImage shot = w.grab().toImage();
        m_live.liveShowRoi = 0;
        // The left edge of the first region, scaled, below its label.
        const QRgb edge = at(shot, 16, 70);
        if (outline.isValid())
            QCOMPARE(edge, outline.rgb() & 0xFFFFFF);
        else
            QCOMPARE(edge, 0u);
        QCOMPARE(at(shot, 160, 70), 0u);
    }

    // In NG review the failing pixels of a failing region flash red.
    void ngReviewBlink_data()
    {
        QTest::addColumn<int>("blink");
        QTest::addColumn<bool>("red");
        QTest::newRow("blink on") << 1 << true;
        QTest::newRow("blink off") << 0 << false;
    }
    void ngReviewBlink()
    {
        QFETCH(int, blink);
        QFETCH(bool, red);
        auto scene = overlayScene();
        CammerWidget &w = scene->w();
        addRegion(w, 1, QRect(20, 20, 20, 20), FUNC_DEFECT, false);
        w.cameraOk = false;
        w.resultMask.assign(size_t(64 * 48), 0);
        w.resultMask[size_t(30 * 64 + 30)] = 255;  // inside the region
        w.resultMask[size_t(5 * 64 + 5)] = 255;    // outside every region
        w.blinkState = blink;
        testAccess(scene->window->cycle()).setShowMode(ShowNgReview);
        const QImage shot = w.grab().toImage();
        QCOMPARE(at(shot, 30 * 4 + 1, 30 * 4 + 1), red ? 0xFF0000u : 0u);
        QCOMPARE(at(shot, 5 * 4 + 1, 5 * 4 + 1), 0u);
    }

    // A temperature region's measured point is marked by a red cross, not
    // when the point is (0, 0).
    void temperaturePointCross_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("cross");
        QTest::newRow("measured") << QPoint(30, 24) << true;
        QTest::newRow("no point") << QPoint(0, 0) << false;
    }
    void temperaturePointCross()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, cross);
        auto scene = overlayScene();
        CammerWidget &w = scene->w();
        addRegion(w, 1, QRect(2, 2, 60, 44), FUNC_TEMPERATURE, true);
        w.roiFindings[50][0] = point.x();
        w.roiFindings[50][1] = point.y();
        testAccess(scene->window->cycle()).setShowMode(ShowResult);
        const QImage shot = w.grab().toImage();
        // Arms of 6 pixels about the scaled point.
        QCOMPARE(at(shot, 120, 96 - 4), cross ? 0xFF0000u : 0u);
        QCOMPARE(at(shot, 120 + 4, 96), cross ? 0xFF0000u : 0u);
        QCOMPARE(at(shot, 120 + 10, 96 + 10), 0u);
    }

    // Region labels placed one after the other (boxes 400 x 25 as the
    // anchors give them, texts 30 high): a label whose text would run over
    // an earlier one's moves a line down, or up at the bottom edge; the
    // others stay where their anchors put them.
    void labelsNeverCoverEarlierOnes_data()
    {
        QTest::addColumn<QList<QPoint>>("anchors");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<QList<int>>("expectedY");
        QTest::newRow("apart") << QList<QPoint>{{100, 100}, {400, 100}} << QList<int>{200, 150} << 1000
                               << QList<int>{100, 100};
        QTest::newRow("second runs over the first's value")
            << QList<QPoint>{{100, 100}, {160, 100}} << QList<int>{200, 150} << 1000 << QList<int>{100, 130};
        QTest::newRow("second a little lower") << QList<QPoint>{{100, 100}, {160, 110}} << QList<int>{200, 150}
                                               << 1000 << QList<int>{100, 140};
        QTest::newRow("three in one place") << QList<QPoint>{{100, 100}, {100, 100}, {100, 100}}
                                            << QList<int>{200, 200, 200} << 1000 << QList<int>{100, 130, 160};
        QTest::newRow("third fits between") << QList<QPoint>{{100, 100}, {100, 160}, {120, 100}}
                                            << QList<int>{200, 200, 200} << 1000 << QList<int>{100, 160, 130};
        QTest::newRow("at the bottom edge moves up")
            << QList<QPoint>{{100, 100}, {160, 100}} << QList<int>{200, 150} << 130 << QList<int>{100, 70};
        QTest::newRow("one line under another's start") << QList<QPoint>{{100, 100}, {100, 130}}
                                                        << QList<int>{200, 200} << 1000 << QList<int>{100, 130};
    }
    void labelsNeverCoverEarlierOnes()
    {
        QFETCH(QList<QPoint>, anchors);
        QFETCH(QList<int>, widths);
        QFETCH(int, bottom);
        QFETCH(QList<int>, expectedY);
        QVector<QRect> placed;
        QList<int> ys;
        for (int i = 0; i < anchors.size(); ++i) {
            const QRect box = placeRegionLabel(QRect(anchors[i], QSize(400, 25)), widths[i], 30, bottom, &placed);
            QCOMPARE(box.x(), anchors[i].x());
            QCOMPARE(box.size(), QSize(400, 25));
            ys << box.y();
        }
        QCOMPARE(ys, expectedY);
        QCOMPARE(placed.size(), anchors.size());
        for (int i = 0; i < placed.size(); ++i)
            for (int j = 0; j < i; ++j)
                QVERIFY2(!placed[i].intersects(placed[j]), qPrintable(QStringLiteral("%1 over %2").arg(i).arg(j)));
    }

    // The latest NG frame follows the window's zoom.
    void latestNgFrameZoomed_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<int>("grey");
        QTest::newRow("not zoomed") << 1.0 << 0.0 << 200;
        QTest::newRow("x2 about the corner") << 2.0 << 0.0 << 0;
        QTest::newRow("x2 shifted left") << 2.0 << -256.0 << 200;
    }
    void latestNgFrameZoomed()
    {
        QFETCH(double, factor);
        QFETCH(double, offsetX);
        QFETCH(int, grey);
        auto scene = overlayScene();
        CammerWidget &w = scene->w();
        fake(*scene->view).deliver(greyFrame(64, 48, 200));
        w.GrabFrame();
        scene->session().setImageSource(RegionEditSession::LatestNgSource);
        scene->session().setZoom(factor, QPointF(offsetX, scene->session().zoomOffset().y()));
        const QImage shot = w.grab().toImage();
        scene->session().setImageSource(RegionEditSession::NoSource);
        QCOMPARE(at(shot, 130, 50), qRgb(grey, grey, grey) & 0xFFFFFFu);
    }

    // The failing pixels of NG review and the ignored pixels while editing
    // land on the view pixels where the painting of the whole frame put
    // them: every view pixel inside the region (clear of its outline) is
    // marked exactly when it was marked before, not zoomed and on the
    // camera shown alone, zoomed and panned.
    void pixelMarksWhereTheWholeFramePutThem_data()
    {
        QTest::addColumn<bool>("review");  // else editing
        QTest::addColumn<bool>("alone");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("NG review, all cameras shown") << true << false << 1.0 << QPointF();
        QTest::newRow("NG review, all cameras shown, zoom ignored") << true << false << 2.0 << QPointF(-100, -80);
        QTest::newRow("NG review, shown alone") << true << true << 1.0 << QPointF();
        QTest::newRow("NG review, shown alone, x2") << true << true << 2.0 << QPointF(-200.0, -150.0);
        QTest::newRow("NG review, shown alone, x3.5 panned") << true << true << 3.5 << QPointF(-611.3, -402.7);
        QTest::newRow("NG review, shown alone, panned right and down: the frame starts inside the view")
            << true << true << 1.5 << QPointF(37.4, 21.6);
        QTest::newRow("editing, not zoomed") << false << true << 1.0 << QPointF();
        QTest::newRow("editing, x2.5 panned") << false << true << 2.5 << QPointF(-333.6, -217.2);
    }
    void pixelMarksWhereTheWholeFramePutThem()
    {
        QFETCH(bool, review);
        QFETCH(bool, alone);
        QFETCH(double, factor);
        QFETCH(QPointF, offset);
        const int W = 612, H = 512;  // a 5 MP frame's shape, at a quarter
        const QSize viewSize(480, 400);
        auto scene = overlayScene();
        scene->view = makeView(false, W, H);
        CammerWidget &w = scene->w();
        w.setEditSession(&scene->session());
        const std::vector<uint8_t> grey = textureFrame(W, H);
        fake(*scene->view).deliver(grey);
        QVERIFY(w.GrabFrame());
        w.resize(viewSize);
        scene->session().setSelectedCamera(alone ? 0 : 1);
        scene->session().setZoom(factor, offset);

        const QRect box(60, 70, 480, 400);
        std::vector<uint8_t> mask(size_t(W * H), 0);
        for (int i = 0; i < 3000; ++i)
            mask[size_t((box.top() + (i * 7919) % box.height()) * W + box.left() + (i * 104729) % box.width())] = 1;
        for (int y = box.top() + 40; y < box.top() + 90; ++y)
            for (int x = box.left() + 100; x < box.left() + 103; ++x)
                mask[size_t(y * W + x)] = 1;
        const QRgb colour = review ? 0xFFFF0000u : 0xFF00FFFFu;
        if (review) {
            addRegion(w, 1, box, FUNC_DEFECT, false);
            w.cameraOk = false;
            w.resultMask = mask;
            w.blinkState = 1;
            testAccess(scene->window->cycle()).setShowMode(ShowNgReview);
        } else {
            scene->session().setImageSource(RegionEditSession::TemplateSource);
            scene->session().setEditDetect(0);
            auto *shape = new ClustomRect;
            shape->setRect(box.x(), box.y(), box.width(), box.height());
            w.editSingleton->shapes[0].append(shape);
            w.editSingleton->regionCount[0] = 1;
            w.ignoreMasks[0] = mask;
        }
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        scene->session().setImageSource(RegionEditSession::NoSource);
        const bool zoomed = alone;
        const QImage before = wholeFramePainting(grey, W, H, box, mask, colour, viewSize, zoomed ? factor : 1.0,
                                                 zoomed ? offset : QPointF());
        // The region on the view, less 3 pixels for its outline.
        const double f = zoomed ? factor : 1.0;
        const QPointF o = zoomed ? offset : QPointF();
        const QRect inside = QRectF(QPointF(box.left() * w.scaleX * f + o.x(), box.top() * w.scaleY * f + o.y()),
                                    QPointF((box.right() + 1) * w.scaleX * f + o.x(),
                                            (box.bottom() + 1) * w.scaleY * f + o.y()))
                                 .toAlignedRect()
                                 .adjusted(3, 3, -3, -3)
                                 .intersected(QRect(QPoint(0, 0), viewSize));
        QVERIFY(!inside.isEmpty());
        // Pixels under what is drawn over the frame (the size hints while
        // editing) show neither the frame nor a mark: left out.
        const auto frameOrMark = [colour](QRgb p) {
            return p == colour || (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        };
        int marked = 0, wrong = 0, compared = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (!frameOrMark(shot.pixel(x, y)))
                    continue;
                ++compared;
                const bool now = shot.pixel(x, y) == colour, then = before.pixel(x, y) == colour;
                marked += then;
                wrong += now != then;
            }
        QVERIFY(compared > inside.width() * inside.height() * 9 / 10);
        QVERIFY(marked > 100);
        QCOMPARE(wrong, 0);
    }

    // A view converts its frame once per change of what it shows: a repaint
    // of the same frame, or one that only turns the NG blink off, does not
    // convert it again.
    void frameConvertedOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("converted");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("NG blink turned off") << "blink" << false;
        QTest::newRow("new frame grabbed") << "grab" << true;
        QTest::newRow("frame written by the editing panel") << "write" << true;
        QTest::newRow("view resized") << "resize" << true;
        QTest::newRow("zoomed, shown alone") << "zoom alone" << true;
        QTest::newRow("zoomed, all cameras shown") << "zoom all" << false;
    }
    void frameConvertedOnlyWhenChanged()
    {
        QFETCH(QString, between);
        QFETCH(bool, converted);
        auto scene = overlayScene();
        CammerWidget &w = scene->w();
        addRegion(w, 1, QRect(20, 20, 20, 20), FUNC_DEFECT, false);
        w.cameraOk = false;
        w.resultMask.assign(size_t(64 * 48), 255);
        w.blinkState = 1;
        testAccess(scene->window->cycle()).setShowMode(ShowNgReview);
        scene->session().setSelectedCamera(between == "zoom alone" ? 0 : 1);
        const QImage first = w.grab().toImage();
        QCOMPARE(at(first, 30 * 4 + 1, 30 * 4 + 1), 0xFF0000u);
        const int conversions = w.screenCanvas.conversions();
        QVERIFY(conversions >= 1);

        if (between == "blink") {
            w.blinkState = 0;
        } else if (between == "grab") {
            fake(*scene->view).deliver(std::vector<uint8_t>(64 * 48, 90));
            QVERIFY(w.GrabFrame());
        } else if (between == "write") {
            std::memset(w.displayFrame.data(), 90, w.displayFrame.size());
        } else if (between == "resize") {
            w.resize(200, 150);
        } else if (between.startsWith("zoom")) {
            scene->session().setZoom(2.0, QPointF(-64.0, scene->session().zoomOffset().y()));
        }
        const QImage second = w.grab().toImage();
        QCOMPARE(w.screenCanvas.conversions(), conversions + (converted ? 1 : 0));
        // What the second paint shows follows the change all the same.
        if (between == "blink")
            QCOMPARE(at(second, 30 * 4 + 1, 30 * 4 + 1), 0u);
        if (between == "grab" || between == "write")
            QCOMPARE(at(second, 5, 100), 0x5A5A5Au);
        if (between == "")
            QCOMPARE(second, first);
    }
};

RUVO_TEST_MAIN(CameraViewPaintTest)
#include "test_cameraviewpaint.moc"

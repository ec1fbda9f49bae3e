// Result pictures of a camera view and the picture writer: verdict, region
// labels, boxes and clearing texts read back from the picture slots; JPEG
// files, their names and folders, pruning and the announcement to the IoT
// link (pointed at a closed port, so its messages stay queued for reading).

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/picturefiles.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/iot2bean.h"
#include "machineio/publish/publishreactor.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/imagepickform.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/savefialimagethread.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testsupport.h"
#include "tests/machineio/publish_testutil.h"
#include "tests/mainwindow/fakedriver.h"
#include "tests/mainwindow/mainwindowaccess.h"

#include <QDateTime>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>

#include <sys/resource.h>
#include <utime.h>

namespace {

// The thresholds leave room for antialiased edges: a stroke pixel blended towards black still
// counts while its channel stays above 80. A pixel with two strong channels fails both tests, so
// grey, white or yellow is neither red nor green.
bool isRed(QRgb p) { return qRed(p) > 80 && qGreen(p) < 40 && qBlue(p) < 40; }
bool isGreen(QRgb p) { return qGreen(p) > 80 && qRed(p) < 40 && qBlue(p) < 40; }

// Bounding box of the pixels of one colour inside `area`.
QRect inkBox(const QImage &image, const QRect &area, bool red)
{
    // The box starts as a null QRect, and uniting a null rectangle with a one-pixel one gives that
    // pixel. If no pixel matches, the result stays null, so callers read isEmpty() as "no ink of
    // this colour here".
    QRect box;
    // Clipping first lets callers pass areas that run past the picture, such as a band lower than
    // a short frame, without reading outside the image.
    const QRect a = area & image.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (red ? isRed(p) : isGreen(p))
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QFont pictureFontOfSize(int pixels)
{
    // The size is given in pixels, not points, so glyph heights do not depend on the resolution of
    // the paint device. The exact comparisons need this, because a reference and a picture are
    // drawn on different images.
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(pixels);
    return font;
}

// Pixels of `area` that differ between two images of one size.
int differing(const QImage &a, const QImage &b, const QRect &area)
{
    // The area is clipped to the first image only, so the second must be at least as large. An
    // area that is clipped away altogether gives 0, the same as a perfect match; several callers
    // therefore check first that the reference has ink there.
    const QRect r = area & a.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

// A region label as it must look: the text in the 400 x 25 box on black.
QImage labelReference(const QSize &size, const QRect &box, const QString &text, const QColor &colour)
{
    // The background is black because makeView() supplies a black frame. Over any other frame the
    // reference would differ from the picture around the glyphs and not just in a wrong label.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(pictureFontOfSize(16));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// The fields run from year to second and are padded with zeros, so two such strings compare as
// text in time order. writtenNamedAndAnnounced() uses this to check that the time in a file name
// lies between two calls of this function.
QString timeStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss")); }

// The warnings logged while it lives, kept out of the test log.
class WarningCatcher
{
public:
    // The caught lines are static and shared, so the constructor empties them and only one catcher
    // should live at a time. The handler that was active before is kept in s_previous, where
    // handle() and the destructor need it.
    WarningCatcher()
    {
        lines().clear();
        TestSupport::chainMessageHandler(&WarningCatcher::handle, s_previous);
    }
    ~WarningCatcher() { qInstallMessageHandler(s_previous.load()); }
    static QStringList &lines()
    {
        static QStringList caught;
        return caught;
    }

private:
    // Warnings and critical messages are stored and go no further; other types pass on to the
    // previous handler, so debug output still reaches the test log.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            lines() << text;
        else
            s_previous.load()(type, context, text);
    }
    // Static because Qt's message handler is a plain function without an object to refer to, and
    // atomic because messages can be logged from threads other than the one that installs the
    // handler.
    static inline std::atomic<QtMessageHandler> s_previous{nullptr};
};

// Encodes into memory to learn how large the file would be without touching the disk.
// failedWriteLeavesNothing() halves this number to get a file size limit that a picture cannot fit
// under.
qint64 jpegSize(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.size();
}

} // namespace

// One window and one IoT link serve all tests, while each test builds its own camera view. The
// usual path is makeView(), addRegion(), then SaveFailImage() to draw into a slot, setPending() to
// hand the slot over, and m_writer.writePending() to write the file within the test's own thread.
// Results are read back from the slots, the folders and the link's queue of messages.
class ResultPicturesTest : public QObject
{
    Q_OBJECT

    LockedRecorder m_recorder;
    // Both global parameter pointers are aimed at this object in initTestCase(), so a test changes
    // a setting simply by assigning to a member here. It has to outlive the window, which
    // cleanupTestCase() deletes while this member still exists.
    SysParams m_live{};
    MoJuWizard *m_window = nullptr;
    Iot2BeanNS::Iot2Bean *m_iot = nullptr;
    // Not started: each test runs one pass of it.
    SaveFialImageThread m_writer;

    // Owns a view together with the driver that the view was given as a raw pointer. Destroying it
    // also takes the view out of the window, so the window keeps no pointer to a deleted view when
    // a test ends early on a failed check.
    struct View {
        std::unique_ptr<FakeDriver> driver;
        std::unique_ptr<CammerWidget> view;
        ~View()
        {
            // The window's entry is cleared only if it still points to this view, so the end of an
            // older View would not remove a newer one. g_mainWindow is tested first because it may
            // be null.
            if (g_mainWindow && g_mainWindow->cameraView(0) == view.get())
                MainWindowAccess::cameraViews(g_mainWindow)[0] = nullptr;
            // The view goes before the driver, since it holds the driver's address and could still
            // use it while being destroyed.
            view.reset();
            driver.reset();
        }
    };

    // Camera 0 of the window, on a black frame, with an empty region set.
    std::unique_ptr<View> makeView(int w, int h, bool colour = false)
    {
        // The driver's size and colour mode are set before the view is built from it. Afterwards
        // the region counts and shape lists are emptied, so that addRegion() starts at region 0 in
        // each group.
        auto v = std::make_unique<View>();
        v->driver = std::make_unique<FakeDriver>();
        v->driver->width = w;
        v->driver->height = h;
        v->driver->colour = colour;
        v->view = std::make_unique<CammerWidget>(nullptr, 0, v->driver.get());
        CammerSingleton &set = *v->view->liveSingleton;
        for (int g = 0; g < 8; ++g)
            set.regionCount[g] = 0;
        while (set.shapes.size() < 8)
            set.shapes.append(QList<ROIInterface *>());
        for (QList<ROIInterface *> &list : set.shapes)
            clearROIList(list);
        // With this timer stopped, no periodic work of the view can alter the frame or the results
        // between a test's steps.
        v->view->fpsTimer->stop();
        // The slots must match the frame of this test: slotPicture() copies pixelCount pixels and
        // returns a null image when a slot is smaller than that.
        allocateAlarmImages(0, v->view->pixelCount);
        MainWindowAccess::cameraViews(m_window)[0] = v->view.get();
        v->view->setEditSession(&m_window->editSession());
        return v;
    }

    // Region i of group g: a rectangle, its check, limits, value and verdict.
    static void addRegion(CammerWidget &view, int g, const QRect &rect, int funcType, int lower, int upper,
                          int value, bool ok)
    {
        CammerSingleton &set = *view.liveSingleton;
        const int i = set.regionCount[g]++;
        // Region data lie in flat arrays with 50 places for each group, so region 2 of group 1 is
        // entry 1 * 50 + 2 = 52. A fifty-first region in one group would land on the first entry
        // of the next group.
        const int G = g * 50 + i;
        auto *shape = new ClustomRect;
        shape->setRect(rect.x(), rect.y(), rect.width(), rect.height());
        set.shapes[g].append(shape);
        set.funcType[G] = funcType;
        set.lowerLimit[G] = lower;
        set.upperLimit[G] = upper;
        view.roiValues[G] = value;
        view.roiOk[G] = ok;
        // Findings are cleared here, so a test that wants boxes in a region must write them after
        // adding it.
        view.roiFindings[size_t(G)].fill(0);
    }

    // Returns a copy, so the caller can compare or paint on it without holding the mutex. The
    // index is 2 * group + kind, with kind 0 for the NG picture and 1 for the OK one: index 3 is
    // the OK picture of group 1.
    static QImage slotPicture(const CammerWidget &view, int index)
    {
        QImage image(view.imageWidth, view.imageHeight, QImage::Format_RGB32);
        QMutexLocker lock(g_alarmImageMutex);
        const std::vector<uint8_t> &slot = g_alarmImages[0][index];
        // An unallocated or too small slot gives a null image instead of a read past its end.
        if (slot.size() < size_t(4) * size_t(view.pixelCount))
            return QImage();
        // One copy for the whole picture is enough: a 32-bit image has 4 bytes per pixel, so its
        // lines need no padding and lie one after another just as in the slot.
        std::memcpy(image.bits(), slot.data(), size_t(4) * size_t(view.pixelCount));
        return image;
    }

    // Clears only the flags and the numbers of the first failed regions. The picture bytes stay as
    // they are; makeView() takes care of the slots when it allocates them for the new frame size.
    static void resetSlots()
    {
        QMutexLocker lock(g_alarmImageMutex);
        for (int s = 0; s < 16; ++s)
            g_alarmPending[0][s] = false;
        for (int g = 0; g < 8; ++g)
            g_alarmFirstRoi[0][g] = 0;
    }

    // Plays the part of the cycle handing a finished picture to the writer. Drawing with
    // SaveFailImage() and handing over are separate steps, and the tests set this flag by hand
    // between drawing and writePending().
    static void setPending(int index)
    {
        QMutexLocker lock(g_alarmImageMutex);
        g_alarmPending[0][index] = true;
    }

    // Fresh picture folders of camera 1 (NG and OK of each group).
    void makeFolders()
    {
        // The path is relative to the working directory. Everything from earlier tests is removed
        // first, because leftover files would change both the file counts and the pruning.
        QDir(QStringLiteral("alarmimage")).removeRecursively();
        for (int g = 0; g < 8; ++g)
            for (int k = 0; k < 2; ++k) {
                // Folder names count from 1 while the indexes count from 0, so the OK pictures of
                // group 1 go to alarmimage/camera1/detect2/OK.
                const QString path = QStringLiteral("alarmimage/camera1/detect%1/%2")
                                         .arg(g + 1)
                                         .arg(k == 0 ? QStringLiteral("NG") : QStringLiteral("OK"));
                QDir().mkpath(path);
                MainWindowAccess::alarmDirs(m_window)[0][g][k] = QDir(path);
            }
    }

    static QStringList jpegs(const QString &folder)
    {
        // The pattern must match the whole name, so a temporary file ending in .jpg.tmp is not
        // listed. The list is sorted by name, which is not the order of writing when names carry
        // different region numbers.
        return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }

    // The IoT link's view of camera 0 and the group in a new cycle.
    void startCycle(int group, bool cameraOk)
    {
        // The period is opened before the result is reported, because announcedPath() later looks
        // the result up in the current period. The keys are camera;group for the result and
        // camera;group;region for a region in it, for example "0;1" and "0;1;0".
        PeriodRecord period;
        period.businessId = QStringLiteral("cycle");
        period.startTime = QDateTime::currentSecsSinceEpoch();
        period.cameraCount = 1;
        m_iot->onPeriodStart(period);
        DetectionResultRecord r;
        r.camera = 0;
        r.group = group;
        RegionResult region;
        region.cameraOk = cameraOk ? 1 : 0;
        r.regions.insert(QStringLiteral("0;%1;0").arg(group), region);
        m_iot->onDetectResult(QStringLiteral("0;%1").arg(group), r);
    }
    QList<QJsonObject> pictureMessages() const
    {
        // The queue also holds messages from earlier tests, as nothing receives them. Callers
        // therefore note the size of this list before their step and examine only what follows.
        QList<QJsonObject> list;
        if (!m_iot->reactor())
            return list;
        for (const Iot2BeanNS::PublishMessage &m : m_iot->reactor()->pendingMessages())
            if (m.topic == QStringLiteral("/device/record_detect_picture"))
                list << QJsonDocument::fromJson(m.message.toUtf8()).object();
        return list;
    }
    QString announcedPath(int group) const
    {
        // Without a current period, or with no result for the group, this gives an empty string,
        // so an empty path means that no picture was announced.
        const auto period = m_iot->currentPeriod();
        return period ? period->results.value(QStringLiteral("0;%1").arg(group)).picturePath : QString();
    }

private slots:
    // The order matters here: the databases are copied before they are opened, and the mutex, the
    // parameters and the group counts are in place before the window is constructed. Only then is
    // the IoT link configured and started.
    void initTestCase()
    {
        loadMessageTable();
        if (!g_alarmImageMutex)
            g_alarmImageMutex = new QMutex;
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        initSysParamDefaults(&m_live);
        m_live.useExternalTrigger = 0;
        g_liveParams = &m_live;
        g_workingParams = &m_live;
        g_detectGroupCount = 2;
        g_maxTemplateCount = 2;
        g_languageIndex = 0;
        m_window = new MoJuWizard;
        QCOMPARE(g_mainWindow, m_window);
        g_cameraCount = 1;

        // The cast gives null if the bean is not found or has another type, and the check below
        // then ends the setup before the pointer is used.
        auto *bean = qobject_cast<Iot2BeanNS::Iot2Bean *>(
            CommunicateManager::instance()->findBean(QStringLiteral("Iot2Bean")));
        QVERIFY(bean);
        m_iot = bean;
        Iot2BeanNS::Iot2Config c;
        // A free port has nothing listening on it, so messages cannot be delivered and remain in
        // the queue that pictureMessages() reads.
        c.port = freePort();
        c.sendPicture = 2;
        c.maxCacheCount = 1000;
        m_iot->setConfig(c);
        m_iot->enable = true;
        m_iot->start();
        QVERIFY(m_iot->reactor());
    }

    // The link is stopped first. The empty call that follows is queued behind the work already
    // waiting in the link's thread and blocks until it has run, so the stop has been handled by
    // the time the window is deleted.
    void cleanupTestCase()
    {
        m_iot->enable = false;
        m_iot->stop();
        // The link's thread (the manager's, which lives on) handles the stop
        // through the recorder, which goes with this test: it is waited for.
        if (const auto reactor = m_iot->reactor())
            QMetaObject::invokeMethod(reactor.get(), [] {}, Qt::BlockingQueuedConnection);
        delete m_window;
    }

    // Runs before each test function and each data row. It restores the settings, picture states
    // and pending flags that tests change, so the rows do not depend on their order.
    void init()
    {
        m_live.showAlgorithmDetails = 0;
        m_live.alarmArea = 50;
        testAccess(m_window->cycle()).setSafetyDoorTriggered(0);
        for (int c = 0; c < 8; ++c)
            for (int g = 0; g < 8; ++g)
                testAccess(m_window->cycle()).setPictureState(c, g, PictureNone);
        g_ngImageKeepCount = 5;
        g_okImageKeepCount = 5;
        resetSlots();
    }

    // The rows at 640 and 641 stand on both sides of the width at which the text changes from 16
    // pixels on baseline 25 to 26 pixels on baseline 80. The door column adds the line about the
    // safety door.
    void verdictSizeAndPlace_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("ok");
        QTest::addColumn<int>("door");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("baseline");
        QTest::newRow("640 wide, NG") << 640 << 0 << 0 << 16 << 25;
        QTest::newRow("641 wide, NG") << 641 << 0 << 0 << 26 << 80;
        QTest::newRow("640 wide, OK") << 640 << 1 << 0 << 16 << 25;
        QTest::newRow("1920 wide, OK, door") << 1920 << 1 << 1 << 26 << 80;
        QTest::newRow("320 wide, NG, door") << 320 << 0 << 1 << 16 << 25;
    }
    void verdictSizeAndPlace()
    {
        QFETCH(int, width);
        QFETCH(int, ok);
        QFETCH(int, door);
        QFETCH(int, pixels);
        QFETCH(int, baseline);
        // A height of 160 leaves room for the lower line in the large font: its baseline is 80 +
        // 30 = 110, and the band checked for it covers rows 85 to 124.
        auto v = makeView(width, 160);
        testAccess(m_window->cycle()).setSafetyDoorTriggered(door);
        v->view->SaveFailImage(1, ok);
        const QImage picture = slotPicture(*v->view, 2 + ok);
        QVERIFY(!picture.isNull());
        const bool red = ok == 0;

        // "OK"/"NG" on its baseline, capitals about 0.7 of the pixel size.
        const QRect verdict = inkBox(picture, QRect(0, 0, 120, baseline + 4), red);
        QVERIFY2(!verdict.isEmpty(), "no verdict drawn");
        // A baseline is the row just below the letters, so with baseline 25 the last inked row
        // should be 24. One row of tolerance allows for the rounding of the font.
        QVERIFY2(qAbs(verdict.bottom() - (baseline - 1)) <= 1, qPrintable(QString::number(verdict.bottom())));
        QVERIFY2(verdict.height() >= 0.55 * pixels && verdict.height() <= 0.85 * pixels,
                 qPrintable(QString::number(verdict.height())));
        // The text starts at x 5, and the few extra pixels are the blank space that a font leaves
        // before a letter.
        QVERIFY(verdict.left() >= 5 && verdict.left() <= 8);
        // Looks for the opposite colour in the same place, which catches a verdict drawn in the
        // wrong pen or an OK and an NG drawn over each other.
        QVERIFY(inkBox(picture, QRect(0, 0, 120, baseline + 4), !red).isEmpty());

        // The trigger line 30 pixels lower, in the same pen.
        const QRect band(0, baseline + 5, width, 40);
        // With the door flag off the band must hold no ink, so the message cannot appear in
        // ordinary pictures.
        if (!door) {
            QVERIFY(inkBox(picture, band, red).isEmpty());
            return;
        }
        QImage reference(picture.size(), QImage::Format_RGB32);
        reference.fill(Qt::black);
        {
            QPainter painter(&reference);
            painter.setFont(pictureFontOfSize(pixels));
            painter.setPen(red ? Qt::red : Qt::green);
            painter.drawText(5, baseline + 30, messageText(MSG_SAFETY_DOOR_TRIGGER));
        }
        // Makes sure that the message really draws something in the band. If its text were empty,
        // two black bands would match and the next check would prove nothing.
        QVERIFY(!inkBox(reference, band, red).isEmpty());
        QCOMPARE(differing(picture, reference, band), 0);
    }

    void frameUnderneath_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::newRow("grey") << false;
        QTest::newRow("colour") << true;
    }
    void frameUnderneath()
    {
        QFETCH(bool, colour);
        auto v = makeView(200, 100, colour);
        CammerWidget &w = *v->view;
        // A colour frame has 4 bytes per pixel in the order blue, green, red, and a grey one has a
        // single byte. As the frame is 200 wide, i % 200 is the column number, so an error in the
        // line length would show up as a slanted pattern.
        for (int i = 0; i < w.pixelCount; ++i) {
            if (colour) {
                w.compensatedFrame[size_t(4 * i)] = 30;       // blue
                w.compensatedFrame[size_t(4 * i + 1)] = 90;   // green
                w.compensatedFrame[size_t(4 * i + 2)] = 150;  // red
            } else {
                w.compensatedFrame[size_t(i)] = uint8_t(i % 200);
            }
        }
        w.SaveFailImage(0, 0);
        const QImage picture = slotPicture(w, 0);
        // The points lie away from the verdict in the upper left corner, and (199, 99) is the very
        // last pixel, which catches a copy that ends too early. In the grey frame (150, 70) is
        // pixel 14150, and 14150 % 200 gives 150.
        for (const QPoint p : {QPoint(150, 70), QPoint(199, 99), QPoint(3, 60)}) {
            const QRgb expected = colour ? qRgb(150, 90, 30)
                                         : qRgb((p.y() * 200 + p.x()) % 200, (p.y() * 200 + p.x()) % 200,
                                                (p.y() * 200 + p.x()) % 200);
            QCOMPARE(picture.pixel(p) & 0xFFFFFF, expected & 0xFFFFFF);
        }
        // The view's frame is not drawn on.
        QCOMPARE(int(w.compensatedFrame[0]), colour ? 30 : 0);
    }

    void regionLabel_data()
    {
        QTest::addColumn<int>("funcType");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<bool>("details");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("label");
        // alarmArea is 50
        QTest::newRow("defect, details off: alarm area") << 0 << 0 << 200 << false << 12 << true << 100 << "1:50/12";
        QTest::newRow("defect, details on: upper limit") << 0 << 0 << 200 << true << 12 << false << 100 << "1:200/12";
        QTest::newRow("white area: upper limit") << 5 << 0 << 300 << false << 7 << true << 100 << "1:300/7";
        QTest::newRow("similarity: lower limit") << 6 << 80 << 0 << false << 93 << true << 100 << "1:80/93";
        QTest::newRow("blob: both limits") << 1 << 10 << 300 << false << 320 << false << 100 << "1:10--300/320";
        // Temperature limits are signed 16-bit numbers kept in the low half of an int. Here -20 is
        // stored as 65516 and must be printed as -20 again; the row after this one also fills the
        // upper halves, which must not show.
        QTest::newRow("temperature below zero") << 9 << (-20 & 0xFFFF) << 85 << false << 97 << false << 100
                                                << "1:-20--85/97";
        QTest::newRow("temperature, upper words ignored")
            << 9 << ((3 << 16) | (-5 & 0xFFFF)) << ((1 << 16) | 60) << true << 41 << true << 100 << "1:-5--60/41";
        // A region at least 165 pixels from the right edge gets the long label with its limit, one
        // at 164 only its number and value. With a frame 640 wide the two left edges are 475 and
        // 476.
        QTest::newRow("165 from the right edge") << 0 << 0 << 200 << false << 12 << true << 640 - 165 << "1:50/12";
        QTest::newRow("164 from the right edge") << 0 << 0 << 200 << false << 12 << true << 640 - 164 << "1:12";
    }
    // Each row draws one region and compares its label pixel by pixel with a reference. The
    // picture is an NG one in every row, yet the expected pen follows the region's own verdict, so
    // a passing region is labelled in green on an NG picture.
    void regionLabel()
    {
        QFETCH(int, funcType);
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(bool, details);
        QFETCH(int, value);
        QFETCH(bool, ok);
        QFETCH(int, left);
        QFETCH(QString, label);
        m_live.showAlgorithmDetails = details;
        auto v = makeView(640, 240);
        addRegion(*v->view, 0, QRect(left, 120, 30, 40), funcType, lower, upper, value, ok);
        v->view->SaveFailImage(0, 0);
        const QImage picture = slotPicture(*v->view, 0);
        // Above the region; the outline's corner pixels left out.
        const QRect box(left, 120 - 26, 400, 25);
        const QImage reference = labelReference(picture.size(), box, label, ok ? Qt::green : Qt::red);
        const QRect compared = QRect(left + 3, box.top(), 400, 24) & picture.rect();
        // Guards the comparison below: the reference must have ink of the expected colour in the
        // compared area, otherwise a missing label would pass as equal.
        QVERIFY(!inkBox(reference, compared, !ok).isEmpty());
        QCOMPARE(differing(picture, reference, compared), 0);
    }

    // The usual label box begins 26 pixels above the anchor, which would be row -16 here. The
    // label is then expected to start at the anchor itself and cover rows 10 to 34. The region is
    // filled in by hand because addRegion() makes rectangles only.
    void labelInsideRegionAtTheTop()
    {
        auto v = makeView(640, 240);
        CammerWidget &w = *v->view;
        // A polygon whose first point (the label's anchor) is 10 pixels from
        // the top; its outline runs to the left of it only.
        const QPoint points[] = {{300, 10}, {260, 10}, {260, 60}};
        auto *shape = new RePolygon(3, points);
        shape->updateGeometry();
        w.liveSingleton->shapes[0].append(shape);
        w.liveSingleton->regionCount[0] = 1;
        w.liveSingleton->funcType[0] = 0;
        w.roiValues[0] = 12;
        w.roiOk[0] = true;
        w.SaveFailImage(0, 0);
        const QImage picture = slotPicture(w, 0);
        const QRect box(300, 10, 400, 25);
        const QImage reference = labelReference(picture.size(), box, QStringLiteral("1:50/12"), Qt::green);
        // Starts 3 pixels to the right of the anchor, so the polygon's outline, which ends at x
        // 300, does not count as a difference.
        const QRect compared = QRect(303, 10, 400, 25) & picture.rect();
        QCOMPARE(differing(picture, reference, compared), 0);
    }

    // Up to 10 regions in a group keep their limits in the labels; from 11 on only number and
    // value are written. The two rows sit on both sides of this change.
    void manyRegionsShortLabels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shortLabels");
        QTest::newRow("10 regions") << 10 << false;
        QTest::newRow("11 regions") << 11 << true;
    }
    void manyRegionsShortLabels()
    {
        QFETCH(int, count);
        QFETCH(bool, shortLabels);
        m_live.showAlgorithmDetails = 1;
        auto v = makeView(640, 280);
        // Lays the regions out in three columns 200 pixels apart and rows 50 apart, so region
        // index 4 has its corner at (210, 110). The last column starts at x 410, which is 230 from
        // the right edge, so no label is shortened for lack of width.
        for (int i = 0; i < count; ++i)
            addRegion(*v->view, 1, QRect(10 + 200 * (i % 3), 60 + 50 * (i / 3), 30, 15), 0, 0, 100 + i, 3 * i,
                      i % 2 == 0);
        v->view->SaveFailImage(1, 1);
        const QImage picture = slotPicture(*v->view, 3);
        for (int i = 0; i < count; ++i) {
            const QPoint anchor(10 + 200 * (i % 3), 60 + 50 * (i / 3));
            // Limits and values differ from region to region, so a label taken from a neighbour
            // would be noticed. For index 4 the long form is "5:104/12" and the short one "5:12".
            const QString label = shortLabels ? QStringLiteral("%1:%2").arg(i + 1).arg(3 * i)
                                              : QStringLiteral("%1:%2/%3").arg(i + 1).arg(100 + i).arg(3 * i);
            const QRect box(anchor.x(), anchor.y() - 26, 400, 25);
            const QImage reference = labelReference(picture.size(), box, label, i % 2 == 0 ? Qt::green : Qt::red);
            // Up to the next column's label.
            const QRect compared(anchor.x() + 3, box.top(), 190, 24);
            QVERIFY2(differing(picture, reference, compared) == 0, qPrintable(label));
        }
    }

    // The number of the first failed region counts from 1, with 0 for none. Regions 3 and 4 fail
    // in this test, so 0 becomes 3, while a 2 that is already there stays 2.
    void ngRegionsOutlinedWithTheirBoxes_data()
    {
        QTest::addColumn<int>("firstBefore");
        QTest::addColumn<int>("firstAfter");
        QTest::newRow("none before") << 0 << 3;
        QTest::newRow("kept from an earlier picture") << 2 << 2;
    }
    void ngRegionsOutlinedWithTheirBoxes()
    {
        QFETCH(int, firstBefore);
        QFETCH(int, firstAfter);
        {
            QMutexLocker lock(g_alarmImageMutex);
            g_alarmFirstRoi[0][1] = firstBefore;
        }
        auto v = makeView(640, 400);
        CammerWidget &w = *v->view;
        addRegion(w, 1, QRect(40, 100, 100, 60), 0, 0, 0, 0, true);
        // Entry 0 holds the number of boxes, and box b, counted from 1, takes the four entries
        // from 4 * b: left, top, right, bottom. The first box is therefore in entries 4 to 7 and
        // the second in 8 to 11.
        std::array<int, 400> &f1 = w.roiFindings[size_t(50 + 0)];
        addRegion(w, 1, QRect(200, 100, 100, 60), 0, 0, 0, 0, true);
        addRegion(w, 1, QRect(40, 250, 200, 100), 0, 0, 0, 400, false);
        addRegion(w, 1, QRect(400, 250, 200, 100), 0, 0, 0, 90, false);
        // Two boxes in region 3, one in region 4.
        // A stale box in an OK region.
        f1[0] = 1;
        f1[4] = 60, f1[5] = 110, f1[6] = 120, f1[7] = 150;
        std::array<int, 400> &f3 = w.roiFindings[size_t(50 + 2)];
        f3[0] = 2;
        f3[4] = 60, f3[5] = 270, f3[6] = 90, f3[7] = 300;
        f3[8] = 150, f3[9] = 280, f3[10] = 170, f3[11] = 330;
        std::array<int, 400> &f4 = w.roiFindings[size_t(50 + 3)];
        f4[0] = 1;
        f4[4] = 450, f4[5] = 300, f4[6] = 480, f4[7] = 320;
        w.SaveFailImage(1, 0);
        {
            // The lock is confined to this block because slotPicture() below takes the same mutex;
            // QMutex is not recursive by default, so holding it any longer would block the test
            // for good.
            QMutexLocker lock(g_alarmImageMutex);
            QCOMPARE(g_alarmFirstRoi[0][1], firstAfter);
        }
        const QImage p = slotPicture(w, 2);
        // Outlines: OK green, NG red (middle of the left edges).
        QVERIFY(isGreen(p.pixel(40, 130)));
        QVERIFY(isGreen(p.pixel(200, 130)));
        QVERIFY(isRed(p.pixel(40, 300)));
        QVERIFY(isRed(p.pixel(400, 300)));
        // Every box's edges, nothing inside.
        for (const QRect &b : {QRect(QPoint(60, 270), QPoint(90, 300)), QRect(QPoint(150, 280), QPoint(170, 330)),
                               QRect(QPoint(450, 300), QPoint(480, 320))}) {
            // The corners belong to the box, so its right and bottom edges are looked for at
            // exactly the stored coordinates, here for instance x 90 and y 300.
            QVERIFY(isRed(p.pixel(b.left(), b.center().y())));
            QVERIFY(isRed(p.pixel(b.right(), b.center().y())));
            QVERIFY(isRed(p.pixel(b.center().x(), b.top())));
            QVERIFY(isRed(p.pixel(b.center().x(), b.bottom())));
            // The centre must still show the black frame, so a box is an outline and not a filled
            // area that hides the defect.
            QCOMPARE(p.pixel(b.center()) & 0xFFFFFF, 0u);
        }
        // No boxes for the OK regions, even when they hold some.
        QVERIFY(!isRed(p.pixel(90, 110)) && !isRed(p.pixel(60, 130)));
    }

    // For a temperature region the first two findings are the coordinates of a point and not a
    // number of boxes. Read as a count, the 250 here would ask for boxes far beyond the 99 that
    // the array can hold.
    void ngTemperatureRegionDrawsNoBoxes()
    {
        auto v = makeView(640, 400);
        CammerWidget &w = *v->view;
        addRegion(w, 0, QRect(100, 100, 300, 200), FUNC_TEMPERATURE, -20 & 0xFFFF, 85, 97, false);
        // The measured point, and what an earlier check left in the blocks.
        std::array<int, 400> &f = w.roiFindings[0];
        f[0] = 250, f[1] = 180;
        // Fills the blocks 1 to 99, the last one ending at entry 4 * 99 + 3 = 399, the end of the
        // array. A single box drawn from them would fall inside the area searched below.
        for (int b = 1; b < 100; ++b) {
            f[4 * b] = 150, f[4 * b + 1] = 150, f[4 * b + 2] = 200, f[4 * b + 3] = 250;
        }
        w.SaveFailImage(0, 0);
        const QImage p = slotPicture(w, 0);
        QVERIFY(isRed(p.pixel(100, 200)));
        // The searched area lies 3 pixels inside the region, so the region's own red outline is
        // left out and any remaining red must come from a box.
        QVERIFY(inkBox(p, QRect(103, 103, 294, 194), true).isEmpty());
    }

    // Each row gives the state before the call, the picture to be changed, the text expected on it
    // and the state after the call. States 3 and 9 must pass through unchanged and leave the
    // picture alone.
    void clearingMethodWritten_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("newState");
        const QString head = messageText(MSG_ALARM_CLEAR_METHOD);
        QTest::newRow("4 mould skipped") << 4 << 0 << head + messageText(MSG_DONT_DETECT_THIS_MOLD) << 9;
        QTest::newRow("5 added as template") << 5 << 0 << head + messageText(MSG_ADD_AS_TEMPLATE) << 9;
        QTest::newRow("6 switched mould") << 6 << 0 << head + messageText(MSG_REDETECT_SWITCH_TO_MOLD) << 9;
        QTest::newRow("7 re-detected") << 7 << 0 << head + messageText(MSG_REDETECT) << 8;
        QTest::newRow("8 re-detected OK picture") << 8 << 1 << messageText(MSG_REDETECT_OK_IMAGE) << 10;
        QTest::newRow("3 held: nothing") << 3 << 0 << QString() << 3;
        QTest::newRow("9 queued: nothing") << 9 << 1 << QString() << 9;
    }
    void clearingMethodWritten()
    {
        QFETCH(int, state);
        QFETCH(int, slot);
        QFETCH(QString, text);
        QFETCH(int, newState);
        auto v = makeView(640, 120);
        addRegion(*v->view, 1, QRect(300, 60, 50, 30), 0, 0, 0, 70, false);
        // Both pictures of the group are drawn beforehand, so the test can also show that writing
        // on one of them does not disturb the other.
        v->view->SaveFailImage(1, 0);
        v->view->SaveFailImage(1, 1);
        // The expectation is the picture as it stood plus the text, which means that
        // UpdateFailImage() has to write onto the existing picture and may not draw it anew. With
        // an empty text nothing is added, and the picture must come out unchanged.
        QImage expected = slotPicture(*v->view, 2 + slot);
        const QImage other = slotPicture(*v->view, 2 + (1 - slot));
        {
            QPainter painter(&expected);
            painter.setFont(pictureFontOfSize(16));
            painter.setPen(Qt::red);
            painter.drawText(55, 25, text);
        }
        // The state is set just before the call because it selects both the text and the next
        // state.
        testAccess(m_window->cycle()).setPictureState(0, 1, PictureState(state));
        v->view->UpdateFailImage(1, slot);
        QCOMPARE(int(m_window->cycle()->pictureState(0, 1)), newState);
        const QImage after = slotPicture(*v->view, 2 + slot);
        QCOMPARE(differing(after, expected, after.rect()), 0);
        if (!text.isEmpty())
            QVERIFY(!inkBox(after, QRect(55, 0, 585, 30), true).isEmpty());
        // The other picture of the group is left alone.
        QCOMPARE(slotPicture(*v->view, 2 + (1 - slot)), other);
    }

    // At 641 pixels the clearing text must use the same large font and lower baseline as the
    // verdict, or the two would no longer stand on one line.
    void clearingTextOnAWideFrame()
    {
        auto v = makeView(641, 160);
        v->view->SaveFailImage(0, 0);
        testAccess(m_window->cycle()).setPictureState(0, 0, PictureNgRechecked);
        v->view->UpdateFailImage(0, 0);
        const QImage after = slotPicture(*v->view, 0);
        // The search begins at x 55, where the clearing text starts, to keep the verdict at the
        // left edge out of the box.
        const QRect text = inkBox(after, QRect(55, 0, 586, 100), true);
        QVERIFY(!text.isEmpty());
        QVERIFY(text.left() >= 55 && text.left() <= 60);
        // 26-pixel characters on the baseline at y 80.
        QVERIFY2(text.top() >= 50 && text.bottom() >= 74 && text.bottom() <= 84,
                 qPrintable(QStringLiteral("%1..%2").arg(text.top()).arg(text.bottom())));
        QVERIFY2(text.height() >= 18, qPrintable(QString::number(text.height())));
    }

    void blinkUntilOk()
    {
        auto v = makeView(64, 48);
        CammerWidget &w = *v->view;
        w.cameraOk = false;
        w.blinkState = 0;
        // The timer runs only so that its stopping can be observed. The ticks are direct calls,
        // and with no event loop running between them no real tick can interfere.
        w.alarmTimer->start(1000);
        w.TimerShowAlarm();
        QCOMPARE(w.blinkState, 1);
        w.TimerShowAlarm();
        QCOMPARE(w.blinkState, 0);
        w.TimerShowAlarm();
        QCOMPARE(w.blinkState, 1);
        QVERIFY(w.alarmTimer->isActive());
        // First tick after the camera is OK again.
        w.cameraOk = true;
        // This tick must switch the blinking off and stop the timer together. If only the timer
        // stopped, the view could remain in its alarm colour.
        w.TimerShowAlarm();
        QCOMPARE(w.blinkState, 0);
        QVERIFY(!w.alarmTimer->isActive());
        // Another blink value is not toggled.
        w.cameraOk = false;
        w.blinkState = 2;
        w.TimerShowAlarm();
        QCOMPARE(w.blinkState, 2);
    }

    // An NG picture that was never handed off (re-checked OK, or not kept)
    // leaves no region number on a later OK picture.
    void staleFirstRegionNamesNoOkPicture()
    {
        makeFolders();
        auto v = makeView(320, 200);
        CammerWidget &w = *v->view;
        addRegion(w, 1, QRect(20, 40, 40, 40), 0, 0, 0, 1, true);
        addRegion(w, 1, QRect(80, 40, 40, 40), 0, 0, 0, 2, false);
        addRegion(w, 1, QRect(140, 40, 40, 40), 0, 0, 0, 3, false);
        startCycle(1, false);
        w.SaveFailImage(1, 0);

        // Both failed regions are now good, but the number 2 noted for the first picture was not
        // used up, since that picture was not handed to the writer.
        w.roiOk[50 + 1] = w.roiOk[50 + 2] = true;
        startCycle(1, true);
        w.SaveFailImage(1, 1);
        setPending(3);
        m_writer.writePending();
        const QStringList ok = jpegs(MainWindowAccess::alarmDirs(m_window)[0][1][1].absolutePath());
        QCOMPARE(ok.size(), 1);
        // The name has to begin with the date. A remembered number would put "2_" in front of it
        // and name a failed region on an OK picture.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_")).match(ok.first()).hasMatch(),
                 qPrintable(ok.first()));
    }

    void writtenNamedAndAnnounced_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("regionFails");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("NG, region 3 failed first") << 0 << true << "3_";
        QTest::newRow("NG without a failed region") << 0 << false << "";
        QTest::newRow("OK picture") << 1 << false << "";
    }
    // Follows one picture from the slot to the file and on to the message: file name, folder,
    // content, pending flag, and the path reported to the link.
    void writtenNamedAndAnnounced()
    {
        QFETCH(int, kind);
        QFETCH(bool, regionFails);
        QFETCH(QString, prefix);
        makeFolders();
        auto v = makeView(320, 200);
        CammerWidget &w = *v->view;
        addRegion(w, 1, QRect(20, 40, 40, 40), 0, 0, 0, 1, true);
        addRegion(w, 1, QRect(80, 40, 40, 40), 0, 0, 0, 2, true);
        addRegion(w, 1, QRect(140, 40, 40, 40), 0, 0, 0, 3, !regionFails);
        addRegion(w, 1, QRect(200, 40, 40, 40), 0, 0, 0, 4, !regionFails);
        startCycle(1, kind == 1);
        // Counted after startCycle(), so only messages caused by the picture itself are examined
        // later.
        const int messagesBefore = pictureMessages().size();

        w.SaveFailImage(1, kind);
        setPending(2 + kind);
        // The two stamps enclose the write. The time in the name has a resolution of one second,
        // so it may equal either of them.
        const QString before = timeStamp();
        m_writer.writePending();
        const QString after = timeStamp();

        const QString folder = MainWindowAccess::alarmDirs(m_window)[0][1][kind].absolutePath();
        const QStringList files = jpegs(folder);
        QCOMPARE(files.size(), 1);
        QVERIFY(jpegs(MainWindowAccess::alarmDirs(m_window)[0][1][1 - kind].absolutePath()).isEmpty());
        // The first group takes the region number with its underscore and is empty when there is
        // none, so it can be compared directly with the prefix of the row. The second group is the
        // time.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d+_)?(\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d)\\.jpg$"))
                .match(files.first());
        QVERIFY2(m.hasMatch(), qPrintable(files.first()));
        QCOMPARE(m.captured(1), prefix);
        QVERIFY(m.captured(2) >= before && m.captured(2) <= after);
        const QImage written(folder + QLatin1Char('/') + files.first());
        QCOMPARE(written.size(), QSize(320, 200));
        // JPEG changes colours slightly, so the file is checked for ink of the verdict's colour
        // and not compared pixel by pixel.
        const QRect verdict = inkBox(written.convertToFormat(QImage::Format_RGB32), QRect(0, 0, 40, 30), kind == 0);
        QVERIFY2(!verdict.isEmpty(), "the verdict is not in the file");

        // Taken, the first NG region forgotten, told to the link.
        {
            QMutexLocker lock(g_alarmImageMutex);
            QVERIFY(!g_alarmPending[0][2 + kind]);
            QCOMPARE(g_alarmFirstRoi[0][1], 0);
        }
        const QString path = folder + QLatin1Char('/') + files.first();
        QCOMPARE(announcedPath(1), path);
        const QList<QJsonObject> messages = pictureMessages().mid(messagesBefore);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].value(QStringLiteral("picture_path")).toString(), path);
        QCOMPARE(messages[0].value(QStringLiteral("detectResult")).toBool(), kind == 1);
        QCOMPARE(messages[0].value(QStringLiteral("cameraIndex")).toInt(), 0);
        QCOMPARE(messages[0].value(QStringLiteral("detectIndex")).toInt(), 1);
    }

    // The second row removes the folder after the window has learnt its path, so the writer meets
    // a directory that is no longer there.
    void announcedAfterTheWrite_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("written") << true;
        QTest::newRow("folder missing") << false;
    }
    void announcedAfterTheWrite()
    {
        QFETCH(bool, folderExists);
        makeFolders();
        if (!folderExists)
            QVERIFY(QDir(MainWindowAccess::alarmDirs(m_window)[0][0][0].absolutePath()).removeRecursively());
        auto v = makeView(320, 200);
        addRegion(*v->view, 0, QRect(20, 40, 40, 40), 0, 0, 0, 1, false);
        startCycle(0, false);
        const int messagesBefore = pictureMessages().size();
        v->view->SaveFailImage(0, 0);
        setPending(0);
        // The expected warning must appear: Qt Test fails the function if an announced message is
        // not logged. It has to name the folder and the file, whose name starts with the number of
        // the failed region.
        if (!folderExists)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^cannot write .*/alarmimage/"
                                                                   "camera1/detect1/NG : 1_[^/]+\\.jpg: .+$")));
        m_writer.writePending();
        {
            // The flag is cleared after a failed write too, so the writer does not try the same
            // picture again on its next pass.
            QMutexLocker lock(g_alarmImageMutex);
            QVERIFY(!g_alarmPending[0][0]);
        }
        const QList<QJsonObject> messages = pictureMessages().mid(messagesBefore);
        if (!folderExists) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(announcedPath(0), QString());
            return;
        }
        const QStringList files = jpegs(MainWindowAccess::alarmDirs(m_window)[0][0][0].absolutePath());
        QCOMPARE(files.size(), 1);
        const QString path = MainWindowAccess::alarmDirs(m_window)[0][0][0].absolutePath() + QLatin1Char('/') + files.first();
        QCOMPARE(announcedPath(0), path);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].value(QStringLiteral("picture_path")).toString(), path);
    }

    // The 16 picture slots of a 2448 x 2048 camera hold memory only once a
    // picture is drawn into one; until then each reads as a black frame of
    // the full size.
    void slotsHoldNoMemoryUntilDrawn()
    {
        // One picture takes 2448 * 2048 * 4 bytes, which is 19584 kB, and 16 of them would take
        // about 306 MB. The limit for the growth is therefore less than a single picture.
        const int pixels = 2448 * 2048;
        const qint64 frameKb = 4 * qint64(pixels) / 1024;
        const qint64 before = TestSupport::residentKb();
        allocateAlarmImages(1, pixels);
        const qint64 grown = TestSupport::residentKb() - before;
        // The growth is judged only where the measured resident memory is meaningful; the size and
        // the zero contents of the slots are checked in any case.
        if (TestSupport::residentMemoryTells())
            QVERIFY2(grown < frameKb, qPrintable(QStringLiteral("grew by %1 kB, a picture is %2 kB").arg(grown).arg(frameKb)));
        QMutexLocker lock(g_alarmImageMutex);
        // The first and the last slot stand for the whole range. Their contents are read after the
        // measurement, so that reading them cannot affect the figure.
        for (int s : {0, 15}) {
            const std::vector<uint8_t> &slot = g_alarmImages[1][s];
            QCOMPARE(slot.size(), size_t(4) * size_t(pixels));
            QCOMPARE(std::count(slot.begin(), slot.end(), 0), long(slot.size()));
            QVERIFY(!g_alarmPending[1][s]);
        }
        // Swapping with an empty vector gives the memory back at once, whereas clear() would keep
        // the capacity for the rest of the test run.
        for (auto &slot : g_alarmImages[1])
            std::vector<uint8_t>().swap(slot);
    }

    // Seven pictures are written with a keep count of 5, so the files of cycles 1 and 2 must be
    // gone at the end and those of 3 to 7 must remain.
    void keepCountOverSevenCycles()
    {
        makeFolders();
        g_ngImageKeepCount = 5;
        auto v = makeView(320, 200);
        CammerWidget &w = *v->view;
        for (int i = 0; i < 7; ++i)
            addRegion(w, 0, QRect(10 + 40 * i, 60, 30, 30), 0, 0, 0, 0, true);
        const QString folder = MainWindowAccess::alarmDirs(m_window)[0][0][0].absolutePath();
        // Cycle k fails region k first, so each file tells its cycle.
        for (int k = 1; k <= 7; ++k) {
            // In cycle k the regions below k pass and the others fail: for k = 3 regions 1 and 2
            // are good and the name starts with "3_". The differing numbers also keep names apart
            // when several cycles fall within one second.
            for (int i = 0; i < 7; ++i)
                w.roiOk[i] = i + 1 < k;
            w.SaveFailImage(0, 0);
            setPending(0);
            m_writer.writePending();
            // Checked after every write, because the folder may not exceed the keep count in
            // between either.
            QVERIFY(jpegs(folder).size() <= 5);
        }
        QStringList prefixes;
        for (const QString &name : jpegs(folder))
            prefixes << name.section(QLatin1Char('_'), 0, 0);
        prefixes.sort();
        QCOMPARE(prefixes, (QStringList{"3", "4", "5", "6", "7"}));
        // Other files of the folder are not counted or removed.
        QVERIFY(jpegs(MainWindowAccess::alarmDirs(m_window)[0][0][1].absolutePath()).isEmpty());
    }

    // A full disk (a file size limit below the picture's size): nothing is
    // left under any name, nothing is announced, and three failed pictures
    // give one log line, none of it from the encoder.
    void failedWriteLeavesNothing()
    {
        makeFolders();
        auto v = makeView(640, 480);
        CammerWidget &w = *v->view;
        addRegion(w, 1, QRect(20, 40, 40, 40), 0, 0, 0, 1, false);
        startCycle(1, false);
        w.SaveFailImage(1, 0);
        // The picture is drawn once without being handed over, just to learn its encoded size. The
        // limit below is half of that, so a write can begin but not finish.
        const qint64 size = jpegSize(slotPicture(w, 2));
        QVERIFY(size > 2000);
        const int messagesBefore = pictureMessages().size();
        QStringList warnings;
        {
            WarningCatcher catcher;
            FileSizeLimit limit(rlim_t(size / 2));
            // Each pass draws and hands over the picture again, since a failed one is not kept for
            // another attempt. Three failures in a row must still produce a single warning.
            for (int i = 0; i < 3; ++i) {
                w.SaveFailImage(1, 0);
                setPending(2);
                m_writer.writePending();
            }
            // The lines are copied before the block ends. After it the size limit and then the
            // catcher are gone, and later warnings reach the log as usual.
            warnings = WarningCatcher::lines();
        }
        const QString folder = MainWindowAccess::alarmDirs(m_window)[0][1][0].absolutePath();
        // Hidden files are included, so a temporary file under any name would be found as well.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("cannot write ") + folder + QStringLiteral(" : 1_")),
                 qPrintable(warnings.first()));
        QCOMPARE(pictureMessages().size(), messagesBefore);
        QCOMPARE(announcedPath(1), QString());

        // With room again the next picture is written whole.
        w.SaveFailImage(1, 0);
        setPending(2);
        m_writer.writePending();
        const QStringList files = jpegs(folder);
        QCOMPARE(files.size(), 1);
        QCOMPARE(QImage(folder + QLatin1Char('/') + files.first()).size(), QSize(640, 480));
    }

    // A picture replaced in its slot before the writer took it is lost:
    // that is said.
    void pictureReplacedBeforeItWasWrittenIsLogged()
    {
        makeFolders();
        auto v = makeView(320, 200);
        CammerWidget &w = *v->view;
        addRegion(w, 1, QRect(20, 40, 40, 40), 0, 0, 0, 1, true);
        w.SaveFailImage(1, 1);
        setPending(3);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^cannot write the OK picture of camera 1, group 2 : "
                                                               "dropped, a later one came before the writer took it")));
        // The slot is still pending when it is drawn again, which is what triggers the warning.
        // The later picture takes its place, so one pass of the writer gives exactly one file.
        w.SaveFailImage(1, 1);
        m_writer.writePending();
        QCOMPARE(jpegs(MainWindowAccess::alarmDirs(m_window)[0][1][1].absolutePath()).size(), 1);
    }

    // Pictures stamped ahead of now (their file times, or names and file
    // times after the clock was set back) never push out the new ones.
    void newPicturesSurviveOlderOnesStampedAhead_data()
    {
        QTest::addColumn<bool>("namedAhead");
        QTest::newRow("file times ahead") << false;
        QTest::newRow("names and file times ahead") << true;
    }
    void newPicturesSurviveOlderOnesStampedAhead()
    {
        QFETCH(bool, namedAhead);
        makeFolders();
        g_ngImageKeepCount = 5;
        const QString folder = MainWindowAccess::alarmDirs(m_window)[0][0][0].absolutePath();
        const QDateTime ahead = QDateTime::currentDateTime().addDays(1);
        QStringList old;
        // Five old files already fill the keep count before the first new picture arrives. In one
        // row they have old names and file times ahead, in the other both are ahead of now.
        for (int i = 0; i < 5; ++i) {
            const QDateTime named = namedAhead ? ahead.addSecs(i) : QDateTime(QDate(2024, 1, 1), QTime(10, 0, i));
            const QString path = folder + QLatin1Char('/') + named.toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss")) + ".jpg";
            TestSupport::writeFile(path, "old");
            const time_t stamp = time_t(ahead.addSecs(i).toSecsSinceEpoch());
            utimbuf times{stamp, stamp};
            QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
            old << QFileInfo(path).fileName();
        }
        // A temporary file a killed write left.
        TestSupport::writeFile(folder + QStringLiteral("/left.jpg.tmp"), "cut");

        auto v = makeView(320, 200);
        CammerWidget &w = *v->view;
        for (int i = 0; i < 3; ++i)
            addRegion(w, 0, QRect(10 + 40 * i, 60, 30, 30), 0, 0, 0, 0, true);
        // Cycle k fails region k first, so each new file is told apart.
        for (int k = 1; k <= 3; ++k) {
            for (int i = 0; i < 3; ++i)
                w.roiOk[i] = i + 1 < k;
            // Three new pictures join five old ones. Pruning has to take three of the old files,
            // although by their file times these are the newest in the folder.
            w.SaveFailImage(0, 0);
            setPending(0);
            m_writer.writePending();
        }
        const QStringList files = jpegs(folder);
        QStringList fresh;
        for (const QString &name : files)
            if (!old.contains(name))
                fresh << name.section(QLatin1Char('_'), 0, 0);
        // All three new pictures must still be there, and the total of 5 leaves room for two old
        // ones.
        QCOMPARE(fresh, (QStringList{"1", "2", "3"}));
        QCOMPARE(files.size(), 5);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/left.jpg.tmp")));
    }

    // A kill in the middle of a picture write leaves its temporary file; the
    // writer's start clears them in every picture folder, also in those that
    // get no picture for a long time. Pictures stay.
    void writerStartClearsLeftoverTemporaries()
    {
        makeFolders();
        // The first folder belongs to group 0 and the second to group 7, so the clearing has to
        // reach all the way through the groups and cover both NG and OK folders.
        const QStringList folders{MainWindowAccess::alarmDirs(m_window)[0][0][0].path(), MainWindowAccess::alarmDirs(m_window)[0][7][1].path()};
        QStringList leftovers;
        for (const QString &folder : folders) {
            leftovers << folder + QStringLiteral("/2024-01-01_10.00.00.jpg.tmp");
            TestSupport::writeFile(leftovers.last(), "cut");
            TestSupport::writeFile(folder + QStringLiteral("/2024-01-01_09.00.00.jpg"), "picture");
        }
        SaveFialImageThread writer;
        writer.start();
        // The guard is declared after the writer and so runs before the writer is destroyed, also
        // when a check fails and leaves the function early. Destroying a QThread that is still
        // running would abort the program.
        const auto stop = qScopeGuard([&writer] {
            writer.requestInterruption();
            writer.wait(10000);
        });
        for (const QString &leftover : leftovers)
            QTRY_VERIFY2(!QFile::exists(leftover), qPrintable(leftover));
        for (const QString &folder : folders)
            QCOMPARE(jpegs(folder), QStringList{QStringLiteral("2024-01-01_09.00.00.jpg")});
    }

    // The image picker (and the NG review, through the same order) lists
    // the saved pictures newest first by the time in their names: after the
    // clock was set back the file times say otherwise, and a picture
    // stamped ahead of now is the oldest.
    void pictureListNewestByTheirNames()
    {
        makeFolders();
        const QString folder = MainWindowAccess::alarmDirs(m_window)[0][0][0].path();
        const QDateTime ahead = QDateTime::currentDateTime().addDays(1);
        // The list is already in the expected order. The last name lies a day ahead and has the
        // higher number in front, so sorting by plain names, newest or highest first, would
        // wrongly put it at the top.
        const QStringList names{"1_2024-01-01_10.00.02.jpg", "1_2024-01-01_10.00.01.jpg", "1_2024-01-01_10.00.00.jpg",
                                "2_" + ahead.toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss")) + ".jpg"};
        for (int i = 0; i < names.size(); ++i) {
            const QString path = folder + QLatin1Char('/') + names.at(i);
            // The content need not be a real image, as only the order of the file names is
            // examined.
            TestSupport::writeFile(path, "picture");
            // The file times run the other way: the newest named is the
            // oldest file.
            const time_t stamp = time_t(ahead.addSecs(i == 3 ? 10 : -3600 * (3 - i)).toSecsSinceEpoch());
            utimbuf times{stamp, stamp};
            QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
        }
        ImagePickForm_Source picker;
        // The picker and picturesNewestFirst() are held to the same list, so the two views of the
        // folder cannot drift apart.
        QCOMPARE(picker.listRecordImages(false), names);
        QStringList reviewOrder;
        for (const QFileInfo &file : picturesNewestFirst(folder))
            reviewOrder << file.fileName();
        QCOMPARE(reviewOrder, names);
    }

    // Plays a whole re-check: an NG picture is drawn and annotated, the second check passes, the
    // OK picture is drawn and annotated, and then both are handed over in one pass. The pair must
    // end up together in the NG folder in its order of events.
    void redetectedPairStaysInTheNgFolder()
    {
        makeFolders();
        g_okImageKeepCount = 5;
        g_ngImageKeepCount = 5;
        auto v = makeView(320, 200);
        CammerWidget &w = *v->view;
        addRegion(w, 0, QRect(20, 40, 40, 40), 0, 0, 0, 9, false);
        addRegion(w, 0, QRect(80, 40, 40, 40), 0, 0, 0, 2, false);
        // The NG picture held in review, then the re-check came out OK.
        w.SaveFailImage(0, 0);
        // UpdateFailImage() acts according to this state. The first call moves it on to
        // PictureRecheckOkDue and the second, after the OK picture is drawn, to PicturePairReady.
        testAccess(m_window->cycle()).setPictureState(0, 0, PictureNgRechecked);
        w.UpdateFailImage(0, 0);
        QCOMPARE(m_window->cycle()->pictureState(0, 0), PictureRecheckOkDue);
        w.roiOk[0] = w.roiOk[1] = true;
        w.SaveFailImage(0, 1);
        w.UpdateFailImage(0, 1);
        QCOMPARE(m_window->cycle()->pictureState(0, 0), PicturePairReady);
        startCycle(0, true);
        const int messagesBefore = pictureMessages().size();
        // Both flags are set before the writer runs, so the pair is taken in a single pass.
        setPending(0);
        setPending(1);
        m_writer.writePending();

        QVERIFY(jpegs(MainWindowAccess::alarmDirs(m_window)[0][0][1].absolutePath()).isEmpty());
        const QString folder = MainWindowAccess::alarmDirs(m_window)[0][0][0].absolutePath();
        // QDir::Time alone puts the newest file first; reversed, the older NG picture is files[0]
        // and the OK picture files[1].
        QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Time | QDir::Reversed);
        QCOMPARE(files.size(), 2);
        // Both carry the first NG region of the cycle; a second apart.
        const QDateTime ngTime = QDateTime::fromString(files[0].fileName().mid(2, 19), QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
        // Skips the two characters of "1_" and takes the 19 characters of the time, leaving out
        // the extension.
        const QDateTime okTime = QDateTime::fromString(files[1].fileName().mid(2, 19), QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
        QVERIFY2(files[0].fileName().startsWith(QLatin1String("1_")) && files[1].fileName().startsWith(QLatin1String("1_")),
                 qPrintable(files[0].fileName() + QLatin1Char(' ') + files[1].fileName()));
        QVERIFY(ngTime.isValid() && okTime.isValid());
        // Names have a resolution of one second, and both carry the same region number. Without a
        // second between them the two pictures would get the same name.
        QVERIFY2(ngTime.secsTo(okTime) >= 1, qPrintable(files[0].fileName() + QLatin1Char(' ') + files[1].fileName()));
        // File times come from the kernel's coarse clock (a tick of a few ms).
        QVERIFY(files[0].lastModified().msecsTo(files[1].lastModified()) >= 980);
        // The older one is the NG picture ("NG" in red), the later the OK one.
        const QImage ng = QImage(files[0].absoluteFilePath()).convertToFormat(QImage::Format_RGB32);
        const QImage ok = QImage(files[1].absoluteFilePath()).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!inkBox(ng, QRect(0, 0, 40, 30), true).isEmpty());
        QVERIFY(!inkBox(ok, QRect(0, 0, 40, 30), false).isEmpty());

        // The OK picture goes out with its OK flag (the link drops the NG
        // one: the cycle's result is OK now).
        const QList<QJsonObject> messages = pictureMessages().mid(messagesBefore);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].value(QStringLiteral("detectResult")).toBool(), true);
        QCOMPARE(messages[0].value(QStringLiteral("picture_path")).toString(), files[1].absoluteFilePath());
        QMutexLocker lock(g_alarmImageMutex);
        // The number has served both pictures of the pair and must be forgotten afterwards, or it
        // would be carried into the next cycle.
        QCOMPARE(g_alarmFirstRoi[0][0], 0);
    }
};

// The generated moc code is included at the end of this source because the class with Q_OBJECT is
// defined here and not in a header; without it the test would not link.
RUVO_TEST_MAIN(ResultPicturesTest)
#include "test_resultpictures.moc"

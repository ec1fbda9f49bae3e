// The camera view with a scripted driver: construction, frame grab, the
// camera settings and their order, stream control, loss and reconnect with
// their records, temperature queries.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "mainwindow/cammerwidget.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

namespace {

// Operator records the views wrote (no main window in these tests).
QStringList g_records;
// Null until initTestCase() installs captureRecords(), which returns the handler that was active
// before.
QtMessageHandler g_previousHandler = nullptr;

// Keeps only messages that start with the prefix and stores the text behind it. Every message,
// records included, is passed on to the previous handler, so the normal test log stays complete.
void captureRecords(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QString prefix = QStringLiteral("camera record (no main window): ");
    if (message.startsWith(prefix))
        g_records << message.mid(prefix.size());
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Byte i is (7 * i + seed) mod 256: seed 3 starts 3, 10, 17 and seed 11 starts 11, 18, 25. The two
// seeds used here differ by 8, so the patterns differ at every position and a copy that stopped
// halfway would show.
std::vector<uint8_t> pattern(size_t size, int seed)
{
    std::vector<uint8_t> p(size);
    for (size_t i = 0; i < size; ++i)
        p[i] = uint8_t((i * 7 + size_t(seed)) & 0xFF);
    return p;
}

// The settings sequence for camera c of a record.
QStringList settingsCalls(const SysParams &p, int c)
{
    // The order is part of the expectation: the frame rate level is set between stopGrab and
    // startGrab, as in RestartGrab(). The trigger mode is written as 0 because fillSettings()
    // clears useExternalTrigger. Shading, auto exposure and speed are shared by all cameras; the
    // others are picked by index c. The bool arguments print as 0 or 1.
    return {QStringLiteral("setTriggerMode 0"),
            QStringLiteral("setExposure %1").arg(p.exposureTime[c]),
            QStringLiteral("setGain %1").arg(p.gain[c]),
            QStringLiteral("setContrast %1").arg(p.contrast[c]),
            QStringLiteral("setSharpness %1").arg(p.sharpness[c]),
            QStringLiteral("setGamma %1").arg(p.gamma[c]),
            QStringLiteral("setWideDynamicRange %1").arg(p.autoShading != 0),
            QStringLiteral("setReservedOption %1").arg(p.autoExposure != 0),
            QStringLiteral("stopGrab"),
            QStringLiteral("setFrameRateLevel %1").arg(p.acquisitionSpeed),
            QStringLiteral("startGrab"),
            QStringLiteral("setMirror %1 %2").arg(p.mirrorHorizontal[c] != 0).arg(p.mirrorVertical[c] != 0)};
}

} // namespace

// Each test builds a CammerWidget on a FakeDriver that logs its calls as text. Most checks compare
// this log with an expected list, so both a missing call and an extra one make a test fail.
class CameraViewTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // The live and the working record are filled from different bases, so a call that takes its
    // value from the wrong one shows a number of the wrong thousand.
    SysParams m_live{};
    SysParams m_working{};
    // What the views show, as the editing panel would set it.
    RegionEditSession m_session{nullptr};

    // A view on its own fake driver; the view owns the driver but leaves it
    // to process exit, so the test keeps it alive until the view is gone.
    struct View {
        // The widget holds a raw pointer to the driver, so the driver must outlive it.
        std::unique_ptr<FakeDriver> driver;
        std::unique_ptr<CammerWidget> view;
        ~View()
        {
            // Releasing the view first is spelled out, so the order does not depend on how the
            // members are declared.
            view.reset();
            driver.reset();
        }
    };

    std::unique_ptr<View> makeView(int camera = 0, bool colour = false, int type = CAMERA_VISIBLE,
                                   const QString &serial = QStringLiteral("SN-0001"))
    {
        // The fake driver gets its colour, type and serial number before the view is made, because
        // the CammerWidget constructor asks for them. The edit session is attached only
        // afterwards, so construction has to work without one.
        auto v = std::make_unique<View>();
        v->driver = std::make_unique<FakeDriver>();
        v->driver->colour = colour;
        v->driver->type = type;
        v->driver->serial = serial;
        v->view = std::make_unique<CammerWidget>(nullptr, camera, v->driver.get());
        v->view->setEditSession(&m_session);
        return v;
    }

    // Distinct words per camera so that a value from the wrong slot shows.
    static void fillSettings(SysParams &p, int base)
    {
        // After the defaults each setting gets its own hundred and each camera its own unit: with
        // base 5000 the gain of camera 3 is 5000 + 200 + 3 = 5203. Eight cameras stay well inside
        // a hundred, so no two words of a record coincide.
        initSysParamDefaults(&p);
        for (int c = 0; c < 8; ++c) {
            p.exposureTime[c] = base + 100 + c;
            p.gain[c] = base + 200 + c;
            p.sharpness[c] = base + 300 + c;
            p.contrast[c] = base + 400 + c;
            p.gamma[c] = base + 500 + c;
            // Odd cameras are mirrored horizontally and even ones vertically, so swapped arguments
            // are noticed: camera 3 has to send "setMirror 1 0".
            p.mirrorHorizontal[c] = c % 2;
            p.mirrorVertical[c] = (c + 1) % 2;
        }
        p.autoShading = 1;
        p.autoExposure = 0;
        // Base 0 gives speed 7 for the live record, base 5000 gives 12 for the working one.
        p.acquisitionSpeed = base / 1000 + 7;
        p.useExternalTrigger = 0;
    }

private slots:
    void initTestCase()
    {
        // The record texts are compared literally, so the message table and language 0 are set
        // before any view can write one. The databases are copied before they are opened, and
        // views read from them while they are constructed.
        loadMessageTable();
        g_languageIndex = 0;
        g_previousHandler = qInstallMessageHandler(captureRecords);
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        // Two groups with three template slots each; frameSizes() counts on these numbers.
        g_detectGroupCount = 2;
        g_maxTemplateCount = 3;
    }

    void init()
    {
        // Tests change the records, the image source and the list of captured messages, so all of
        // them are put back before every test and every data row.
        fillSettings(m_live, 0);
        fillSettings(m_working, 5000);
        g_liveParams = &m_live;
        g_workingParams = &m_working;
        m_session.setImageSource(RegionEditSession::NoSource);
        g_records.clear();
    }

    // Puts back the handler that was active before initTestCase(), so that captureRecords() is no
    // longer called after the tests.
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    // What the constructor asks of the driver, in its order.
    void constructionCallOrder()
    {
        // The properties of the camera are asked first, since the buffer sizes depend on them.
        // Then come the display window and the settings. startGrab appears twice in the expected
        // list: once inside the settings sequence and once more at its end.
        auto v = makeView(2);
        QStringList expected = {QStringLiteral("iid"), QStringLiteral("serialNumber"),
                                QStringLiteral("imageSize"), QStringLiteral("isColorOutput"),
                                QStringLiteral("cameraType"), QStringLiteral("setDisplayWindow")};
        expected << settingsCalls(m_live, 2) << QStringLiteral("startGrab");
        QCOMPARE(v->driver->calls, expected);
        QCOMPARE(v->driver->displayWindow, static_cast<QWidget *>(v->view.get()));
        QVERIFY(v->view->cameraOpen);
        QVERIFY(v->view->grabbing);
        QVERIFY(v->view->connected);
        QVERIFY(v->view->cameraOk && v->view->inspectionOk && v->view->temperatureOk);
        // lossCount is the number the next loss will get, so it starts at 1; lossAndReconnect()
        // sees the first loss recorded as 1 and the counter go to 2.
        QCOMPARE(v->view->lossCount, 1);
        QCOMPARE(v->view->driverKey, QStringLiteral("fakeview_IID"));
        // The one-second interval is what makes the frame count of a tick a rate per second. The
        // alarm timer exists from the start but must not run yet.
        QVERIFY(v->view->fpsTimer && v->view->fpsTimer->isActive());
        QCOMPARE(v->view->fpsTimer->interval(), 1000);
        QVERIFY(v->view->alarmTimer && !v->view->alarmTimer->isActive());
        QVERIFY(v->view->hasMouseTracking());
        QCOMPARE(v->view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }

    void frameSizes_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("type");
        QTest::newRow("grey visible") << false << int(CAMERA_VISIBLE);
        QTest::newRow("colour visible") << true << int(CAMERA_VISIBLE);
        QTest::newRow("grey thermal") << false << int(CAMERA_THERMAL);
        QTest::newRow("colour simulated") << true << int(CAMERA_SIMULATE);
    }
    void frameSizes()
    {
        QFETCH(bool, colour);
        QFETCH(int, type);
        auto v = makeView(0, colour, type);
        CammerWidget &w = *v->view;
        // 64 x 48 gives 3072 pixels: a grey frame has 3072 bytes and a colour frame 12288, at four
        // bytes per pixel.
        const int pixels = 64 * 48;
        QCOMPARE(w.imageWidth, 64);
        QCOMPARE(w.imageHeight, 48);
        QCOMPARE(w.pixelCount, pixels);
        QCOMPARE(w.colorOutput, colour);
        QCOMPARE(w.frameBytes, colour ? 4 * pixels : pixels);
        // Only a colour camera needs a separate grey frame, with one byte per pixel. A grey
        // camera's raw frame is grey already, so this buffer stays empty.
        QCOMPARE(w.grayFrame.size(), size_t(colour ? pixels : 0));
        const std::vector<uint8_t> &display = w.displayFrame;
        for (const auto *buffer : std::initializer_list<const std::vector<uint8_t> *>{
                 &w.rawFrame, &display, &w.alignedFrame, &w.compensatedFrame}) {
            QCOMPARE(buffer->size(), size_t(w.frameBytes));
        }
        // std::count returns a signed difference type, and QCOMPARE wants one type on both sides,
        // hence the cast to long.
        QCOMPARE(std::count(w.rawFrame.begin(), w.rawFrame.end(), 0), long(w.frameBytes));
        QCOMPARE(std::count(w.displayFrame.begin(), w.displayFrame.end(), 0), long(w.frameBytes));
        // The picture has four bytes per pixel for grey cameras too.
        QCOMPARE(w.pictureBuffer.size(), size_t(4 * pixels));
        QCOMPARE(w.picture.size(), QSize(64, 48));
        // The QImage uses the memory of pictureBuffer without a copy, so that buffer must not be
        // reallocated while the picture is in use. constBits() is used because it does not detach
        // the image.
        QCOMPARE(w.picture.constBits(), static_cast<const uchar *>(w.pictureBuffer.data()));
        QCOMPARE(w.resultMask.size(), size_t(pixels));
        // Masks and the three-frame rings exist for all eight groups. Templates exist only for
        // groups below g_detectGroupCount: with two groups, 0 and 1 have three slots each and 2 to
        // 7 have none.
        for (int g = 0; g < 8; ++g) {
            QCOMPARE(w.ignoreMasks[g].size(), size_t(pixels));
            QCOMPARE(w.recentFrames[g].size(), size_t(3));
            QCOMPARE(w.recentFrames[g][2].size(), size_t(w.frameBytes));
            // Templates for the groups of the machine type only.
            QCOMPARE(w.templates[g].size(), size_t(g < g_detectGroupCount ? g_maxTemplateCount : 0));
        }
        QCOMPARE(w.templates[1][2].size(), size_t(w.frameBytes));
        QCOMPARE(w.isThermal, type == CAMERA_THERMAL);
        QCOMPARE(w.isSimulated, type == CAMERA_SIMULATE);

        // Only a thermal view hands its live region set to the driver.
        const bool measured = v->driver->calls.contains(QStringLiteral("setMeasureObjects CammerSingleton* 0"));
        // The two sides have to agree in both directions: a thermal view that does not hand over
        // its regions fails as well as a visible one that does.
        QCOMPARE(measured, type == CAMERA_THERMAL);
        if (measured) {
            // The pointer travels inside a QVariant, so its type has to be registered under the
            // name looked up here. The object stays the view's live set and is not a copy.
            QCOMPARE(v->driver->lastMeasureObjects.value<CammerSingleton *>(), w.liveSingleton);
            QVERIFY(QMetaType::type("CammerSingleton *") != QMetaType::UnknownType);
        }
        // Two separate region sets, so that regions can be edited without touching the ones in
        // use.
        QVERIFY(w.liveSingleton && w.editSingleton && w.liveSingleton != w.editSingleton);
        QCOMPARE(w.liveSingleton->cameraIndex, 0);
    }

    // A buffer nothing has written holds no memory, yet keeps its size and
    // reads as zeros: a 2448 x 2048 view with ten template slots, no
    // template or mask files and no evaluation yet grows the process by
    // about the buffers its construction writes (raw, display, aligned,
    // compensated, result mask, the RGB32 canvas, the synthetic first
    // templates), not by the unused slots, masks and rings.
    void unwrittenBuffersHoldNoMemory()
    {
        // The count is raised only for the construction and restored right after the measurement,
        // before the first check. A failed check leaves the function at once and would otherwise
        // pass the ten slots on to later tests.
        const int slotCount = g_maxTemplateCount;
        g_maxTemplateCount = 10;
        const qint64 before = TestSupport::residentKb();
        // Built by hand because makeView() has no parameter for the frame size, which must be set
        // before the widget asks for it.
        auto v = std::make_unique<View>();
        v->driver = std::make_unique<FakeDriver>();
        v->driver->width = 2448;
        v->driver->height = 2048;
        v->view = std::make_unique<CammerWidget>(nullptr, 0, v->driver.get());
        // Resident memory counts only pages that have really been touched, so memory that is
        // reserved but not written does not appear in the difference.
        const qint64 grown = TestSupport::residentKb() - before;
        g_maxTemplateCount = slotCount;
        const CammerWidget &w = *v->view;
        // A grey frame of 2448 x 2048 is 4896 kB, so the limit of 16 frames is 78336 kB. If the
        // unused buffers were held as well, 8 masks, 24 ring frames and 2 x 9 template slots would
        // add 50 frames to the 11.
        const qint64 frameKb = qint64(w.pixelCount) / 1024;
        // Written at construction: about 11 frames; unused: 8 masks, 3 x 8
        // ring frames and 9 slots of each group's templates besides.
        if (TestSupport::residentMemoryTells())
            QVERIFY2(grown < 16 * frameKb, qPrintable(QStringLiteral("grew by %1 kB, a frame is %2 kB").arg(grown).arg(frameKb)));
        // Reads every byte, which is why it is used only after grown has been taken: touching the
        // pages here cannot change the measured value.
        const auto zeros = [&](const std::vector<uint8_t> &b) {
            return b.size() == size_t(w.frameBytes) && std::count(b.begin(), b.end(), 0) == long(b.size());
        };
        QVERIFY(zeros(w.templates[1][9]));
        QVERIFY(zeros(w.ignoreMasks[7]));
        QVERIFY(zeros(w.recentFrames[1][2]));
        // Written later, a page holds what was written.
        std::vector<uint8_t> &ring = v->view->recentFrames[1][2];
        // One byte in the middle is written. All others must still read as zero, so the count is
        // one less than the size.
        ring[ring.size() / 2] = 9;
        QCOMPARE(int(ring[ring.size() / 2]), 9);
        QCOMPARE(std::count(ring.begin(), ring.end(), 0), long(ring.size()) - 1);
    }

    void serialNumber_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("kept");
        // The view keeps at most 63 characters and a closing zero. In the 64 row the last
        // character is a "b", so the result shows that the cut is made at the end.
        const QString s63 = QString(63, QLatin1Char('a'));
        QTest::newRow("short") << QStringLiteral("DA1234") << QStringLiteral("DA1234");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("63") << s63 << s63;
        QTest::newRow("64") << s63 + QStringLiteral("b") << s63;
        QTest::newRow("100") << QString(100, QLatin1Char('x')) << QString(63, QLatin1Char('x'));
    }
    void serialNumber()
    {
        QFETCH(QString, serial);
        QFETCH(QString, kept);
        auto v = makeView(0, false, CAMERA_VISIBLE, serial);
        QCOMPARE(QString::fromLatin1(v->view->serialNumber), kept);
        // The string comparison stops at the first zero byte, so the last byte of the 64 is
        // checked separately. It has to be zero for short and empty numbers too.
        QCOMPARE(v->view->serialNumber[63], '\0');
    }

    void regionSetAndEngine()
    {
        // A region of group 1 stored for camera 1 comes into the live set,
        // its mask into the view, and the engine trains the enabled group.
        QSqlQuery q = ParameterManager::instance()->paramQuery;
        // The rows go into the database before makeView(1), because the constructor reads them.
        // The table is named after the camera index counted from zero, unlike the template folder
        // below, which counts from one.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cammer1 (name TEXT, value TEXT)")));
        q.prepare(QStringLiteral("INSERT INTO cammer1 (name, value) VALUES (?, ?)"));
        q.addBindValue(QStringLiteral("detect1"));
        q.addBindValue(QStringLiteral("1 0 0 0 0 0 0 0 0"));
        QVERIFY(q.exec());
        q.prepare(QStringLiteral("INSERT INTO cammer1 (name, value) VALUES (?, ?)"));
        q.addBindValue(QStringLiteral("ROI1-0"));
        q.addBindValue(QStringLiteral("3 25 100 0 1 0 0 10 10 30 20 "));
        QVERIFY(q.exec());
        // Only group 1 stays enabled, so the checks at the end can tell trained from untrained
        // groups.
        for (int &enabled : m_live.detectGroupEnabled)
            enabled = 0;
        m_live.detectGroupEnabled[1] = 1;
        // The group's first template on file.
        QImage picture(64, 48, QImage::Format_Indexed8);
        // The palette maps each index to the grey of the same value, so the pixel indexes written
        // below are also the grey levels that are loaded.
        for (int i = 0; i < 256; ++i)
            picture.setColor(i, qRgb(i, i, i));
        // A slope of 3 * x + y reaches at most 3 * 63 + 47 = 236, so no value wraps at 256. A flat
        // picture would give the engine no contrast to train on.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.scanLine(y)[x] = uchar(3 * x + y);
        // Camera 1 and group 1, both counted from one, make "cammer22".
        QVERIFY(QDir().mkpath(QStringLiteral("cammer22")));
        // The guard removes the folder on every way out, a failed check included. Other tests also
        // build camera 1 and would otherwise load this template.
        auto removeTemplate = qScopeGuard([] { QDir(QStringLiteral("cammer22")).removeRecursively(); });
        QVERIFY(picture.save(QStringLiteral("cammer22/template0.bmp")));

        auto v = makeView(1);
        CammerWidget &w = *v->view;
        QCOMPARE(w.liveSingleton->regionCount[1], 1);
        QCOMPARE(w.liveSingleton->regionCount[0], 0);
        const ROIInterface *shape = w.liveSingleton->shapes[1][0];
        QCOMPARE(shape->left(), 10);
        QCOMPARE(shape->bottom(), 20);
        // The first region of group 1 has slot 50 and that of group 0 slot 0; masks and template
        // models use the same numbering. A mask is as large as its region, not as the frame.
        QVERIFY(!w.liveMasks[50].empty());
        QCOMPARE(w.liveMasks[50].cols, shape->width());
        QCOMPARE(w.liveMasks[50].rows, shape->height());
        // Construction fills only the live set; the edit set starts empty.
        QCOMPARE(w.editSingleton->regionCount[1], 0);

        QVERIFY(w.detector);
        QCOMPARE(w.detector->view, &w);
        QCOMPARE(w.detector->regions, w.liveSingleton);
        // The engine's images look straight into the view's buffers. New frames have to be written
        // in place, since a resize that moved the buffer would leave the engine on freed memory.
        QCOMPARE(w.detector->rawImage.data, w.rawFrame.data());
        QCOMPARE(w.detector->compensatedImage.data, w.compensatedFrame.data());
        // Trained from the group's template 0: the enabled group's
        // defect region has its model, the disabled group nothing.
        QCOMPARE(w.detector->groupMasks[1].size(), cv::Size(64, 48));
        QVERIFY(w.detector->templateModels[50].isReady());
        // cv::Mat takes rows before columns, so 48 comes first, while cv::Size above has the width
        // first. The norm can be compared exactly because it is computed the same way from the
        // same bytes.
        const cv::Mat template0(48, 64, CV_8UC1, w.templates[1][0].data());
        QCOMPARE(w.detector->groupNorms[1], cv::norm(template0, cv::NORM_L2));
        QVERIFY(w.detector->groupNorms[1] > 0);
        // The disabled group keeps an empty mask and an untrained model: training skips it
        // altogether.
        QVERIFY(w.detector->groupMasks[0].empty());
        QVERIFY(!w.detector->templateModels[0].isReady());
    }

    void grabFrame_data()
    {
        // Live frames reach the display only without a panel (-1) or with the live source (1). An
        // external trigger stops that in both cases.
        QTest::addColumn<int>("externalTrigger");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("displayed");
        QTest::newRow("no panel") << 0 << -1 << true;
        QTest::newRow("live source") << 0 << 1 << true;
        QTest::newRow("template source") << 0 << 0 << false;
        QTest::newRow("latest NG") << 0 << 2 << false;
        QTest::newRow("OK records") << 0 << 3 << false;
        QTest::newRow("NG records") << 0 << 4 << false;
        QTest::newRow("external trigger") << 1 << -1 << false;
        QTest::newRow("external trigger, live") << 1 << 1 << false;
    }
    void grabFrame()
    {
        QFETCH(int, externalTrigger);
        QFETCH(int, source);
        QFETCH(bool, displayed);
        // Grey and colour frames differ in size, so a copy that used the pixel count instead of
        // the byte count would fail in the colour round.
        for (bool colour : {false, true}) {
            auto v = makeView(0, colour);
            CammerWidget &w = *v->view;
            // The display is filled with another pattern before the grab, so an untouched display
            // can be told from an updated one.
            const std::vector<uint8_t> before = pattern(size_t(w.frameBytes), 3);
            w.displayFrame = before;
            // Trigger and image source are changed after the view was built, so GrabFrame() has to
            // look at both on each call.
            m_live.useExternalTrigger = externalTrigger;
            m_session.setImageSource(source);

            const std::vector<uint8_t> frame = pattern(size_t(w.frameBytes), 11);
            v->driver->deliver(frame);
            const qint64 start = QDateTime::currentMSecsSinceEpoch();
            QVERIFY(w.GrabFrame());
            QCOMPARE(w.framesGrabbed, 1);
            QVERIFY(w.rawFrame == frame);
            QVERIFY((w.displayFrame == frame) == displayed);
            // The frame is still taken into rawFrame and counted, but the display keeps its
            // content. lastFrameTime stays 0 because it is set only when a frame is displayed.
            if (!displayed) {
                QVERIFY(w.displayFrame == before);
                QCOMPARE(w.lastFrameTime, qint64(0));
            } else {
                QVERIFY(w.lastFrameTime >= start);
            }

            // No new frame: not counted; the display still follows the raw
            // frame where live frames are shown.
            w.displayFrame = before;
            // The delivered frame was used up by the first call, so the second returns false.
            // Resetting the display beforehand shows whether the raw frame was copied again.
            QVERIFY(!w.GrabFrame());
            QCOMPARE(w.framesGrabbed, 1);
            QVERIFY((w.displayFrame == frame) == displayed);
            QCOMPARE(w.lastFrameTime != 0, displayed);
        }
    }

    void applyOperations_data()
    {
        // The operation names are the keys of the map in applyOperations(). The working column
        // tells which record is passed on, and the expected numbers follow from fillSettings() for
        // camera 3.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("working");
        QTest::addColumn<QStringList>("calls");
        // Camera 3; live words from 100, working words from 5100.
        QTest::newRow("exposure live") << "exposure" << false << QStringList{"setExposure 103"};
        QTest::newRow("exposure working") << "exposure" << true << QStringList{"setExposure 5103"};
        QTest::newRow("gain") << "gain" << true << QStringList{"setGain 5203"};
        QTest::newRow("sharpness") << "sharpness" << false << QStringList{"setSharpness 303"};
        QTest::newRow("contrast") << "contrast" << true << QStringList{"setContrast 5403"};
        QTest::newRow("gamma") << "gamma" << false << QStringList{"setGamma 503"};
        QTest::newRow("mirror") << "mirror" << false << QStringList{"setMirror 1 0"};
        QTest::newRow("wide dynamic range off") << "wdr" << true << QStringList{"setWideDynamicRange 0"};
        QTest::newRow("wide dynamic range on") << "wdr" << false << QStringList{"setWideDynamicRange 1"};
        QTest::newRow("trigger") << "trigger" << false << QStringList{"setTriggerMode 0"};
        QTest::newRow("defaults") << "defaults" << true << QStringList{"readDefaults 3"};
        // Level 7 is the live record's speed, 0 / 1000 + 7. The stream is stopped around the
        // change and started again.
        QTest::newRow("restart grab")
            << "restart" << false << QStringList{"stopGrab", "setFrameRateLevel 7", "startGrab"};
        QTest::newRow("stop grab") << "stop" << false << QStringList{"stopGrab"};
        QTest::newRow("close") << "close" << false << QStringList{"close"};
        // A grey camera has no white balance, so the request must not reach the driver.
        QTest::newRow("white balance, grey") << "whitebalance" << false << QStringList{};
    }
    void applyOperations()
    {
        QFETCH(QString, operation);
        QFETCH(bool, working);
        QFETCH(QStringList, calls);
        // fillSettings() sets this flag in both records. Clearing the working one makes the two
        // wide dynamic range rows expect different values.
        m_working.autoShading = 0;
        auto v = makeView(3);
        CammerWidget &w = *v->view;
        const QMap<QString, std::function<void()>> run = {
            {"exposure", [&] { w.ApplyExposure(working); }},
            {"gain", [&] { w.ApplyGain(working); }},
            {"sharpness", [&] { w.ApplySharpness(working); }},
            {"contrast", [&] { w.ApplyContrast(working); }},
            {"gamma", [&] { w.ApplyGamma(working); }},
            {"mirror", [&] { w.ApplyMirror(working); }},
            {"wdr", [&] { w.ApplyWideDynamicRange(working); }},
            {"trigger", [&] { w.ApplyTriggerMode(false); }},
            {"defaults", [&] { w.ReadCameraDefaults(); }},
            {"restart", [&] { w.RestartGrab(); }},
            {"stop", [&] { w.StopGrab(); }},
            {"close", [&] { w.CloseCamera(); }},
            {"whitebalance", [&] { w.WhiteBalanceOnce(); }},
        };
        // operator[] on a const QMap returns an empty function for an unknown key, and calling
        // that would throw. This check turns a misspelt row into a readable failure.
        QVERIFY(run.contains(operation));
        // Drops the calls made during construction, so that only those of the operation are
        // compared.
        v->driver->calls.clear();
        run[operation]();
        QCOMPARE(v->driver->calls, calls);
        QCOMPARE(w.grabbing, operation != "stop");
        // The two flags are independent: closing clears cameraOpen but leaves grabbing true, and
        // stopping does the opposite.
        QCOMPARE(w.cameraOpen, operation != "close");

        // Once the camera is closed nothing reaches the driver.
        w.CloseCamera();
        // The operation is run again on the closed camera, followed by the calls that have no row
        // of their own. TimerFPS() is among them, so a closed camera is not polled for frames or
        // for its link.
        v->driver->calls.clear();
        run[operation]();
        w.ApplyCameraSettings();
        w.UpdateMeasureObjects();
        QCOMPARE(w.QueryTemperature(0, 0), QJsonObject());
        w.TimerFPS();
        QCOMPARE(v->driver->calls, QStringList());
        // ... except the grab.
        w.GrabFrame();
        // GrabFrame() does not look at cameraOpen, so its callers must not expect a closed camera
        // to be skipped there.
        QCOMPARE(v->driver->calls, QStringList{"grabFrame"});
    }

    void readDefaultsWritesWorkingRecord()
    {
        auto v = makeView(4);
        // The driver's defaults are indexed by camera. They are meant to land in the working
        // record, while the live exposure of camera 4 keeps its 0 + 100 + 4 = 104.
        v->driver->defaults.exposureTime[4] = 4242;
        v->driver->defaults.gain[4] = 17;
        v->view->ReadCameraDefaults();
        QCOMPARE(m_working.exposureTime[4], 4242);
        QCOMPARE(m_working.gain[4], 17);
        QCOMPARE(m_live.exposureTime[4], 104);
    }

    void whiteBalanceColour()
    {
        auto v = makeView(0, true);
        // The counterpart of the grey row in applyOperations(): a colour camera passes the request
        // on exactly once.
        v->driver->calls.clear();
        v->view->WhiteBalanceOnce();
        QCOMPARE(v->driver->calls, QStringList{"whiteBalanceOnce"});
    }

    void applyCameraSettingsOrder()
    {
        auto v = makeView(5);
        m_live.autoShading = 0;
        m_live.autoExposure = 1;
        m_live.acquisitionSpeed = 33;
        v->driver->calls.clear();
        // The stream is stopped first, so grabbing can be true at the end only if the settings
        // sequence started it again. This extra stopGrab is also why the comparison begins at the
        // trigger call.
        v->view->StopGrab();
        v->view->ApplyCameraSettings();
        QCOMPARE(v->driver->callsFrom("setTriggerMode 0"), settingsCalls(m_live, 5));
        QVERIFY(v->view->grabbing);
        // Always from the live record.
        QVERIFY(!v->driver->calls.contains(QStringLiteral("setExposure 5105")));
    }

    void framesKeepCameraConnected()
    {
        auto v = makeView();
        // Frames did arrive, so the link is not even asked for: the driver would answer no, but
        // isConnected must not appear in the calls.
        v->driver->framesCounted = 12;
        v->driver->connectedAnswer = false;
        v->driver->calls.clear();
        v->view->TimerFPS();
        QCOMPARE(v->view->framesPerSecond, 12);
        QCOMPARE(v->driver->calls, QStringList{"framesSince"});
        QVERIFY(v->view->connected);
    }

    void silentCameraStillConnected()
    {
        // No frames while the driver still reports the link: not lost.
        auto v = makeView();
        // Without frames TimerFPS() asks the driver for the link, and its answer decides. A camera
        // waiting for a trigger is therefore not closed and reopened.
        v->driver->framesCounted = 0;
        v->driver->connectedAnswer = true;
        v->driver->calls.clear();
        v->view->TimerFPS();
        QCOMPARE(v->driver->calls, (QStringList{"framesSince", "isConnected"}));
        QVERIFY(v->view->connected);
        QCOMPARE(v->view->framesPerSecond, 0);
        QVERIFY(g_records.isEmpty());
    }

    // A camera that stays connected but sends nothing for five seconds is
    // marked silent and logged once; its next frame ends that.
    void silentCameraMarkedAndLoggedOnce()
    {
        // Static because a lambda used as a message handler is a plain function pointer and cannot
        // capture locals. It is cleared as it would keep its content between runs.
        static QStringList warnings;
        warnings.clear();
        // Replaces captureRecords() for the time being and passes nothing on. The former handler
        // is put back before the warnings are compared.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
            if (type == QtWarningMsg && m.contains(QLatin1String("delivered no frame")))
                warnings << m;
        });
        auto v = makeView(2);
        v->driver->framesCounted = 0;
        v->driver->connectedAnswer = true;
        // Each direct call stands for one second. The event loop does not run in between, so the
        // real timer adds no ticks. After four calls the camera is not yet silent, the fifth marks
        // it, and the sixth to eighth must not log again.
        for (int second = 1; second <= 4; ++second)
            v->view->TimerFPS();
        QVERIFY(!v->view->frameSilence.silent());
        for (int second = 5; second <= 8; ++second)
            v->view->TimerFPS();
        QVERIFY(v->view->frameSilence.silent());
        QVERIFY(v->view->connected);
        v->driver->framesCounted = 3;
        v->view->TimerFPS();
        QVERIFY(!v->view->frameSilence.silent());
        qInstallMessageHandler(previous);
        // Camera index 2 appears as "camera 3" because messages count from one.
        QCOMPARE(warnings, QStringList{"camera 3 (SN-0001) has delivered no frame for 5 s"});
    }

    // A simulated camera delivers a frame only when one is taken, so it is
    // never marked silent.
    void simulatedCameraNeverSilent()
    {
        auto v = makeView();
        // The flag is set on the finished view, so apart from it the camera is the same as in the
        // silent tests. Eight ticks are well past the limit of five.
        v->view->isSimulated = true;
        v->driver->framesCounted = 0;
        v->driver->connectedAnswer = true;
        for (int second = 1; second <= 8; ++second)
            v->view->TimerFPS();
        QVERIFY(!v->view->frameSilence.silent());
    }

    void stoppedStreamNotLost()
    {
        auto v = makeView();
        // With the stream stopped on purpose no frames are expected. The link is then not asked
        // for, and the driver's denial has no effect.
        v->view->StopGrab();
        v->driver->framesCounted = 0;
        v->driver->connectedAnswer = false;
        v->driver->calls.clear();
        v->view->TimerFPS();
        QCOMPARE(v->driver->calls, QStringList{"framesSince"});
        QVERIFY(v->view->connected);
        QVERIFY(g_records.isEmpty());
    }

    void lossAndReconnect()
    {
        // Camera index 1 appears as number 2 in the records, since they count from one.
        auto v = makeView(1, false, CAMERA_VISIBLE, QStringLiteral("CAM-77"));
        FakeDriver &d = *v->driver;
        CammerWidget &w = *v->view;
        d.framesCounted = 0;
        d.connectedAnswer = false;
        d.reconnectAnswer = false;

        // Lost: closed once, recorded, and retried in the same tick.
        d.calls.clear();
        w.TimerFPS();
        // The camera is stopped and closed before the attempt to open it again. The failed attempt
        // writes no record, so the loss is the only one.
        QCOMPARE(d.calls, (QStringList{"framesSince", "isConnected", "stopAndClose", "reconnect"}));
        QVERIFY(!w.connected);
        QCOMPARE(g_records, QStringList{"2号相机第1次掉线, CAM-77"});
        QCOMPARE(w.lossCount, 2);

        // Still away: one silent attempt per tick, no second loss record.
        d.calls.clear();
        w.TimerFPS();
        // While the camera is lost the link is not queried again and nothing is closed a second
        // time; each tick makes just one attempt.
        QCOMPARE(d.calls, (QStringList{"framesSince", "reconnect"}));
        QCOMPARE(g_records.size(), 1);

        // Back: recorded and every setting applied again.
        d.reconnectAnswer = true;
        d.calls.clear();
        w.TimerFPS();
        QVERIFY(w.connected);
        // A reopened camera may have lost its settings, so the whole sequence from the live record
        // follows the successful attempt, in the same order as at construction.
        QCOMPARE(d.calls, QStringList({"framesSince", "reconnect"}) + settingsCalls(m_live, 1));
        QCOMPARE(g_records.last(), QStringLiteral("2号相机CAM-77，重连成功"));

        // A second loss gets the next number.
        d.reconnectAnswer = false;
        // The driver still reports no frames and no link, so the tick after the reconnection is
        // already the next loss. That makes three records in all: loss, reconnection, loss.
        w.TimerFPS();
        QCOMPARE(g_records.size(), 3);
        QCOMPARE(g_records.last(), QStringLiteral("2号相机第2次掉线, CAM-77"));
        QCOMPARE(w.lossCount, 3);
    }

    void queryTemperature_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QJsonObject>("expected");
        // Only a reply that holds a QJsonObject is accepted. A text that could be parsed and a map
        // with the same key count as no answer and give an empty object, as do a bare number, an
        // array and an empty reply.
        const QJsonObject answer{{"value", 36.5}, {"point_x", 0.25}, {"point_y", 0.75}};
        QTest::newRow("object") << QVariant(answer) << answer;
        QTest::newRow("value only") << QVariant(QJsonObject{{"value", 80}}) << QJsonObject{{"value", 80}};
        QTest::newRow("nothing") << QVariant() << QJsonObject();
        QTest::newRow("number") << QVariant(36.5) << QJsonObject();
        QTest::newRow("text") << QVariant(QStringLiteral("{\"value\":1}")) << QJsonObject();
        QTest::newRow("array") << QVariant(QJsonArray{1, 2}) << QJsonObject();
        QTest::newRow("map") << QVariant(QVariantMap{{"value", 12}}) << QJsonObject();
    }
    void queryTemperature()
    {
        QFETCH(QVariant, reply);
        QFETCH(QJsonObject, expected);
        auto v = makeView(0, false, CAMERA_THERMAL);
        v->driver->measurementReply = reply;
        v->driver->calls.clear();
        QCOMPARE(v->view->QueryTemperature(2, 7), expected);
        // The comparison with fixed text works because QJsonObject keeps its keys sorted, so
        // "detect" comes before "funcNO" however the request was put together.
        QCOMPARE(v->driver->calls, QStringList{R"(queryMeasurement {"detect":2,"funcNO":7} 0)"});
        // The request has to reach the driver as an object inside the QVariant and not as JSON
        // text, which the logged call alone would not tell apart.
        QCOMPARE(v->driver->lastRequest.userType(), int(QMetaType::QJsonObject));
    }

    void updateMeasureObjectsThermalOnly()
    {
        auto thermal = makeView(0, false, CAMERA_THERMAL);
        auto visible = makeView(1, false, CAMERA_VISIBLE);
        // A thermal view hands its regions over once while it is constructed. Clearing the calls
        // first makes sure that the one expected below comes from UpdateMeasureObjects().
        thermal->driver->calls.clear();
        visible->driver->calls.clear();
        thermal->view->UpdateMeasureObjects();
        visible->view->UpdateMeasureObjects();
        QCOMPARE(thermal->driver->calls, QStringList{"setMeasureObjects CammerSingleton* 0"});
        QCOMPARE(visible->driver->calls, QStringList());
    }
};

RUVO_TEST_MAIN(CameraViewTest)
#include "test_cameraview.moc"

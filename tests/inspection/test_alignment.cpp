// The engine's frame alignment and position compensation on a camera's
// frames: which switch runs which step, the alignment reference
// and its mask, the locator's template, centre and search window, and the
// compensated frame.

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/framealigner.h"
#include "inspection/imageutils.h"
#include "inspection/roishapes.h"
#include "inspection/templatelocator.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int W = 640;
constexpr int H = 480;

cv::Mat plate(int w, int h, uint64 seed)
{
    return mouldPlate(w, h, seed, kTestPlate);
}

ClustomRect *rect(int x, int y, int w, int h)
{
    auto *shape = new ClustomRect;
    shape->setRect(x, y, w, h);
    return shape;
}

// Grey (or colour) frames with template slot 0 of group 0 and the
// parameters the engine reads; the engine is made on demand.
struct Camera {
    SysParams params{};
    std::unique_ptr<CameraFrames> view;
    std::unique_ptr<CammerSingleton> regions;
    std::unique_ptr<CammerDetector> engine;
    cv::Mat templ;

    explicit Camera(bool colour = false)
    {
        initSysParamDefaults(&params);
        for (int &e : params.detectGroupEnabled)
            e = 0;
        params.detectGroupEnabled[0] = 1;
        params.angleCorrection = 0;
        params.motionCorrection = -1;
        params.maxOffset = 8000;
        params.maxAngle = 0;
        g_liveParams = &params;
        g_maxTemplateCount = 2;
        view.reset(new CameraFrames(0));
        view->allocateBuffers(W, H, colour);
        regions.reset(new CammerSingleton(0));
        for (int g = 0; g < 8; ++g)
            regions->shapes.append(QList<ROIInterface *>());
        templ = plate(W, H, 5);
        if (colour) {
            cv::Mat bgra;
            cv::cvtColor(templ, bgra, cv::COLOR_GRAY2BGRA);
            std::memcpy(view->templates[0][0].data(), bgra.data, view->templates[0][0].size());
        } else {
            std::memcpy(view->templates[0][0].data(), templ.data, size_t(W) * H);
        }
        view->templateValid[0][0] = 1;
        view->templateCount[0] = 1;
    }

    void addRegion(int kind, ROIInterface *shape)
    {
        const int k = regions->regionCount[0]++;
        regions->funcType[k] = kind;
        regions->shapeType[k] = shape->typeId();
        regions->shapes[0].append(shape);
        view->liveMasks[size_t(k)] = shape->mask();
    }

    CammerDetector *make()
    {
        engine.reset(new CammerDetector(regions.get(), view.get()));
        return engine.get();
    }

    cv::Mat raw() { return cv::Mat(H, W, CV_8UC1, view->rawFrame.data()); }
    cv::Mat aligned() { return cv::Mat(H, W, CV_8UC1, view->alignedFrame.data()); }
    cv::Mat compensated() { return cv::Mat(H, W, CV_8UC1, view->compensatedFrame.data()); }
};

bool sameBytes(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int n)
{
    return a.size() >= size_t(n) && b.size() >= size_t(n) && std::memcmp(a.data(), b.data(), size_t(n)) == 0;
}

} // namespace

class TestAlignment : public QObject
{
    Q_OBJECT
private slots:
    // Alignment off, or a colour camera: the frame stays in the raw buffer,
    // and the aligned buffer is not written.
    void alignedIsACopy_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("angleCorrection");
        QTest::newRow("grey, alignment off") << false << 0;
        QTest::newRow("colour, alignment on") << true << 1;
    }

    void alignedIsACopy()
    {
        QFETCH(bool, colour);
        QFETCH(int, angleCorrection);
        Camera cam(colour);
        cam.params.angleCorrection = angleCorrection;
        CammerDetector *e = cam.make();
        cv::RNG(4).fill(cv::Mat(1, int(cam.view->rawFrame.size()), CV_8UC1, cam.view->rawFrame.data()),
                        cv::RNG::UNIFORM, 0, 256);
        std::fill(cam.view->alignedFrame.begin(), cam.view->alignedFrame.end(), uint8_t(7));
        QVERIFY(e->alignFrame(0));
        QCOMPARE(int(cam.view->alignedIn), int(CameraFrames::RawBuffer));
        QVERIFY(std::all_of(cam.view->alignedFrame.begin(), cam.view->alignedFrame.end(),
                            [](uint8_t v) { return v == 7; }));
        // The colour camera builds no reference at all.
        if (colour)
            QVERIFY(e->aligners[0] == nullptr);
    }

    // A frame of the template turned by 1.5 degrees and moved comes back
    // onto the template.
    void movedFrameIsAligned()
    {
        Camera cam;
        cam.params.angleCorrection = 1;
        CammerDetector *e = cam.make();
        QVERIFY(e->aligners[0]->features[1].keypoints.size() > 100);
        // Turned as cv::getRotationMatrix2D turns (against the model's sense).
        cv::Mat raw = cam.raw();
        rotatedShifted(cam.templ, cv::Point2f(W / 2.0f, H / 2.0f), -1.5, cv::Point2f(8, -5)).copyTo(raw);
        QVERIFY(e->alignFrame(0));
        const cv::Rect inner(W / 4, H / 4, W / 2, H / 2);
        cv::Mat before, after;
        cv::absdiff(raw(inner), cam.templ(inner), before);
        cv::absdiff(cam.aligned()(inner), cam.templ(inner), after);
        QVERIFY2(cv::mean(after)[0] < 3.0 && cv::mean(before)[0] > 15.0,
                 qPrintable(QStringLiteral("%1 %2").arg(cv::mean(before)[0]).arg(cv::mean(after)[0])));
    }

    void noRegistrationGivesACopy()
    {
        Camera cam;
        cam.params.angleCorrection = 1;
        CammerDetector *e = cam.make();
        cam.raw().setTo(120);
        std::fill(cam.view->alignedFrame.begin(), cam.view->alignedFrame.end(), uint8_t(3));
        QVERIFY(e->alignFrame(0));
        // The compensation and the inspection read the raw frame.
        QCOMPARE(int(cam.view->alignedIn), int(CameraFrames::RawBuffer));
        e->compensatePosition();
        QCOMPARE(&cam.view->inspectedFrame(), &cam.view->rawFrame);
    }

    // Reference features: only inside the angle-correction regions, or in
    // the rectangle from (W/4, H/4) to the lower right when there is none.
    void referenceMask_data()
    {
        QTest::addColumn<bool>("withRegion");
        QTest::newRow("no angle-correction region") << false;
        QTest::newRow("one angle-correction region") << true;
    }

    void referenceMask()
    {
        QFETCH(bool, withRegion);
        Camera cam;
        cam.params.angleCorrection = 1;
        const cv::Rect allowed = withRegion ? cv::Rect(40, 30, 200, 150) : cv::Rect(W / 4, H / 4, 3 * W / 4, 3 * H / 4);
        if (withRegion)
            cam.addRegion(FUNC_ANGLE, rect(allowed.x, allowed.y, allowed.width, allowed.height));
        CammerDetector *e = cam.make();
        const auto &keys = e->aligners[0]->features[1].keypoints;
        QVERIFY(keys.size() > 20);
        for (const cv::KeyPoint &k : keys)
            QVERIFY2(k.pt.x >= allowed.x - 1 && k.pt.y >= allowed.y - 1 && k.pt.x <= allowed.br().x
                         && k.pt.y <= allowed.br().y,
                     qPrintable(QStringLiteral("%1 %2").arg(k.pt.x).arg(k.pt.y)));
    }

    void locatorWindow_data()
    {
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<int>("maxOffset");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QRect>("window");
        QTest::newRow("target, offset 20") << true << 20 << QPoint(130, 100) << QRect(80, 60, 100, 80);
        QTest::newRow("target, offset 8000") << true << 8000 << QPoint(130, 100) << QRect(0, 0, W, H);
        QTest::newRow("no target, offset 20") << false << 20 << QPoint(400, 300) << QRect(140, 100, 500, 380);
    }

    void locatorWindow()
    {
        QFETCH(bool, withTarget);
        QFETCH(int, maxOffset);
        QFETCH(QPoint, centre);
        QFETCH(QRect, window);
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.maxOffset = maxOffset;
        if (withTarget) {
            cam.addRegion(FUNC_LOCATE, rect(100, 80, 60, 40));
            cam.addRegion(FUNC_LOCATE, rect(300, 300, 80, 80));  // a second one is not used
        }
        CammerDetector *e = cam.make();
        QCOMPARE(e->locatorCentreX[0], centre.x());
        QCOMPARE(e->locatorCentreY[0], centre.y());
        const cv::Rect S = e->locatorSearch[0];
        QCOMPARE(QRect(S.x, S.y, S.width, S.height), window);
        QVERIFY(e->locators[0]->ready);
        QCOMPARE(e->locators[0]->mode, 3);
        QCOMPARE(e->locators[0]->refX, centre.x());
        // The model is the first target's template crop.
        QCOMPARE(e->locators[0]->shapeModel.cols[0], withTarget ? 60 : 480);
    }

    void locatorModeFollowsMaxAngle_data()
    {
        QTest::addColumn<int>("maxAngle");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("range");
        QTest::newRow("0") << 0 << 3 << 0;
        QTest::newRow("12") << 12 << 4 << 12;
        QTest::newRow("181 (out of range)") << 181 << 3 << 0;
    }

    void locatorModeFollowsMaxAngle()
    {
        QFETCH(int, maxAngle);
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.maxAngle = maxAngle;
        cam.addRegion(FUNC_LOCATE, rect(100, 80, 120, 90));
        CammerDetector *e = cam.make();
        QTEST(e->locators[0]->mode, "mode");
        QTEST(e->locators[0]->angleMax, "range");
    }

    // Motion correction off: no locator, and the compensated frame is the
    // aligned one; a colour camera likewise.
    void compensatedIsACopy_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("motionCorrection");
        QTest::newRow("grey, motion correction off") << false << -1;
        QTest::newRow("colour, motion correction on") << true << 0;
    }

    void compensatedIsACopy()
    {
        QFETCH(bool, colour);
        QFETCH(int, motionCorrection);
        Camera cam(colour);
        cam.params.motionCorrection = motionCorrection;
        cam.addRegion(FUNC_LOCATE, rect(100, 80, 120, 90));
        CammerDetector *e = cam.make();
        QVERIFY(!e->locators[0] || !e->locators[0]->ready);
        cv::RNG(6).fill(cv::Mat(1, int(cam.view->alignedFrame.size()), CV_8UC1, cam.view->alignedFrame.data()),
                        cv::RNG::UNIFORM, 0, 256);
        std::fill(cam.view->compensatedFrame.begin(), cam.view->compensatedFrame.end(), uint8_t(9));
        e->compensatePosition();
        // The inspection reads the aligned buffer; nothing is copied.
        QCOMPARE(&cam.view->inspectedFrame(), &cam.view->alignedFrame);
        QVERIFY(std::all_of(cam.view->compensatedFrame.begin(), cam.view->compensatedFrame.end(),
                            [](uint8_t v) { return v == 9; }));
    }

    // The target found 5 pixels right and 3 below its place: the frame is
    // moved 5 left and 3 up, the uncovered columns and rows 0.
    void targetShiftIsUndone()
    {
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.maxOffset = 20;
        cam.addRegion(FUNC_LOCATE, rect(200, 150, 120, 90));
        CammerDetector *e = cam.make();
        cv::Mat aligned = cam.aligned();
        shiftImage(cam.templ, aligned, 5, 3);
        e->compensatePosition();
        cv::Mat expected(H, W, CV_8UC1);
        shiftImage(aligned, expected, -5, -3);
        QCOMPARE(cv::norm(cam.compensated(), expected, cv::NORM_INF), 0.0);
        QCOMPARE(cv::countNonZero(cam.compensated()(cv::Rect(W - 5, 0, 5, H))), 0);
        QCOMPARE(cv::countNonZero(cam.compensated()(cv::Rect(0, H - 3, W, 3))), 0);
        // Inside, the frame is the template again.
        const cv::Rect inner(10, 10, W - 30, H - 30);
        QCOMPARE(cv::norm(cam.compensated()(inner), cam.templ(inner), cv::NORM_INF), 0.0);
    }

    // With rotation allowed, a turned and moved target is turned back.
    void targetRotationIsUndone()
    {
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.maxOffset = 30;
        cam.params.maxAngle = 8;
        cam.addRegion(FUNC_LOCATE, rect(220, 140, 200, 150));
        CammerDetector *e = cam.make();
        QCOMPARE(e->locators[0]->mode, 4);
        // Turned about the target centre (320, 215) in the model's sense, moved (+6, -4).
        cv::Mat aligned = cam.aligned();
        rotatedShifted(cam.templ, cv::Point2f(320, 215), 4.0, cv::Point2f(6, -4)).copyTo(aligned);
        e->compensatePosition();
        const cv::Rect target(230, 150, 180, 130);
        cv::Mat before, after;
        cv::absdiff(aligned(target), cam.templ(target), before);
        cv::absdiff(cam.compensated()(target), cam.templ(target), after);
        QVERIFY2(cv::mean(after)[0] < 0.3 * cv::mean(before)[0],
                 qPrintable(QStringLiteral("%1 %2").arg(cv::mean(before)[0]).arg(cv::mean(after)[0])));
    }

    // Each step writes only when it is on and moves the frame, into the
    // buffer the next step reads; the regions read the frame where the last
    // step that moved it left it, whichever steps are off.
    void regionsReadTheLastStepsBuffer_data()
    {
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("compensate");
        QTest::addColumn<int>("inspected");
        QTest::newRow("both off") << false << false << int(CameraFrames::RawBuffer);
        QTest::newRow("alignment only") << true << false << int(CameraFrames::AlignedBuffer);
        QTest::newRow("compensation only") << false << true << int(CameraFrames::CompensatedBuffer);
        QTest::newRow("both on") << true << true << int(CameraFrames::CompensatedBuffer);
    }

    void regionsReadTheLastStepsBuffer()
    {
        QFETCH(bool, align);
        QFETCH(bool, compensate);
        QFETCH(int, inspected);
        Camera cam;
        cam.params.angleCorrection = align ? 1 : 0;
        cam.params.motionCorrection = compensate ? 0 : -1;
        cam.params.maxOffset = 20;
        cam.params.cameraEnabled[0] = 1;
        cam.addRegion(FUNC_LOCATE, rect(200, 150, 120, 90));
        cam.addRegion(FUNC_WHITE_AREA, rect(60, 50, 220, 140));
        cam.regions->lowerLimit[1] = 150;
        cam.regions->upperLimit[1] = 1000000;
        CammerDetector *e = cam.make();
        cv::Mat raw = cam.raw();
        if (align)
            rotatedShifted(cam.templ, cv::Point2f(W / 2.0f, H / 2.0f), -1.5, cv::Point2f(8, -5)).copyTo(raw);
        else
            shiftImage(cam.templ, raw, 5, 3);
        const std::vector<uint8_t> grabbed = cam.view->rawFrame;
        // White where no step may write: a region reading there sees white only.
        std::fill(cam.view->alignedFrame.begin(), cam.view->alignedFrame.end(), uint8_t(255));
        std::fill(cam.view->compensatedFrame.begin(), cam.view->compensatedFrame.end(), uint8_t(255));

        e->alignFrame(0);
        QCOMPARE(int(cam.view->alignedIn), int(align ? CameraFrames::AlignedBuffer : CameraFrames::RawBuffer));
        e->compensatePosition();
        QCOMPARE(int(cam.view->inspectedIn), inspected);
        const auto white = [](const std::vector<uint8_t> &b) {
            return std::all_of(b.begin(), b.end(), [](uint8_t v) { return v == 255; });
        };
        QCOMPARE(white(cam.view->alignedFrame), !align);
        QCOMPARE(white(cam.view->compensatedFrame), !compensate);
        QVERIFY(cam.view->rawFrame == grabbed);

        e->inspectGroup(0);
        const int value = cam.view->roiValues[1];
        // The same frame inspected from the compensated buffer gives the
        // same value; a white frame another one.
        const std::vector<uint8_t> frame = cam.view->frameBuffer(CameraFrames::FrameBuffer(inspected));
        QVERIFY(!white(frame));
        cam.view->compensatedFrame = frame;
        cam.view->inspectedIn = CameraFrames::CompensatedBuffer;
        e->inspectGroup(0);
        QCOMPARE(cam.view->roiValues[1], value);
        std::fill(cam.view->compensatedFrame.begin(), cam.view->compensatedFrame.end(), uint8_t(255));
        e->inspectGroup(0);
        QVERIFY(cam.view->roiValues[1] != value);
    }

    void targetNotFoundGivesACopy()
    {
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.maxOffset = 20;
        cam.addRegion(FUNC_LOCATE, rect(200, 150, 120, 90));
        CammerDetector *e = cam.make();
        cam.aligned().setTo(90);
        e->compensatePosition();
        QCOMPARE(&cam.view->inspectedFrame(), &cam.view->alignedFrame);
    }

    // Without a first template there is nothing to register onto or to
    // find: no aligner, no locator, frames pass unchanged.
    void noFirstTemplate()
    {
        Camera cam;
        cam.params.angleCorrection = 1;
        cam.params.motionCorrection = 0;
        cam.view->templateValid[0][0] = 0;
        cam.addRegion(FUNC_LOCATE, rect(100, 80, 120, 90));
        CammerDetector *e = cam.make();
        QVERIFY(e->aligners[0] == nullptr);
        QVERIFY(e->locators[0] == nullptr);
        cv::RNG(8).fill(cam.raw(), cv::RNG::UNIFORM, 0, 256);
        e->alignFrame(0);
        e->compensatePosition();
        QCOMPARE(&cam.view->inspectedFrame(), &cam.view->rawFrame);
        // Once taught, the next rebuild prepares both.
        cam.view->templateValid[0][0] = 1;
        e->buildAlignReference(0);
        e->initLocator(0);
        QVERIFY(e->aligners[0] && !e->aligners[0]->features[1].keypoints.empty());
        QVERIFY(e->locators[0] && e->locators[0]->ready);
        // Taken away again, the group drops them.
        cam.view->templateValid[0][0] = 0;
        e->buildAlignReference(0);
        e->initLocator(0);
        QVERIFY(e->aligners[0] == nullptr);
        QVERIFY(e->locators[0] == nullptr);
    }

    // The locator keeps the state of its last preparation when motion
    // correction is switched off later.
    void locatorKeptWhenSwitchedOff()
    {
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.addRegion(FUNC_LOCATE, rect(100, 80, 120, 90));
        CammerDetector *e = cam.make();
        cam.params.motionCorrection = -1;
        cam.params.maxOffset = 5;
        e->initLocator(0);
        QVERIFY(e->locators[0]->ready);
        QCOMPARE(e->locatorSearch[0].width, W);
    }
};

RUVO_TEST_MAIN(TestAlignment)
#include "test_alignment.moc"

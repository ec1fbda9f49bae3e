// Construction and group training of a camera's inspection engine, on
// camera frames whose templates come from picture files.

#include "inspection/imageutils.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/enginefixture.h"

#include <algorithm>

using namespace EngineFixture;

namespace {
// The tests build their images with these sizes and take the camera's defaults, 64 x 48, so both
// must stay equal: putTemplate compares the picture's byte count with the view's buffer.
constexpr int W = 64;
constexpr int H = 48;
} // namespace

// Each test fills a Camera first and asks it for the engine afterwards, because the engine trains
// the enabled groups while it is constructed. A change made later shows only after another
// trainGroup. The engine holds plain pointers to the camera's regions and view, so the camera is
// declared first and outlives it.
class TestCammerDetector : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and data row. The channel is latched at its
    // first use, so without the reset the second colour row would still run with the first row's
    // channel.
    void init() { g_startGrayChannel = -1; }
    void trainsFromTemplateFilesAndAnswersFrames();
    void templateSlots_data();
    void templateSlots();
    void groupMaskFromIgnoreImage();
    void ignoreAreaClearsItsWholeBox();
    void disabledGroupStaysUntrained();
    void groupNormIsOfTheWholeTemplate();
    void unusableRegionsAreLeftUntrained();
    void retrainingReplacesTheModels();
    void colourTemplates_data();
    void colourTemplates();
    void framesPassUnchangedWithCorrectionOff();
};

void TestCammerDetector::trainsFromTemplateFilesAndAnswersFrames()
{
    Camera cam;
    // Rectangle corners are inclusive: 5 to 34 and 5 to 24 give the 30 x 20 mask checked below.
    const int defect = cam.addRegion(0, FUNC_DEFECT, rect(5, 5, 34, 24), 10);
    const int similar = cam.addRegion(0, FUNC_SIMILARITY, ring(45, 30, 12, 3), 80);
    const int blob = cam.addRegion(0, FUNC_BLOB, rect(1, 1, 10, 10));
    cv::Mat base = randomImage(W, H, 1);
    cv::GaussianBlur(base, base, cv::Size(7, 7), 0);
    cam.putTemplate(0, 0, base);
    cv::Mat second = base + 3;
    cam.putTemplate(0, 1, second);
    auto engine = cam.engine();

    TemplateModel &tm = engine->templateModels[size_t(defect)];
    SimilarityModel &sm = engine->similarityModels[size_t(similar)];
    QVERIFY(tm.isReady());
    QCOMPARE(tm.mask.size(), cv::Size(30, 20));
    // One pixel list per template, and two were put.
    QCOMPARE(sm.pixelLists.size(), size_t(2));
    QVERIFY(!engine->templateModels[size_t(blob)].isReady());
    QVERIFY(engine->similarityModels[size_t(blob)].pixelLists.empty());
    QCOMPARE(engine->groupMasks[0].size(), cv::Size(W, H));

    // The models answer for frames.
    const cv::Rect R = box(cam.regions->shapes[0][0]);
    cv::Mat out = cv::Mat::zeros(R.size(), CV_8UC1);
    tm.compare(base(R), out);
    QCOMPARE(cv::countNonZero(out), 0);
    cv::Mat spotted = base.clone();
    // The picture stays within 40 to 200, so 255 stands out at every pixel of the spot. It lies
    // wholly inside the region, hence exactly 5 x 5 = 25 marked pixels.
    cv::rectangle(spotted, cv::Rect(10, 10, 5, 5), 255, cv::FILLED);
    tm.compare(spotted(R), out);
    QCOMPARE(cv::countNonZero(out), 25);

    const cv::Rect S = box(cam.regions->shapes[0][1]);
    cv::Mat scratch = cv::Mat::zeros(S.size(), CV_8UC1);
    QCOMPARE(sm.score(base(S).clone(), scratch), 100.0f);
    // Inverting swaps bright and dark, so the structure is opposite to the template's and the
    // score drops from 100 to nearly nothing.
    const cv::Mat negative = 255 - base;
    QVERIFY(sm.score(negative(S).clone(), scratch) < 1.0f);

    // Group 1 is enabled but has no templates: models stay reset, mask built.
    QCOMPARE(engine->groupMasks[1].size(), cv::Size(W, H));
}

// The slots are walked in order and the invalid ones skipped, until as many as the count are used.
// The count is looked at only after a template has been taken, which is why 0 still yields one.
// Example: valid 1, 0, 1 with count 5 uses slots 0 and 2 and then runs out.
void TestCammerDetector::templateSlots_data()
{
    QTest::addColumn<QList<int>>("valid");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("used");
    QTest::newRow("three valid, count 2: the first two") << QList<int>{1, 1, 1} << 2 << QList<int>{0, 1};
    QTest::newRow("count 0: still the first valid") << QList<int>{1, 1, 1} << 0 << QList<int>{0};
    QTest::newRow("invalid slots are passed over") << QList<int>{0, 1, 1} << 1 << QList<int>{1};
    QTest::newRow("count above the valid ones") << QList<int>{1, 0, 1} << 5 << QList<int>{0, 2};
    QTest::newRow("none valid") << QList<int>{0, 0, 0} << 3 << QList<int>{};
}

void TestCammerDetector::templateSlots()
{
    QFETCH(QList<int>, valid);
    QFETCH(int, count);
    QFETCH(QList<int>, used);
    Camera cam;
    cam.params.diffMultiple = 4;  // nearest-frame mode keeps the frames it was given
    const int G = cam.addRegion(0, FUNC_DEFECT, rect(0, 0, 15, 15));
    const int S = cam.addRegion(0, FUNC_SIMILARITY, rect(20, 0, 35, 15));
    for (int s = 0; s < 3; ++s) {
        // Each slot gets its own flat grey, 10, 60 or 110, so a frame kept in the model tells
        // which slot it came from.
        cam.putTemplate(0, s, cv::Mat(H, W, CV_8UC1, cv::Scalar(10 + 50 * s)));
        cam.view->templateValid[0][size_t(s)] = valid[s];
    }
    // putTemplate marks its slot valid and raises the count, so both are overwritten only after
    // the pictures are in.
    cam.view->templateCount[0] = count;
    auto engine = cam.engine();
    const TemplateModel &tm = engine->templateModels[size_t(G)];
    QCOMPARE(tm.isReady(), !used.isEmpty());
    QCOMPARE(int(tm.frames.size()), used.size());
    for (int i = 0; i < used.size(); ++i)
        QCOMPARE(int(tm.frames[size_t(i)].at<uint8_t>(0, 0)), 10 + 50 * used[i]);
    // The similarity model follows the same choice of slots as the defect model.
    QCOMPARE(int(engine->similarityModels[size_t(S)].pixelLists.size()), used.size());
}

void TestCammerDetector::groupMaskFromIgnoreImage()
{
    Camera cam;
    cam.putTemplate(0, 0, randomImage(W, H, 2));
    auto engine = cam.engine();
    QCOMPARE(cv::countNonZero(engine->groupMasks[0] != 255), 0);

    std::vector<uint8_t> &ignore = cam.view->ignoreMasks[0];
    // The ignore image is stored row by row: this is row 5, column 7, read back below as at(5, 7).
    ignore[5 * W + 7] = 255;
    ignore[6 * W + 7] = 1;  // any non-zero value ignores... after inversion 254
    engine->trainGroup(0);
    QCOMPARE(int(engine->groupMasks[0].at<uint8_t>(5, 7)), 0);
    QCOMPARE(int(engine->groupMasks[0].at<uint8_t>(6, 7)), 254);
    QCOMPARE(int(engine->groupMasks[0].at<uint8_t>(0, 0)), 255);

    // The defect model's mask carries the group mask.
    const int G = cam.addRegion(0, FUNC_DEFECT, rect(0, 0, 19, 19));
    // The engine reads the camera's region set again on each training, so a region added after
    // construction is picked up here. Its box starts at (0, 0), so mask and frame coordinates
    // agree.
    engine->trainGroup(0);
    QCOMPARE(int(engine->templateModels[size_t(G)].mask.at<uint8_t>(5, 7)), 0);
    QCOMPARE(int(engine->templateModels[size_t(G)].mask.at<uint8_t>(4, 7)), 255);
}

// An ignore region overwrites its whole bounding box in the group mask with its inverted shape
// mask, instead of merging with what the ignore image left there.
void TestCammerDetector::ignoreAreaClearsItsWholeBox()
{
    Camera cam;
    cam.putTemplate(0, 0, randomImage(W, H, 3));
    std::fill(cam.view->ignoreMasks[0].begin(), cam.view->ignoreMasks[0].end(), 255);
    ROIInterface *circle = ring(30, 24, 10);
    cam.addRegion(0, FUNC_IGNORE, circle);
    auto engine = cam.engine();
    const cv::Mat &mask = engine->groupMasks[0];
    const cv::Rect R = box(circle);
    // Inside the circle: ignored. Box corners outside the circle: they count
    // although the ignore image marked them. Outside the box: ignored.
    QCOMPARE(int(mask.at<uint8_t>(24, 34)), 0);
    QCOMPARE(int(mask.at<uint8_t>(R.y, R.x)), 255);
    QCOMPARE(int(mask.at<uint8_t>(R.y + R.height - 1, R.x + R.width - 1)), 255);
    QCOMPARE(int(mask.at<uint8_t>(R.y - 1, R.x)), 0);
    // Built independently of the engine: 0 everywhere, as the ignore image marks every pixel, then
    // the inverted circle mask pasted over the box. The copy lands in this image because the box
    // and the mask have the same size and type.
    cv::Mat expected = cv::Mat::zeros(H, W, CV_8UC1);
    const cv::Mat inverted = ~circle->mask();
    inverted.copyTo(expected(R));
    QCOMPARE(cv::countNonZero(mask != expected), 0);
}

void TestCammerDetector::disabledGroupStaysUntrained()
{
    Camera cam;
    // The camera switches on groups 0 and 1 only, so construction passes group 2 over. trainGroup
    // itself does not look at the switch, as the last lines show.
    const int G = cam.addRegion(2, FUNC_DEFECT, rect(0, 0, 9, 9));
    cam.putTemplate(2, 0, randomImage(W, H, 4));
    auto engine = cam.engine();
    QVERIFY(engine->groupMasks[2].empty());
    QVERIFY(!engine->templateModels[size_t(G)].isReady());
    QCOMPARE(engine->groupNorms[2], 0.0);
    engine->trainGroup(2);  // a caller may train it later
    QVERIFY(!engine->groupMasks[2].empty());
    QVERIFY(engine->templateModels[size_t(G)].isReady());
}

void TestCammerDetector::groupNormIsOfTheWholeTemplate()
{
    Camera cam;
    cam.addRegion(0, FUNC_SIMILARITY, rect(0, 0, 9, 9));
    const cv::Mat a = randomImage(W, H, 5), b = randomImage(W, H, 6);
    cam.putTemplate(0, 0, a);
    cam.putTemplate(0, 1, b);
    auto engine = cam.engine();
    // The last template walked, the whole image.
    QCOMPARE(engine->groupNorms[0], cv::norm(b, cv::NORM_L2));
    // Guards against taking the norm of the region's 10 x 10 crop instead of the full picture.
    QVERIFY(engine->groupNorms[0] != cv::norm(b(cv::Rect(0, 0, 10, 10)), cv::NORM_L2));
    // A group without defect or similarity regions keeps its norm.
    cam.regions->funcType[0] = FUNC_BLOB;
    // A value no training would produce here, so finding it again proves that the norm was not
    // written.
    engine->groupNorms[0] = 42;
    engine->trainGroup(0);
    QCOMPARE(engine->groupNorms[0], 42.0);
}

void TestCammerDetector::unusableRegionsAreLeftUntrained()
{
    Camera cam;
    cam.putTemplate(0, 0, randomImage(W, H, 7));
    // Top 10 and bottom 9 with inclusive corners make a height of 9 - 10 + 1 = 0.
    const int flat = cam.addRegion(0, FUNC_DEFECT, rect(10, 10, 30, 9));  // no height
    // Right 80 and bottom 60 lie beyond the 64 x 48 frame.
    const int outside = cam.addRegion(0, FUNC_DEFECT, rect(50, 40, 80, 60));
    const int wrongMask = cam.addRegion(0, FUNC_SIMILARITY, rect(0, 0, 9, 9));
    // Replaced after addRegion, which stores the shape's own mask. The region is 10 x 10, so a 4 x
    // 4 mask cannot belong to it.
    cam.view->liveMasks[size_t(wrongMask)] = cv::Mat(4, 4, CV_8UC1, cv::Scalar(255));
    const int ignoreOutside = cam.addRegion(0, FUNC_IGNORE, rect(-5, -5, 9, 9));
    Q_UNUSED(ignoreOutside);
    // Added after the bad regions, so it is trained only if they are skipped without ending the
    // walk.
    const int good = cam.addRegion(0, FUNC_DEFECT, rect(20, 20, 29, 29));
    cam.regions->regionCount[0] += 1;  // a count above the shapes in the list
    auto engine = cam.engine();
    QVERIFY(!engine->templateModels[size_t(flat)].isReady());
    QVERIFY(!engine->templateModels[size_t(outside)].isReady());
    QVERIFY(engine->similarityModels[size_t(wrongMask)].pixelLists.empty());
    QVERIFY(engine->templateModels[size_t(good)].isReady());
    // The ignore region reaching outside the frame is skipped as a whole; even its part inside the
    // frame clears nothing.
    QCOMPARE(cv::countNonZero(engine->groupMasks[0] != 255), 0);

    // An ignore image of the wrong size leaves the group untrained.
    cam.view->ignoreMasks[0].resize(10);
    engine->trainGroup(0);
    // The mask and the model from the first training must be gone too, or the group would go on
    // inspecting with stale ones.
    QVERIFY(engine->groupMasks[0].empty());
    QVERIFY(!engine->templateModels[size_t(good)].isReady());
}

void TestCammerDetector::retrainingReplacesTheModels()
{
    Camera cam;
    const int S = cam.addRegion(0, FUNC_SIMILARITY, rect(0, 0, 9, 9));
    const int G = cam.addRegion(0, FUNC_DEFECT, rect(10, 10, 19, 19));
    cam.putTemplate(0, 0, randomImage(W, H, 8));
    cam.putTemplate(0, 1, randomImage(W, H, 9));
    auto engine = cam.engine();
    QCOMPARE(engine->similarityModels[size_t(S)].pixelLists.size(), size_t(2));
    engine->trainGroup(0);
    // Still two and not four: training resets a model before adding the templates again.
    QCOMPARE(engine->similarityModels[size_t(S)].pixelLists.size(), size_t(2));
    // The region turned into a blob region: its models are reset.
    cam.regions->funcType[G] = FUNC_BLOB;
    cam.regions->funcType[S] = FUNC_BLOB;
    engine->trainGroup(0);
    QVERIFY(!engine->templateModels[size_t(G)].isReady());
    QVERIFY(engine->similarityModels[size_t(S)].pixelLists.empty());
}

void TestCammerDetector::colourTemplates_data()
{
    QTest::addColumn<int>("grayChannel");
    QTest::newRow("grey channel") << 1;
    QTest::newRow("hue") << 0;
}

// A colour template is reduced to one plane before training, hue for channel 0 and grey otherwise.
// The test converts the stored template with the same functions and expects the model to match.
void TestCammerDetector::colourTemplates()
{
    QFETCH(int, grayChannel);
    Camera cam(true);
    cam.params.grayChannel = grayChannel;
    const int G = cam.addRegion(0, FUNC_DEFECT, rect(4, 4, 23, 23));
    cv::Mat colour = randomImage(W, H, 10, CV_8UC3);
    cam.putTemplate(0, 0, colour);
    auto engine = cam.engine();
    QCOMPARE(g_startGrayChannel, grayChannel);
    std::vector<uint8_t> plane(size_t(W * H));
    if (grayChannel)
        rgb32ToGray(plane.data(), cam.view->templates[0][0].data(), W, H);
    else
        rgb32ToHue(plane.data(), cam.view->templates[0][0].data(), W, H);
    const cv::Mat expected(H, W, CV_8UC1, plane.data());
    cv::Mat mean;
    // With a single template the mean is that template, so converting it to 8 bits allows an exact
    // comparison with the 20 x 20 crop at (4, 4).
    engine->templateModels[size_t(G)].mean.convertTo(mean, CV_8UC1);
    QCOMPARE(cv::countNonZero(mean != expected(cv::Rect(4, 4, 20, 20))), 0);
    // The grey buffer holds the last converted template.
    QCOMPARE(std::memcmp(cam.view->grayFrame.data(), plane.data(), plane.size()), 0);

    // The channel is the one at the first use: a later change does not count.
    cam.params.grayChannel = !grayChannel;
    // Trains with the setting flipped; the latched channel must stay as it was.
    engine->trainGroup(0);
    QCOMPARE(g_startGrayChannel, grayChannel);
}

void TestCammerDetector::framesPassUnchangedWithCorrectionOff()
{
    Camera cam;
    cam.params.angleCorrection = 0;
    cam.params.motionCorrection = -1;
    auto engine = cam.engine();
    for (size_t i = 0; i < cam.view->rawFrame.size(); ++i)
        cam.view->rawFrame[i] = uint8_t(i * 7);
    // Marker values, different for each buffer, so that any write by either step would show.
    std::fill(cam.view->alignedFrame.begin(), cam.view->alignedFrame.end(), uint8_t(1));
    std::fill(cam.view->compensatedFrame.begin(), cam.view->compensatedFrame.end(), uint8_t(2));
    QVERIFY(engine->alignFrame(0));
    engine->compensatePosition();
    // Inspected where it was grabbed: neither step copies it.
    QCOMPARE(&cam.view->inspectedFrame(), &cam.view->rawFrame);
    QVERIFY(std::all_of(cam.view->alignedFrame.begin(), cam.view->alignedFrame.end(), [](uint8_t v) { return v == 1; }));
    QVERIFY(std::all_of(cam.view->compensatedFrame.begin(), cam.view->compensatedFrame.end(),
                        [](uint8_t v) { return v == 2; }));
    // Kept before the next grab: the compensated buffer then holds it.
    const std::vector<uint8_t> grabbed = cam.view->rawFrame;
    // Copies the inspected frame into the compensated buffer and makes that the inspected one. The
    // fill that follows plays the next grab: it overwrites the raw buffer, and the kept frame must
    // not change with it.
    cam.view->keepInspectedFrame();
    std::fill(cam.view->rawFrame.begin(), cam.view->rawFrame.end(), uint8_t(3));
    QCOMPARE(&cam.view->inspectedFrame(), &cam.view->compensatedFrame);
    QVERIFY(cam.view->compensatedFrame == grabbed);
    // The engine's headers lie over the view's buffers.
    QCOMPARE(engine->rawImage.data, cam.view->rawFrame.data());
    QCOMPARE(engine->compensatedImage.data, cam.view->compensatedFrame.data());
    QCOMPARE(engine->rawImage.size(), cv::Size(W, H));
}

RUVO_TEST_MAIN(TestCammerDetector)
#include "test_cammerdetector.moc"

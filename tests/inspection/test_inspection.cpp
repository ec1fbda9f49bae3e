// Region inspection of a detection group: measurement and decision per
// check, flags, errors, the detail lists and region entries, the hand-over
// order (through a recording sink), which sink receives them, and the region
// editor's preview.

#include "app/operatorrecordhook.h"
#include "inspection/inspectionsink.h"
#include "inspection/regionchecks.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/enginefixture.h"

using namespace EngineFixture;

namespace {

// Stands in for the receiver of the engine's results. Every call is logged by name in the order it
// arrives, and its data is kept in a list of its own, so a test can check the sequence and the
// contents separately. It also plays the supplying side: currentRecord hands out what the test put
// into current, and queryTemperature what it put into answers.
class RecordingSink : public InspectionSink
{
public:
    // One entry for each call, with its arguments where they matter for the order, such as the
    // region that was asked for.
    QStringList calls;
    // Prepared by a test before the evaluation and replaced by the engine through
    // setCurrentRecord. Fields the engine does not set must come back with the values they had
    // here.
    ResultRecord current;
    QList<ResultRecord> rows;
    QList<QPair<QString, DetectionResultRecord>> published;
    QList<int> temperatures;
    QStringList records;
    // Temperature answers by (group, region), where the region is its position within the group
    // and not the index into the per-region arrays.
    QMap<QPair<int, int>, QJsonObject> answers;

    ResultRecord currentRecord() override
    {
        calls << "currentRecord";
        return current;
    }
    void setCurrentRecord(const ResultRecord &record) override
    {
        calls << "setCurrentRecord";
        current = record;
    }
    void appendTemperaturePoints() override { calls << "appendTemperaturePoints"; }
    // The call carries no record, so the row is whatever setCurrentRecord stored last. An insert
    // ahead of that call would keep a stale row.
    void insertRecord() override
    {
        calls << "insertRecord";
        rows << current;
    }
    void detectResult(const QString &key, const DetectionResultRecord &record) override
    {
        calls << "detectResult " + key;
        published << qMakePair(key, record);
    }
    void addTemperatureValue(int value) override
    {
        calls << QStringLiteral("addTemperatureValue %1").arg(value);
        temperatures << value;
    }
    void insertOperatorRecord(const QString &text) override
    {
        calls << "operatorRecord " + text;
        records << text;
    }
    QJsonObject queryTemperature(CameraFrames *, int group, int region) override
    {
        calls << QStringLiteral("queryTemperature %1 %2").arg(group).arg(region);
        // A region without a prepared answer gets an empty object, which is the case of a camera
        // that gives no temperature.
        return answers.value(qMakePair(group, region));
    }
};

} // namespace

// A test lays out regions in a scene, builds the engine, paints blobs into the frame and evaluates
// group 1. The verdicts are then read from the view and the handed-over data from the recording
// sink. The index that addRegion returns addresses the per-region arrays of the view, where group
// 1 starts at 50; records and keys use the position within the group.
class TestInspection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void inRangeMaskEqualsOpenCv_data();
    void inRangeMaskEqualsOpenCv();
    void everyKindOnOneFrame();
    void blobWindow_data();
    void blobWindow();
    void areasAreSummedWithTruncation();
    void overlappingRegionsAreMeasuredAlone();
    void defectMaskHoldsOnlyTheLatestBlobs();
    void whiteSpotCountStopsAtNinetyNine();
    void defaultDecision_data();
    void defaultDecision();
    void similarityScoreIsTruncated();
    void temperatureLimits_data();
    void temperatureLimits();
    void temperatureOffsetAndPoint();
    void temperatureNoStop();
    void blobAndTemperatureDetails();
    void packedSlidersAreJudgedUnpacked_data();
    void packedSlidersAreJudgedUnpacked();
    void emptyMaskGivesErrorOnly();
    void regionErrors_data();
    void regionErrors();
    void untrainedGroupReportsEveryRegion();
    void disabledCameraHandsNothingOn();
    void brightnessNormalisation();
    void defectDetailCarriesTheLimitInForce();
    void installedSinkWinsOverTheDefault();
    void baseSinkHandsOnOnlyOperatorRecords();
    void previewOfTheEditSet();
    void colourFrame();

private:
    // Owned by the test object: created by init and deleted by cleanup around every test call,
    // data rows included.
    RecordingSink *m_sink = nullptr;
};

// A new sink for each call means that rows[0] and published[0] belong to the first evaluation of
// the running test. The grey channel setting is a global and is put back here so that no test
// inherits it.
void TestInspection::init()
{
    g_startGrayChannel = -1;
    m_sink = new RecordingSink;
    InspectionSink::setInstance(m_sink);
}

void TestInspection::cleanup()
{
    // Taken out before it is deleted, so that the installed instance never points to a dead
    // object.
    InspectionSink::setInstance(nullptr);
    delete m_sink;
    m_sink = nullptr;
}

void TestInspection::inRangeMaskEqualsOpenCv_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("60..140") << 60 << 140;
    QTest::newRow("0..255") << 0 << 255;
    QTest::newRow("0..0") << 0 << 0;
    QTest::newRow("255..255") << 255 << 255;
    QTest::newRow("44..255") << 44 << 255;
    QTest::newRow("equal ends") << 77 << 77;
    QTest::newRow("reversed is empty") << 140 << 60;
}

void TestInspection::inRangeMaskEqualsOpenCv()
{
    QFETCH(int, low);
    QFETCH(int, high);
    cv::Mat src(50, 70, CV_8UC1);
    cv::RNG(5).fill(src, cv::RNG::UNIFORM, 0, 256);
    // Random pixels need not contain the two ends of the window, so they are planted. Both ends
    // count as inside, and an implementation that is off by one at either of them differs here.
    src.at<uint8_t>(0, 0) = uint8_t(low);
    src.at<uint8_t>(0, 1) = uint8_t(high);
    cv::Mat ours, reference;
    inRangeMask(src, ours, low, high);
    cv::inRange(src, low, high, reference);
    QCOMPARE(cv::countNonZero(ours != reference), 0);
}

// Puts one region of each listed kind side by side and follows a single evaluation from the
// measurements to the records. The regions do not overlap, so each value comes from its own patch.
// Regions 5, 7 and 9 are made to fail, and the ignore, locate and angle regions must leave no
// entry in the records.
void TestInspection::everyKindOnOneFrame()
{
    Scene s;
    // Texture for the similarity region in the template.
    cv::Mat texture = randomImage(30, 30, 77);
    texture.copyTo(s.tmpl(cv::Rect(5, 40, 30, 30)));
    const int g0 = s.addRegion(1, FUNC_DEFECT, rect(5, 5, 24, 24), 10, 500, 3);
    const int g1 = s.addRegion(1, FUNC_BLOB, rect(30, 5, 59, 34), 10, 500, 0x3C8C);
    s.addRegion(1, FUNC_IGNORE, rect(70, 5, 79, 14));
    s.addRegion(1, FUNC_LOCATE, rect(70, 20, 79, 29));
    const int g4 = s.addRegion(1, FUNC_BLACK_AREA, rect(90, 5, 119, 34), 50, 30);
    const int g5 = s.addRegion(1, FUNC_WHITE_AREA, rect(125, 5, 154, 34), 200, 10);
    const int g6 = s.addRegion(1, FUNC_SIMILARITY, rect(5, 40, 34, 69), 80, 100);
    const int g7 = s.addRegion(1, FUNC_WHITE_COUNT, rect(40, 40, 79, 69), 200, 2, 1);
    const int g8 = s.addRegion(1, FUNC_NONE, rect(85, 40, 94, 49));
    const int g9 = s.addRegion(1, FUNC_TEMPERATURE, rect(100, 40, 119, 59), 30, 80, 5);
    const int g10 = s.addRegion(1, FUNC_ANGLE, rect(125, 40, 134, 49));
    auto engine = s.build();

    cv::Mat f = s.frame();
    // A filled rectangle measures (width - 1) x (height - 1), because the contour runs through the
    // centres of the border pixels. 11 x 11 pixels therefore give 100, 13 x 11 give 120 and the 2
    // x 2 dots 1 each.
    cv::rectangle(f, cv::Rect(8, 8, 11, 11), 200, cv::FILLED);        // defect: area 100
    f(cv::Rect(30, 5, 30, 30)).setTo(20);                              // blob ground out of 60..140
    cv::rectangle(f, cv::Rect(35, 10, 13, 11), 100, cv::FILLED);       // blob: area 120
    cv::rectangle(f, cv::Rect(95, 10, 5, 5), 10, cv::FILLED);          // black spot: 16
    cv::rectangle(f, cv::Rect(130, 10, 6, 6), 230, cv::FILLED);        // white spot: 25
    for (int k = 0; k < 3; ++k)                                        // three white dots
        cv::rectangle(f, cv::Rect(45 + 10 * k, 50, 2, 2), 230, cv::FILLED);
    // Leftovers planted in a region that is not evaluated; the evaluation has to clear them.
    s.view->roiValues[g10] = 55;
    s.view->roiFindings[size_t(g10)][0] = 7;
    m_sink->current.camera = 0;
    m_sink->current.roundStart = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    m_sink->current.description = QStringLiteral("kept");
    m_sink->answers[qMakePair(1, 9)] = QJsonObject{{"value", 85.7}, {"point_x", 0.5}, {"point_y", 0.25}};

    // The two times bracket the evaluation, so the start time in the record can be checked without
    // knowing it exactly.
    const QDateTime before = QDateTime::currentDateTime();
    engine->inspectGroup(1);
    const QDateTime after = QDateTime::currentDateTime();

    // The current record is fetched first because the engine fills it in and hands it back, which
    // keeps the round start and the description. The group result goes out before the row is set
    // and inserted.
    QCOMPARE(m_sink->calls, (QStringList{"currentRecord", "queryTemperature 1 9", "addTemperatureValue 85",
                                         "detectResult 0;1", "setCurrentRecord", "appendTemperaturePoints",
                                         "insertRecord"}));
    CameraFrames &v = *s.view;
    QCOMPARE(v.roiValues[g0], 100);
    QCOMPARE(v.roiValues[g1], 120);
    QCOMPARE(v.roiValues[g4], 16);
    QCOMPARE(v.roiValues[g5], 25);
    QCOMPARE(v.roiValues[g6], 100);
    QCOMPARE(v.roiValues[g7], 3);
    QCOMPARE(v.roiValues[g8], 0);
    QCOMPARE(v.roiValues[g9], 85);
    QCOMPARE(v.roiValues[g10], 0);  // not evaluated: value and box count cleared
    QCOMPARE(findings(s, g10, 0), 0);
    // Three regions fail against their upper limits: the white area with 25 against 10, the spot
    // count with 3 against 2 and the temperature with 85 against 80. Regions without a check of
    // their own stay OK.
    const bool ok[] = {true, true, true, true, true, false, true, false, true, false, true};
    for (int i = 0; i < 11; ++i)
        QCOMPARE(v.roiOk[50 + i], ok[i]);
    QVERIFY(!v.cameraOk);
    QVERIFY(!v.inspectionOk);
    QVERIFY(!v.temperatureOk);

    // Boxes: left, top, right = left + width, bottom = top + height.
    QCOMPARE(findings(s, g0, 0), 1);
    // The first box starts at element 4, after the count in element 0, and each box takes four
    // elements. The right edge is one past the last pixel: 8 + 11 = 19.
    QCOMPARE(findings(s, g0, 4), 8);
    QCOMPARE(findings(s, g0, 5), 8);
    QCOMPARE(findings(s, g0, 6), 19);
    QCOMPARE(findings(s, g0, 7), 19);
    QCOMPARE(findings(s, g7, 0), 3);
    // In a temperature region the first two elements hold the point instead, scaled from fractions
    // to pixels: 0.5 x 160 = 80 and 0.25 x 120 = 30.
    QCOMPARE(findings(s, g9, 0), 80);
    QCOMPARE(findings(s, g9, 1), 30);
    // The blob images are pasted at their rectangles.
    const cv::Mat mask(120, 160, CV_8UC1, v.resultMask.data());
    QCOMPARE(cv::countNonZero(mask(cv::Rect(8, 8, 11, 11)) != 255), 0);
    // The mask counts pixels, 11 x 11 = 121, while the measured value of the same blob is the
    // contour area of 100.
    QCOMPARE(cv::countNonZero(mask(cv::Rect(5, 5, 20, 20))), 121);
    QCOMPARE(cv::countNonZero(mask(cv::Rect(100, 40, 20, 20))), 0);  // temperature: none

    QCOMPARE(m_sink->rows.size(), 1);
    const ResultRecord row = m_sink->rows[0];
    QCOMPARE(row.camera, 0);
    QCOMPARE(row.group, 1);
    QCOMPARE(row.roundStart, m_sink->current.roundStart);
    QCOMPARE(row.description, QStringLiteral("kept"));
    QVERIFY(row.detectStart >= before && row.detectStart <= after);
    QCOMPARE(row.result, 0);
    // One list for each region that is evaluated, in region order, so the ignore, locate and angle
    // regions have no place here. Area, count and similarity regions keep their place with an
    // empty list. The defect list shows 100 as its upper limit although the region is set to 500,
    // and the blob list ends with the low byte and then the high byte of 0x3C8C.
    QCOMPARE(row.regionDetails, (QList<QList<int>>{{0, 100, 10, 100, 3}, {1, 120, 10, 500, 140, 60}, {}, {},
                                                    {}, {}, {8, 0, 25, 100, 3}, {9, 85, 30, 80, 5}}));
    // Runs parallel to the detail lists: the zeros at positions 3, 5 and 7 belong to regions 5, 7
    // and 9.
    QCOMPARE(row.regionResults, (QList<int>{1, 1, 1, 0, 1, 0, 1, 0}));

    QCOMPARE(m_sink->published.size(), 1);
    const DetectionResultRecord rec = m_sink->published[0].second;
    QCOMPARE(rec.time, qint64(0));
    QCOMPARE(rec.camera, 0);
    QCOMPARE(rec.group, 1);
    QCOMPARE(rec.ok, false);
    QVERIFY(rec.operatorName.isEmpty() && rec.picturePath.isEmpty() && rec.breakMethod == 0);
    QCOMPARE(rec.regions.keys(), (QList<QString>{"0;1;0", "0;1;1", "0;1;4", "0;1;5", "0;1;6", "0;1;7",
                                                  "0;1;8", "0;1;9"}));
    struct E { const char *key; int region, kind, value, lower, upper, extra, cameraOk; };
    // The last column is the camera's verdict as it stands when the entry is made, not the
    // region's own. It turns to 0 at region 5 and stays 0, so region 6 carries 0 although it
    // passed. A value of -1 marks a field the kind does not fill. The similarity entry reports the
    // value 0 while the view holds the score of 100.
    const E expected[] = {
        {"0;1;0", 0, 0, 100, 10, 500, 3, 1},  {"0;1;1", 1, 1, 120, 10, 500, -1, 1},
        {"0;1;4", 4, 4, 16, 0, 30, -1, 1},    {"0;1;5", 5, 5, 25, 0, 10, -1, 0},
        {"0;1;6", 6, 6, 0, 80, -1, -1, 0},    {"0;1;7", 7, 7, 3, 0, 2, -1, 0},
        {"0;1;8", 8, 8, 0, 25, 100, 3, 0},    {"0;1;9", 9, 9, 85, -1, -1, -1, 0},
    };
    for (const E &e : expected) {
        const RegionResult r = rec.regions.value(e.key);
        QCOMPARE(r.region, e.region);
        QCOMPARE(r.kind, e.kind);
        QCOMPARE(r.value, e.value);
        QCOMPARE(r.lower, e.lower);
        QCOMPARE(r.upper, e.upper);
        QCOMPARE(r.extra, e.extra);
        QCOMPARE(r.cameraOk, e.cameraOk);
    }
}

// Both words hold the bytes 60 and 140 and describe the same grey window, whichever comes first.
// Only the detail list tells them apart: it gives the low byte first, so 0x3C8C is listed as 140,
// 60.
void TestInspection::blobWindow_data()
{
    QTest::addColumn<int>("paramA");
    QTest::addColumn<QList<int>>("bytes");  // the detail list keeps them unsorted
    QTest::newRow("0x3C8C") << 0x3C8C << QList<int>{140, 60};
    QTest::newRow("0x8C3C") << 0x8C3C << QList<int>{60, 140};
}

void TestInspection::blobWindow()
{
    QFETCH(int, paramA);
    QFETCH(QList<int>, bytes);
    Scene s;
    const int G = s.addRegion(1, FUNC_BLOB, rect(10, 10, 89, 49), 0, 100000, paramA);
    auto engine = s.build();
    // Columns of 20 pixels at 59, 60, 140 and 141: only 60 and 140 count.
    cv::Mat f = s.frame();
    const int values[] = {59, 60, 140, 141};
    for (int k = 0; k < 4; ++k)
        f(cv::Rect(10 + 20 * k, 10, 20, 40)).setTo(values[k]);
    engine->inspectGroup(1);
    // The first and last columns lie one grey level outside the window. If either were let in, the
    // blob would be 60 pixels wide and the value would be 59 x 39.
    QCOMPARE(s.view->roiValues[G], 39 * 39);  // one 40 x 40 blob of the two middle columns
    QCOMPARE(m_sink->rows[0].regionDetails[0].mid(4), bytes);
}

void TestInspection::areasAreSummedWithTruncation()
{
    Scene s;
    const int G = s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 69, 39), 200, 1000);
    auto engine = s.build();
    // Two triangles whose contour areas are 10.5 each.
    for (int dx : {15, 40}) {
        // Base 3 and height 7 give an area of 10.5. Each triangle is painted into the frame by
        // itself, far enough apart to stay two contours.
        const std::vector<cv::Point> tri{{dx, 15}, {dx + 3, 15}, {dx, 22}};
        cv::Mat f = s.frame();
        cv::fillPoly(f, std::vector<std::vector<cv::Point>>{tri}, 230);
    }
    engine->inspectGroup(1);
    QCOMPARE(findings(s, G, 0), 2);
    // The sum is cut to a whole number after every contour: 10.5 becomes 10, then 10 + 10.5
    // becomes 20. Truncating only at the end would give 21.
    QCOMPARE(s.view->roiValues[G], 20);
}

// Overlapping spot regions: each one's value and boxes are those of its
// crop opened on its own (plain OpenCV on a copy); an earlier region's blob
// just beside a later one's rectangle must not grow into it. The defect
// mask holds the later region's opened crop where they overlap.
void TestInspection::overlappingRegionsAreMeasuredAlone()
{
    Scene s;
    // Matches the 3 x 3 kernel of the reference opening further down; the two have to change
    // together.
    s.params.minSpotSize = 3;
    const cv::Rect rects[] = {{10, 10, 40, 40}, {50, 10, 40, 40}, {30, 30, 40, 40}};
    int G[3];
    for (int k = 0; k < 3; ++k) {
        const cv::Rect &r = rects[k];
        // The fixture's rectangle takes inclusive corners, so a crop 40 wide starting at 10 ends
        // at 49.
        G[k] = s.addRegion(1, FUNC_WHITE_AREA, rect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1), 200, 100000);
    }
    auto engine = s.build();
    cv::Mat f = s.frame();
    // A tall blob of the first region ending at column 49, beside the
    // second region's shorter one starting at column 50; a blob across the
    // third region's top edge.
    f(cv::Rect(30, 12, 20, 30)).setTo(230);
    f(cv::Rect(50, 20, 12, 10)).setTo(230);
    f(cv::Rect(40, 25, 25, 8)).setTo(230);
    // The reference below is worked out from the frame as it was before the evaluation.
    const cv::Mat frameCopy = f.clone();
    engine->inspectGroup(1);

    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    const cv::Mat mask(120, 160, CV_8UC1, s.view->resultMask.data());
    for (int k = 0; k < 3; ++k) {
        cv::Mat W, F;
        cv::inRange(frameCopy(rects[k]).clone(), 200, 255, W);
        // With the default border value, pixels beyond the crop do not erode a blob that touches
        // its edge. Neighbouring frame pixels therefore have no influence, which is what measuring
        // a region alone means.
        cv::morphologyEx(W, F, cv::MORPH_OPEN, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                         cv::morphologyDefaultBorderValue());
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(F.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        // Truncated after each contour like the engine's sum, otherwise half pixels could make the
        // two differ.
        int value = 0;
        for (const auto &c : contours)
            value = int(value + cv::contourArea(c));
        QCOMPARE(s.view->roiValues[G[k]], value);
        QCOMPARE(findings(s, G[k], 0), int(contours.size()));
        // Only the last region can be compared in full, since its crop is written over the parts
        // it shares with the earlier ones.
        if (k == 2)
            QCOMPARE(cv::countNonZero(mask(rects[k]) != F), 0);
    }
}

// Evaluation after evaluation the defect mask is what a first evaluation of
// the same frame leaves: blobs that went away or moved, blobs under a later
// region's zeros and blobs of a region no longer evaluated leave nothing.
void TestInspection::defectMaskHoldsOnlyTheLatestBlobs()
{
    Scene s;
    s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 69, 59), 200, 100000);
    s.addRegion(1, FUNC_WHITE_AREA, rect(40, 30, 99, 89), 200, 100000);  // over the first
    s.addRegion(1, FUNC_SIMILARITY, rect(60, 50, 119, 109), 0, 0);      // no blobs, over both
    s.addRegion(1, FUNC_BLACK_AREA, rect(120, 10, 149, 39), 50, 100000);
    auto engine = s.build();
    // A header over the view's own buffer, so it shows the result of each evaluation without being
    // refreshed.
    const cv::Mat mask(120, 160, CV_8UC1, s.view->resultMask.data());
    struct Blob {
        cv::Rect rect;
        int grey;
    };
    // The steps put a blob under the similarity region, then clear everything, place a blob in the
    // overlap of the first two regions, bring the earlier blobs back and finally repeat the frame
    // with fewer regions. Whatever an evaluation fails to wipe from the previous step shows up as
    // a difference.
    const std::vector<std::vector<Blob>> frames = {
        {{{20, 20, 30, 30}, 230}, {{70, 60, 20, 20}, 230}, {{125, 15, 10, 10}, 10}},
        {},
        {{{45, 35, 10, 10}, 230}},
        {{{20, 20, 30, 30}, 230}, {{125, 15, 10, 10}, 10}},
        {{{20, 20, 30, 30}, 230}, {{125, 15, 10, 10}, 10}},  // the last two regions dropped
    };
    for (size_t k = 0; k < frames.size(); ++k) {
        if (k == 4)
            s.regions->regionCount[1] = 2;
        s.tmpl.copyTo(s.frame());
        for (const Blob &b : frames[k])
            s.frame()(b.rect).setTo(b.grey);
        engine->inspectGroup(1);
        // A copy is needed because the second engine writes into the same buffer. Its first
        // evaluation has no earlier blobs of its own to remember, so it gives the state to compare
        // with.
        const cv::Mat after = mask.clone();
        auto fresh = s.engine();
        fresh->inspectGroup(1);
        QVERIFY2(cv::countNonZero(after != mask) == 0, qPrintable(QString::number(k)));
        // The square, the dark patch; the blob under the similarity region is 0.
        if (k == 0)
            QCOMPARE(cv::countNonZero(mask), 30 * 30 + 10 * 10);
    }
}

// The 120 dots stand in 8 rows of 15. Value and box list both stop at 99, so an upper limit of 99
// passes with any larger number of spots, and only a limit below 99 can fail the region.
void TestInspection::whiteSpotCountStopsAtNinetyNine()
{
    Scene s;
    const int ok = s.addRegion(1, FUNC_WHITE_COUNT, rect(0, 0, 159, 119), 200, 99, 1);
    auto engine = s.build();
    cv::Mat f = s.frame();
    for (int k = 0; k < 120; ++k)  // 2 x 2 dots: contour area 1 each
        cv::rectangle(f, cv::Rect(5 + 10 * (k % 15), 5 + 8 * (k / 15), 2, 2), 230, cv::FILLED);
    engine->inspectGroup(1);
    QCOMPARE(s.view->roiValues[ok], 99);
    QCOMPARE(findings(s, ok, 0), 99);
    // The 99th box is a dot's (right = left + width); there is no 100th.
    QCOMPARE(findings(s, ok, 4 * 99 + 2) - findings(s, ok, 4 * 99), 2);
    QCOMPARE(findings(s, ok, 4 * 99 + 3) - findings(s, ok, 4 * 99 + 1), 2);
    QVERIFY(s.view->roiOk[ok]);
    // The region entry carries the area measured before the count replaced it.
    QCOMPARE(m_sink->published[0].second.regions.value("0;1;0").value, 120);
    // Up below 99: NG.
    s.regions->upperLimit[ok] = 98;
    engine->inspectGroup(1);
    QVERIFY(!s.view->roiOk[ok]);
    QVERIFY(!s.view->cameraOk);
}

// The decision is made against a fixed area of 100, not the region's own upper limit. Normally an
// area above 100 fails; with a template that shows a bad part the sense is reversed and an area
// below 100 fails. Exactly 100 passes both ways. A region without a check measures 0, so it passes
// in the first case and fails in the second.
void TestInspection::defaultDecision_data()
{
    // A defect region's lower limit is its model's tolerance (10); the grey
    // window of the other kinds starts at 200.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("ngImage");
    // Squares of height 2 give areas in steps of one: 102 x 2 pixels measure 101 x 1 = 101.
    QTest::addColumn<QSize>("square");  // area (w - 1) x (h - 1)
    QTest::addColumn<int>("area");
    QTest::addColumn<bool>("ok");
    QTest::newRow("defect 100 OK") << 0 << 10 << 0 << QSize(11, 11) << 100 << true;
    QTest::newRow("defect 101 NG") << 0 << 10 << 0 << QSize(102, 2) << 101 << false;
    QTest::newRow("defect, NG image, 99 NG") << 0 << 10 << 1 << QSize(100, 2) << 99 << false;
    QTest::newRow("defect, NG image, 100 OK") << 0 << 10 << 1 << QSize(11, 11) << 100 << true;
    QTest::newRow("other kind 101 NG") << 11 << 200 << 0 << QSize(102, 2) << 101 << false;
    QTest::newRow("no check is 0: OK") << 8 << 200 << 0 << QSize(102, 2) << 0 << true;
    QTest::newRow("no check with NG image: NG") << 8 << 200 << 1 << QSize(11, 11) << 0 << false;
}

void TestInspection::defaultDecision()
{
    QFETCH(int, kind);
    QFETCH(int, lower);
    QFETCH(int, ngImage);
    QFETCH(QSize, square);
    QFETCH(int, area);
    QFETCH(bool, ok);
    Scene s;
    s.params.templateIsNgImage = ngImage;
    // The upper limit of 5 lies below every area other than 0 in the table, so the rows that pass
    // with 100 show that it plays no part in this decision.
    const int G = s.addRegion(1, kind, rect(10, 10, 129, 39), lower, 5);
    auto engine = s.build();
    cv::rectangle(s.frame(), cv::Rect(cv::Point(15, 15), cv::Size(square.width(), square.height())), 230,
                  cv::FILLED);
    engine->inspectGroup(1);
    QCOMPARE(s.view->roiValues[G], area);
    QCOMPARE(s.view->roiOk[G], ok);
    QCOMPARE(s.view->cameraOk, ok);
    QCOMPARE(s.view->inspectionOk, ok);
}

// The value is an integer, so a score between 79 and 80 has to count as 79: it fails a lower limit
// of 80 and passes one of 79. Rounding would turn the upper half of that range into a pass.
void TestInspection::similarityScoreIsTruncated()
{
    Scene s;
    const cv::Mat texture = randomImage(40, 40, 91);
    texture.copyTo(s.tmpl(cv::Rect(10, 10, 40, 40)));
    const int G = s.addRegion(1, FUNC_SIMILARITY, rect(10, 10, 49, 49), 80, 0);
    auto engine = s.build();
    // A mix of the template and other texture that scores between 79 and 80.
    const cv::Mat other = randomImage(40, 40, 92);
    // The engine's own trained model does the scoring, so the score found in the search is the one
    // the evaluation sees for the same pixels.
    SimilarityModel &model = engine->similarityModels[size_t(G)];
    cv::Mat out = cv::Mat::zeros(40, 40, CV_8UC1), mixed;
    float score = 0;
    // Blends in the foreign texture by very small steps until the score falls into the wanted
    // range. The check after the loop catches the case where no step hits it.
    for (double a = 0.0; a < 1.0; a += 0.0005) {
        cv::addWeighted(texture, 1.0 - a, other, a, 0, mixed);
        score = model.score(mixed, out);
        if (score >= 79.0f && score < 80.0f)
            break;
    }
    QVERIFY2(score >= 79.0f && score < 80.0f, qPrintable(QString::number(score)));
    mixed.copyTo(s.frame()(cv::Rect(10, 10, 40, 40)));
    engine->inspectGroup(1);
    QCOMPARE(s.view->roiValues[G], 79);
    QVERIFY(!s.view->roiOk[G]);
    // A similarity region keeps its place in the detail lists but has nothing in it.
    QCOMPARE(m_sink->rows[0].regionDetails[0], QList<int>());
    s.regions->lowerLimit[G] = 79;
    engine->inspectGroup(1);
    QVERIFY(s.view->roiOk[G]);
}

// The limits may come in either order, and both ends belong to the permitted range. Only the low
// 16 bits of each word count and are read as signed: 0xFFF6 is -10, 0x7FFF001E is 30 and 0x10050
// is 80. The measured value loses its fraction before the comparison, so 80.9 passes as 80 and
// -10.9 as -10.
void TestInspection::temperatureLimits_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("80 in 30..80") << 30 << 80 << 80.0 << true;
    QTest::newRow("81 in 30..80") << 30 << 80 << 81.0 << false;
    QTest::newRow("29 in 30..80") << 30 << 80 << 29.0 << false;
    QTest::newRow("80 in 80..30") << 80 << 30 << 80.0 << true;
    QTest::newRow("81 in 80..30") << 80 << 30 << 81.0 << false;
    QTest::newRow("29 in 80..30") << 80 << 30 << 29.0 << false;
    QTest::newRow("-10 in 0xFFF6..5") << 0xFFF6 << 5 << -10.0 << true;
    QTest::newRow("-11 in 0xFFF6..5") << 0xFFF6 << 5 << -11.0 << false;
    QTest::newRow("high half ignored") << 0x7FFF001E << 0x10050 << 80.0 << true;
    QTest::newRow("value truncated toward zero") << 30 << 80 << 80.9 << true;
    QTest::newRow("negative truncated toward zero") << -10 << 5 << -10.9 << true;
}

void TestInspection::temperatureLimits()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(double, value);
    QFETCH(bool, ok);
    Scene s;
    const int G = s.addRegion(1, FUNC_TEMPERATURE, rect(10, 10, 29, 29), lower, upper, 0);
    auto engine = s.build();
    m_sink->answers[qMakePair(1, 0)] = QJsonObject{{"value", value}};
    engine->inspectGroup(1);
    QCOMPARE(s.view->roiValues[G], int(value));
    QCOMPARE(s.view->roiOk[G], ok);
    QCOMPARE(s.view->temperatureOk, ok);
    QCOMPARE(s.view->cameraOk, ok);
    // A temperature alarm fails the camera and the temperature flag but leaves the inspection flag
    // alone, unlike a failed area region.
    QVERIFY(s.view->inspectionOk);
    QCOMPARE(m_sink->temperatures, QList<int>{int(value)});
    const QList<int> detail = m_sink->rows[0].regionDetails[0];
    // The detail list holds the limits as they are read, sign included, and in the order they were
    // set rather than sorted.
    QCOMPARE(detail[2], int(int16_t(lower & 0xFFFF)));
    QCOMPARE(detail[3], int(int16_t(upper & 0xFFFF)));
}

void TestInspection::temperatureOffsetAndPoint()
{
    Scene s;
    const int G = s.addRegion(1, FUNC_TEMPERATURE, rect(10, 10, 29, 29), 0, 100, -5 * 65536 + 7);  // offset -5 high, 7 low
    auto engine = s.build();
    // No answer: the value reads 0, the point is not reported.
    engine->inspectGroup(1);
    // The camera is not simulated here, so the offset is left out: the value is 0 and not -5.
    QCOMPARE(s.view->roiValues[G], 0);
    QCOMPARE(findings(s, G, 0), -1);
    QCOMPARE(findings(s, G, 1), -1);
    // The last element is only the low half of the word, 7; the offset in the high half does not
    // appear.
    QCOMPARE(m_sink->rows[0].regionDetails[0], (QList<int>{9, 0, 0, 100, 7}));

    // A simulated camera adds the region's offset (high half of P, signed).
    s.view->isSimulated = true;
    m_sink->answers[qMakePair(1, 0)] = QJsonObject{{"value", 40}, {"point_x", 0.25}, {"point_y", "x"}};
    engine->inspectGroup(1);
    // The answer of 40 plus the offset of -5.
    QCOMPARE(s.view->roiValues[G], 35);
    QCOMPARE(findings(s, G, 0), 40);    // 0.25 x 160
    QCOMPARE(findings(s, G, 1), -120);  // not a number: the fraction -1
    // Only one of the two keys: not reported.
    m_sink->answers[qMakePair(1, 0)] = QJsonObject{{"value", 40}, {"point_x", 0.25}};
    engine->inspectGroup(1);
    QCOMPARE(findings(s, G, 0), -1);
}

// With this setting an alarm is still noted on the region and in the temperature flag, but the
// camera stays OK. The row's result and the camera verdict in the region entry follow the camera,
// so both are 1 although 85 lies above the limit of 80.
void TestInspection::temperatureNoStop()
{
    Scene s;
    s.params.temperatureAlarmNoStop = 1;
    const int G = s.addRegion(1, FUNC_TEMPERATURE, rect(10, 10, 29, 29), 30, 80, 5);
    auto engine = s.build();
    m_sink->answers[qMakePair(1, 0)] = QJsonObject{{"value", 85}};
    engine->inspectGroup(1);
    QVERIFY(!s.view->roiOk[G]);
    QVERIFY(!s.view->temperatureOk);
    QVERIFY(s.view->cameraOk);
    QCOMPARE(m_sink->rows[0].result, 1);
    QCOMPARE(m_sink->published[0].second.regions.value("0;1;0").cameraOk, 1);
}

void TestInspection::blobAndTemperatureDetails()
{
    Scene s;
    s.addRegion(1, FUNC_BLOB, rect(10, 10, 49, 39), 10, 500, 0x3C8C);
    s.addRegion(1, FUNC_TEMPERATURE, rect(60, 10, 79, 29), 30, 80, 5);
    auto engine = s.build();
    s.frame()(cv::Rect(10, 10, 40, 30)).setTo(20);
    cv::rectangle(s.frame(), cv::Rect(15, 15, 13, 11), 100, cv::FILLED);
    // The temperature region is the second of its group, so its answer is stored under region 1.
    m_sink->answers[qMakePair(1, 1)] = QJsonObject{{"value", 85}};
    engine->inspectGroup(1);
    QCOMPARE(m_sink->rows[0].regionDetails, (QList<QList<int>>{{1, 120, 10, 500, 140, 60}, {9, 85, 30, 80, 5}}));
    // Each region has its own result: the blob passes and the temperature fails, which is enough
    // to make the result of the whole row 0.
    QCOMPARE(m_sink->rows[0].regionResults, (QList<int>{1, 0}));
    QCOMPARE(m_sink->rows[0].result, 0);
}

// Each value the check table packs into a region word is judged by the
// engine as the table unpacks it. Rows walk the table's packed sliders at
// both ends and the middle of their ranges; the other packed sliders of the
// check sit at the same end of theirs, so the neighbouring bits of a word
// hold a value too (negative halves among them).
void TestInspection::packedSlidersAreJudgedUnpacked_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("secondPage");
    QTest::addColumn<int>("value");
    for (const RegionChecks::RegionCheck &c : RegionChecks::all()) {
        for (int page = 0; page < 2; ++page) {
            for (int w = 0; w < RegionChecks::kWords; ++w) {
                const RegionChecks::Slot &slot = page ? c.page2[w] : c.page1[w];
                // A slider that takes up a whole word shares it with nothing, so there is nothing
                // to unpack.
                if (!slot.used() || slot.packing == RegionChecks::Packing::Whole)
                    continue;
                for (int v : {slot.min, (slot.min + slot.max) / 2, slot.max})
                    QTest::newRow(qPrintable(
                        QStringLiteral("type %1 word %2 page %3 = %4").arg(c.type).arg(w).arg(page + 1).arg(v)))
                        << c.type << w << bool(page) << v;
            }
        }
    }
}

void TestInspection::packedSlidersAreJudgedUnpacked()
{
    QFETCH(int, type);
    QFETCH(int, word);
    QFETCH(bool, secondPage);
    QFETCH(int, value);
    const RegionChecks::RegionCheck &check = RegionChecks::regionCheck(type);
    const RegionChecks::Slot &probed = check.slot(word, secondPage);
    // The middle of the range counts as the low end, so the other sliders then stand at their
    // minimum.
    const bool lowEnd = value <= (probed.min + probed.max) / 2;

    // The words as the panel packs them, and each slider's value.
    int words[RegionChecks::kWords] = {0, 0, 100000};
    int values[2][RegionChecks::kWords] = {};
    for (int page = 0; page < 2; ++page) {
        for (int w = 0; w < RegionChecks::kWords; ++w) {
            const RegionChecks::Slot &slot = page ? check.page2[w] : check.page1[w];
            if (!slot.used() || slot.packing == RegionChecks::Packing::Whole)
                continue;
            const bool isProbed = w == word && bool(page) == secondPage;
            const int v = isProbed ? value : lowEnd ? slot.min : slot.max;
            // The word built so far goes in and comes back with the new part added, so the slider
            // of the second page joins that of the first in the same word. The plain values are
            // kept beside it as the expectation.
            words[w] = RegionChecks::pack(slot.packing, words[w], v);
            values[page][w] = v;
        }
    }
    using RegionChecks::WordLower;
    using RegionChecks::WordParamA;
    using RegionChecks::WordUpper;

    Scene s;
    const int G = s.addRegion(1, type, rect(10, 10, 49, 39), words[WordLower], words[WordUpper], words[WordParamA]);
    auto engine = s.build();
    switch (type) {
    case FUNC_BLOB: {
        // The grey window of the two bytes of parameter A.
        const int lo = std::min(values[0][WordParamA], values[1][WordParamA]);
        const int hi = std::max(values[0][WordParamA], values[1][WordParamA]);
        // One step outside and exactly on each end of the window. Steps outside 0..255 are left
        // out, as a pixel cannot hold them.
        for (int grey : {lo - 1, lo, hi, hi + 1}) {
            if (grey < 0 || grey > 255)
                continue;
            // The whole crop gets one grey, so the region measures either one full blob or
            // nothing.
            s.frame()(cv::Rect(10, 10, 40, 30)).setTo(grey);
            engine->inspectGroup(1);
            QVERIFY2((s.view->roiValues[G] > 0) == (lo <= grey && grey <= hi),
                     qPrintable(QStringLiteral("grey %1 in %2..%3 measured %4")
                                    .arg(grey).arg(lo).arg(hi).arg(s.view->roiValues[G])));
            QCOMPARE(m_sink->rows.last().regionDetails[0].mid(4),
                     (QList<int>{values[0][WordParamA], values[1][WordParamA]}));
        }
        break;
    }
    case FUNC_TEMPERATURE: {
        // Alarms in the low halves of the limits; the simulated camera adds
        // the compensation of parameter A's high half.
        s.view->isSimulated = true;
        const int low = std::min(values[0][WordLower], values[0][WordUpper]);
        const int high = std::max(values[0][WordLower], values[0][WordUpper]);
        const int compensation = values[1][WordParamA];
        for (int t : {low - 1, low, high, high + 1}) {
            // The compensation is taken off the answer beforehand. The engine adds it again, so
            // the value it judges is exactly t.
            m_sink->answers[qMakePair(1, 0)] = QJsonObject{{"value", t - compensation}};
            engine->inspectGroup(1);
            QCOMPARE(s.view->roiValues[G], t);
            QVERIFY2(s.view->roiOk[G] == (low <= t && t <= high),
                     qPrintable(QStringLiteral("%1 judged against %2..%3").arg(t).arg(low).arg(high)));
            QCOMPARE(m_sink->rows.last().regionDetails[0].mid(2),
                     (QList<int>{values[0][WordLower], values[0][WordUpper], values[0][WordParamA]}));
        }
        break;
    }
    default:
        // Stops a newly added packed slider from passing unjudged: its kind needs a case of its
        // own here.
        QFAIL("a packed slider of a check this test does not know how the engine reads");
    }
}

// A region that cannot be run is reported as an operator record with camera, group and error code,
// here -1. The group result still goes out, without any region entry, but no row is set or
// inserted. The camera fails while the region keeps its verdict and its old value, so the 1234
// shows that nothing was measured.
void TestInspection::emptyMaskGivesErrorOnly()
{
    Scene s;
    const int G = s.addRegion(1, FUNC_BLOB, rect(10, 10, 49, 39), 10, 500, 0x3C8C);
    auto engine = s.build();
    // Released after the engine is built, so only the evaluation meets the empty mask.
    s.view->liveMasks[size_t(G)].release();
    s.view->roiValues[G] = 1234;
    engine->inspectGroup(1);
    QCOMPARE(m_sink->calls, (QStringList{"currentRecord", "operatorRecord REG RUN ERROR = 0, 1, -1",
                                         "detectResult 0;1"}));
    QVERIFY(m_sink->published[0].second.regions.isEmpty());
    QVERIFY(m_sink->rows.isEmpty());
    QVERIFY(!s.view->cameraOk);
    QVERIFY(s.view->roiOk[G]);            // no region verdict
    QCOMPARE(s.view->roiValues[G], 1234);  // earlier contents kept
}

// A shape without area or partly outside the 160 x 120 image gives -3, and a mask that does not
// match its shape gives -1. In the first row the mask does not fit either, yet the code is -3, so
// the shape is judged first.
void TestInspection::regionErrors_data()
{
    QTest::addColumn<QRect>("shape");
    QTest::addColumn<QSize>("maskSize");
    QTest::addColumn<int>("error");
    QTest::newRow("no area") << QRect(10, 10, 0, 20) << QSize(1, 1) << -3;
    QTest::newRow("right of the image") << QRect(150, 10, 20, 20) << QSize(20, 20) << -3;
    QTest::newRow("above the image") << QRect(10, -5, 20, 20) << QSize(20, 20) << -3;
    QTest::newRow("mask of another size") << QRect(10, 10, 20, 20) << QSize(19, 20) << -1;
}

void TestInspection::regionErrors()
{
    QFETCH(QRect, shape);
    QFETCH(QSize, maskSize);
    QFETCH(int, error);
    Scene s;
    auto *r = new ClustomRect;
    r->setRect(shape.x(), shape.y(), shape.width(), shape.height());
    const int G = s.addRegion(1, FUNC_WHITE_AREA, r, 200, 10);
    // Sets the mask to the size under test. Where it equals the shape's size, the position of the
    // shape is the only thing left to object to.
    s.view->liveMasks[size_t(G)] = cv::Mat(maskSize.height(), maskSize.width(), CV_8UC1, cv::Scalar(255));
    auto engine = s.build();
    engine->inspectGroup(1);
    QCOMPARE(m_sink->records, QStringList{QStringLiteral("REG RUN ERROR = 0, 1, %1").arg(error)});
    QVERIFY(!s.view->cameraOk);
    QVERIFY(m_sink->rows.isEmpty());
}

void TestInspection::untrainedGroupReportsEveryRegion()
{
    Scene s;
    s.params.detectGroupEnabled[1] = 0;  // not trained at construction
    s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 29, 29), 200, 10);
    s.addRegion(1, FUNC_LOCATE, rect(40, 10, 59, 29));
    s.addRegion(1, FUNC_TEMPERATURE, rect(70, 10, 89, 29), 30, 80);
    auto engine = s.build();
    QVERIFY(engine->groupMasks[1].empty());
    engine->inspectGroup(1);
    // Three regions lead to two entries with the code -2, and no temperature value is handed on.
    QCOMPARE(m_sink->records, (QStringList{"REG RUN ERROR = 0, 1, -2", "REG RUN ERROR = 0, 1, -2"}));
    QVERIFY(!s.view->cameraOk);
    QVERIFY(m_sink->temperatures.isEmpty());
}

// A disabled camera is not evaluated, but its flags and region verdicts are put back to OK so that
// an old failure does not linger. Switching it on again lets the same frame fail, which shows that
// the spot was there all along: 5 x 5 pixels measure 16 against a limit of 0.
void TestInspection::disabledCameraHandsNothingOn()
{
    Scene s;
    const int G = s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 29, 29), 200, 0);
    auto engine = s.build();
    cv::rectangle(s.frame(), cv::Rect(12, 12, 5, 5), 230, cv::FILLED);
    s.view->cameraOk = s.view->inspectionOk = s.view->temperatureOk = false;
    s.view->roiOk[G] = false;
    s.params.cameraEnabled[0] = 0;
    engine->inspectGroup(1);
    QVERIFY(m_sink->calls.isEmpty());
    QVERIFY(s.view->cameraOk && s.view->inspectionOk && s.view->temperatureOk);
    QVERIFY(s.view->roiOk[G]);
    s.params.cameraEnabled[0] = 1;
    engine->inspectGroup(1);
    QVERIFY(!s.view->roiOk[G]);
}

void TestInspection::brightnessNormalisation()
{
    Scene s;
    s.params.matchTemplateBrightness = 1;
    // The threshold of 150 lies above both the ground of 100 and the square of 140, so nothing is
    // found unless the frame is brightened.
    const int G = s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 49, 49), 150, 100000);
    auto engine = s.build();
    QCOMPARE(engine->groupNorms[1], 0.0);  // no defect or similarity region: never set
    // Norm 0: the frame is used as it is (not scaled to black).
    cv::rectangle(s.frame(), cv::Rect(20, 20, 11, 11), 140, cv::FILLED);
    engine->inspectGroup(1);
    QCOMPARE(s.view->roiValues[G], 0);
    // A template norm twice the frame's doubles it: the ground 100 becomes
    // 200 and the square saturates, so the whole region is white.
    cv::Mat reference;
    engine->groupNorms[1] = 2.0 * cv::norm(s.frame(), cv::NORM_L2);
    cv::normalize(s.frame(), reference, engine->groupNorms[1], 0, cv::NORM_L2, -1);
    // Checks the arrangement itself: the scaled pixel has to clear the threshold, or the next
    // result would prove nothing.
    QVERIFY(reference.at<uint8_t>(25, 25) >= 150);
    engine->inspectGroup(1);
    QCOMPARE(s.view->roiValues[G], 39 * 39);
    // The compensated frame itself is not changed (pictures are drawn from it).
    QCOMPARE(int(s.frame().at<uint8_t>(25, 25)), 140);
}

// Without the detail setting a defect region is judged against 100, and its detail list says so;
// with the setting on, the list carries the region's own limit of 700. The published entry gives
// 700 even while 100 is in force.
void TestInspection::defectDetailCarriesTheLimitInForce()
{
    Scene s;
    const int G = s.addRegion(1, FUNC_DEFECT, rect(10, 10, 49, 49), 10, 700, 5);
    auto engine = s.build();
    QVERIFY(engine->templateModels[size_t(G)].isReady());
    engine->inspectGroup(1);
    QCOMPARE(m_sink->rows[0].regionDetails[0], (QList<int>{0, 0, 10, 100, 5}));
    QCOMPARE(m_sink->published[0].second.regions.value("0;1;0").upper, 700);
    s.params.showAlgorithmDetails = 1;
    engine->inspectGroup(1);
    QCOMPARE(m_sink->rows[1].regionDetails[0], (QList<int>{0, 0, 10, 700, 5}));

    // Keys are decimal without padding.
    Scene many;
    // Thirteen regions bring the positions up to 12, the first with two digits to tell padded from
    // unpadded keys.
    for (int i = 0; i < 13; ++i)
        many.addRegion(1, FUNC_NONE, rect(10, 10, 19, 19));
    auto e2 = many.build();
    e2->inspectGroup(1);
    QVERIFY(m_sink->published.last().second.regions.contains("0;1;12"));
    QCOMPARE(m_sink->published.last().first, QStringLiteral("0;1"));
}

// A sink a test installs wins over the default the program sets; taking it
// away puts the default back, taking that away the base.
void TestInspection::installedSinkWinsOverTheDefault()
{
    Scene s;
    s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 29, 29), 200, 10);
    auto engine = s.build();
    // Lives only in this function, so it has to be removed as the default before the end.
    RecordingSink program;
    InspectionSink::setDefault(&program);
    engine->inspectGroup(1);
    QCOMPARE(m_sink->rows.size(), 1);
    QVERIFY(program.calls.isEmpty());

    InspectionSink::setInstance(nullptr);
    engine->inspectGroup(1);
    QCOMPARE(program.rows.size(), 1);

    InspectionSink::setDefault(nullptr);
    engine->inspectGroup(1);
    // The third evaluation reaches neither recorder, so both counts stay at 1.
    QCOMPARE(program.rows.size(), 1);
    QCOMPARE(m_sink->rows.size(), 1);
    InspectionSink::setInstance(m_sink);
}

// Without any sink the evaluation still runs: no temperature answer (the
// value reads 0), and only the operator-record entries go on, to the hook.
void TestInspection::baseSinkHandsOnOnlyOperatorRecords()
{
    InspectionSink::setInstance(nullptr);
    QStringList entries;
    // The hook keeps a reference to the local list. It is removed before the checks because a
    // failing QCOMPARE leaves the function at once and would leave the hook pointing at a list
    // that is gone.
    setOperatorRecordHook([&entries](const QString &text) { entries << text; });
    Scene s;
    const int temp = s.addRegion(1, FUNC_TEMPERATURE, rect(10, 10, 29, 29), 30, 80, 5);
    auto *outside = new ClustomRect;
    outside->setRect(150, 10, 20, 20);
    // Reaches 10 columns beyond the 160 wide image, which produces the one operator record of this
    // test.
    const int G = s.addRegion(1, FUNC_WHITE_AREA, outside, 200, 10);
    s.view->liveMasks[size_t(G)] = cv::Mat(20, 20, CV_8UC1, cv::Scalar(255));
    auto engine = s.build();
    engine->inspectGroup(1);
    setOperatorRecordHook(nullptr);
    InspectionSink::setInstance(m_sink);

    QCOMPARE(entries, QStringList{"REG RUN ERROR = 0, 1, -3"});
    QCOMPARE(s.view->roiValues[temp], 0);
    // Without an answer the value of 0 is judged like any other and lies below the lower limit of
    // 30.
    QVERIFY(!s.view->roiOk[temp]);
    QCOMPARE(findings(s, temp, 0), -1);
    QVERIFY(!s.view->cameraOk);
    QVERIFY(m_sink->calls.isEmpty());
}

// The preview measures the regions of the edit set on the template currently shown, not the live
// regions on the camera frame. It writes the value and the mask of the one region asked for and
// leaves the sink alone.
void TestInspection::previewOfTheEditSet()
{
    Scene s;
    s.tmpl.setTo(100);
    // The live set trains the group mask; the edit set is what the editor changed.
    s.addRegion(1, FUNC_WHITE_AREA, rect(0, 0, 9, 9), 200, 10);
    auto engine = s.build();
    CammerSingleton edit(0);
    edit.copyFrom(*s.regions);
    s.view->editSingleton = &edit;
    // Appends a region by hand after those copied from the live set and returns its position in
    // the group. The type, limits and mask go under 50 plus that position. The mask has to be
    // stored as well, since the preview works with the edit masks and not the live ones.
    auto addEdit = [&](int kind, ROIInterface *shape, int lower, int paramA) {
        const int k = edit.regionCount[1]++;
        const int G = 50 + k;
        edit.funcType[G] = kind;
        edit.lowerLimit[G] = lower;
        edit.paramA[G] = paramA;
        edit.shapes[1].append(shape);
        s.view->editMasks[size_t(G)] = shape->mask();
        return k;
    };
    const int white = addEdit(FUNC_WHITE_AREA, rect(20, 20, 59, 49), 200, 0);
    const int count = addEdit(FUNC_WHITE_COUNT, rect(0, 0, 159, 119), 200, 1);
    const int defect = addEdit(FUNC_DEFECT, rect(20, 20, 59, 49), 10, 0);
    const int temp = addEdit(FUNC_TEMPERATURE, rect(20, 20, 59, 49), 10, 0);
    // The shown template: slot 1 with a white square and 120 dots.
    cv::Mat shown(120, 160, CV_8UC1, cv::Scalar(100));
    for (int k = 0; k < 120; ++k)
        shown.at<uint8_t>(5 + 8 * (k / 15), 5 + 10 * (k % 15)) = 230;
    cv::rectangle(shown, cv::Rect(30, 30, 11, 11), 230, cv::FILLED);
    s.putTemplate(1, 1, shown);
    // Has to name the slot the picture was just stored in, as the preview takes its image from
    // there.
    s.view->templateIndex = 1;

    const cv::Mat mask(120, 160, CV_8UC1, s.view->resultMask.data());
    engine->previewROI(1, white);
    QVERIFY(s.view->previewShown);
    QVERIFY(s.view->roiValues[50 + white] >= 100);  // the square plus the dots in the region
    QCOMPARE(cv::countNonZero(mask(cv::Rect(30, 30, 11, 11)) != 255), 0);

    engine->previewROI(1, count);
    // Every contour, not cut at 99: the square and the 118 dots that neither
    // lie in it nor touch it.
    QCOMPARE(s.view->roiValues[50 + count], 119);

    s.view->previewShown = false;
    s.view->roiValues[50 + defect] = 9;
    // A defect region has no preview: the flag stays off, while the old value and the mask of the
    // previous preview are cleared.
    engine->previewROI(1, defect);
    QVERIFY(!s.view->previewShown);
    QCOMPARE(s.view->roiValues[50 + defect], 0);
    QCOMPARE(cv::countNonZero(mask), 0);

    // A temperature region does count as shown, but with the value 0 and an empty mask.
    engine->previewROI(1, temp);
    QVERIFY(s.view->previewShown);
    QCOMPARE(s.view->roiValues[50 + temp], 0);
    QCOMPARE(cv::countNonZero(mask), 0);

    s.view->previewShown = false;
    engine->previewROI(1, 7);  // beyond the count
    // A position beyond the group's regions leaves the flag as it was. The two calls after it,
    // with a negative position and a group number of 9, only have to return.
    QVERIFY(!s.view->previewShown);
    engine->previewROI(1, -1);
    engine->previewROI(9, 0);
    QCOMPARE(m_sink->calls, QStringList());  // the preview hands nothing on
}

// The template has three channels and the frame four, so both pass through the grey conversion
// before the white area is measured. White becomes 254 there, still above the threshold of 200,
// and the 11 x 11 square measures 100.
void TestInspection::colourFrame()
{
    // A colour camera inspects the grey (or hue) plane of its frame.
    Camera cam(true, 3, 64, 48);
    cam.params.cameraEnabled[0] = 1;
    cam.params.minSpotSize = 1;
    cam.params.grayChannel = 1;
    const int G = cam.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 39, 39), 200, 1000);
    cam.putTemplate(1, 0, cv::Mat(48, 64, CV_8UC3, cv::Scalar(100, 100, 100)));
    auto engine = cam.engine();
    cv::Mat frame(48, 64, CV_8UC4, cam.view->compensatedFrame.data());
    frame.setTo(cv::Scalar(100, 100, 100, 0));
    cv::rectangle(frame, cv::Rect(15, 15, 11, 11), cv::Scalar(255, 255, 255, 0), cv::FILLED);
    engine->inspectGroup(1);
    QCOMPARE(cam.view->roiValues[G], 100);
    // The grey plane is stored row by row without padding, so row 20, column 20 is at 20 x 64 +
    // 20. That pixel lies inside the square.
    QCOMPARE(int(cam.view->grayFrame[size_t(20 * 64 + 20)]), 254);
}

RUVO_TEST_MAIN(TestInspection)
#include "test_inspection.moc"

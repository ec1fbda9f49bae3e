// The fused per-pixel passes of the region checks against the OpenCV calls
// they stand for, on sub-images whose widths leave vector tails, masks with
// values other than 255, and sums large enough to overflow 32 bits; the
// reference taken with OpenCV's optimisations on and off.

#include "inspection/regionpasses.h"
#include "tests/common/testsupport.h"

#include <opencv2/imgproc.hpp>

namespace {

// The fixed seed gives the same pixels on each run. OpenCV's uniform fill excludes the upper
// bound, so the default 0 and 256 cover all byte values, while 100 and 101 give a constant image
// of 100.
cv::Mat randomImage(int w, int h, uint64 seed, int lo = 0, int hi = 256)
{
    cv::Mat m(h, w, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, lo, hi);
    return m;
}

// A w x h sub-image at (3, 2) of a larger random image: rows are not
// continuous.
cv::Mat inner(int w, int h, uint64 seed, int lo = 0, int hi = 256)
{
    // The returned header shares the larger image's reference-counted pixels, so they outlive the
    // temporary. The row step stays w + 7 bytes: for w = 1, one pixel is used out of 8.
    return randomImage(w + 7, h + 4, seed, lo, hi)(cv::Rect(3, 2, w, h));
}

enum MaskKind { NoMask, Binary, AnyValue };

cv::Mat maskOf(MaskKind kind, int w, int h, uint64 seed)
{
    // An empty matrix is how the passes are told there is no mask. AnyValue keeps the raw random
    // bytes; Binary turns 0..127 into 0 and 128..255 into 255.
    if (kind == NoMask)
        return cv::Mat();
    cv::Mat m = inner(w, h, seed);
    if (kind == Binary)
        cv::threshold(m, m, 127, 255, cv::THRESH_BINARY);
    return m;
}

void sizeRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The widths sit on and beside multiples of 16, so full vectors, a lone tail and both together
    // occur.
    for (const int w : {1, 15, 16, 17, 47, 49, 300})
        QTest::addRow("%d x 5", w) << w << 5;
}

} // namespace

// QtTest runs the private slots as tests and feeds each test from the slot of the same name ending
// in _data, so both names must change together.
class TestRegionPasses : public QObject
{
    Q_OBJECT
private slots:
    void windowEqualsInRangeAndMask_data();
    void windowEqualsInRangeAndMask();
    void bandEqualsTheTwoCompares_data();
    void bandEqualsTheTwoCompares();
    void nothingSetIsReported();
    void maskedSumsEqualOpenCv_data();
    void maskedSumsEqualOpenCv();
    void maskedSumsStayExactBeyond32Bits();
    void cleanup();
};

// The optimisation switch is global to the process, and a failed QCOMPARE leaves a test early,
// perhaps with it off. QtTest calls this after each test and data row, so the next starts with it
// on.
void TestRegionPasses::cleanup()
{
    cv::setUseOptimized(true);
}

void TestRegionPasses::windowEqualsInRangeAndMask_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("mask");
    // The windows include both ends of the byte range, a single value (90..90) and a crossed pair
    // (140..60) that no pixel can satisfy.
    const struct { int low, high; } windows[] = {{60, 140}, {0, 60}, {200, 255}, {0, 255}, {90, 90}, {140, 60}};
    for (const int w : {1, 17, 49, 300})
        for (const auto &win : windows)
            for (const int mask : {int(NoMask), int(Binary), int(AnyValue)})
                QTest::addRow("w %d, %d..%d, mask %d", w, win.low, win.high, mask) << w << win.low << win.high << mask;
}

void TestRegionPasses::windowEqualsInRangeAndMask()
{
    QFETCH(int, width);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, mask);
    const int h = 6;
    // Mostly the window's ends and their neighbours, where a wrong compare
    // shows.
    cv::Mat L = inner(width, h, 7);
    // Kept as int because low - 1 can be -1 and high + 1 can be 256. The saturating cast below
    // turns these into 0 and 255 instead of wrapping to the opposite end.
    const int ends[] = {0, 255, low - 1, low, low + 1, high - 1, high, high + 1};
    cv::RNG rng(70);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x)
            if (rng.uniform(0, 4) != 0)
                L.at<uint8_t>(y, x) = cv::saturate_cast<uint8_t>(ends[rng.uniform(0, 8)]);
    const cv::Mat M = maskOf(MaskKind(mask), width, h, 8);
    // For a crossed window this stays all zero, so the pass must clear its output and return
    // false.
    cv::Mat expected = cv::Mat::zeros(h, width, CV_8UC1);
    if (low <= high)
        cv::inRange(L, cv::Scalar(low), cv::Scalar(high), expected);
    // The mask's bits are kept, not just its zeros: a pixel in the window under a mask byte of 100
    // must come out as 255 & 100 = 100.
    if (!M.empty())
        cv::bitwise_and(expected, M, expected);
    for (const bool optimised : {true, false}) {
        cv::setUseOptimized(optimised);
        // Written into a sub-image filled with garbage: every pixel is set.
        cv::Mat W = inner(width, h, 9);
        const bool any = RegionPasses::window(L, M, W, low, high);
        QCOMPARE(cv::countNonZero(W != expected), 0);
        // The result counts pixels after masking: one in the window but under a zero mask byte
        // does not make it true.
        QCOMPARE(any, cv::countNonZero(expected) > 0);
    }
}

void TestRegionPasses::bandEqualsTheTwoCompares_data()
{
    sizeRows();
}

void TestRegionPasses::bandEqualsTheTwoCompares()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // Bands around the frame, some of them crossed (lower above upper); the
    // frame often on a band's end.
    cv::Mat lower = inner(width, height, 12, 0, 200), upper = inner(width, height, 13, 60, 256);
    cv::Mat L = inner(width, height, 11);
    cv::RNG rng(71);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four picks in six put the pixel on a bound, which is still inside, or one step
            // beyond it. The other two keep the random value.
            const int pick = rng.uniform(0, 6);
            const int lo = lower.at<uint8_t>(y, x), up = upper.at<uint8_t>(y, x);
            const int v[] = {lo - 1, lo, up, up + 1};
            if (pick < 4)
                L.at<uint8_t>(y, x) = cv::saturate_cast<uint8_t>(v[pick]);
        }
    cv::Mat counted = maskOf(Binary, width, height, 14);
    cv::Mat below, above, expected;
    // Both compares are strict: with bounds 90 and 110, the values 90 and 110 stay unset while 89
    // and 111 are set.
    cv::compare(L, lower, below, cv::CMP_LT);
    cv::compare(L, upper, above, cv::CMP_GT);
    cv::bitwise_or(below, above, expected);
    cv::bitwise_and(expected, counted, expected);
    for (const bool optimised : {true, false}) {
        cv::setUseOptimized(optimised);
        cv::Mat out = inner(width, height, 15);
        const bool any = RegionPasses::band(L, lower, upper, counted, out);
        QCOMPARE(cv::countNonZero(out != expected), 0);
        QCOMPARE(any, cv::countNonZero(expected) > 0);
    }
}

void TestRegionPasses::nothingSetIsReported()
{
    for (const bool optimised : {true, false}) {
        cv::setUseOptimized(optimised);
        // Only the last pixel of the last row would be set: the tail counts.
        const cv::Mat L = inner(33, 4, 21, 100, 101);
        cv::Mat W = inner(33, 4, 22);
        // L is 100 everywhere, below the window. W starts as noise, so the zero count that follows
        // shows the pass wrote the output even with nothing to report.
        QVERIFY(!RegionPasses::window(L, cv::Mat(), W, 150, 255));
        QCOMPARE(cv::countNonZero(W), 0);
        cv::Mat Lone = L.clone();
        // Column 32 is the last of 33, one past two groups of 16, so a pass that drops its tail's
        // result would return false here.
        Lone.at<uint8_t>(3, 32) = 200;
        QVERIFY(RegionPasses::window(Lone, cv::Mat(), W, 150, 255));
        QCOMPARE(cv::countNonZero(W), 1);
        // And one in the vector part only.
        cv::Mat Lfirst = L.clone();
        Lfirst.at<uint8_t>(1, 5) = 200;
        QVERIFY(RegionPasses::window(Lfirst, cv::Mat(), W, 150, 255));
        QVERIFY(RegionPasses::band(Lfirst, cv::Mat(4, 33, CV_8UC1, cv::Scalar(90)),
                                   cv::Mat(4, 33, CV_8UC1, cv::Scalar(110)), cv::Mat(4, 33, CV_8UC1, cv::Scalar(255)), W));

        const cv::Mat band0 = cv::Mat(4, 33, CV_8UC1, cv::Scalar(90)), band1 = cv::Mat(4, 33, CV_8UC1, cv::Scalar(110));
        const cv::Mat all = cv::Mat(4, 33, CV_8UC1, cv::Scalar(255));
        QVERIFY(!RegionPasses::band(L, band0, band1, all, W));
        QCOMPARE(cv::countNonZero(W), 0);
        QVERIFY(RegionPasses::band(Lone, band0, band1, all, W));
        QCOMPARE(cv::countNonZero(W), 1);
        // Outside the band but not counted.
        cv::Mat none = cv::Mat::zeros(4, 33, CV_8UC1);
        QVERIFY(!RegionPasses::band(Lone, band0, band1, none, W));
    }
}

void TestRegionPasses::maskedSumsEqualOpenCv_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<int>("templates");
    for (const int w : {1, 16, 17, 49, 300})
        for (const bool masked : {false, true})
            for (const int t : {0, 1, 3, 6, 10})
                QTest::addRow("w %d, %s, %d template(s)", w, masked ? "masked" : "whole", t) << w << masked << t;
}

void TestRegionPasses::maskedSumsEqualOpenCv()
{
    QFETCH(int, width);
    QFETCH(bool, masked);
    QFETCH(int, templates);
    const int h = 7;
    const cv::Mat L = inner(width, h, 31);
    const cv::Mat mask = masked ? maskOf(Binary, width, h, 32) : cv::Mat();
    const cv::Mat all(h, width, CV_8UC1, cv::Scalar(255));
    // The reference needs a real matrix, so the unmasked case uses all 255 here while the pass
    // itself gets the empty mask.
    const cv::Mat &m = masked ? mask : all;
    std::vector<cv::Mat> ts;
    for (int t = 0; t < templates; ++t) {
        cv::Mat tm = inner(width, h, 40 + uint64(t));
        // With the templates zero outside the mask, the product sums are the same whether or not
        // the pass masks the templates too.
        tm.setTo(0, m == 0);
        ts.push_back(tm);
    }
    cv::Mat Lm;
    cv::bitwise_and(L, m, Lm);
    for (const bool optimised : {true, false}) {
        cv::setUseOptimized(optimised);
        RegionPasses::Sums sums;
        RegionPasses::maskedSums(L, mask, ts, &sums);
        // The double results convert exactly: the largest case, 300 x 7 pixels of 255 squared, is
        // at most 136552500, far below 2^53.
        QCOMPARE(sums.sum, int64_t(cv::sum(Lm)[0]));
        QCOMPARE(sums.squares, int64_t(Lm.dot(Lm)));
        QCOMPARE(sums.products.size(), ts.size());
        for (int t = 0; t < templates; ++t)
            QCOMPARE(sums.products[size_t(t)], int64_t(Lm.dot(ts[size_t(t)])));
    }
}

void TestRegionPasses::maskedSumsStayExactBeyond32Bits()
{
    // Rows longer than a block of the 32-bit lanes, all 255.
    const int w = 300000, h = 2;
    const cv::Mat L(h, w, CV_8UC1, cv::Scalar(255));
    // Widened before multiplying, which also makes the products below 64-bit. The squares come to
    // 65025 * 600000 = 39015000000, about nine times what 32 bits hold; one row alone is already
    // too large.
    const int64_t n = int64_t(w) * h;
    for (const bool optimised : {true, false}) {
        cv::setUseOptimized(optimised);
        RegionPasses::Sums sums;
        // The image is its own template, so the product sum must equal the sum of squares.
        RegionPasses::maskedSums(L, cv::Mat(), {L}, &sums);
        QCOMPARE(sums.sum, 255 * n);
        QCOMPARE(sums.squares, 255 * 255 * n);
        QCOMPARE(sums.products[0], 255 * 255 * n);
    }
}

RUVO_TEST_MAIN(TestRegionPasses)
#include "test_regionpasses.moc"

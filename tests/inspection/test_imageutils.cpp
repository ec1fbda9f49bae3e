// Pixel converters, coordinate clamps, tolerances and the two image shifts,
// checked against OpenCV where it computes the same thing.

#include "inspection/imageutils.h"
#include "tests/common/testsupport.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(QRect)

namespace {

// The generator starts from the given seed, so a failing image comes back identical on the next
// run. The upper bound of a uniform fill is exclusive, so 256 lets every byte value from 0 to 255
// occur, in every channel of the type.
cv::Mat randomImage(int w, int h, int type, uint64 seed)
{
    cv::Mat m(h, w, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

} // namespace

// Qt Test runs each slot by itself and calls a slot once for each row that the slot of the same
// name with _data set up, so no test depends on another. The converters are called with bare
// pointers and sizes and no row stride, so each image handed to them has to be continuous and its
// output allocated beforehand.
class TestImageUtils : public QObject
{
    Q_OBJECT
private slots:
    void grayTables();
    void rgb32ToGrayPixels_data();
    void rgb32ToGrayPixels();
    void rgb32ToGrayMatchesOpenCv();
    void rgb888AndGray8ToRgb32();
    void hue_data();
    void hue();
    void hueMatchesOpenCvFullRange();
    void clampCoord_data();
    void clampCoord();
    void clampRect_data();
    void clampRect();
    void tolerances_data();
    void tolerances();
    void shiftLeavesUncoveredZero();
    void shiftMatchesOpenCvTranslation();
    void shiftRefusesMismatchedDestination();
    void rotateShiftIdentity();
    void rotateShiftWithoutAngleIsShift();
    void rotateShiftQuarterTurn();
    void rotateShiftMatchesPaddedWarp();
};

// Each entry is index x weight x 1024, truncated. The weight 0.299 gives 306.176 for each step, so
// entry 4 is 1224.7 and is stored as 1224. The entries at 255 add up to 78074 + 153277 + 29767 =
// 261118, which is just under 255 x 1024 = 261120; that is why white comes out as 254.
void TestImageUtils::grayTables()
{
    const int32_t first0[] = {0, 306, 612, 918, 1224};
    const int32_t first1[] = {0, 601, 1202, 1803};
    const int32_t first2[] = {0, 116, 233, 350, 466};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(kGrayTable0[i], first0[i]);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(kGrayTable1[i], first1[i]);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(kGrayTable2[i], first2[i]);
    QCOMPARE(kGrayTable0[255], 78074);
    QCOMPARE(kGrayTable1[255], 153277);
    QCOMPARE(kGrayTable2[255], 29767);
    // 125 * 0.299 * 1024 is exactly 38272; floating products land below it.
    QCOMPARE(kGrayTable0[125], 38272);
    // These two products are whole numbers as well (125 x 601.088 and 250 x 116.736), so a table
    // built by truncating floating products could end up one too low here.
    QCOMPARE(kGrayTable1[125], 75136);
    QCOMPARE(kGrayTable2[250], 29184);
}

// The expected greys are the table entries of the first three bytes, added and then divided by
// 1024 with truncation. For 128, 128, 128 that is 39190 + 76939 + 14942 = 131071, one short of 128
// x 1024, hence 127. The second byte alone gives 153277 / 1024 = 149.7, hence 149.
void TestImageUtils::rgb32ToGrayPixels_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("b3");
    QTest::addColumn<int>("grey");
    QTest::newRow("white is 254") << 255 << 255 << 255 << 0 << 254;
    QTest::newRow("first byte weighs 0.299") << 255 << 0 << 0 << 0 << 76;
    QTest::newRow("third byte weighs 0.114") << 0 << 0 << 255 << 0 << 29;
    QTest::newRow("second byte weighs 0.587") << 0 << 255 << 0 << 0 << 149;
    QTest::newRow("fourth byte ignored") << 0 << 0 << 0 << 255 << 0;
    QTest::newRow("mid grey") << 128 << 128 << 128 << 7 << 127;
}

void TestImageUtils::rgb32ToGrayPixels()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, b2);
    QFETCH(int, b3);
    QFETCH(int, grey);
    const uint8_t px[4] = {uint8_t(b0), uint8_t(b1), uint8_t(b2), uint8_t(b3)};
    // The start value is none of the expected greys, so a converter that writes nothing fails in
    // every row.
    uint8_t out = 0xAA;
    rgb32ToGray(&out, px, 1, 1);
    QCOMPARE(int(out), grey);
}

// One level of difference is allowed because our result is truncated where OpenCV rounds. The
// sides are odd, so a converter that works in blocks also has to handle the leftover pixels.
void TestImageUtils::rgb32ToGrayMatchesOpenCv()
{
    const cv::Mat rgba = randomImage(97, 61, CV_8UC4, 7);
    cv::Mat reference;
    // The first byte takes red's weight, as OpenCV's RGBA order does.
    cv::cvtColor(rgba, reference, cv::COLOR_RGBA2GRAY);
    cv::Mat grey(rgba.rows, rgba.cols, CV_8UC1, cv::Scalar(0));
    rgb32ToGray(grey.data, rgba.data, rgba.cols, rgba.rows);
    cv::Mat diff;
    cv::absdiff(grey, reference, diff);
    double maxDiff = 0;
    cv::minMaxLoc(diff, nullptr, &maxDiff);
    QVERIFY2(maxDiff <= 1, qPrintable(QString::number(maxDiff)));
}

// The three colour bytes come out in reverse order and the fourth byte is written as 0: 1, 2, 3
// becomes 3, 2, 1, 0. Both outputs are filled with 0xEE first, so a fourth byte that was merely
// skipped would show up.
void TestImageUtils::rgb888AndGray8ToRgb32()
{
    const uint8_t rgb[6] = {1, 2, 3, 250, 251, 252};
    uint8_t out[8];
    std::fill(out, out + 8, 0xEE);
    rgb888ToRgb32(out, rgb, 2, 1);
    const uint8_t expected[8] = {3, 2, 1, 0, 252, 251, 250, 0};
    QVERIFY(std::equal(out, out + 8, expected));

    const uint8_t grey[3] = {0, 77, 255};
    uint8_t out32[12];
    std::fill(out32, out32 + 12, 0xEE);
    gray8ToRgb32(grey, out32, 3, 1);
    const uint8_t expected32[12] = {0, 0, 0, 0, 77, 77, 77, 0, 255, 255, 255, 0};
    QVERIFY(std::equal(out32, out32 + 12, expected32));

    // Round trip through the grey table stays within one level.
    std::vector<uint8_t> all(256), wide(256 * 4), back(256);
    for (int i = 0; i < 256; ++i)
        all[size_t(i)] = uint8_t(i);
    // 16 x 16 pixels hold each of the 256 grey levels once. Truncation can cost a level on the way
    // back, as with 255, which returns as 254.
    gray8ToRgb32(all.data(), wide.data(), 16, 16);
    rgb32ToGray(back.data(), wide.data(), 16, 16);
    for (int i = 0; i < 256; ++i)
        QVERIFY(std::abs(int(back[size_t(i)]) - i) <= 1);
}

// The full colour circle is spread over 255 steps and truncated. The second byte alone lies a
// third of the way round, at 85; the first and third together lie at five sixths, 212.5, giving
// 212. Equal bytes have no hue and give 0, which also keeps the division by their spread from
// being reached with zero. 255, 0, 1 lies just before the wrap, at 254.8, and gives 254 rather
// than 0.
void TestImageUtils::hue_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("hue");
    QTest::newRow("first byte") << 255 << 0 << 0 << 0;
    QTest::newRow("second byte") << 0 << 255 << 0 << 85;
    QTest::newRow("third byte") << 0 << 0 << 255 << 170;
    QTest::newRow("first and third wraps") << 255 << 0 << 255 << 212;
    QTest::newRow("grey") << 90 << 90 << 90 << 0;
    QTest::newRow("black") << 0 << 0 << 0 << 0;
    QTest::newRow("tie first and second goes to first") << 200 << 200 << 0 << 42;
    QTest::newRow("near the top") << 255 << 0 << 1 << 254;
}

void TestImageUtils::hue()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, b2);
    QFETCH(int, hue);
    const uint8_t px[4] = {uint8_t(b0), uint8_t(b1), uint8_t(b2), 0};
    uint8_t out = 0xAA;
    rgb32ToHue(&out, px, 1, 1);
    QCOMPARE(int(out), hue);
}

void TestImageUtils::hueMatchesOpenCvFullRange()
{
    // OpenCV's full-range hue (first byte as red) is rounded to 256 steps;
    // ours is truncated to 255 steps, so they agree within two levels
    // (away from the wrap at red).
    const cv::Mat rgba = randomImage(64, 64, CV_8UC4, 11);
    cv::Mat rgb, hsv;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV_FULL);
    cv::Mat hue(64, 64, CV_8UC1);
    rgb32ToHue(hue.data, rgba.data, 64, 64);
    int checked = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        // The hue is the first of the three interleaved channels, hence the step of 3.
        const int ref = hsv.data[3 * i];
        const int ours = hue.data[i];
        if (ref < 4 || ref > 251)
            continue;
        QVERIFY2(std::abs(ref - ours) <= 2, qPrintable(QString("%1 vs %2").arg(ours).arg(ref)));
        ++checked;
    }
    // Makes sure that the skipped band around the wrap did not empty the comparison: most of the
    // 4096 random pixels must really have been compared.
    QVERIFY(checked > 3000);
}

// A coordinate is kept at least 3 pixels from either edge, so the range is 3..637 across a width
// of 640 and 3..477 down a height of 480. The flag picks the side that applies: 600 stays put
// horizontally but becomes 477 vertically.
void TestImageUtils::clampCoord_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("out");
    QTest::newRow("0") << 0 << true << 3;
    QTest::newRow("1") << 1 << true << 3;
    QTest::newRow("2") << 2 << false << 3;
    QTest::newRow("negative") << -40 << true << 3;
    QTest::newRow("700 at width 640") << 700 << true << 637;
    QTest::newRow("637 stays") << 637 << true << 637;
    QTest::newRow("500 at height 480") << 500 << false << 477;
    QTest::newRow("600 vertical") << 600 << false << 477;
    QTest::newRow("600 horizontal stays") << 600 << true << 600;
}

void TestImageUtils::clampCoord()
{
    QFETCH(int, in);
    QFETCH(bool, horizontal);
    QFETCH(int, out);
    int v = in;
    clampCoordToImage(v, horizontal, 640, 480);
    QCOMPARE(v, out);
}

void TestImageUtils::clampRect_data()
{
    // Rectangles as (left, top, right, bottom), image 640 x 480.
    QTest::addColumn<QRect>("in");
    QTest::addColumn<bool>("keepSize");
    QTest::addColumn<QRect>("out");
    // Sets the corners directly. The QRect constructor with four numbers takes a width and a
    // height instead, and its right edge is left + width - 1.
    auto r = [](int l, int t, int rr, int b) {
        QRect q;
        q.setCoords(l, t, rr, b);
        return q;
    };
    QTest::newRow("inside stays") << r(10, 20, 100, 200) << true << r(10, 20, 100, 200);
    // With the size kept, the whole rectangle moves by the amount it sticks out: the left edge
    // goes from -10 to 3, so the right edge moves by the same 13, from 90 to 103.
    QTest::newRow("move off left keeps size") << r(-10, 20, 90, 200) << true << r(3, 20, 103, 200);
    QTest::newRow("move off bottom right keeps size")
        << r(600, 450, 650, 500) << true << r(587, 427, 637, 477);
    QTest::newRow("reversed is normalised") << r(100, 200, 10, 20) << true << r(10, 20, 100, 200);
    // A rectangle wider than the permitted range cannot satisfy both edges. The right one wins:
    // 700 moves to 637, and the left edge follows by 63 to -63.
    QTest::newRow("too wide ends left of 3") << r(0, 10, 700, 20) << true << r(-63, 10, 637, 20);
    QTest::newRow("resize clamps each edge") << r(-10, -5, 700, 500) << false << r(3, 3, 637, 477);
    // The corners are put in order before the edges are clamped, so 100 and 50 become left and
    // top, while 700 and 500 are cut to 637 and 477.
    QTest::newRow("resize reversed") << r(700, 500, 100, 50) << false << r(100, 50, 637, 477);
    QTest::newRow("resize inside stays") << r(5, 6, 7, 8) << false << r(5, 6, 7, 8);
}

void TestImageUtils::clampRect()
{
    QFETCH(QRect, in);
    QFETCH(bool, keepSize);
    QFETCH(QRect, out);
    QRect rect = in;
    clampRectToImage(rect, 640, 480, keepSize);
    QCOMPARE(rect, out);
}

// The tolerance is first brought into 3..50, and the distance then has to be strictly smaller.
// With tolerance 0 a distance of 2 passes and 3 does not; with tolerance 100 a distance of 49
// passes and 60 does not. The sign of the distance does not matter.
void TestImageUtils::tolerances_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("within");
    QTest::newRow("raised to 3") << 10 << 12 << 0 << true;
    QTest::newRow("3 apart at raised 3") << 10 << 13 << 0 << false;
    QTest::newRow("cut to 50") << 0 << 60 << 100 << false;
    QTest::newRow("49 apart at cut 50") << 0 << 49 << 100 << true;
    QTest::newRow("equal to tolerance is outside") << 0 << 20 << 20 << false;
    QTest::newRow("negative distance") << 30 << 11 << 20 << true;
}

void TestImageUtils::tolerances()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, tolerance);
    QFETCH(bool, within);
    QCOMPARE(withinTolerance(a, b, tolerance), within);
    QCOMPARE(pointsWithinTolerance(QPoint(a, 0), QPoint(b, 0), tolerance), within);
    QCOMPARE(pointsWithinTolerance(QPoint(0, a), QPoint(0, b), tolerance), within);
    // The third argument has to lie within the range given by the next two before the distance
    // counts. 5 is the lower end and still belongs to 5..9, while 10 and 4 give false even when a
    // and b are close.
    QCOMPARE(withinToleranceInRange(a, b, 5, 5, 9, tolerance), within);
    QCOMPARE(withinToleranceInRange(a, b, 10, 5, 9, tolerance), false);
    QCOMPARE(withinToleranceInRange(a, b, 4, 5, 9, tolerance), false);
}

void TestImageUtils::shiftLeavesUncoveredZero()
{
    const cv::Mat src(40, 30, CV_8UC1, cv::Scalar(200));
    // Filled with 1 so that the strip the shift leaves uncovered is seen to be cleared. The later
    // calls reuse this image and must clear what the call before them wrote.
    cv::Mat dst(40, 30, CV_8UC1, cv::Scalar(1));
    shiftImage(src, dst, 5, 0);
    QCOMPARE(cv::countNonZero(dst.colRange(0, 5)), 0);
    QCOMPARE(cv::countNonZero(dst.colRange(5, 30) != 200), 0);

    shiftImage(src, dst, 0, -3);
    QCOMPARE(cv::countNonZero(dst.rowRange(37, 40)), 0);
    QCOMPARE(cv::countNonZero(dst.rowRange(0, 37) != 200), 0);

    // A shift beyond the width of 30 leaves nothing of the source, so the whole destination
    // becomes 0.
    shiftImage(src, dst, 100, 0);
    QCOMPARE(cv::countNonZero(dst), 0);
}

void TestImageUtils::shiftMatchesOpenCvTranslation()
{
    const cv::Mat src = randomImage(53, 41, CV_8UC1, 3);
    // The last shift leaves a single pixel of overlap in the 53 x 41 image, since 53 - 52 and 41 -
    // 40 are both 1.
    const int shifts[][2] = {{0, 0}, {7, -4}, {-12, 9}, {-52, 40}};
    for (const auto &s : shifts) {
        cv::Mat dst(src.size(), CV_8UC1, cv::Scalar(99));
        shiftImage(src, dst, s[0], s[1]);
        const cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, s[0], 0, 1, s[1]);
        cv::Mat reference;
        cv::warpAffine(src, reference, m, src.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
        QCOMPARE(cv::countNonZero(dst != reference), 0);
    }
}

void TestImageUtils::shiftRefusesMismatchedDestination()
{
    // A header over a frame buffer must never be reallocated or overrun.
    std::vector<uint8_t> buffer(20 * 10, 7);
    cv::Mat header(10, 20, CV_8UC1, buffer.data());
    // Two rows taller than the destination. Both functions have to return without writing, which
    // the unchanged data pointer and the untouched sevens show.
    const cv::Mat src(12, 20, CV_8UC1, cv::Scalar(1));
    shiftImage(src, header, 1, 1);
    rotateShiftImage(src, header, cv::Point(1, 1), cv::Point(5, 5), 10.0);
    QCOMPARE(header.data, buffer.data());
    QCOMPARE(cv::countNonZero(header != 7), 0);
}

void TestImageUtils::rotateShiftIdentity()
{
    const cv::Mat src = randomImage(64, 48, CV_8UC1, 5);
    cv::Mat dst(src.size(), CV_8UC1, cv::Scalar(0));
    rotateShiftImage(src, dst, cv::Point(0, 0), cv::Point(20, 30), 0.0);
    QCOMPARE(cv::countNonZero(dst != src), 0);
}

// With no angle the centre has no influence and no interpolation takes place, so the result must
// equal the plain shift in every pixel.
void TestImageUtils::rotateShiftWithoutAngleIsShift()
{
    const cv::Mat src = randomImage(64, 48, CV_8UC1, 6);
    cv::Mat dst(src.size(), CV_8UC1), reference(src.size(), CV_8UC1);
    rotateShiftImage(src, dst, cv::Point(6, -4), cv::Point(32, 24), 0.0);
    shiftImage(src, reference, 6, -4);
    QCOMPARE(cv::countNonZero(dst != reference), 0);
}

void TestImageUtils::rotateShiftMatchesPaddedWarp()
{
    // The one warp against the shift-then-turn on a padded canvas it
    // replaces: interpolation differences only (a few grey levels, rare).
    cv::Mat src = randomImage(640, 480, CV_8UC1, 12);
    // Neighbouring pixels of raw noise can differ by up to 255, so a tiny difference in the
    // sampling position would show as a large grey difference. The blur makes the limit of 7
    // levels meaningful.
    cv::GaussianBlur(src, src, cv::Size(5, 5), 0);
    for (double angle : {3.7, -12.5, 30.0}) {
        const cv::Point shift(13, -7), centre(300, 200);
        cv::Mat dst(src.size(), CV_8UC1);
        rotateShiftImage(src, dst, shift, centre, angle);

        // The side is close to the diagonal of a square on the longer edge, so turned content is
        // not cut off. For 640 x 480 it is 904, with 132 columns of padding on either side and 212
        // rows above and below.
        const int side = int(std::max(src.cols, src.rows) * 1.414);
        const int padX = (side - src.cols) / 2, padY = (side - src.rows) / 2;
        cv::Mat padded, shifted, rotated;
        cv::copyMakeBorder(src, padded, padY, padY, padX, padX, cv::BORDER_CONSTANT, cv::Scalar(0));
        shifted = cv::Mat::zeros(padded.size(), CV_8UC1);
        shiftImage(padded, shifted, shift.x, shift.y);
        // The centre is given in image coordinates and has to move with the padding. The turn
        // comes after the shift, so the centre itself is not shifted.
        const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float(centre.x + padX), float(centre.y + padY)), angle, 1.0);
        cv::warpAffine(shifted, rotated, m, padded.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        const cv::Mat reference = rotated(cv::Rect(padX, padY, src.cols, src.rows));

        cv::Mat diff;
        cv::absdiff(dst, reference, diff);
        double maxDiff = 0;
        cv::minMaxLoc(diff, nullptr, &maxDiff);
        const int differing = cv::countNonZero(diff);
        QVERIFY2(maxDiff <= 7, qPrintable(QString::number(maxDiff)));
        QVERIFY2(differing < int(src.total() / 100), qPrintable(QString::number(differing)));
    }
}

void TestImageUtils::rotateShiftQuarterTurn()
{
    // About the middle pixel of an odd square a quarter turn maps pixels onto
    // pixels; a positive angle turns counter-clockwise as OpenCV's matrix does.
    const cv::Mat src = randomImage(101, 101, CV_8UC1, 8);
    cv::Mat dst(src.size(), CV_8UC1);
    rotateShiftImage(src, dst, cv::Point(0, 0), cv::Point(50, 50), 90.0);
    cv::Mat reference;
    cv::rotate(src, reference, cv::ROTATE_90_COUNTERCLOCKWISE);
    cv::Mat diff;
    cv::absdiff(dst, reference, diff);
    double maxDiff = 0;
    cv::minMaxLoc(diff, nullptr, &maxDiff);
    QVERIFY2(maxDiff <= 1, qPrintable(QString::number(maxDiff)));

    // A wide image turned about its centre keeps the content that comes
    // back into the window (the padding keeps the corners for the shift).
    const cv::Mat wide(40, 120, CV_8UC1, cv::Scalar(255));
    cv::Mat turned(wide.size(), CV_8UC1);
    rotateShiftImage(wide, turned, cv::Point(0, 0), cv::Point(60, 20), 90.0);
    // After the turn the 120 x 40 strip stands upright and covers roughly columns 40 to 80.
    // Columns 60 and 45 are therefore white, and column 10 has no source pixel and stays 0.
    QCOMPARE(int(turned.at<uint8_t>(20, 60)), 255);
    QCOMPARE(int(turned.at<uint8_t>(0, 45)), 255);
    QCOMPARE(int(turned.at<uint8_t>(20, 10)), 0);
}

RUVO_TEST_MAIN(TestImageUtils)
#include "test_imageutils.moc"

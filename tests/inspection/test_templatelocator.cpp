// The template locator: its mode table, the correlation pyramid, and the
// shape modes' offsets (reference minus found position) on shifted and
// rotated synthetic targets.

#include "inspection/templatelocator.h"
#include "tests/common/plainlocator.h"
#include "tests/common/mouldplate.h"
#include "tests/common/randomplacements.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>

namespace {

// A mould-like scene: one plate, bore or rib in every 40 x 40 cell on a
// noisy ground, so that every crop of it holds edges.
cv::Mat scene(int w, int h, uint64 seed)
{
    cv::RNG rng(seed);
    cv::Mat img(h, w, CV_8UC1);
    rng.fill(img, cv::RNG::NORMAL, 100, 6);
    for (int cy = 0; cy < h; cy += 40) {
        for (int cx = 0; cx < w; cx += 40) {
            const cv::Point c(cx + rng.uniform(10, 30), cy + rng.uniform(10, 30));
            const int r = rng.uniform(6, 20);
            const int v = rng.uniform(0, 2) ? rng.uniform(170, 240) : rng.uniform(15, 60);
            switch (rng.uniform(0, 3)) {
            case 0: cv::circle(img, c, r, cv::Scalar(v), cv::FILLED, cv::LINE_AA); break;
            case 1: cv::rectangle(img, cv::Rect(c.x - r, c.y - r / 2, 2 * r, r), cv::Scalar(v), cv::FILLED); break;
            default: cv::line(img, c, c + cv::Point(r * 2, r / 2), cv::Scalar(v), 4, cv::LINE_AA); break;
            }
        }
    }
    return img;
}

// Large smooth blobs: structure that survives five halvings, which the
// correlation pyramid needs.
cv::Mat smoothScene(int w, int h, uint64 seed)
{
    cv::RNG rng(seed);
    cv::Mat f(h, w, CV_32F, cv::Scalar(0));
    for (int i = 0; i < 30; ++i) {
        const float cx = float(rng.uniform(0, w)), cy = float(rng.uniform(0, h));
        const float r = float(rng.uniform(20, 70)), amp = float(rng.uniform(-90, 90));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
                f.at<float>(y, x) += amp * std::exp(-d2);
            }
    }
    cv::Mat img;
    f.convertTo(img, CV_8U, 1.0, 128.0);
    return img;
}

cv::Mat programPicture(const QString &name)
{
    const QString path = qEnvironmentVariable("RUVO_BUILD_DIR") + "/samplepictures/" + name + "/template0.bmp";
    return cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
}

} // namespace

class TestTemplateLocator : public QObject
{
    Q_OBJECT
private slots:
    void modeTable_data()
    {
        QTest::addColumn<int>("angleMin");
        QTest::addColumn<int>("angleMax");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("mode");
        QTest::newRow("(0,0,255)") << 0 << 0 << 255 << true << 3;
        QTest::newRow("(0,30,255)") << 0 << 30 << 255 << true << 4;
        QTest::newRow("(0,0,0)") << 0 << 0 << 0 << true << 0;
        QTest::newRow("(0,0,7)") << 0 << 0 << 7 << true << 1;
        QTest::newRow("(0,30,7)") << 0 << 30 << 7 << true << 2;
        QTest::newRow("(0,30,0)") << 0 << 30 << 0 << true << 4;
        QTest::newRow("(5,5,255) not ready") << 5 << 5 << 255 << false << -1;
        QTest::newRow("(10,0,255) not ready") << 10 << 0 << 255 << false << -1;
    }

    void modeTable()
    {
        QFETCH(int, angleMin);
        QFETCH(int, angleMax);
        QFETCH(int, method);
        QFETCH(int, mode);
        TemplateLocator loc;
        loc.mode = -1;
        QCOMPARE(loc.ready, false);
        const cv::Mat t = scene(80, 60, 1);
        QTEST(loc.init(t, 50, angleMin, angleMax, 40, 30, method, cv::Mat(), 0), "ready");
        QTEST(loc.ready, "ready");
        QCOMPARE(loc.mode, mode);
        QCOMPARE(loc.shapeModel.levels > 0, mode == 3 || mode == 4);
    }

    void pyramidLevels_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("used");
        QTest::newRow("0") << 0 << 5;
        QTest::newRow("-3") << -3 << 5;
        QTest::newRow("2") << 2 << 2;
    }

    void pyramidLevels()
    {
        QFETCH(int, given);
        QFETCH(int, used);
        TemplateLocator loc;
        loc.init(scene(101, 51, 2), 70, 0, 0, 200, 100, 0, cv::Mat(), given);
        QCOMPARE(loc.pyramidLevels, used);
        QCOMPARE(int(loc.templatePyramid.size()), used + 1);
        // The correlation mode keeps the top-left corner as its reference.
        QCOMPARE(loc.refX, 150);
        QCOMPARE(loc.refY, 75);
        QCOMPARE(loc.similarity, 0.7);
    }

    void correlationFindsTheTemplate()
    {
        const cv::Mat world = smoothScene(640, 480, 3);
        const cv::Rect r(200, 150, 256, 192);
        TemplateLocator loc;
        QVERIFY(loc.init(world(r).clone(), 80, 0, 0, r.x + r.width / 2, r.y + r.height / 2, 0, cv::Mat(), 0));
        int dx = 99, dy = 99;
        double score = 0, angle = 9;
        QVERIFY(loc.locate(world, &dx, &dy, &score, &angle));
        QCOMPARE(dx, 0);
        QCOMPARE(dy, 0);
        QVERIFY(score > 0.99);
        QCOMPARE(angle, 0.0);

        // Moved by (+12, -7): dx, dy are the reference minus the found corner.
        cv::Mat moved = cv::Mat(world.size(), CV_8UC1, cv::Scalar(100));
        world(cv::Rect(0, 7, 628, 473)).copyTo(moved(cv::Rect(12, 0, 628, 473)));
        QVERIFY(loc.locate(moved, &dx, &dy, &score, &angle));
        QCOMPARE(dx, -12);
        QCOMPARE(dy, 7);
        // Below the similarity it is not found, though the position is written.
        loc.similarity = 1.01;
        dx = dy = 99;
        QVERIFY(!loc.locate(moved, &dx, &dy, &score, &angle));
        QCOMPARE(dx, -12);
        QCOMPARE(dy, 7);
    }

    // A search image smaller than the template is not found, without an
    // exception, and the outputs are still written.
    void correlationSearchTooSmall()
    {
        TemplateLocator loc;
        loc.init(scene(120, 90, 4), 50, 0, 0, 60, 45, 0, cv::Mat(), 0);
        int dx = 99, dy = 99;
        double score = 5, angle = 5;
        QVERIFY(!loc.locate(scene(100, 60, 5), &dx, &dy, &score, &angle));
        QCOMPARE(score, 0.0);
        QCOMPARE(dx, loc.refX);
        QCOMPARE(dy, loc.refY);
    }

    void noSearchModesWriteNothing_data()
    {
        QTest::addColumn<int>("angleMax");
        QTest::newRow("mode 1") << 0;
        QTest::newRow("mode 2") << 20;
    }

    void noSearchModesWriteNothing()
    {
        QFETCH(int, angleMax);
        TemplateLocator loc;
        QVERIFY(loc.init(scene(80, 60, 6), 50, 0, angleMax, 40, 30, 100, cv::Mat(), 0));
        int dx = 77, dy = 77;
        double score = 7, angle = 7;
        QVERIFY(!loc.locate(scene(200, 200, 6), &dx, &dy, &score, &angle));
        QCOMPARE(dx, 77);
        QCOMPARE(dy, 77);
        QCOMPARE(score, 7.0);
        QCOMPARE(angle, 7.0);
    }

    void shapeWithoutRotation_data()
    {
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::newRow("in place") << 0 << 0;
        QTest::newRow("+5 +3") << 5 << 3;
        QTest::newRow("-17 +11") << -17 << 11;
    }

    void shapeWithoutRotation()
    {
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        const cv::Mat world = scene(400, 300, 7);
        const cv::Rect r(140, 100, 100, 70);
        TemplateLocator loc;
        const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        QVERIFY(loc.init(world(r).clone(), 0, 0, 0, cx, cy, 255, cv::Mat(), 0));
        QCOMPARE(loc.mode, 3);
        const cv::Mat search = rotatedShifted(world, cv::Point2f(float(cx), float(cy)), 0.0,
                                              cv::Point2f(float(shiftX), float(shiftY)));
        int dx = 99, dy = 99;
        double score = 9, angle = 9;
        QVERIFY(loc.locate(search, &dx, &dy, &score, &angle));
        QCOMPARE(dx, -shiftX);
        QCOMPARE(dy, -shiftY);
        QCOMPARE(score, 0.0);
        QCOMPARE(angle, 0.0);
    }

    // A shifted and rotated target: the exact shift and the angle within
    // one step of 0.1 degrees for a large target; a small one's integer
    // offsets resolve the angle more coarsely.
    void shapeWithRotation_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("200 x 150, +3.7, (+13, -7)") << 200 << 150 << 3.7 << 13 << -7 << 0.1;
        QTest::newRow("200 x 150, -5, (+40, -40)") << 200 << 150 << -5.0 << 40 << -40 << 0.1;
        QTest::newRow("100 x 70, -5, (-9, +6)") << 100 << 70 << -5.0 << -9 << 6 << 0.3;
    }

    void shapeWithRotation()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, rotation);
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        const cv::Mat world = scene(480, 400, 8);
        const int cx = 240, cy = 200;
        const cv::Rect r(cx - w / 2, cy - h / 2, w, h);
        TemplateLocator loc;
        QVERIFY(loc.init(world(r).clone(), 0, 0, 10, cx, cy, 255, cv::Mat(), 0));
        QCOMPARE(loc.mode, 4);
        const cv::Mat search = rotatedShifted(world, cv::Point2f(float(cx), float(cy)), rotation,
                                              cv::Point2f(float(shiftX), float(shiftY)));
        int dx = 99, dy = 99;
        double score = 9, angle = 99;
        QVERIFY(loc.locate(search, &dx, &dy, &score, &angle));
        QCOMPARE(dx, -shiftX);
        QCOMPARE(dy, -shiftY);
        QFETCH(double, tolerance);
        QVERIFY2(std::abs(angle - rotation) <= tolerance + 1e-6, qPrintable(QString::number(angle)));
    }

    // The rotated search carries its best candidates down from the coarsest
    // level: on the benchmark's cases (its plate, targets, windows and
    // turns) the angle lies within 0.3 degrees of the planted one and the
    // position is exact.
    void rotatedAngleOnBenchCases_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("maxAngle");
        QTest::addColumn<int>("maxOffset");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::addColumn<int>("cx");
        QTest::addColumn<int>("cy");
        QTest::newRow("160 x 160, +-30, 12") << 160 << 160 << 30 << 20 << 12.0 << 10 << -10 << 960 << 540;
        QTest::newRow("100 x 70, +-30, -20") << 100 << 70 << 30 << 20 << -20.0 << 8 << 5 << 960 << 540;
        QTest::newRow("100 x 70, +-5, 3.5") << 100 << 70 << 5 << 20 << 3.5 << 6 << -4 << 960 << 540;
        QTest::newRow("200 x 150, +-30, -7.3") << 200 << 150 << 30 << 20 << -7.3 << -12 << 9 << 960 << 540;
        QTest::newRow("100 x 70, +-10, -5, whole image") << 100 << 70 << 10 << 8000 << -5.0 << -40 << -40 << 960 << 540;
        QTest::newRow("200 x 150, +-10, +5, whole image") << 200 << 150 << 10 << 8000 << 5.0 << 40 << 40 << 960 << 540;
        // The fits read only the target's surroundings in a whole frame;
        // where those meet the frame's edge, the pixels inside count.
        QTest::newRow("200 x 150, +-10, +4, whole image, at its left edge")
            << 200 << 150 << 10 << 8000 << 4.0 << -2 << 3 << 104 << 300;
        QTest::newRow("100 x 70, +-10, -6, whole image, at its bottom right")
            << 100 << 70 << 10 << 8000 << -6.0 << 2 << 2 << 1868 << 1043;
    }

    void rotatedAngleOnBenchCases()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, maxAngle);
        QFETCH(int, maxOffset);
        QFETCH(double, rotation);
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        QFETCH(int, cx);
        QFETCH(int, cy);
        static const cv::Mat plate = mouldPlate(1920, 1080, 2024, kBenchPlate);
        const cv::Point c(cx, cy);
        const cv::Rect r(c.x - w / 2, c.y - h / 2, w, h);
        const cv::Rect S = cv::Rect(r.x - maxOffset, r.y - maxOffset, w + 2 * maxOffset, h + 2 * maxOffset)
                           & cv::Rect(0, 0, plate.cols, plate.rows);
        const cv::Mat search = rotatedShifted(plate, cv::Point2f(float(c.x), float(c.y)), rotation,
                                              cv::Point2f(float(shiftX), float(shiftY)));
        TemplateLocator loc;
        QVERIFY(loc.init(plate(r).clone(), 0, 0, maxAngle, c.x - S.x, c.y - S.y, 255, cv::Mat(), 0));
        int dx = 0, dy = 0;
        double score = 0, angle = 99;
        QVERIFY(loc.locate(search(S), &dx, &dy, &score, &angle));
        QCOMPARE(dx, -shiftX);
        QCOMPARE(dy, -shiftY);
        QVERIFY2(std::abs(angle - rotation) <= 0.3 + 1e-6, qPrintable(QString::number(angle)));
    }

    // The pictures the simulated cameras ship with: smooth moulded parts,
    // long straight and round edges, where whole-pixel scoring is flat over
    // an edge's width. Each target, taught on a distinctive spot, is found
    // in the picture turned about its centre by -30..30 degrees in steps of
    // 2.5 with a search over +-30: every angle within 0.3 degrees, every
    // position within two pixels (along a round edge a small target's
    // place is loosely held).
    void angleOnProgramPictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("cx");
        QTest::addColumn<int>("cy");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // Lower left corner of the first box part, with its ejector pin.
        QTest::newRow("cammer15 200 x 150") << "cammer15" << 470 << 470 << 200 << 150;
        QTest::newRow("cammer15 100 x 70") << "cammer15" << 470 << 470 << 100 << 70;
        // Between two cavities, on the runner.
        QTest::newRow("cammer15 runner 200 x 150") << "cammer15" << 1130 << 520 << 200 << 150;
        QTest::newRow("cammer15 runner 100 x 70") << "cammer15" << 1130 << 520 << 100 << 70;
        // The rim of the first gear's cavity, its teeth and the runner.
        QTest::newRow("cammer25 200 x 150") << "cammer25" << 800 << 500 << 200 << 150;
        QTest::newRow("cammer25 100 x 70") << "cammer25" << 800 << 500 << 100 << 70;
        QTest::newRow("cammer25 runner end 200 x 150") << "cammer25" << 650 << 520 << 200 << 150;
    }

    void angleOnProgramPictures()
    {
        QFETCH(QString, picture);
        QFETCH(int, cx);
        QFETCH(int, cy);
        QFETCH(int, w);
        QFETCH(int, h);
        const cv::Mat img = programPicture(picture);
        QVERIFY2(!img.empty(), qPrintable(picture));
        const int m = 20;
        const cv::Rect r(cx - w / 2, cy - h / 2, w, h);
        const cv::Rect S(r.x - m, r.y - m, w + 2 * m, h + 2 * m);
        TemplateLocator loc;
        QVERIFY(loc.init(img(r).clone(), 0, 0, 30, cx - S.x, cy - S.y, 255, cv::Mat(), 0));
        double worst = 0, worstAt = 0, total = 0;
        int worstPosition = 0;
        for (int k = -12; k <= 12; ++k) {
            const double rotation = 2.5 * k;
            const cv::Mat search = rotatedShifted(img, cv::Point2f(float(cx), float(cy)), rotation, cv::Point2f(0, 0));
            int dx = 99, dy = 99;
            double score = 0, angle = 99;
            QVERIFY2(loc.locate(search(S), &dx, &dy, &score, &angle), qPrintable(QString::number(rotation)));
            const double error = std::abs(angle - rotation);
            total += error;
            if (error > worst) {
                worst = error;
                worstAt = rotation;
            }
            worstPosition = std::max({worstPosition, std::abs(dx), std::abs(dy)});
        }
        std::printf("  %s %d x %d: mean %.3f, worst %.3f deg at %+.1f, worst position %d px\n", qPrintable(picture), w,
                    h, total / 25, worst, worstAt, worstPosition);
        QVERIFY2(worst <= 0.3 + 1e-6, qPrintable(QStringLiteral("worst %1 at %2").arg(worst).arg(worstAt)));
        QVERIFY(worstPosition <= 2);
    }

    // A target moved beyond its search window (40 px for a window grown by
    // 20), where the search runs into the window's border, is not found,
    // with or without rotation; the same move inside a window grown by 60 is.
    void targetOutsideWindowNotFound_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("maxAngle");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("shift");
        QTest::newRow("200 x 150, shift, +40") << 200 << 150 << 0 << 0.0 << 40;
        QTest::newRow("100 x 70, shift, -40") << 100 << 70 << 0 << 0.0 << -40;
        QTest::newRow("200 x 150, +-10, +5, -40") << 200 << 150 << 10 << 5.0 << -40;
        QTest::newRow("100 x 70, +-10, +5, +40") << 100 << 70 << 10 << 5.0 << 40;
    }

    void targetOutsideWindowNotFound()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, maxAngle);
        QFETCH(double, rotation);
        QFETCH(int, shift);
        static const cv::Mat plate = mouldPlate(1920, 1080, 2024, kBenchPlate);
        const cv::Point c(960, 540);
        const cv::Rect r(c.x - w / 2, c.y - h / 2, w, h);
        const cv::Mat search = rotatedShifted(plate, cv::Point2f(float(c.x), float(c.y)), rotation,
                                              cv::Point2f(float(shift), float(shift)));
        for (int m : {20, 60}) {
            const cv::Rect S(r.x - m, r.y - m, w + 2 * m, h + 2 * m);
            TemplateLocator loc;
            QVERIFY(loc.init(plate(r).clone(), 0, 0, maxAngle, c.x - S.x, c.y - S.y, 255, cv::Mat(), 0));
            int dx = 0, dy = 0;
            double score = 0, angle = 0;
            const bool found = loc.locate(search(S), &dx, &dy, &score, &angle);
            if (m == 20) {
                QVERIFY2(!found, qPrintable(QStringLiteral("dx %1 dy %2").arg(dx).arg(dy)));
            } else {
                QVERIFY(found);
                QCOMPARE(dx, -shift);
                QCOMPARE(dy, -shift);
            }
        }
    }

    // A target lying half a pixel past its window's right and bottom (or
    // left and top) edge stays found and is placed where it lies: at one of
    // the whole pixels beside it, the window's full reach or a pixel past
    // it, so that the frame is moved by it instead of not at all.
    void followedHalfPixelPastTheWindowEdge_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("angleTolerance");
        QTest::newRow("200 x 150, right and down") << 200 << 150 << 0.0 << 20.5 << 0.3;
        QTest::newRow("200 x 150, +2.5 deg, right and down") << 200 << 150 << 2.5 << 20.5 << 0.3;
        QTest::newRow("200 x 150, left and up") << 200 << 150 << 0.0 << -20.5 << 0.3;
        QTest::newRow("100 x 70, right and down") << 100 << 70 << 0.0 << 20.5 << 0.5;
        QTest::newRow("100 x 70, -4 deg, left and up") << 100 << 70 << -4.0 << -20.5 << 0.5;
    }

    void followedHalfPixelPastTheWindowEdge()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, rotation);
        QFETCH(double, shift);
        QFETCH(double, angleTolerance);
        static const cv::Mat plate = mouldPlate(1920, 1080, 2024, kBenchPlate);
        const cv::Point c(960, 540);
        const int m = 20;
        const cv::Rect r(c.x - w / 2, c.y - h / 2, w, h);
        const cv::Rect S(r.x - m, r.y - m, w + 2 * m, h + 2 * m);
        const cv::Mat search = rotatedShifted(plate, cv::Point2f(float(c.x), float(c.y)), rotation,
                                              cv::Point2f(float(shift), float(shift)));
        TemplateLocator loc;
        QVERIFY(loc.init(plate(r).clone(), 0, 0, 30, c.x - S.x, c.y - S.y, 255, cv::Mat(), 0));
        int dx = 0, dy = 0;
        double score = 0, angle = 99;
        QVERIFY2(loc.locate(search(S), &dx, &dy, &score, &angle), qPrintable(QStringLiteral("dx %1 dy %2").arg(dx).arg(dy)));
        QVERIFY2(std::abs(-dx - shift) <= 0.5 && std::abs(-dy - shift) <= 0.5,
                 qPrintable(QStringLiteral("dx %1 dy %2").arg(dx).arg(dy)));
        QVERIFY2(std::abs(angle - rotation) <= angleTolerance + 1e-6, qPrintable(QString::number(angle)));
    }

    // Placements the locator once got wrong where the plain pyramid NCC is
    // right (gear teeth, smooth moulded parts): each is found within 1 px
    // and 0.3 degrees, or the grey values at the answer match the template
    // as well as at the target (ambiguous).
    void placementsOnceWrong_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::newRow("cammer25 100 x 70 (235, 418) -8.92") << "cammer25" << 100 << 70 << 235 << 418 << -8.92 << 0 << 0;
        QTest::newRow("cammer25 200 x 150 (661, 404) +23.82") << "cammer25" << 200 << 150 << 661 << 404 << 23.82 << 0 << 0;
        QTest::newRow("cammer25 200 x 150 (1255, 317) +19.43") << "cammer25" << 200 << 150 << 1255 << 317 << 19.43 << 0 << 0;
        QTest::newRow("cammer25 100 x 70 (707, 348) +24.48") << "cammer25" << 100 << 70 << 707 << 348 << 24.48 << 0 << 0;
        QTest::newRow("cammer15 200 x 150 (1610, 117) +1.85") << "cammer15" << 200 << 150 << 1610 << 117 << 1.85 << -6 << 3;
        QTest::newRow("cammer25 100 x 70 (1144, 447) +3.47") << "cammer25" << 100 << 70 << 1144 << 447 << 3.47 << 6 << -4;
        QTest::newRow("cammer25 100 x 70 (767, 381) +24.59") << "cammer25" << 100 << 70 << 767 << 381 << 24.59 << 3 << -3;
        // A stripe's faint contrast the edges miss; turned corners leaving
        // the window; a period off on a row of stripes or teeth; a gear a
        // tooth on; a round part turned freely.
        QTest::newRow("cammer15 200 x 150 (1664, 196) +1.04") << "cammer15" << 200 << 150 << 1664 << 196 << 1.039440 << -2 << 4;
        QTest::newRow("cammer15 200 x 150 (80, 710) +19.91") << "cammer15" << 200 << 150 << 80 << 710 << 19.905677 << -8 << -5;
        QTest::newRow("cammer15 200 x 150 (1014, 624) -28.90") << "cammer15" << 200 << 150 << 1014 << 624 << -28.896764 << -5 << -8;
        QTest::newRow("cammer25 200 x 150 (1649, 469) +19.74") << "cammer25" << 200 << 150 << 1649 << 469 << 19.738500 << 0 << 3;
        QTest::newRow("cammer25 200 x 150 (1163, 263) -1.07") << "cammer25" << 200 << 150 << 1163 << 263 << -1.072990 << 4 << -3;
        QTest::newRow("cammer25 100 x 70 (939, 986) +3.20") << "cammer25" << 100 << 70 << 939 << 986 << 3.204703 << -1 << 0;
        QTest::newRow("cammer15 100 x 70 (1625, 783) +11.90") << "cammer15" << 100 << 70 << 1625 << 783 << 11.896882 << 0 << 7;
        QTest::newRow("cammer25 100 x 70 (1699, 934) -2.32") << "cammer25" << 100 << 70 << 1699 << 934 << -2.317592 << -6 << -6;
        QTest::newRow("cammer25 100 x 70 (1554, 870) -24.19") << "cammer25" << 100 << 70 << 1554 << 870 << -24.191081 << -7 << -4;
        // Fine texture ranking a half-pixel place above the whole-pixel
        // truth; a fit a pixel off along stripes; a round part that turns
        // on its place.
        QTest::newRow("cammer15 100 x 70 (998, 185) +1.97") << "cammer15" << 100 << 70 << 998 << 185 << 1.970805 << -7 << 8;
        QTest::newRow("cammer15 100 x 70 (470, 83) +11.06") << "cammer15" << 100 << 70 << 470 << 83 << 11.064378 << 6 << 0;
        QTest::newRow("cammer15 100 x 70 (1551, 867) +24.54") << "cammer15" << 100 << 70 << 1551 << 867 << 24.542494 << -4 << -1;
    }

    void placementsOnceWrong()
    {
        QFETCH(QString, picture);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, rotation);
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        const cv::Mat img = programPicture(picture);
        QVERIFY(!img.empty());
        Placement p;
        p.block = cv::Rect(x, y, w, h);
        p.angle = rotation;
        p.shift = cv::Point(shiftX, shiftY);
        const PlacementScene s = placementScene(img, p, 20);
        TemplateLocator loc;
        QVERIFY(loc.init(img(p.block).clone(), 0, 0, 30, s.centre.x, s.centre.y, 255, cv::Mat(), 0));
        PlacementAnswer l;
        int dx = 0, dy = 0;
        double score = 0;
        l.found = loc.locate(s.window, &dx, &dy, &score, &l.angle);
        l.at = cv::Point2f(float(s.centre.x - dx), float(s.centre.y - dy));
        const bool right = placementRight(l, s, p);
        QVERIFY2(right || ambiguousMiss(img(p.block), s, p, l),
                 qPrintable(QStringLiteral("found %1, off %2 %3, %4 deg")
                                .arg(l.found)
                                .arg(double(l.at.x - s.truth.x))
                                .arg(double(l.at.y - s.truth.y))
                                .arg(l.angle - p.angle)));
    }

    // Placements nobody chose (the first of the locator benchmark's, seeded
    // alike): textured blocks of the program pictures, turned within +-30
    // degrees and shifted within +-8 px, searched over +-30. Wherever the
    // plain pyramid NCC is right (1 px, 0.3 degrees) the locator is too,
    // but for a miss whose grey values match the template as well as the
    // target's (along a straight edge or a row of ribs, a round boss turned);
    // wherever its position is right, so is its angle within 0.3 degrees.
    void randomPlacements_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        for (const char *picture : {"cammer15", "cammer25"})
            for (const QSize size : {QSize(100, 70), QSize(200, 150)})
                QTest::addRow("%s %d x %d", picture, size.width(), size.height())
                    << picture << size.width() << size.height();
    }

    void randomPlacements()
    {
        QFETCH(QString, picture);
        QFETCH(int, w);
        QFETCH(int, h);
        const cv::Mat img = programPicture(picture);
        QVERIFY(!img.empty());
        const int margin = 20, count = 20;
        const uint64 seed = 60 + uint64(w) + (picture == "cammer25" ? 1000 : 0);
        PlacementTally t;
        for (const Placement &p : ::randomPlacements(img, cv::Size(w, h), count, seed, 30.0, 8, margin)) {
            const PlacementScene s = placementScene(img, p, margin);
            TemplateLocator loc;
            QVERIFY(loc.init(img(p.block).clone(), 0, 0, 30, s.centre.x, s.centre.y, 255, cv::Mat(), 0));
            PlacementAnswer l, n;
            int dx = 0, dy = 0;
            double score = 0, ns = 0;
            l.found = loc.locate(s.window, &dx, &dy, &score, &l.angle);
            l.at = cv::Point2f(float(s.centre.x - dx), float(s.centre.y - dy));
            PlainSearch plain;
            plain.init(img(p.block), 30);
            plain.locate(s.window, &n.at, &n.angle, &ns);
            n.found = true;
            const bool right = placementRight(l, s, p);
            const bool ambiguous = !right && ambiguousMiss(img(p.block), s, p, l);
            t.add(p, s, l, n, ambiguous);
            if (!right && !ambiguous && placementRight(n, s, p))
                std::printf("  missed where NCC is right: block (%d, %d), %+.2f deg, (%+d, %+d): off %+.1f %+.1f, "
                            "%+.2f deg\n",
                            p.block.x, p.block.y, p.angle, p.shift.x, p.shift.y, double(l.at.x - s.truth.x),
                            double(l.at.y - s.truth.y), l.angle - p.angle);
        }
        std::printf("  %d placements: locator right %d, NCC right %d, locator wrong where NCC right %d (%d more "
                    "ambiguous), ambiguous misses %d, worst angle where the position is right %.3f deg (%.3f with "
                    "the ambiguous)\n",
                    t.placements, t.locatorRight, t.nccRight, t.locatorWrongNccRight, t.ambiguousWrongNccRight,
                    t.ambiguousMisses, t.worstAngle, t.worstAngleAll);
        QCOMPARE(t.locatorWrongNccRight, 0);
        QVERIFY2(t.worstAngle <= 0.3 + 1e-6, qPrintable(QString::number(t.worstAngle)));
    }

    // A faint block (shaded ribs beside the plate's rim): halved down to the
    // coarsest level its edges fade, and the only edge points left there lie
    // on the template's border, where they score nothing. The search starts
    // lower and finds it; the rim fixes the angle.
    void faintCoarseLevelsFound()
    {
        const cv::Mat img = programPicture("cammer15");
        QVERIFY(!img.empty());
        Placement p;
        p.block = cv::Rect(68, 765, 200, 150);
        p.angle = 8.94;
        p.shift = cv::Point(-1, 8);
        const PlacementScene s = placementScene(img, p, 20);
        TemplateLocator loc;
        QVERIFY(loc.init(img(p.block).clone(), 0, 0, 30, s.centre.x, s.centre.y, 255, cv::Mat(), 0));
        int dx = 0, dy = 0;
        double score = 0, angle = 99;
        QVERIFY(loc.locate(s.window, &dx, &dy, &score, &angle));
        QVERIFY2(std::abs(angle - p.angle) <= 0.3, qPrintable(QString::number(angle)));
        // Across the rim the position is held; along it only the ribs hold it.
        QVERIFY2(std::abs(float(s.centre.x - dx) - s.truth.x) <= 1.0f, qPrintable(QString::number(dx)));
    }

    // Not found: position (0, 0), so dx, dy are the reference itself.
    void shapeNotFound()
    {
        TemplateLocator loc;
        loc.init(scene(100, 70, 9), 0, 0, 0, 300, 200, 255, cv::Mat(), 0);
        int dx = 0, dy = 0;
        double score = 9, angle = 9;
        QVERIFY(!loc.locate(cv::Mat(400, 400, CV_8UC1, cv::Scalar(90)), &dx, &dy, &score, &angle));
        QCOMPARE(dx, 300);
        QCOMPARE(dy, 200);
    }
};

RUVO_TEST_MAIN(TestTemplateLocator)
#include "test_templatelocator.moc"

// The frame aligner: its working scale, the registration of a moved frame
// onto the reference, and what it does when it finds no registration.

#include "inspection/framealigner.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace {

cv::Mat plate(int w, int h, uint64 seed)
{
    return mouldPlate(w, h, seed, kTestPlate);
}

cv::Mat programPicture(const QString &name)
{
    const QString path = qEnvironmentVariable("RUVO_BUILD_DIR") + "/samplepictures/" + name + "/template0.bmp";
    return cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
}

} // namespace

class TestFrameAligner : public QObject
{
    Q_OBJECT
private slots:
    void newAlignerIsEmpty()
    {
        FrameAligner a;
        QVERIFY(a.mask.empty());
        QCOMPARE(int(a.features.size()), 2);
        QVERIFY(a.features[0].keypoints.empty() && a.features[1].keypoints.empty());
        QCOMPARE(a.scale, 1.0f);
    }

    void workingScale_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<float>("scale");
        QTest::newRow("640 x 480") << 640 << 480 << 1.0f;
        QTest::newRow("1280 x 1024") << 1280 << 1024 << 0.6176f;
        QTest::newRow("1920 x 1080") << 1920 << 1080 << 0.4910f;
        QTest::newRow("2448 x 2048") << 2448 << 2048 << 0.3158f;
    }

    void workingScale()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(float, scale);
        QVERIFY(std::abs(FrameAligner::workingScale(double(w) * h) - scale) < 5e-5f);
        // setReference takes it from the reference's size.
        FrameAligner a;
        a.setReference(cv::Mat(h, w, CV_8UC1, cv::Scalar(0)), cv::Mat(), 0);
        QCOMPARE(a.scale, FrameAligner::workingScale(double(w) * h));
    }

    // Four bright marks near the corners of the reference land within a
    // pixel of their place once the moved frame is aligned.
    void movedFrameLandsOnTheReference_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("masked");
        QTest::newRow("640 x 480, 1.5 degrees") << 640 << 480 << 1.5 << false;
        QTest::newRow("1280 x 1024, -2 degrees, lower-right mask") << 1280 << 1024 << -2.0 << true;
    }

    void movedFrameLandsOnTheReference()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, angle);
        QFETCH(bool, masked);
        cv::Mat ref = plate(w, h, 5);
        const cv::Point marks[4] = {{60, 60}, {w - 60, 60}, {60, h - 60}, {w - 60, h - 60}};
        for (const cv::Point &p : marks) {
            cv::circle(ref, p, 9, cv::Scalar(0), cv::FILLED);
            cv::circle(ref, p, 4, cv::Scalar(255), cv::FILLED);
        }
        // Turned about the centre as cv::getRotationMatrix2D turns (against the
        // model's sense) and moved.
        const cv::Mat frame = rotatedShifted(ref, cv::Point2f(w / 2.0f, h / 2.0f), -angle, cv::Point2f(9, -6),
                                             cv::BORDER_REPLICATE);
        cv::Mat mask;
        if (masked) {
            mask = cv::Mat::zeros(ref.size(), CV_8UC1);
            mask(cv::Rect(w / 4, h / 4, 3 * w / 4, 3 * h / 4)).setTo(255);
        }
        FrameAligner a;
        a.setReference(ref, mask, 300);
        QVERIFY(a.features[1].keypoints.size() > 100);
        if (masked) {
            for (const cv::KeyPoint &k : a.features[1].keypoints) {
                QVERIFY(k.pt.x / a.scale >= w / 4 - 2);
                QVERIFY(k.pt.y / a.scale >= h / 4 - 2);
            }
        }
        cv::Mat out(ref.size(), CV_8UC1, cv::Scalar(77));
        QVERIFY(a.align(frame, out, 0.4f));
        for (const cv::Point &p : marks) {
            const cv::Rect box(p.x - 7, p.y - 7, 15, 15);  // inside the dark ring
            cv::Mat bright;
            cv::threshold(out(box), bright, 200, 255, cv::THRESH_BINARY);
            const cv::Moments mo = cv::moments(bright, true);
            QVERIFY(mo.m00 > 20);
            const double cx = box.x + mo.m10 / mo.m00, cy = box.y + mo.m01 / mo.m00;
            QVERIFY2(std::hypot(cx - p.x, cy - p.y) <= 1.0, qPrintable(QStringLiteral("%1 %2").arg(cx).arg(cy)));
        }
    }

    // Aligners working side by side on threads of their own, as the cameras
    // of a group are evaluated, give exactly what each gives alone.
    void sideBySideAsAlone()
    {
        const int w = 960, h = 720;
        const cv::Mat ref = plate(w, h, 11);
        std::vector<cv::Mat> frames, alone;
        for (int k = 0; k < 4; ++k) {
            frames.push_back(rotatedShifted(ref, cv::Point2f(w / 2.0f, h / 2.0f), 0.8 * k - 1.2,
                                            cv::Point2f(float(4 * k - 6), float(5 - 3 * k)), cv::BORDER_REPLICATE));
            FrameAligner a;
            a.setReference(ref, cv::Mat(), 300);
            cv::Mat out(ref.size(), CV_8UC1, cv::Scalar(0));
            QVERIFY(a.align(frames.back(), out, 0.4f));
            alone.push_back(out);
        }
        std::vector<cv::Mat> together(4);
        std::vector<char> registered(4, 0);
        std::vector<std::thread> threads;
        for (int k = 0; k < 4; ++k) {
            threads.emplace_back([&, k] {
                FrameAligner a;
                a.setReference(ref, cv::Mat(), 300);
                together[size_t(k)] = cv::Mat(ref.size(), CV_8UC1, cv::Scalar(0));
                // Several frames each, so that the threads overlap.
                for (int round = 0; round < 3; ++round)
                    registered[size_t(k)] = a.align(frames[size_t(k)], together[size_t(k)], 0.4f);
            });
        }
        for (std::thread &t : threads)
            t.join();
        for (int k = 0; k < 4; ++k) {
            QVERIFY(registered[size_t(k)]);
            QCOMPARE(cv::countNonZero(alone[size_t(k)] != together[size_t(k)]), 0);
        }
    }

    // No registration: the output is left as it was.
    void fewerThanFourPairsLeavesTheOutput()
    {
        FrameAligner a;
        a.setReference(plate(640, 480, 7), cv::Mat(), 300);
        const cv::Mat flat(480, 640, CV_8UC1, cv::Scalar(120));
        cv::Mat out(480, 640, CV_8UC1, cv::Scalar(33));
        QVERIFY(!a.align(flat, out, 0.4f));
        QCOMPARE(cv::countNonZero(out != 33), 0);
        QVERIFY(a.lastHomography().empty());
        // Nor without any reference.
        FrameAligner none;
        QVERIFY(!none.align(plate(640, 480, 7), out, 0.4f));
        QVERIFY(!none.align(cv::Mat(), out, 0.4f));
        QCOMPARE(cv::countNonZero(out != 33), 0);
    }

    void unusableMaskIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("wrong size") << 0;
        QTest::newRow("wrong type") << 1;
    }

    void unusableMaskIsRefused()
    {
        QFETCH(int, kind);
        FrameAligner a;
        const cv::Mat ref = plate(640, 480, 9);
        a.setReference(ref, cv::Mat(), 0);
        const size_t before = a.features[1].keypoints.size();
        const cv::Mat bad = kind == 0 ? cv::Mat(100, 100, CV_8UC1, cv::Scalar(255))
                                      : cv::Mat(480, 640, CV_16UC1, cv::Scalar(255));
        QVERIFY(!a.setReference(plate(1280, 1024, 3), bad, 0));
        QCOMPARE(a.scale, 1.0f);
        QCOMPARE(a.features[1].keypoints.size(), before);
        QVERIFY(a.mask.empty());
    }

    // The minimum only decides the answer: a sparse reference stays in use.
    // The ratio test, computed exactly in both directions, gives the pairs
    // an exact two-nearest search (OpenCV's brute-force matcher) gives under
    // the best-of-two-nearest rule: frame -> reference first, then reference
    // -> frame pairs not already listed. Descriptor counts across the block
    // sizes, and near-duplicates so that the test passes and fails.
    void ratioTestIsExact_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("reference");
        QTest::newRow("small") << 7 << 5;
        QTest::newRow("blocks") << 300 << 700;
        QTest::newRow("one reference descriptor") << 20 << 1;
    }
    void ratioTestIsExact()
    {
        QFETCH(int, frame);
        QFETCH(int, reference);
        cv::RNG rng(uint64(frame * 1000 + reference));
        cv::Mat ref(reference, 128, CV_32F), cur(frame, 128, CV_32F);
        rng.fill(ref, cv::RNG::UNIFORM, 0, 60);
        rng.fill(cur, cv::RNG::UNIFORM, 0, 60);
        // Half the frame descriptors are noisy copies of reference ones.
        for (int i = 0; i < frame; i += 2) {
            cv::Mat noise(1, 128, CV_32F);
            rng.fill(noise, cv::RNG::NORMAL, 0, 3);
            const cv::Mat copy = ref.row(rng.uniform(0, reference)) + noise;
            copy.copyTo(cur.row(i));
        }
        std::vector<cv::DMatch> expected;
        cv::BFMatcher bf(cv::NORM_L2);
        std::vector<std::vector<cv::DMatch>> knn;
        std::set<std::pair<int, int>> listed;
        bf.knnMatch(cur, ref, knn, 2);
        for (const auto &m : knn)
            if (m.size() == 2 && m[0].distance < 0.6f * m[1].distance) {
                expected.push_back(m[0]);
                listed.insert({m[0].queryIdx, m[0].trainIdx});
            }
        knn.clear();
        bf.knnMatch(ref, cur, knn, 2);
        for (const auto &m : knn)
            if (m.size() == 2 && m[0].distance < 0.6f * m[1].distance && !listed.count({m[0].trainIdx, m[0].queryIdx}))
                expected.emplace_back(m[0].trainIdx, m[0].queryIdx, m[0].distance);

        FrameAligner aligner;
        std::vector<cv::DMatch> got;
        aligner.matchRatio(cur, ref, 0.4f, got);
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].queryIdx, expected[i].queryIdx);
            QCOMPARE(got[i].trainIdx, expected[i].trainIdx);
            QVERIFY(std::abs(got[i].distance - expected[i].distance) <= 1e-3f * (1 + expected[i].distance));
        }
        if (reference > 1)
            QVERIFY(!got.empty());
    }

    // Registration against a planted homography (a turn about the centre,
    // a shift and a small perspective) on the program-folder pictures and a
    // plate: the frame's corners land where the planted one puts them, as
    // near as plain OpenCV (SIFT, brute-force ratio test one way, RANSAC)
    // gets on the same frames.
    void plantedHomography_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<double>("tilt");  // px the far corners move toward each other
        QTest::newRow("cammer15, -1.5 degrees, (+7, -4)") << "cammer15" << -1.5 << QPointF(7, -4) << 0.0;
        QTest::newRow("cammer15, +2 degrees, (-3, +8), tilted") << "cammer15" << 2.0 << QPointF(-3, 8) << 6.0;
        QTest::newRow("cammer25, +4 degrees, (-9, +3)") << "cammer25" << 4.0 << QPointF(-9, 3) << 0.0;
        QTest::newRow("cammer25, -3 degrees, (+5, +5), tilted") << "cammer25" << -3.0 << QPointF(5, 5) << 8.0;
        QTest::newRow("plate, +2.7 degrees, (+15, +11)") << "plate" << 2.7 << QPointF(15, 11) << 0.0;
        QTest::newRow("plate, -1 degree, (-12, +6), tilted") << "plate" << -1.0 << QPointF(-12, 6) << 10.0;
    }

    void plantedHomography()
    {
        QFETCH(QString, picture);
        QFETCH(double, angle);
        QFETCH(QPointF, shift);
        QFETCH(double, tilt);
        const cv::Mat ref = picture == "plate" ? plate(1920, 1080, 3) : programPicture(picture);
        QVERIFY2(!ref.empty(), qPrintable(picture));
        const float w = float(ref.cols), h = float(ref.rows);
        const std::vector<cv::Point2f> corners = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        // Reference -> frame: the lower corners drawn in by the tilt, then
        // turned about the centre and shifted.
        const float t = float(tilt);
        const cv::Mat perspective = cv::getPerspectiveTransform(
            corners, std::vector<cv::Point2f>{{0, 0}, {w - 1, 0}, {t, h - 1 - t / 2}, {w - 1 - t, h - 1 - t / 2}});
        cv::Mat turn = cv::Mat::eye(3, 3, CV_64F);
        cv::getRotationMatrix2D(cv::Point2f(w / 2, h / 2), angle, 1.0).copyTo(turn.rowRange(0, 2));
        turn.at<double>(0, 2) += shift.x();
        turn.at<double>(1, 2) += shift.y();
        const cv::Mat planted = turn * perspective;
        cv::Mat frame;
        cv::warpPerspective(ref, frame, planted, ref.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);

        // Where each frame corner belongs on the reference, and how far a
        // frame -> reference homography puts it from there.
        std::vector<cv::Point2f> truth;
        cv::perspectiveTransform(corners, truth, planted.inv());
        auto cornerError = [&](const cv::Mat &H) {
            std::vector<cv::Point2f> got;
            cv::perspectiveTransform(corners, got, H);
            double worst = 0;
            for (size_t i = 0; i < corners.size(); ++i)
                worst = std::max(worst, double(cv::norm(got[i] - truth[i])));
            return worst;
        };

        FrameAligner aligner;
        QVERIFY(aligner.setReference(ref, cv::Mat(), 300));
        cv::Mat out(ref.size(), CV_8UC1, cv::Scalar(0));
        QVERIFY(aligner.align(frame, out, 0.4f));
        const double ours = cornerError(aligner.lastHomography());

        const double s = double(aligner.scale);
        cv::Mat refWork, frameWork;
        cv::resize(ref, refWork, cv::Size(), s, s, cv::INTER_LINEAR_EXACT);
        cv::resize(frame, frameWork, cv::Size(), s, s, cv::INTER_LINEAR_EXACT);
        cv::Ptr<cv::SIFT> sift = cv::SIFT::create(0, 3, 0.04, 10, 1.6);
        std::vector<cv::KeyPoint> refKeys, frameKeys;
        cv::Mat refDesc, frameDesc;
        sift->detectAndCompute(refWork, cv::noArray(), refKeys, refDesc);
        sift->detectAndCompute(frameWork, cv::noArray(), frameKeys, frameDesc);
        std::vector<std::vector<cv::DMatch>> knn;
        cv::BFMatcher(cv::NORM_L2).knnMatch(frameDesc, refDesc, knn, 2);
        std::vector<cv::Point2f> src, dst;
        for (const auto &m : knn)
            if (m.size() == 2 && m[0].distance < 0.6f * m[1].distance) {
                src.push_back(frameKeys[size_t(m[0].queryIdx)].pt / float(s));
                dst.push_back(refKeys[size_t(m[0].trainIdx)].pt / float(s));
            }
        const cv::Mat plainH = cv::findHomography(src, dst, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
        QVERIFY(!plainH.empty());
        const double plain = cornerError(plainH);
        qInfo("corners at most %.3f px off (plain OpenCV %.3f px)", ours, plain);
        QVERIFY2(ours <= std::max(plain, 0.5) + 0.25, qPrintable(QStringLiteral("%1 against %2").arg(ours).arg(plain)));
    }

    void minimumKeypoints()
    {
        FrameAligner a;
        const cv::Mat ref = plate(640, 480, 11);
        QVERIFY(a.setReference(ref, cv::Mat(), 10));
        const size_t n = a.features[1].keypoints.size();
        QVERIFY(!a.setReference(ref, cv::Mat(), int(n) + 1));
        QCOMPARE(a.features[1].keypoints.size(), n);
        QCOMPARE(a.features[1].img_idx, 1);
    }
};

RUVO_TEST_MAIN(TestFrameAligner)
#include "test_framealigner.moc"

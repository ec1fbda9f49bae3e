// The frame aligner: its working scale, the registration of a moved frame
// onto the reference, and what it does when it finds no registration.

#include "inspection/framealigner.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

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

    // The pairs and their distances, to the bit, are those of OpenCV's full
    // matrix of squared distances (cv::batchDistance) under the same rule:
    // real SIFT descriptors of two plates, and rows whose length is no
    // multiple of 16.
    void ratioTestBitExact_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("SIFT descriptors") << 128;
        QTest::newRow("37 columns") << 37;
        QTest::newRow("8 columns") << 8;
    }
    void ratioTestBitExact()
    {
        QFETCH(int, columns);
        cv::Mat cur, ref;
        if (columns == 128) {
            FrameAligner a;
            a.setReference(plate(800, 600, 21), cv::Mat(), 0);
            ref = a.features[1].descriptors.getMat(cv::ACCESS_READ).clone();
            cv::detail::ImageFeatures f;
            a.computeFeatures(rotatedShifted(plate(800, 600, 21), cv::Point2f(400, 300), 2.0, cv::Point2f(6, -4),
                                             cv::BORDER_REPLICATE), f, 0);
            cur = f.descriptors.getMat(cv::ACCESS_READ).clone();
            QVERIFY(cur.rows > 300 && ref.rows > 300);
        } else {
            cv::RNG rng(static_cast<uint64>(columns));
            ref.create(301, columns, CV_32F);
            cur.create(203, columns, CV_32F);
            rng.fill(ref, cv::RNG::UNIFORM, 0, 60);
            for (int i = 0; i < cur.rows; ++i) {
                cv::Mat noise(1, columns, CV_32F);
                rng.fill(noise, cv::RNG::NORMAL, 0, i % 3 == 0 ? 2 : 40);
                cv::Mat(ref.row(rng.uniform(0, ref.rows)) + noise).copyTo(cur.row(i));
            }
        }
        cv::Mat d;
        cv::batchDistance(cur, ref, d, CV_32F, cv::noArray(), cv::NORM_L2SQR);
        struct Two { float d0 = INFINITY, d1 = INFINITY; int i0 = -1; };
        auto keep = [](Two &t, float v, int i) {
            if (v < t.d0) {
                t.d1 = t.d0;
                t.d0 = v;
                t.i0 = i;
            } else if (v < t.d1) {
                t.d1 = v;
            }
        };
        std::vector<Two> rows(size_t(d.rows)), cols(size_t(d.cols));
        for (int i = 0; i < d.rows; ++i)
            for (int j = 0; j < d.cols; ++j) {
                keep(rows[size_t(i)], d.at<float>(i, j), j);
                keep(cols[size_t(j)], d.at<float>(i, j), i);
            }
        std::vector<cv::DMatch> expected;
        std::vector<int> pairOf(size_t(d.rows), -1);
        for (int i = 0; i < d.rows; ++i)
            if (std::sqrt(rows[size_t(i)].d0) < 0.6f * std::sqrt(rows[size_t(i)].d1)) {
                expected.emplace_back(i, rows[size_t(i)].i0, std::sqrt(rows[size_t(i)].d0));
                pairOf[size_t(i)] = rows[size_t(i)].i0;
            }
        for (int j = 0; j < d.cols; ++j) {
            const Two &c = cols[size_t(j)];
            if (std::sqrt(c.d0) < 0.6f * std::sqrt(c.d1) && pairOf[size_t(c.i0)] != j)
                expected.emplace_back(c.i0, j, std::sqrt(c.d0));
        }

        FrameAligner aligner;
        std::vector<cv::DMatch> got;
        aligner.matchRatio(cur, ref, 0.4f, got);
        QVERIFY(expected.size() > 20);
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].queryIdx, expected[i].queryIdx);
            QCOMPARE(got[i].trainIdx, expected[i].trainIdx);
            QVERIFY2(got[i].distance == expected[i].distance,
                     qPrintable(QString::number(double(got[i].distance), 'g', 9)));
        }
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

// Position compensation on the program folder's pictures: a frame turned
// and moved by a known amount, compensated by the engine, lies as close to
// its template as the frame turned back by OpenCV's warpAffine with the
// true angle and shift.

#include "inspection/templatelocator.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/enginefixture.h"

#include <cstdio>

using namespace EngineFixture;

namespace {

// The program folder's template picture of a camera (empty, with a warning,
// when it cannot be read).
cv::Mat samplePicture(const QString &picture)
{
    const QString path = qEnvironmentVariable("RUVO_BUILD_DIR") + "/samplepictures/" + picture + "/template0.bmp";
    const cv::Mat tmpl = cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
    if (tmpl.empty())
        qWarning() << "cannot read" << path;
    return tmpl;
}

// The camera's group 0 gets tmpl as its one template, searched over +-30
// degrees and maxOffset pixels, with motion and angle correction as the
// factory record has them.
void teach(Camera &cam, const cv::Mat &tmpl, int maxOffset)
{
    cam.params.angleCorrection = 0;
    cam.params.motionCorrection = 0;
    cam.params.maxAngle = 30;
    cam.params.maxOffset = maxOffset;
    std::memcpy(cam.view->templates[0][0].data(), tmpl.data, tmpl.total());
    cam.view->templateValid[0][0] = 1;
    cam.view->templateCount[0] = 1;
}

} // namespace

class TestCompensation : public QObject
{
    Q_OBJECT
private slots:
    void residualAsSmallAsOpenCvAtTheTruth_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QRect>("target");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPoint>("shift");
        QTest::newRow("cammer15, -1.5 deg, (+7, -4)") << "cammer15" << QRect(370, 395, 200, 150) << -1.5 << QPoint(7, -4);
        QTest::newRow("cammer15 runner, +4 deg, (-9, +3)")
            << "cammer15" << QRect(1030, 445, 200, 150) << 4.0 << QPoint(-9, 3);
        QTest::newRow("cammer25, -1.5 deg, (+7, -4)") << "cammer25" << QRect(700, 425, 200, 150) << -1.5 << QPoint(7, -4);
        QTest::newRow("cammer25, +2.7 deg, (-12, +10)")
            << "cammer25" << QRect(700, 425, 200, 150) << 2.7 << QPoint(-12, 10);
    }

    void residualAsSmallAsOpenCvAtTheTruth()
    {
        QFETCH(QString, picture);
        QFETCH(QRect, target);
        QFETCH(double, angle);
        QFETCH(QPoint, shift);
        const cv::Mat tmpl = samplePicture(picture);
        QVERIFY(!tmpl.empty());

        Camera cam(false, 1, tmpl.cols, tmpl.rows);
        teach(cam, tmpl, 20);
        cam.addRegion(0, FUNC_LOCATE, rect(target.left(), target.top(), target.right(), target.bottom()));
        auto engine = cam.engine();
        QCOMPARE(engine->locators[0]->mode, 4);

        const cv::Point2f centre(float(target.x() + target.width() / 2), float(target.y() + target.height() / 2));
        const cv::Point2f moved(float(shift.x()), float(shift.y()));
        const cv::Mat frame = rotatedShifted(tmpl, centre, angle, moved, cv::BORDER_CONSTANT);
        std::memcpy(cam.view->rawFrame.data(), frame.data, frame.total());
        engine->alignFrame(0);
        engine->compensatePosition();

        cv::Mat reference;
        cv::warpAffine(frame, reference, rotateShiftMatrix(centre, angle, moved), frame.size(),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
        // Away from the corners the turn uncovers.
        const cv::Rect inner(80, 80, tmpl.cols - 160, tmpl.rows - 160);
        const auto residual = [&](const cv::Mat &image) {
            cv::Mat d;
            cv::absdiff(image(inner), tmpl(inner), d);
            return cv::mean(d)[0];
        };
        const double ours = residual(cam.compensated());
        const double theirs = residual(reference);
        const double untouched = residual(frame);
        std::printf("  residual: compensated %.3f, warpAffine at the truth %.3f, uncompensated %.3f grey levels\n",
                    ours, theirs, untouched);
        QVERIFY2(ours <= theirs + 0.01, qPrintable(QStringLiteral("%1 > %2").arg(ours).arg(theirs)));
    }

    // The factory target (no target region: the lower-right 3/4 of the
    // frame, flush with its right and bottom edges; +-30 degrees, window
    // grown by 200 px) in a frame moved right, down or both by less than a
    // pixel, a pixel and more: up to a pixel past the window's edge it is
    // found where it lies, unturned, and the frame moved back by it; further
    // out it is not found and the frame is left as it is.
    void factoryTargetPastTheFrameEdge_data()
    {
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<bool>("found");
        for (const double s : {0.5, 1.0, 1.5}) {
            const bool within = s <= 1.0;
            QTest::newRow(qPrintable(QStringLiteral("%1 px right").arg(s))) << QPointF(s, 0.0) << within;
            QTest::newRow(qPrintable(QStringLiteral("%1 px down").arg(s))) << QPointF(0.0, s) << within;
            QTest::newRow(qPrintable(QStringLiteral("%1 px right and down").arg(s))) << QPointF(s, s) << within;
        }
    }

    void factoryTargetPastTheFrameEdge()
    {
        QFETCH(QPointF, shift);
        QFETCH(bool, found);
        static const cv::Mat tmpl = samplePicture(QStringLiteral("cammer15"));
        QVERIFY(!tmpl.empty());

        Camera cam(false, 1, tmpl.cols, tmpl.rows);
        teach(cam, tmpl, 200);
        auto engine = cam.engine();
        QCOMPARE(engine->locators[0]->mode, 4);
        const cv::Rect S = engine->locatorSearch[0];
        QCOMPARE(S, cv::Rect(tmpl.cols / 4 - 200, tmpl.rows / 4 - 200, 3 * tmpl.cols / 4 + 200,
                             3 * tmpl.rows / 4 + 200));

        const cv::Mat frame = rotatedShifted(tmpl, cv::Point2f(0.0f, 0.0f), 0.0,
                                             cv::Point2f(float(shift.x()), float(shift.y())), cv::BORDER_REPLICATE);
        int dx = 0, dy = 0;
        double score = 0.0, angle = 99.0;
        const bool got = engine->locators[0]->locate(frame(S), &dx, &dy, &score, &angle);
        std::printf("  %s dx %d dy %d angle %.4f\n", got ? "found" : "not found", dx, dy, angle);
        QCOMPARE(got, found);
        std::memcpy(cam.view->rawFrame.data(), frame.data, frame.total());
        engine->alignFrame(0);
        engine->compensatePosition();
        if (!found) {
            QCOMPARE(cam.view->inspectedIn, CameraFrames::RawBuffer);
            return;
        }
        // The reported shift is the whole pixel: the true one, or for half
        // a pixel either pixel beside it.
        QVERIFY2(std::abs(-(dx - S.x) - shift.x()) <= 0.5 && std::abs(-(dy - S.y) - shift.y()) <= 0.5,
                 qPrintable(QStringLiteral("dx %1 dy %2").arg(dx - S.x).arg(dy - S.y)));
        QVERIFY2(std::abs(angle) <= 0.01, qPrintable(QString::number(angle)));
        QCOMPARE(cam.view->inspectedIn, CameraFrames::CompensatedBuffer);
        // Moved back by a whole pixel, the frame is the template again
        // (away from the border the move uncovers).
        if (shift.x() == std::round(shift.x()) && shift.y() == std::round(shift.y())) {
            const cv::Rect inner(8, 8, tmpl.cols - 16, tmpl.rows - 16);
            cv::Mat d;
            cv::absdiff(cam.compensated()(inner), tmpl(inner), d);
            QVERIFY2(cv::mean(d)[0] < 0.05, qPrintable(QString::number(cv::mean(d)[0])));
        }
    }
};

RUVO_TEST_MAIN(TestCompensation)
#include "test_compensation.moc"

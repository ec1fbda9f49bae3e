// The rotated search's stages one by one, on a 200 x 150 target of the
// benchmarks' plate turned and moved in its window (grown by 20 px).

#include "inspection/rotatedsearch.h"
#include "inspection/shapemodel.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const cv::Point kCentre(960, 540);
const cv::Size kTarget(200, 150);
const int kMargin = 20;

// A target turned by `angle` and moved by `shift` (px) in its window: the
// search taught on it, and its true centre in the window.
struct Scene {
    cv::Mat window;
    ShapeModel model;
    RotatedSearch search;
    cv::Point2f truth;
    double angle = 0.0;
};

// The benchmarks' plate; vertical stripes 12 px apart over the plate at a
// sixth of its contrast; rings 10 px apart about the target's centre over
// a fine grain (which no fit from degrees off the target's angle sees).
enum class Picture { Plate, Stripes, Rings };

cv::Mat picture(Picture kind)
{
    cv::Mat plate = mouldPlate(1920, 1080, 2024, kBenchPlate);
    if (kind == Picture::Plate)
        return plate;
    if (kind == Picture::Rings) {
        cv::RNG rng(77);
        rng.fill(plate, cv::RNG::NORMAL, 128, 60);
        cv::GaussianBlur(plate, plate, cv::Size(0, 0), 1.2);
    }
    cv::Mat out(plate.size(), CV_8UC1);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x) {
            const double r = std::hypot(double(x - kCentre.x), double(y - kCentre.y));
            const double wave =
                kind == Picture::Stripes ? std::sin(2.0 * CV_PI * x / 12.0) : std::sin(2.0 * CV_PI * r / 10.0);
            out.at<uchar>(y, x) = cv::saturate_cast<uchar>(128.0 + 80.0 * wave + (plate.at<uchar>(y, x) - 128.0) / 6.0);
        }
    return out;
}

std::unique_ptr<Scene> scene(double angle, cv::Point2f shift, int margin = kMargin, Picture kind = Picture::Plate)
{
    static const cv::Mat pictures[3] = {picture(Picture::Plate), picture(Picture::Stripes), picture(Picture::Rings)};
    const cv::Mat &plate = pictures[int(kind)];
    auto s = std::make_unique<Scene>();
    const cv::Rect r(kCentre.x - kTarget.width / 2, kCentre.y - kTarget.height / 2, kTarget.width, kTarget.height);
    const cv::Rect S(r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin);
    s->window = rotatedShifted(plate, cv::Point2f(float(kCentre.x), float(kCentre.y)), angle, shift)(S).clone();
    s->search.teach(plate(r), cv::Mat(), 30);
    cv::Mat t = plate(r).clone();
    ShapeModel::create(t, cv::Mat(), s->model);
    s->truth = cv::Point2f(float(kCentre.x - S.x) + shift.x, float(kCentre.y - S.y) + shift.y);
    s->angle = angle;
    return s;
}

RotatedSearch::Pose nearestTo(const std::vector<RotatedSearch::Pose> &poses, const Scene &s)
{
    RotatedSearch::Pose best;
    double bestDistance = 1e9;
    for (const RotatedSearch::Pose &q : poses) {
        const double d = std::hypot(q.x - s.truth.x, q.y - s.truth.y) + std::abs(q.angle - s.angle);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

QString pose(const RotatedSearch::Pose &q)
{
    return QStringLiteral("(%1, %2) %3 deg, correlation %4").arg(q.x).arg(q.y).arg(q.angle).arg(q.correlation);
}

} // namespace

class TestRotatedSearch : public QObject
{
    Q_OBJECT
private slots:
    // The starts hold a pose near the target (within the coarse scan's
    // step and the edge search's level), which the edge search found
    // inside the window.
    void startsHoldTheTarget_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("unmoved") << 0.0 << QPointF(0, 0);
        QTest::newRow("+7 deg, (+6, -4)") << 7.0 << QPointF(6, -4);
        QTest::newRow("-22 deg, (-8, +5)") << -22.0 << QPointF(-8, 5);
    }

    void startsHoldTheTarget()
    {
        QFETCH(double, angle);
        QFETCH(QPointF, shift);
        auto s = scene(angle, cv::Point2f(float(shift.x()), float(shift.y())));
        const RotatedSearch::Starts starts = s->search.starts(s->window, s->model);
        QVERIFY(starts.edgeInside);
        const RotatedSearch::Pose q = nearestTo(starts.poses, *s);
        QVERIFY2(std::abs(q.x - s->truth.x) <= 2.5f && std::abs(q.y - s->truth.y) <= 2.5f
                     && std::abs(q.angle - angle) <= 1.5,
                 qPrintable(pose(q)));
    }

    // From a start a few pixels and degrees off, the joint fit lands on the
    // target to a fraction of a pixel and a few hundredths of a degree.
    void jointFitReachesTheTarget_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("off");
        QTest::addColumn<double>("turnOff");
        QTest::newRow("+7 deg, start (+3, -2) +2 deg off") << 7.0 << QPointF(3, -2) << 2.0;
        QTest::newRow("-12 deg, start (-5, +4) -3 deg off") << -12.0 << QPointF(-5, 4) << -3.0;
        QTest::newRow("0 deg, start (+0.4, +0.4) +0.5 deg off") << 0.0 << QPointF(0.4, 0.4) << 0.5;
    }

    void jointFitReachesTheTarget()
    {
        QFETCH(double, angle);
        QFETCH(QPointF, off);
        QFETCH(double, turnOff);
        auto s = scene(angle, cv::Point2f(3.0f, -2.0f));
        s->search.starts(s->window, s->model);  // prepares the fields
        RotatedSearch::Pose start;
        start.x = s->truth.x + float(off.x());
        start.y = s->truth.y + float(off.y());
        start.angle = float(angle + turnOff);
        const std::vector<RotatedSearch::Pose> fitted = s->search.jointFit({start});
        QCOMPARE(int(fitted.size()), 1);
        QVERIFY2(std::abs(fitted[0].x - s->truth.x) <= 0.2f && std::abs(fitted[0].y - s->truth.y) <= 0.2f
                     && std::abs(fitted[0].angle - angle) <= 0.05,
                 qPrintable(pose(fitted[0])));
    }

    // On stripes a fit from a period off stays there; the jumps by the
    // template's own period (found at teaching) reach the target, which
    // then matches best.
    void jumpsCrossAPeriod()
    {
        auto s = scene(3.0, cv::Point2f(4.0f, -3.0f), kMargin, Picture::Stripes);
        bool period = false;
        for (const cv::Point3f &d : s->search.alike())
            period = period || (std::abs(std::abs(d.x) - 12.0f) <= 1.0f && std::abs(d.y) <= 1.0f && d.z == 0.0f);
        QVERIFY(period);
        s->search.starts(s->window, s->model);
        RotatedSearch::Pose start;
        const double a = 3.0 * CV_PI / 180.0;
        start.x = s->truth.x + float(12.0 * std::cos(a));
        start.y = s->truth.y + float(12.0 * std::sin(a));
        start.angle = 3.0f;
        std::vector<RotatedSearch::Pose> fitted = s->search.jointFit({start});
        QCOMPARE(int(fitted.size()), 1);
        QVERIFY2(std::abs(fitted[0].x - s->truth.x) > 6.0f, qPrintable(pose(fitted[0])));
        s->search.jumps(&fitted);
        const RotatedSearch::Pose best = *std::min_element(fitted.begin(), fitted.end(), RotatedSearch::bestFirst);
        QVERIFY2(std::abs(best.x - s->truth.x) <= 0.5f && std::abs(best.y - s->truth.y) <= 0.5f
                     && std::abs(best.angle - 3.0f) <= 0.1f,
                 qPrintable(pose(best)));
    }

    // On rings a fit from degrees off the target's angle stays there; two
    // such poses at the target's place make it a round target, whose
    // range read there finds its angle.
    void roundTargetsFindTheAngle()
    {
        auto s = scene(-4.0, cv::Point2f(2.0f, 3.0f), kMargin, Picture::Rings);
        s->search.starts(s->window, s->model);
        std::vector<RotatedSearch::Pose> starts(2);
        for (int k = 0; k < 2; ++k) {
            starts[size_t(k)].x = s->truth.x;
            starts[size_t(k)].y = s->truth.y;
            starts[size_t(k)].angle = k == 0 ? 9.0f : -19.0f;
        }
        std::vector<RotatedSearch::Pose> fitted = s->search.jointFit(starts);
        for (const RotatedSearch::Pose &q : fitted)
            QVERIFY2(std::abs(q.angle + 4.0f) > 2.0f, qPrintable(pose(q)));
        s->search.roundTargets(&fitted);
        const RotatedSearch::Pose best = *std::min_element(fitted.begin(), fitted.end(), RotatedSearch::bestFirst);
        QVERIFY2(std::abs(best.x - s->truth.x) <= 0.5f && std::abs(best.y - s->truth.y) <= 0.5f
                     && std::abs(best.angle + 4.0f) <= 0.1f,
                 qPrintable(pose(best)));
    }

    // Weighing keeps the poses near the best, the best first; settling
    // puts the best on the whole pixel nearest the target, and the final
    // angle on the target's angle.
    void weighingSettlingAndFinalAngle_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("+4.3 deg, (+5, -3)") << 4.3 << QPointF(5, -3);
        QTest::newRow("-17 deg, (-2, +7)") << -17.0 << QPointF(-2, 7);
    }

    void weighingSettlingAndFinalAngle()
    {
        QFETCH(double, angle);
        QFETCH(QPointF, shift);
        auto s = scene(angle, cv::Point2f(float(shift.x()), float(shift.y())));
        const RotatedSearch::Starts starts = s->search.starts(s->window, s->model);
        std::vector<RotatedSearch::Pose> fitted = s->search.jointFit(starts.poses);
        // A pose far off joins the fitted ones: weighing leaves it out.
        RotatedSearch::Pose far;
        far.x = s->truth.x + 15.0f;
        far.y = s->truth.y - 12.0f;
        far.angle = float(angle) - 9.0f;
        fitted.push_back(s->search.weigh(far));
        const std::vector<RotatedSearch::Pose> weighed = s->search.weighing(fitted);
        QVERIFY(!weighed.empty());
        for (size_t i = 1; i < weighed.size(); ++i)
            QVERIFY(weighed[i - 1].correlation >= weighed[i].correlation);
        for (const RotatedSearch::Pose &q : weighed)
            QVERIFY2(std::abs(q.x - far.x) > 1.0f || std::abs(q.y - far.y) > 1.0f, qPrintable(pose(q)));
        const RotatedSearch::Settled settled = s->search.settling(weighed, starts.edgeInside);
        QCOMPARE(settled.pose.x, std::round(s->truth.x));
        QCOMPARE(settled.pose.y, std::round(s->truth.y));
        QVERIFY(settled.clear);
        const RotatedSearch::Pose last = s->search.finalAngle(settled.pose);
        QCOMPARE(last.x, settled.pose.x);
        QCOMPARE(last.y, settled.pose.y);
        QVERIFY2(std::abs(last.angle - angle) <= 0.02, qPrintable(pose(last)));
    }

    // A target half a pixel off every whole pixel: held at the whole
    // pixel, the angle fit would make up a turn; the final angle is that
    // of the target.
    void finalAngleOfATargetBetweenPixels()
    {
        auto s = scene(0.0, cv::Point2f(3.5f, -2.5f));
        s->search.starts(s->window, s->model);
        RotatedSearch::Pose q;
        q.x = std::round(s->truth.x);
        q.y = std::round(s->truth.y);
        q.angle = 0.3f;
        const RotatedSearch::Pose last = s->search.finalAngle(q);
        QCOMPARE(last.x, q.x);
        QCOMPARE(last.y, q.y);
        QVERIFY2(std::abs(last.angle) <= 0.01, qPrintable(pose(last)));
    }

    // The found rule at the window's edge: a target up to a pixel past it
    // is found where it lies; further out it is not.
    void foundPastTheWindowEdge_data()
    {
        QTest::addColumn<double>("past");
        QTest::addColumn<bool>("found");
        QTest::newRow("at the edge") << 0.0 << true;
        QTest::newRow("1 px past") << 1.0 << true;
        QTest::newRow("2 px past") << 2.0 << false;
        QTest::newRow("3 px past") << 3.0 << false;
    }

    void foundPastTheWindowEdge()
    {
        QFETCH(double, past);
        QFETCH(bool, found);
        auto s = scene(0.0, cv::Point2f(float(kMargin + past), 0.0f));
        cv::Point2f centre(-1.0f, -1.0f);
        float angle = 99.0f;
        const bool got = s->search.locate(s->window, s->model, &centre, &angle);
        QCOMPARE(got, found);
        if (found) {
            QCOMPARE(centre.x, s->truth.x);
            QCOMPARE(centre.y, s->truth.y);
            QVERIFY2(std::abs(angle) <= 0.01, qPrintable(QString::number(angle)));
        } else {
            QCOMPARE(centre, cv::Point2f(0.0f, 0.0f));
            QCOMPARE(angle, 0.0f);
        }
    }
};

RUVO_TEST_MAIN(TestRotatedSearch)
#include "test_rotatedsearch.moc"

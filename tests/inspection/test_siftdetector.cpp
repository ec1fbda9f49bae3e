// The aligner's SIFT detector against OpenCV's own: the same keypoints, in
// the same order, and the same descriptors, bit for bit, with OpenCV's
// vector builds in use and without them; its strip blur and layer
// difference against one cv::GaussianBlur and cv::subtract; and the
// registration the aligner computes from it.

#include "inspection/framealigner.h"
#include "inspection/siftdetector.h"
#include "tests/common/mouldplate.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <cstring>

namespace {

// cv::imread gives an empty matrix for a file it cannot read and throws nothing, so the tests
// check for empty before they use the picture.
cv::Mat programPicture(const QString &name)
{
    const QString path = qEnvironmentVariable("RUVO_BUILD_DIR") + "/samplepictures/" + name + "/template0.bmp";
    return cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
}

// A picture as the aligner sees a 1920 x 1080 frame: at its working scale.
cv::Mat atWorkingScale(const cv::Mat &frame)
{
    cv::Mat work;
    // One factor, taken from the frame's area, serves both axes. The registration test compares
    // the aligner's keypoints bit for bit with those found on this picture, so scale and
    // interpolation must stay the same as the aligner's own.
    const double s = double(FrameAligner::workingScale(double(frame.cols) * frame.rows));
    cv::resize(frame, work, cv::Size(), s, s, cv::INTER_LINEAR_EXACT);
    return work;
}

// The first difference of two keypoint lists, empty when none.
QString keypointDifference(const std::vector<cv::KeyPoint> &a, const std::vector<cv::KeyPoint> &b)
{
    // The lengths are compared first, because the loop below indexes both lists by the same i.
    if (a.size() != b.size())
        return QStringLiteral("%1 keypoints against %2").arg(a.size()).arg(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const cv::KeyPoint &p = a[i], &q = b[i];
        // memcmp compares the floats' bits, so there is no tolerance and 0.0 differs from -0.0.
        // Nine significant digits tell any two floats apart in the message. The octave is printed
        // in hexadecimal because SIFT packs octave and layer into its separate bytes. class_id is
        // compared but not printed.
        if (std::memcmp(&p.pt, &q.pt, sizeof p.pt) != 0 || std::memcmp(&p.size, &q.size, sizeof p.size) != 0
            || std::memcmp(&p.angle, &q.angle, sizeof p.angle) != 0
            || std::memcmp(&p.response, &q.response, sizeof p.response) != 0 || p.octave != q.octave
            || p.class_id != q.class_id)
            return QStringLiteral("keypoint %1: (%2, %3) size %4 angle %5 response %6 octave %7 against (%8, %9) "
                                  "size %10 angle %11 response %12 octave %13")
                .arg(i)
                .arg(double(p.pt.x), 0, 'g', 9)
                .arg(double(p.pt.y), 0, 'g', 9)
                .arg(double(p.size), 0, 'g', 9)
                .arg(double(p.angle), 0, 'g', 9)
                .arg(double(p.response), 0, 'g', 9)
                .arg(p.octave, 0, 16)
                .arg(double(q.pt.x), 0, 'g', 9)
                .arg(double(q.pt.y), 0, 'g', 9)
                .arg(double(q.size), 0, 'g', 9)
                .arg(double(q.angle), 0, 'g', 9)
                .arg(double(q.response), 0, 'g', 9)
                .arg(q.octave, 0, 16);
    }
    return QString();
}

bool sameBytes(const cv::Mat &a, const cv::Mat &b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    // Rows are compared one at a time because a matrix may have padding between its rows, and
    // those bytes are not part of the picture.
    for (int r = 0; r < a.rows; ++r)
        if (std::memcmp(a.ptr(r), b.ptr(r), a.cols * a.elemSize()) != 0)
            return false;
    return true;
}

// OpenCV's vector builds on or off for one test, back on after it.
struct Optimized {
    // The switch is global to the process, so it also holds for OpenCV calls on other threads
    // while this object lives. The destructor sets it to true whatever it was before.
    explicit Optimized(bool on) { cv::setUseOptimized(on); }
    ~Optimized() { cv::setUseOptimized(true); }
};

} // namespace

// Each test computes both sides in the same run, the project's code against OpenCV's, so no
// expected values are stored. Qt Test runs a slot once for each row of the slot of the same name
// ending in _data.
class TestSiftDetector : public QObject
{
    Q_OBJECT
private slots:
    void sameAsOpenCv_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<bool>("optimized");
        QTest::addColumn<int>("seed");  // of the plate
        // The ten rows below are added twice, 20 in all. The suffix o keeps the names of the two
        // passes apart.
        for (bool optimized : {true, false}) {
            const char *o = optimized ? "" : ", OpenCV's vector builds off";
            for (const char *name : {"cammer15", "cammer25"}) {
                // The seed is 0 for the program's pictures, where it is not used; only the plate
                // is generated from it.
                QTest::addRow("%s%s", name, o) << name << 0.0 << QRect() << false << false << optimized << 0;
                QTest::addRow("%s turned 3.7 degrees and shifted%s", name, o)
                    << name << 3.7 << QRect() << false << false << optimized << 0;
            }
            QTest::addRow("plate, masked%s", o) << "plate" << -2.0 << QRect() << false << true << optimized << 11;
            // Plates whose descriptors the AVX2 steps round otherwise than
            // OpenCV's AVX-512 build does (the norm summed in other lanes).
            QTest::addRow("plate 3 turned -8.89 degrees%s", o)
                << "plate" << -8.89 << QRect() << false << false << optimized << 3;
            QTest::addRow("plate 6 turned -7.78 degrees%s", o)
                << "plate" << -7.78 << QRect() << false << false << optimized << 6;
            // Both sides are odd, so halving the picture for the next octave leaves a remainder:
            // 611 x 333 does not halve evenly. The crop is in pixels of the working-scale picture,
            // as it is cut after the resize.
            QTest::addRow("cammer15, odd size%s", o) << "cammer15" << 0.0 << QRect(3, 7, 611, 333) << false << false
                                                     << optimized << 0;
            QTest::addRow("cammer25, colour%s", o) << "cammer25" << 1.0 << QRect() << true << false << optimized << 0;
            QTest::addRow("cammer25, 120 x 80%s", o) << "cammer25" << 0.0 << QRect(500, 300, 120, 80) << false
                                                    << false << optimized << 0;
        }
    }

    void sameAsOpenCv()
    {
        QFETCH(QString, picture);
        QFETCH(double, angle);
        QFETCH(QRect, crop);
        QFETCH(bool, colour);
        QFETCH(bool, masked);
        QFETCH(bool, optimized);
        QFETCH(int, seed);
        cv::Mat frame = picture == "plate" ? mouldPlate(1920, 1080, uint64(seed), kTestPlate) : programPicture(picture);
        QVERIFY2(!frame.empty(), qPrintable(picture));
        // At angle 0 the picture is left as read, neither resampled nor shifted.
        if (angle != 0)
            frame = rotatedShifted(frame, cv::Point2f(900, 560), angle, cv::Point2f(13, -8));
        cv::Mat image = atWorkingScale(frame);
        // The clone gives the crop its own memory. A mere view would keep the parent's row step
        // and leave the pixels around it within reach of OpenCV's filters at the border.
        if (!crop.isNull())
            image = image(cv::Rect(crop.x(), crop.y(), crop.width(), crop.height())).clone();
        if (colour) {
            // Blue, green and red unequal, so that the grey conversion counts.
            cv::Mat channels[3] = {image, 255 - image, image / 2 + 60};
            // A grey value of 100, for example, becomes blue 100, green 155 and red 110.
            cv::merge(channels, 3, image);
        }
        // An empty mask lets the detectors use the whole picture. The masked row keeps only a
        // rectangle half as wide and half as high, starting a quarter in from the left and a fifth
        // down.
        cv::Mat mask;
        if (masked) {
            mask = cv::Mat::zeros(image.size(), CV_8UC1);
            mask(cv::Rect(image.cols / 4, image.rows / 5, image.cols / 2, image.rows / 2)).setTo(255);
        }

        // Declared before both detectors run, so they work under the same setting. A failing
        // QVERIFY returns from the function, and the destructor still resets the switch.
        const Optimized use(optimized);
        std::vector<cv::KeyPoint> theirs, ours;
        cv::Mat theirDescriptors, ourDescriptors;
        // 0 keeps all keypoints instead of the strongest few; then come 3 layers an octave,
        // contrast threshold 0.04, edge threshold 10 and sigma 1.6. Both calls must get the same
        // values, or the comparison means nothing.
        cv::SIFT::create(0, 3, 0.04, 10, 1.6)->detectAndCompute(image, mask, theirs, theirDescriptors);
        SiftDetector::create(0, 3, 0.04, 10, 1.6)->detectAndCompute(image, mask, ours, ourDescriptors);

        // Two empty lists would compare equal, so a minimum is required first: more than 5
        // keypoints for the 120-pixel-wide crop, more than 50 otherwise.
        QVERIFY2(theirs.size() > (crop.width() == 120 ? 5u : 50u), qPrintable(QString::number(theirs.size())));
        const QString difference = keypointDifference(theirs, ours);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Row i of the descriptors belongs to keypoint i, so this comparison makes sense only once
        // the keypoints agree in order.
        QVERIFY(sameBytes(theirDescriptors, ourDescriptors));
        qInfo("%zu keypoints, equal", ours.size());
    }

    // A row strip blurred with its neighbours' rows is exactly that part of
    // the whole blur, on OpenCV's threads and inside another parallel loop.
    void blurInStripsIsOneBlur_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<bool>("nested");
        QTest::newRow("1886 x 1060, first blur") << QSize(1886, 1060) << 1.2489995996796797 << false;
        QTest::newRow("1886 x 1060, widest kernel") << QSize(1886, 1060) << 3.0900311658999464 << false;
        QTest::newRow("1886 x 1060, inside a parallel loop") << QSize(1886, 1060) << 1.9465878414647133 << true;
        QTest::newRow("118 x 66") << QSize(118, 66) << 2.4525 << false;
        QTest::newRow("29 x 16, one strip") << QSize(29, 16) << 1.2263 << false;
    }

    void blurInStripsIsOneBlur()
    {
        QFETCH(QSize, size);
        QFETCH(double, sigma);
        QFETCH(bool, nested);
        cv::Mat src(size.height(), size.width(), CV_32FC1);
        // Noise makes neighbouring rows differ, so a strip that took a wrong row at its edge would
        // show in the bytes.
        cv::randu(src, 0.0, 255.0);
        cv::Mat whole, strips, wholeDifference, difference;
        // With an empty size OpenCV derives the kernel from sigma, for float pictures about four
        // sigma to each side: sigma 1.249 gives 11 taps, 3.09 gives 27. A strip in the latter case
        // needs 13 rows beyond each of its edges.
        cv::GaussianBlur(src, whole, cv::Size(), sigma, sigma);
        // Blurred minus source, in this order; the strips' difference must have the same sign to
        // match.
        cv::subtract(whole, src, wholeDifference, cv::noArray(), CV_32F);
        // The range of one calls the body once, which makes any loop in the blur a nested one.
        // parallel_for_ returns only when the body is done, so the results can be read straight
        // after.
        if (nested)
            cv::parallel_for_(cv::Range(0, 1),
                              [&](const cv::Range &) { SiftDetector::blurInStrips(src, strips, sigma, &difference); });
        else
            SiftDetector::blurInStrips(src, strips, sigma, &difference);
        QVERIFY(sameBytes(whole, strips));
        QVERIFY(sameBytes(wholeDifference, difference));
    }

    // The registration of a moved frame: the aligner's features are OpenCV's,
    // so its homography maps the frame's corners where the same pipeline on
    // cv::SIFT maps them.
    void registrationAsWithOpenCvSift_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("cammer15, -1.5 degrees, (+7, -4)") << "cammer15" << -1.5 << QPointF(7, -4);
        QTest::newRow("cammer25, +4 degrees, (-9, +3)") << "cammer25" << 4.0 << QPointF(-9, 3);
        QTest::newRow("plate, +2.7 degrees, (+15, +11)") << "plate" << 2.7 << QPointF(15, 11);
    }

    void registrationAsWithOpenCvSift()
    {
        QFETCH(QString, picture);
        QFETCH(double, angle);
        QFETCH(QPointF, shift);
        const cv::Mat ref = picture == "plate" ? mouldPlate(1920, 1080, 3, kTestPlate) : programPicture(picture);
        QVERIFY(!ref.empty());
        const cv::Mat frame = rotatedShifted(ref, cv::Point2f(960, 540), angle,
                                             cv::Point2f(float(shift.x()), float(shift.y())));

        FrameAligner aligner;
        // The reference is set before anything else is asked of the aligner: its scale and
        // features[1], the reference's features, are read further down.
        QVERIFY(aligner.setReference(ref, cv::Mat(), 4));
        cv::detail::ImageFeatures frameFeatures;
        aligner.computeFeatures(frame, frameFeatures, 0);

        const float s = aligner.scale;
        cv::Ptr<cv::SIFT> sift = cv::SIFT::create(0, 3, 0.04, 10, 1.6);
        cv::detail::ImageFeatures plainRef, plainFrame;
        cv::detail::computeImageFeatures(sift, atWorkingScale(ref), plainRef);
        cv::detail::computeImageFeatures(sift, atWorkingScale(frame), plainFrame);

        // Both feature sets go through the same matching and the same RANSAC settings, so a
        // difference between the homographies comes from the features. The result maps points of
        // f, the moved frame, onto r, the reference.
        auto homography = [&](const cv::detail::ImageFeatures &f, const cv::detail::ImageFeatures &r) {
            std::vector<cv::DMatch> matches;
            aligner.matchRatio(f.descriptors.getMat(cv::ACCESS_READ), r.descriptors.getMat(cv::ACCESS_READ), 0.4f,
                               matches);
            std::vector<cv::Point2f> src, dst;
            for (const cv::DMatch &m : matches) {
                // Dividing by the scale takes a keypoint back to full-frame pixels: at a scale of
                // 0.5, x = 100 becomes 200. The 3.0 pixel RANSAC threshold below therefore counts
                // in full-frame pixels too.
                src.push_back(f.keypoints[size_t(m.queryIdx)].pt / s);
                dst.push_back(r.keypoints[size_t(m.trainIdx)].pt / s);
            }
            return cv::findHomography(src, dst, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
        };
        const cv::Mat ours = homography(frameFeatures, aligner.features[1]);
        const cv::Mat plain = homography(plainFrame, plainRef);
        // findHomography returns an empty matrix when it finds no model, and perspectiveTransform
        // cannot work with that.
        QVERIFY(!ours.empty() && !plain.empty());

        // The outermost pixels of a 1920 x 1080 frame, where a small error in rotation or
        // perspective moves a point furthest.
        const std::vector<cv::Point2f> corners = {{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}};
        std::vector<cv::Point2f> a, b;
        cv::perspectiveTransform(corners, a, ours);
        cv::perspectiveTransform(corners, b, plain);
        double worst = 0;
        for (size_t i = 0; i < corners.size(); ++i)
            worst = std::max(worst, double(cv::norm(a[i] - b[i])));
        // Printed ahead of the check, so the log has the distance when the check fails as well.
        qInfo("corners at most %.6f px from the plain pipeline's", worst);
        QVERIFY(worst <= 0.5);
        // The frame's keypoints must match exactly, although the corners above may differ by up to
        // half a pixel. The reference's keypoints are compared only through the homography.
        QVERIFY(keypointDifference(frameFeatures.keypoints, plainFrame.keypoints).isEmpty());
    }
};

RUVO_TEST_MAIN(TestSiftDetector)
#include "test_siftdetector.moc"

// Template (band and nearest-frame) and similarity models, checked against
// OpenCV references where it computes the same thing.

#include "inspection/similaritymodel.h"
#include "inspection/templatemodel.h"
#include "tests/common/testsupport.h"

#include <opencv2/imgproc.hpp>

namespace {

// Trains small models on synthetic grey images whose results can be worked out by hand, then
// checks them against fixed numbers or against OpenCV and plain loops. The template tests learn
// frames through one helper and count the pixels that compare marks as different. The similarity
// tests go through init, addTemplate and build before asking for a score from 0 to 100. Random
// images come from fixed seeds, so every run sees the same pixels.
cv::Mat flat(int value, int w = 4, int h = 3)
{
    return cv::Mat(h, w, CV_8UC1, cv::Scalar(value));
}

cv::Mat fullMask(int w = 4, int h = 3)
{
    return cv::Mat(h, w, CV_8UC1, cv::Scalar(255));
}

// The upper bound is exclusive, as with cv::RNG::UNIFORM, so the defaults cover 0 to 255. The same
// seed and size give the same image again, which lets a test rebuild a template instead of keeping
// it.
cv::Mat randomImage(int w, int h, uint64 seed, int lo = 0, int hi = 256)
{
    cv::Mat m(h, w, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, lo, hi);
    return m;
}

// Goes through the order the model needs: init with size and mask, then the frames, then learn.
// The model takes its size from the mask, so the frames must match it.
TemplateModel trained(const std::vector<cv::Mat> &frames, int tolerance, int k, const cv::Mat &mask)
{
    TemplateModel model;
    model.init(mask.cols, mask.rows, mask, 0);
    for (const cv::Mat &f : frames)
        model.addFrame(f);
    // 100 and 150 are the Canny thresholds that singleFrameEdgeBand repeats for its reference
    // edges; change both places together.
    model.learn(tolerance, k, 100, 150);
    return model;
}

// The difference image of a single grey value against the model.
int differs(TemplateModel &model, int value)
{
    // The image starts at zero, so the count holds only what compare marks. With the default 4 x 3
    // mask, 12 means every pixel differs.
    cv::Mat out = cv::Mat::zeros(model.mask.size(), CV_8UC1);
    model.compare(flat(value, model.mask.cols, model.mask.rows), out);
    return cv::countNonZero(out);
}

} // namespace

class TestModels : public QObject
{
    Q_OBJECT
private slots:
    void band_data();
    void band();
    void bandSaturates();
    void bandEqualsInRange();
    void singleFrameEdgeBand();
    void pixelsOutsideTheMaskNeverDiffer();
    void nearestFrame();
    void untrainedAndMismatchedFrames();
    void resetAndRetrain();
    void similarityCases();
    void similarityMatchesOpenCv();
    void similarityIgnoresUnmaskedPixels();
    void pearsonUsesTheShorterList();
    void similarityScoreEqualsThePixelLists_data();
    void similarityScoreEqualsThePixelLists();
};

// Each row runs band() once. The half-width is the larger of tolerance and k times the spread, and
// limits lose their fraction: k 3 gives 9.8, so 94.2 to 113.8 becomes 94 to 113. With k 0 the
// tolerance is added outside the extremes instead: 100 - 25 = 75 and 108 + 25 = 133.
void TestModels::band_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    // Frames 100, 104, 108: mean 104, spread about 3.27.
    QTest::newRow("k 1: tolerance wins") << 1 << 25 << 79 << 129;
    QTest::newRow("k 0: min and max") << 0 << 25 << 75 << 133;
    QTest::newRow("k 3: spread wins") << 3 << 5 << 94 << 113;
    QTest::newRow("negative k counts as 2") << -1 << 0 << 97 << 110;
    QTest::newRow("k 2, tolerance 0") << 2 << 0 << 97 << 110;
}

void TestModels::band()
{
    QFETCH(int, k);
    QFETCH(int, tolerance);
    QFETCH(int, lower);
    QFETCH(int, upper);
    TemplateModel model = trained({flat(100), flat(104), flat(108)}, tolerance, k, fullMask());
    QVERIFY(model.isReady());
    QCOMPARE(model.mode, 0);
    QCOMPARE(int(model.lower.at<uint8_t>(1, 2)), lower);
    QCOMPARE(int(model.upper.at<uint8_t>(1, 2)), upper);
    // Both limits belong to the band: a grey value equal to one passes, and one step beyond it
    // marks all 12 pixels.
    QCOMPARE(differs(model, lower), 0);
    QCOMPARE(differs(model, upper), 0);
    QCOMPARE(differs(model, lower - 1), 12);
    QCOMPARE(differs(model, upper + 1), 12);
    QVERIFY(model.frames.empty());  // band mode keeps only the band
    QCOMPARE(model.mean.at<float>(0, 0), 104.0f);
}

void TestModels::bandSaturates()
{
    // Equal frames have no spread, so the tolerance alone sets the band: 240 + 30 = 270 must stop
    // at 255 and not wrap round to 14.
    TemplateModel high = trained({flat(240), flat(240)}, 30, 2, fullMask());
    QCOMPARE(int(high.upper.at<uint8_t>(0, 0)), 255);
    QCOMPARE(int(high.lower.at<uint8_t>(0, 0)), 210);
    TemplateModel low = trained({flat(10), flat(10)}, 30, 2, fullMask());
    QCOMPARE(int(low.lower.at<uint8_t>(0, 0)), 0);
    QCOMPARE(int(low.upper.at<uint8_t>(0, 0)), 40);
    // With neither spread nor tolerance the band shrinks to the single value 77, and a difference
    // of one grey level counts.
    TemplateModel exact = trained({flat(77), flat(77), flat(77)}, 0, 2, fullMask());
    QCOMPARE(differs(exact, 77), 0);
    QCOMPARE(differs(exact, 78), 12);
    QCOMPARE(differs(exact, 76), 12);
}

void TestModels::bandEqualsInRange()
{
    const int w = 57, h = 33;
    cv::Mat mask = cv::Mat::zeros(h, w, CV_8UC1);
    cv::circle(mask, cv::Point(28, 16), 15, 255, cv::FILLED);
    std::vector<cv::Mat> frames;
    // Training greys stay within 90 to 159 while the frames compared later span 60 to 199, so both
    // sides of the band get hit.
    for (int i = 0; i < 5; ++i)
        frames.push_back(randomImage(w, h, 100 + i, 90, 160));
    TemplateModel model = trained(frames, 8, 2, mask);
    // Band outside the mask stays 0.
    QCOMPARE(cv::countNonZero(model.upper & ~mask), 0);

    // Per-pixel mean and population deviation the long way round.
    cv::Mat sum = cv::Mat::zeros(h, w, CV_64F), sq = cv::Mat::zeros(h, w, CV_64F);
    for (const cv::Mat &f : frames) {
        cv::Mat d;
        f.convertTo(d, CV_64F);
        sum += d;
        sq += d.mul(d);
    }
    const cv::Mat mean = sum / 5.0;
    cv::Mat var = sq / 5.0 - mean.mul(mean), sd;
    // Rounding can leave a variance slightly below zero, and its square root would be NaN; hence
    // the clamp.
    cv::sqrt(cv::max(var, 0.0), sd);
    int checked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask.at<uint8_t>(y, x))
                continue;
            const double u = std::max(2 * sd.at<double>(y, x), 8.0);
            // One grey level of slack covers the model's conversion of its limits to whole
            // numbers.
            QVERIFY(std::abs(model.upper.at<uint8_t>(y, x) - std::min(255.0, mean.at<double>(y, x) + u)) <= 1.0);
            QVERIFY(std::abs(model.lower.at<uint8_t>(y, x) - std::max(0.0, mean.at<double>(y, x) - u)) <= 1.0);
            ++checked;
        }
    // Guards against a loop that passes because the mask left almost nothing to check; a circle of
    // radius 15 covers about 700 pixels.
    QVERIFY(checked > 500);

    for (uint64 seed : {7, 8, 9}) {
        const cv::Mat frame = randomImage(w, h, seed, 60, 200);
        cv::Mat out = cv::Mat::zeros(h, w, CV_8UC1);
        model.compare(frame, out);
        cv::Mat inside;
        cv::inRange(frame, model.lower, model.upper, inside);
        // inRange gives 255 inside the band, so inverting it and cutting it with the mask gives
        // the exact image expected, 255 for a differing pixel and 0 elsewhere.
        const cv::Mat expected = ~inside & mask;
        QCOMPARE(cv::countNonZero(out != expected), 0);
        QVERIFY(cv::countNonZero(out) > 0);
    }

    // A sub-image of a frame compares like a copy of it.
    const cv::Mat big = randomImage(w + 20, h + 10, 3, 60, 200);
    const cv::Rect roi(7, 4, w, h);
    cv::Mat outA = cv::Mat::zeros(h, w, CV_8UC1), outB = cv::Mat::zeros(h, w, CV_8UC1);
    // The sub-image has the row step of the larger image, so its rows are not adjacent in memory.
    // Code that ran through it as one block would read pixels from outside the rectangle.
    model.compare(big(roi), outA);
    model.compare(big(roi).clone(), outB);
    QCOMPARE(cv::countNonZero(outA != outB), 0);
}

void TestModels::singleFrameEdgeBand()
{
    // A bright square on a dark ground: its edges take the full range.
    cv::Mat frame(60, 60, CV_8UC1, cv::Scalar(40));
    cv::rectangle(frame, cv::Rect(20, 20, 20, 20), 200, cv::FILLED);
    const cv::Mat mask = fullMask(60, 60);
    TemplateModel model = trained({frame}, 10, 0, mask);  // k 0 becomes 1 with one frame
    cv::Mat edges;
    // One frame has no spread to learn from, so the model opens the band fully at edges. This
    // repeats the edge search with the thresholds given to learn.
    cv::Canny(frame, edges, 100, 150, 3, false);
    QVERIFY(cv::countNonZero(edges) > 40);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const int v = frame.at<uint8_t>(y, x);
            if (edges.at<uint8_t>(y, x)) {
                QCOMPARE(int(model.lower.at<uint8_t>(y, x)), 0);
                QCOMPARE(int(model.upper.at<uint8_t>(y, x)), 255);
            } else {
                // The greys 40 and 200 with tolerance 10 give 30 to 50 and 190 to 210. Neither
                // reaches 0 or 255, so a full range can only come from an edge.
                QCOMPARE(int(model.lower.at<uint8_t>(y, x)), v - 10);
                QCOMPARE(int(model.upper.at<uint8_t>(y, x)), v + 10);
            }
        }
    // k 3 widens the edge band by the dilation.
    TemplateModel wide = trained({frame}, 10, 3, mask);
    cv::Mat dilated;
    cv::dilate(edges, dilated, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    // An upper limit of 255 therefore identifies the widened edge pixels, and the two masks must
    // agree everywhere.
    QCOMPARE(cv::countNonZero((wide.upper == 255) != dilated), 0);
}

void TestModels::pixelsOutsideTheMaskNeverDiffer()
{
    cv::Mat mask = fullMask();
    mask.at<uint8_t>(0, 0) = 0;
    TemplateModel band = trained({flat(100), flat(100)}, 5, 1, mask);
    // Grey 0 lies far outside the band, so 11 of the 12 pixels differ and only the masked-out
    // corner stays quiet. The second model checks the same rule in nearest-frame mode.
    QCOMPARE(differs(band, 0), 11);
    TemplateModel nearest = trained({flat(100)}, 5, 4, mask);
    QCOMPARE(differs(nearest, 0), 11);
}

void TestModels::nearestFrame()
{
    // A k of 4 selects mode 2, which keeps the frames themselves. A band over 100 and 200 would
    // accept greys between them; here 115 is 15 away from the nearer frame and fails.
    TemplateModel model = trained({flat(100), flat(200)}, 10, 4, fullMask());
    QVERIFY(model.isReady());
    QCOMPARE(model.mode, 2);
    QCOMPARE(model.frameTolerance, 10);
    QCOMPARE(model.frames.size(), size_t(2));
    QCOMPARE(differs(model, 110), 0);
    QCOMPARE(differs(model, 115), 12);
    QCOMPARE(differs(model, 195), 0);  // the second template is nearer

    // Per pixel: the frame with the fewest differing pixels gives the image.
    cv::Mat a = flat(100), b = flat(100);
    b.row(0).setTo(50);
    TemplateModel two = trained({a, b}, 10, 4, fullMask());
    cv::Mat frame = flat(100);
    frame.row(0).setTo(50);
    frame.at<uint8_t>(2, 3) = 0;
    cv::Mat out = cv::Mat::zeros(3, 4, CV_8UC1);
    two.compare(frame, out);
    // Against the first frame five pixels differ, the top row and the changed one; against the
    // second only the changed one. The second frame therefore supplies the whole image.
    QCOMPARE(cv::countNonZero(out), 1);
    QCOMPARE(int(out.at<uint8_t>(2, 3)), 255);

    // A tie goes to the first frame.
    TemplateModel tie = trained({flat(100), flat(120)}, 5, 4, fullMask());
    cv::Mat half = flat(100);
    half.colRange(0, 2).setTo(120);
    cv::Mat tieOut = cv::Mat::zeros(3, 4, CV_8UC1);
    tie.compare(half, tieOut);
    // The left half matches only the second frame and the right half only the first, so each has
    // six differing pixels. The marks fall on the left, which shows that the first frame was used.
    QCOMPARE(cv::countNonZero(tieOut.colRange(0, 2)), 6);
    QCOMPARE(cv::countNonZero(tieOut.colRange(2, 4)), 0);
}

void TestModels::untrainedAndMismatchedFrames()
{
    TemplateModel fresh;
    QVERIFY(!fresh.isReady());
    cv::Mat out = cv::Mat::zeros(3, 4, CV_8UC1);
    // Grey 0 would differ from almost any model, so an empty result means that no comparison took
    // place.
    fresh.compare(flat(0), out);
    QCOMPARE(cv::countNonZero(out), 0);

    TemplateModel noFrames;
    noFrames.init(4, 3, fullMask(), 0);
    noFrames.learn(10, 2, 100, 150);
    QVERIFY(!noFrames.isReady());

    // A frame of another size than the model's is treated as untrained.
    TemplateModel model = trained({flat(100), flat(100)}, 5, 1, fullMask());
    cv::Mat big = cv::Mat::zeros(6, 8, CV_8UC1);
    model.compare(flat(0, 8, 6), big);
    QCOMPARE(cv::countNonZero(big), 0);
    cv::Mat small = cv::Mat::zeros(3, 4, CV_8UC1);
    // Only the width differs here, so a check of the height alone would not be enough.
    model.compare(flat(0, 5, 3), small);
    QCOMPARE(cv::countNonZero(small), 0);
    model.addFrame(flat(1, 5, 5));  // ignored
    // Learning in band mode had already emptied the list, so a frame wrongly accepted would show
    // up here.
    QVERIFY(model.frames.empty());
}

void TestModels::resetAndRetrain()
{
    // Starts in nearest-frame mode and retrains in band mode, so leftovers of the first training
    // would show. Grey 100, accepted before the reset, must now differ everywhere.
    TemplateModel model = trained({flat(100)}, 5, 4, fullMask());
    model.reset();
    QVERIFY(!model.isReady());
    QVERIFY(model.frames.empty());
    QVERIFY(model.frameDifferences.empty());
    model.init(4, 3, fullMask(), 0);
    model.addFrame(flat(50));
    model.addFrame(flat(50));
    model.learn(5, 1, 100, 150);
    QCOMPARE(model.mode, 0);
    QCOMPARE(differs(model, 50), 0);
    QCOMPARE(differs(model, 100), 12);
}

void TestModels::similarityCases()
{
    const cv::Mat mask = fullMask(16, 12);
    const cv::Mat t = randomImage(16, 12, 21);
    SimilarityModel model;
    model.init(16, 12, mask);
    model.addTemplate(t, 1);
    model.build(0);
    // build turns the templates into lists of masked pixels and then lets go of the images.
    QVERIFY(model.templates.empty());
    QCOMPARE(model.pixelLists.size(), size_t(1));

    // Filled with 9 so that the clearing by score is visible.
    cv::Mat out(12, 16, CV_8UC1, cv::Scalar(9));
    QCOMPARE(model.score(t, out), 100.0f);
    QCOMPARE(cv::countNonZero(out), 0);  // always cleared
    // The inverted image correlates at -1, and negative correlations score 0. A flat frame against
    // a varied template scores 0 as well.
    QCOMPARE(model.score(255 - t, out), 0.0f);
    QCOMPARE(model.score(flat(80, 16, 12), out), 0.0f);

    SimilarityModel constant;
    constant.init(16, 12, mask);
    constant.addTemplate(flat(30, 16, 12));
    constant.build();
    // Two constant images count as a full match although their greys differ, the same rule as in
    // pearsonCorrelation.
    QCOMPARE(constant.score(flat(80, 16, 12), out), 100.0f);

    // Two templates: the better one counts.
    SimilarityModel two;
    two.init(16, 12, mask);
    two.addTemplate(randomImage(16, 12, 22));
    two.addTemplate(t);
    two.build();
    cv::Mat noisy = t.clone();
    // Flipping this bit shifts one of 192 pixels by 64 grey levels, enough to fall below 100 but
    // hardly below 99.
    noisy.at<uint8_t>(3, 3) ^= 0x40;
    const float s = two.score(noisy, out);
    QVERIFY(s > 95.0f && s < 100.0f);

    SimilarityModel empty;
    empty.init(16, 12, mask);
    empty.build();
    QCOMPARE(empty.score(t, out), 0.0f);
    // A frame of another size scores 0.
    QCOMPARE(model.score(randomImage(10, 10, 1), out), 0.0f);

    // build adds to the lists that exist; reset drops them.
    model.addTemplate(t);
    model.build();
    QCOMPARE(model.pixelLists.size(), size_t(2));
    model.reset();
    QVERIFY(model.pixelLists.empty());
}

void TestModels::similarityMatchesOpenCv()
{
    for (uint64 seed : {31, 32, 33, 34}) {
        const cv::Mat t = randomImage(40, 30, seed);
        cv::Mat frame = t.clone();
        cv::Mat noise = randomImage(40, 30, seed + 100, 0, 120);
        // Half the template plus noise below 120 stays under 255, so nothing saturates and the
        // frame is only partly correlated.
        cv::add(frame / 2, noise, frame);
        SimilarityModel model;
        model.init(40, 30, fullMask(40, 30));
        model.addTemplate(t);
        model.build();
        cv::Mat out = cv::Mat::zeros(30, 40, CV_8UC1);
        const float score = model.score(frame, out);
        cv::Mat result;
        // Frame and template have the same size, so the result is a single value: the correlation
        // with the means removed. It is clamped at 0 and scaled to 100 to match the score.
        cv::matchTemplate(frame, t, result, cv::TM_CCOEFF_NORMED);
        const double reference = std::max(0.0, double(result.at<float>(0, 0))) * 100.0;
        QVERIFY2(std::abs(score - reference) < 0.01,
                 qPrintable(QString("%1 vs %2").arg(score).arg(reference)));
        // Without a clearly positive score, two clamped zeros could agree and prove nothing.
        QVERIFY(score > 20.0f);
    }
}

void TestModels::similarityIgnoresUnmaskedPixels()
{
    cv::Mat mask = cv::Mat::zeros(20, 20, CV_8UC1);
    cv::circle(mask, cv::Point(10, 10), 8, 255, cv::FILLED);
    const cv::Mat t = randomImage(20, 20, 41);
    SimilarityModel model;
    model.init(20, 20, mask);
    model.addTemplate(t);
    model.build();
    QCOMPARE(model.pixelLists[0].size(), size_t(cv::countNonZero(mask)));
    cv::Mat frame = t.clone();
    // Replaces everything outside the circle with unrelated pixels; the score must still be
    // exactly that of the template itself.
    randomImage(20, 20, 42).copyTo(frame, ~mask);
    cv::Mat out = cv::Mat::zeros(20, 20, CV_8UC1);
    QCOMPARE(model.score(frame, out), 100.0f);
    // A sub-image scores like its copy.
    cv::Mat big = cv::Mat::zeros(40, 40, CV_8UC1);
    frame.copyTo(big(cv::Rect(5, 6, 20, 20)));
    QCOMPARE(model.score(big(cv::Rect(5, 6, 20, 20)), out), 100.0f);
}

void TestModels::pearsonUsesTheShorterList()
{
    const std::vector<float> a{1, 2, 3, 4};
    const std::vector<float> b{2, 4, 6, 8, 100, -3};
    // The first four values of b are twice those of a, a perfect correlation. Including 100 and -3
    // would spoil it.
    QCOMPARE(pearsonCorrelation(a, b), 1.0);
    QCOMPARE(pearsonCorrelation(b, a), 1.0);
    QCOMPARE(pearsonCorrelation({}, b), 0.0);
    // Two constant lists correlate at 1, one constant list against a varied one at 0, and an empty
    // list gives 0, so no case divides by zero spread.
    QCOMPARE(pearsonCorrelation({5, 5, 5}, {1, 1, 1}), 1.0);
    QCOMPARE(pearsonCorrelation({5, 5, 5}, {1, 2, 3}), 0.0);
    QVERIFY(std::abs(pearsonCorrelation({1, 2, 3}, {3, 2, 1}) + 1.0) < 1e-12);
}

void TestModels::similarityScoreEqualsThePixelLists_data()
{
    QTest::addColumn<bool>("masked");
    QTest::addColumn<int>("templates");
    for (const bool masked : {false, true})
        for (const int t : {1, 2, 5})
            QTest::addRow("%s, %d template(s)", masked ? "masked" : "whole", t) << masked << t;
}

// Whichever way the score sums the frame (one fused pass, or a masked copy
// for several templates), it is the correlation of the masked pixel lists.
void TestModels::similarityScoreEqualsThePixelLists()
{
    QFETCH(bool, masked);
    QFETCH(int, templates);
    const int w = 45, h = 30;
    cv::Mat mask = fullMask(w, h);
    // The mask gets a hole in the middle, so rows are split into runs of used pixels.
    if (masked)
        cv::circle(mask, cv::Point(20, 15), 9, cv::Scalar(0), cv::FILLED);
    SimilarityModel model;
    model.init(w, h, mask);
    for (int t = 0; t < templates; ++t)
        model.addTemplate(randomImage(w, h, 60 + uint64(t)));
    model.build();
    cv::Mat big = randomImage(w + 9, h + 5, 70);
    const cv::Mat frame = big(cv::Rect(4, 3, w, h));
    // The result has the size and type of the view, so it is written into the larger image and the
    // frame keeps its gaps between rows. Blending in the last template makes that one the best
    // match, so a score that stopped at the first would fail.
    cv::addWeighted(frame, 0.5, randomImage(w, h, 60 + uint64(templates - 1)), 0.5, 0, frame);
    std::vector<float> list;
    // Row by row, the order in which the model's own lists must hold their pixels for the pairs to
    // line up.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask.at<uint8_t>(y, x))
                list.push_back(frame.at<uint8_t>(y, x));
    // Starting at 0 gives the same floor as the score, which never goes negative.
    double best = 0;
    for (const std::vector<float> &t : model.pixelLists)
        best = std::max(best, pearsonCorrelation(t, list));
    cv::Mat out;
    const float score = model.score(frame, out);
    QCOMPARE(score, 100.0f * float(best));
    QVERIFY(score > 30.0f);
    // A continuous copy scores the same.
    QCOMPARE(model.score(frame.clone(), out), score);
}

RUVO_TEST_MAIN(TestModels)
#include "test_models.moc"

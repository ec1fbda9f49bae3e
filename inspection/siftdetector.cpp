/*
 * Turns an 8-bit image into SIFT keypoints and, when asked, one descriptor row per keypoint. The
 * image is doubled and blurred into a base, from which the Gaussian layers and their differences
 * are built; extrema are searched in the differences, while descriptors are read from the Gaussian
 * layers, so those outlive the search. Keypoints are found in coordinates of the doubled base,
 * then sorted, thinned, scaled back to the input image and masked, and descriptors come last
 * because their rows follow the final list. Working data is local to each call; the members hold
 * only parameters.
 */
#include "inspection/siftdetector.h"

#include "inspection/siftkernels.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

// Every step is cv::SIFT's, in its order and with its arithmetic; the steps
// per pixel and per keypoint are built for the instruction sets OpenCV's
// own SIFT is built for, and the one OpenCV would run is chosen at run time.

namespace {

constexpr int kImgBorder = 5;
constexpr float kInitSigma = 0.5f;
constexpr int kDescrWidth = 4;
constexpr int kDescrHistBins = 8;
// Rows of a strip at the least: each strip reads its border rows again.
constexpr int kMinStripRows = 32;

// Both pointers are set from the same build. The baseline signatures serve for all builds because
// one macro declares the functions in each namespace.
struct Kernels {
    decltype(&siftkernels::baseline::findExtrema) findExtrema;
    decltype(&siftkernels::baseline::descriptor) descriptor;
};

// What OpenCV's dispatch runs on this processor: AVX512_SKX, AVX2 with
// FMA3, or below that its 128-bit builds.
Kernels kernels()
{
#ifdef RUVO_SIFT_VECTOR_BUILDS
    // Widest set first: a processor with AVX512_SKX also passes the AVX2 test below, so the
    // reverse order would never reach this build.
    if (cv::checkHardwareSupport(CV_CPU_AVX512_SKX))
        return {&siftkernels::avx512::findExtrema, &siftkernels::avx512::descriptor};
    if (cv::checkHardwareSupport(CV_CPU_AVX2) && cv::checkHardwareSupport(CV_CPU_FMA3)
        && cv::checkHardwareSupport(CV_CPU_FP16) && cv::checkHardwareSupport(CV_CPU_POPCNT))
        return {&siftkernels::avx2::findExtrema, &siftkernels::avx2::descriptor};
#endif
    return {&siftkernels::baseline::findExtrema, &siftkernels::baseline::descriptor};
}

// Returns a float image of twice the size, blurred up to sigma. The input is taken to carry a blur
// of 0.5, which is 1.0 after doubling, and variances subtract: sigma 1.6 needs sqrt(2.56 - 1.0),
// about 1.25. The floor of 0.01 keeps the root real for a small sigma.
cv::Mat createInitialImage(const cv::Mat &img, float sigma)
{
    cv::Mat gray, grayFloat;
    if (img.channels() == 3 || img.channels() == 4) {
        cv::cvtColor(img, gray, cv::COLOR_BGR2GRAY);
        gray.convertTo(grayFloat, CV_32F, 1, 0);
    } else {
        img.convertTo(grayFloat, CV_32F, 1, 0);
    }
    // The first octave is the image doubled.
    const float sigDiff = std::sqrt(std::max(sigma * sigma - kInitSigma * kInitSigma * 4, 0.01f));
    cv::Mat doubled;
    cv::resize(grayFloat, doubled, cv::Size(grayFloat.cols * 2, grayFloat.rows * 2), 0, 0, cv::INTER_LINEAR);
    cv::Mat result;
    SiftDetector::blurInStrips(doubled, result, sigDiff);
    return result;
}

// The low byte holds the octave as a signed value and the next byte the layer. A low byte of 255
// becomes -128 | 255 = -1 with scale 2; octave 2 gives scale 0.25. The scale converts input image
// coordinates to pixels of that octave.
void unpackOctave(const cv::KeyPoint &kpt, int &octave, int &layer, float &scale)
{
    octave = kpt.octave & 255;
    layer = (kpt.octave >> 8) & 255;
    octave = octave < 128 ? octave : (-128 | octave);
    scale = octave >= 0 ? 1.f / float(1 << octave) : float(1 << -octave);
}

// The context is the vector local to one range of rows, so appending needs no lock.
void collect(void *context, const cv::KeyPoint &keypoint)
{
    static_cast<std::vector<cv::KeyPoint> *>(context)->push_back(keypoint);
}

} // namespace

cv::Ptr<SiftDetector> SiftDetector::create(int nfeatures, int nOctaveLayers, double contrastThreshold,
                                           double edgeThreshold, double sigma)
{
    return cv::makePtr<SiftDetector>(nfeatures, nOctaveLayers, contrastThreshold, edgeThreshold, sigma);
}

SiftDetector::SiftDetector(int nfeatures, int nOctaveLayers, double contrastThreshold, double edgeThreshold,
                           double sigma)
    : m_nfeatures(nfeatures)
    , m_nOctaveLayers(nOctaveLayers)
    , m_contrastThreshold(contrastThreshold)
    , m_edgeThreshold(edgeThreshold)
    , m_sigma(sigma)
{
}

// src and dst must be different buffers, since a strip reads source rows that belong to its
// neighbours.
void SiftDetector::blurInStrips(const cv::Mat &src, cv::Mat &dst, double sigma, cv::Mat *difference)
{
    CV_Assert(src.type() == CV_32FC1 && src.data != dst.data);
    dst.create(src.size(), src.type());
    if (difference)
        difference->create(src.size(), src.type());
    const int rows = src.rows;
    // With 8 threads, 1000 rows give min(16, 31) = 16 strips; fewer than 64 rows give one, blurred
    // without a parallel loop.
    const int strips = std::max(1, std::min(cv::getNumThreads() * 2, rows / kMinStripRows));
    // A range of strips is one call: run serially (inside another parallel
    // loop) it is the whole image's blur. The difference is taken while the
    // strip is still in the cache.
    auto blur = [&](const cv::Range &range) {
        // A strip ends where the next begins, so no row is missed or done twice: 100 rows in 3
        // strips split at 33 and 66. The product is formed in 64 bits before the division.
        const int r0 = int(int64_t(rows) * range.start / strips);
        const int r1 = int(int64_t(rows) * range.end / strips);
        if (r1 <= r0)
            return;
        cv::Mat out = dst.rowRange(r0, r1);
        // The default border mode lacks BORDER_ISOLATED, so OpenCV reads past the row range into
        // the parent image; an isolated border would leave seams between strips.
        cv::GaussianBlur(src.rowRange(r0, r1), out, cv::Size(), sigma, sigma);
        // Had the call reallocated out, the result would be in a separate buffer and dst would
        // stay unfilled.
        CV_Assert(out.data == dst.ptr(r0));
        if (difference) {
            cv::Mat d = difference->rowRange(r0, r1);
            cv::subtract(out, src.rowRange(r0, r1), d, cv::noArray(), CV_32F);
            CV_Assert(d.data == difference->ptr(r0));
        }
    };
    if (strips == 1)
        blur(cv::Range(0, 1));
    else
        cv::parallel_for_(cv::Range(0, strips), blur);
}

// Octaves lie one after another: with 3 octave layers, each has 6 Gaussian images and 5
// differences. Layers are built in sequence because each is blurred from the one before; only the
// work inside a blur is parallel.
void SiftDetector::buildPyramids(const cv::Mat &base, std::vector<cv::Mat> &pyr, std::vector<cv::Mat> &dogpyr,
                                 int nOctaves) const
{
    const int layers = m_nOctaveLayers + 3;
    std::vector<double> sig(static_cast<size_t>(layers));
    pyr.resize(size_t(nOctaves * layers));
    dogpyr.resize(size_t(nOctaves * (layers - 1)));

    // sigma_total^2 = sigma_i^2 + sigma_(i-1)^2
    sig[0] = m_sigma;
    const double k = std::pow(2., 1. / m_nOctaveLayers);
    // sig[i] is the extra blur from layer i - 1 to layer i, not the total. For sigma 1.6 and 3
    // octave layers, layer 1 totals about 2.016, so sig[1] = sqrt(4.064 - 2.56), about 1.23.
    for (int i = 1; i < layers; i++) {
        const double sigPrev = std::pow(k, double(i - 1)) * m_sigma;
        const double sigTotal = sigPrev * k;
        sig[size_t(i)] = std::sqrt(sigTotal * sigTotal - sigPrev * sigPrev);
    }

    for (int o = 0; o < nOctaves; o++) {
        for (int i = 0; i < layers; i++) {
            cv::Mat &dst = pyr[size_t(o * layers + i)];
            if (o == 0 && i == 0) {
                dst = base;
            } else if (i == 0) {
                // An octave starts from the previous one's layer of twice
                // the base scale, halved.
                const cv::Mat &src = pyr[size_t((o - 1) * layers + m_nOctaveLayers)];
                cv::resize(src, dst, cv::Size(src.cols / 2, src.rows / 2), 0, 0, cv::INTER_NEAREST);
            } else {
                // Layer i, and the difference of layers i and i - 1.
                blurInStrips(pyr[size_t(o * layers + i - 1)], dst, sig[size_t(i)],
                             &dogpyr[size_t(o * (layers - 1) + i - 1)]);
            }
        }
    }
}

void SiftDetector::findScaleSpaceExtrema(const std::vector<cv::Mat> &gpyr, const std::vector<cv::Mat> &dogpyr,
                                         std::vector<cv::KeyPoint> &keypoints) const
{
    const int nOctaves = int(gpyr.size()) / (m_nOctaveLayers + 3);
    const Kernels k = kernels();
    siftkernels::ExtremaArgs args;
    args.gpyr = &gpyr;
    args.dogpyr = &dogpyr;
    args.threshold = cvFloor(0.5 * m_contrastThreshold / m_nOctaveLayers * 255);
    args.nOctaveLayers = m_nOctaveLayers;
    args.contrastThreshold = float(m_contrastThreshold);
    args.edgeThreshold = float(m_edgeThreshold);
    args.sigma = float(m_sigma);

    keypoints.clear();
    std::mutex gathered;
    for (int o = 0; o < nOctaves; o++)
        for (int i = 1; i <= m_nOctaveLayers; i++) {
            const int rows = dogpyr[size_t(o * (m_nOctaveLayers + 2) + i)].rows;
            // Ten rows or fewer leave nothing between the borders; eleven leave row 5 alone.
            if (rows - kImgBorder <= kImgBorder)
                continue;
            args.octave = o;
            args.layer = i;
            // The loop returns only when its ranges have ended, so args, which they share by
            // reference, does not change under them.
            cv::parallel_for_(cv::Range(kImgBorder, rows - kImgBorder), [&](const cv::Range &range) {
                std::vector<cv::KeyPoint> found;
                k.findExtrema(args, range.start, range.end, &collect, &found);
                // The order is settled by the sort that follows.
                std::lock_guard<std::mutex> lock(gathered);
                keypoints.insert(keypoints.end(), found.begin(), found.end());
            });
        }
}

void SiftDetector::detectAndCompute(cv::InputArray imageArg, cv::InputArray maskArg,
                                    std::vector<cv::KeyPoint> &keypoints, cv::OutputArray descriptorsArg,
                                    bool useProvidedKeypoints)
{
    CV_Assert(!useProvidedKeypoints);
    const int firstOctave = -1;
    const cv::Mat image = imageArg.getMat(), mask = maskArg.getMat();
    if (image.empty() || image.depth() != CV_8U)
        CV_Error(cv::Error::StsBadArg, "image is empty or has incorrect depth (!=CV_8U)");
    if (!mask.empty() && mask.type() != CV_8UC1)
        CV_Error(cv::Error::StsBadArg, "mask has incorrect type (!=CV_8UC1)");

    const cv::Mat base = createInitialImage(image, float(m_sigma));
    // A 640 x 480 image has a 1280 x 960 base: log2(960) - 2 is about 7.9, rounded to 8, plus 1
    // for the doubled octave makes 9.
    const int nOctaves = cvRound(std::log(double(std::min(base.cols, base.rows))) / std::log(2.) - 2) - firstOctave;
    std::vector<cv::Mat> gpyr;
    {
        // The scope frees the differences before descriptors are computed.
        std::vector<cv::Mat> dogpyr;
        buildPyramids(base, gpyr, dogpyr, nOctaves);
        findScaleSpaceExtrema(gpyr, dogpyr, keypoints);
    }
    // Ranges append in whatever order they finish; sorting here makes the list repeatable before
    // the best are picked.
    cv::KeyPointsFilter::removeDuplicatedSorted(keypoints);
    if (m_nfeatures > 0)
        cv::KeyPointsFilter::retainBest(keypoints, m_nfeatures);
    for (cv::KeyPoint &kpt : keypoints) {
        const float scale = 1.f / float(1 << -firstOctave);
        // Octave 0 of the pyramid becomes -1, stored as 255 in the low byte, with the layer bits
        // kept; position and size are halved to match.
        kpt.octave = (kpt.octave & ~255) | ((kpt.octave + firstOctave) & 255);
        kpt.pt *= scale;
        kpt.size *= scale;
    }
    // The mask is in input image coordinates, so it must follow the rescaling. As it also follows
    // retainBest, fewer than m_nfeatures keypoints may remain.
    if (!mask.empty())
        cv::KeyPointsFilter::runByPixelsMask(keypoints, mask);

    if (!descriptorsArg.needed())
        return;
    descriptorsArg.create(int(keypoints.size()), descriptorSize(), CV_32F);
    cv::Mat descriptors = descriptorsArg.getMat();
    const int layers = m_nOctaveLayers + 3;
    const Kernels k = kernels();
    cv::parallel_for_(cv::Range(0, int(keypoints.size())), [&](const cv::Range &range) {
        for (int i = range.start; i < range.end; i++) {
            const cv::KeyPoint &kpt = keypoints[size_t(i)];
            int octave, layer;
            float scale;
            unpackOctave(kpt, octave, layer, scale);
            CV_Assert(octave >= firstOctave && layer <= m_nOctaveLayers + 2);
            const float size = kpt.size * scale;
            const cv::Point2f ptf(kpt.pt.x * scale, kpt.pt.y * scale);
            // Stored octaves start at -1, the pyramid's index at 0.
            const cv::Mat &img = gpyr[size_t((octave - firstOctave) * layers + layer)];
            float angle = 360.f - kpt.angle;
            if (std::abs(angle - 360.f) < FLT_EPSILON)
                angle = 0.f;
            // Each keypoint writes only its own row, so the ranges need no lock.
            k.descriptor(img, ptf, angle, size * 0.5f, kDescrWidth, kDescrHistBins, descriptors.ptr<float>(i));
        }
    });
}

/*
 * Finds the homography that carries a frame onto a stored reference and warps the frame with it.
 * setReference comes first, since it fixes the scale, the mask and the reference descriptors that
 * align relies on. Both images pass through computeFeatures at that one scale, matchRatio pairs
 * their descriptors, and align fits the homography to the pairs.
 */
#include "inspection/framealigner.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <cmath>

FrameAligner::FrameAligner()
    : features(2)
{
}

float FrameAligner::workingScale(double pixelCount)
{
    if (pixelCount <= 0)
        return 1.0f;
    // 1920 x 1080 is 2073600 pixels, which gives sqrt(0.2411) = 0.491 and a working image of about
    // 943 x 530. Images of 500000 pixels or fewer are not enlarged.
    return std::min(1.0f, std::sqrt(500000.0f / float(pixelCount)));
}

void FrameAligner::computeFeatures(const cv::Mat &image, cv::detail::ImageFeatures &out, int index)
{
    if (image.empty())
        return;
    // One detector per aligner; its parameters never change.
    if (!m_sift)
        m_sift = cv::SIFT::create(0, 3, 0.04, 10, 1.6);
    cv::Mat grey;
    if (image.type() == CV_8UC3)
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    else
        grey = image;
    cv::Mat work;
    if (scale == 1.0f) {
        work = grey;  // resizing by 1 is the identity
    } else {
        // Into the kept buffer: resize reuses it when the size is the same.
        // The size comes from the factors (a given size would change them).
        cv::resize(grey, m_work, cv::Size(), double(scale), double(scale), cv::INTER_LINEAR_EXACT);
        work = m_work;
    }
    // The mask made from the reference limits the frame's keypoints too. If the sizes differ, the
    // whole image is searched.
    if (!mask.empty() && mask.type() == CV_8UC1 && mask.size() == work.size())
        cv::detail::computeImageFeatures(m_sift, work, out, mask);
    else
        cv::detail::computeImageFeatures(m_sift, work, out);
    out.img_idx = index;
}

bool FrameAligner::setReference(const cv::Mat &image, const cv::Mat &maskImage, int minimum)
{
    // features is public, so its length is restored before element 1 is written.
    if (features.size() != 2) {
        features.clear();
        features.resize(2);
    }
    const double n = double(image.cols) * double(image.rows);
    if (n == 0)
        return false;
    if (!maskImage.empty() && (maskImage.type() != CV_8UC1 || maskImage.size() != image.size())) {
        qWarning() << "alignment reference: mask of another size or type refused";
        return false;
    }
    scale = workingScale(n);
    // Scaled by the same factors as the image in computeFeatures, so both round to the same size
    // and the mask passes the check there. The clone at scale 1 keeps later changes by the caller
    // out.
    if (maskImage.empty())
        mask = cv::Mat();
    else if (scale == 1.0f)
        mask = maskImage.clone();
    else
        cv::resize(maskImage, mask, cv::Size(), double(scale), double(scale), cv::INTER_LINEAR_EXACT);
    features[1] = cv::detail::ImageFeatures();
    computeFeatures(image, features[1], 1);
    // A copy with its own memory, so align need not map the reference's UMat for each frame.
    m_referenceDescriptors = features[1].descriptors.getMat(cv::ACCESS_READ).clone();
    // The new reference, scale and mask are already stored at this point, even when the result is
    // false.
    return int(features[1].keypoints.size()) >= minimum;
}

bool FrameAligner::align(const cv::Mat &frame, cv::Mat &output, float confidence)
{
    if (frame.empty())
        return false;
    // With size and type already right, warpPerspective writes into the caller's buffer instead of
    // allocating another.
    if (output.size() != frame.size() || output.type() != frame.type()) {
        qWarning() << "alignment: output of another size or type than the frame";
        return false;
    }
    if (features.size() != 2)
        return false;
    m_homography = cv::Mat();
    computeFeatures(frame, features[0], 0);
    if (features[0].keypoints.empty() || features[1].keypoints.empty())
        return false;

    matchRatio(features[0].descriptors.getMat(cv::ACCESS_READ), m_referenceDescriptors, confidence, m_matches);

    std::vector<cv::Point2f> &src = m_src, &dst = m_dst;
    src.clear();
    dst.clear();
    for (const cv::DMatch &m : m_matches) {
        if (m.queryIdx < 0 || m.trainIdx < 0 || size_t(m.queryIdx) >= features[0].keypoints.size()
            || size_t(m.trainIdx) >= features[1].keypoints.size())
            continue;
        // Back to full-resolution coordinates, because H is applied to the unscaled frame: at
        // scale 0.5 a keypoint at (100, 40) becomes (200, 80).
        src.push_back(features[0].keypoints[size_t(m.queryIdx)].pt / scale);
        dst.push_back(features[1].keypoints[size_t(m.trainIdx)].pt / scale);
    }
    // A homography has eight unknowns and each pair gives two equations, so four pairs are the
    // minimum.
    if (src.size() < 4)
        return false;
    // A pair counts as an inlier when it lands within 3 full-resolution pixels; RANSAC stops at
    // 2000 rounds or 0.995 confidence.
    const cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
    if (H.empty())
        return false;
    m_homography = H;
    cv::warpPerspective(frame, output, H, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return true;
}

void FrameAligner::matchRatio(const cv::Mat &a, const cv::Mat &b, float conf, std::vector<cv::DMatch> &matches)
{
    matches.clear();
    if (a.empty() || b.empty() || a.type() != CV_32F || b.type() != CV_32F || a.cols != b.cols)
        return;
    if (!m_matcher)
        m_matcher = cv::BFMatcher::create(cv::NORM_L2);
    // conf 0.3 gives a ratio of 0.7: with the second nearest at 100, a nearest at 60 passes and
    // one at 75 does not. Two neighbours are required, so a searched side with a single descriptor
    // yields no pairs.
    const float ratio = 1.0f - conf;
    auto passes = [ratio](const std::vector<cv::DMatch> &two) {
        return two.size() == 2 && two[0].distance < ratio * two[1].distance;
    };
    m_pairOf.assign(size_t(a.rows), -1);
    // knnMatch appends to what the list holds.
    m_knn.clear();
    m_matcher->knnMatch(a, b, m_knn, 2);
    for (const std::vector<cv::DMatch> &two : m_knn)
        if (passes(two)) {
            matches.push_back(two[0]);
            m_pairOf[size_t(two[0].queryIdx)] = two[0].trainIdx;
        }
    // Then the other way, each pair once.
    m_knn.clear();
    m_matcher->knnMatch(b, a, m_knn, 2);
    // Here queryIdx is a reference descriptor and trainIdx a frame descriptor, so they are swapped
    // when stored. If frame 5 already has reference 9, reference 9 finding frame 5 is skipped,
    // while reference 12 finding frame 5 is added as a second pair.
    for (const std::vector<cv::DMatch> &two : m_knn)
        if (passes(two) && m_pairOf[size_t(two[0].trainIdx)] != two[0].queryIdx)
            matches.emplace_back(two[0].trainIdx, two[0].queryIdx, two[0].distance);
}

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
    if (scale == 1.0f)
        work = grey;  // resizing by 1 is the identity
    else
        cv::resize(grey, work, cv::Size(), double(scale), double(scale), cv::INTER_LINEAR_EXACT);
    if (!mask.empty() && mask.type() == CV_8UC1 && mask.size() == work.size())
        cv::detail::computeImageFeatures(m_sift, work, out, mask);
    else
        cv::detail::computeImageFeatures(m_sift, work, out);
    out.img_idx = index;
}

bool FrameAligner::setReference(const cv::Mat &image, const cv::Mat &maskImage, int minimum)
{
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
    if (maskImage.empty())
        mask = cv::Mat();
    else if (scale == 1.0f)
        mask = maskImage.clone();
    else
        cv::resize(maskImage, mask, cv::Size(), double(scale), double(scale), cv::INTER_LINEAR_EXACT);
    features[1] = cv::detail::ImageFeatures();
    computeFeatures(image, features[1], 1);
    return int(features[1].keypoints.size()) >= minimum;
}

bool FrameAligner::align(const cv::Mat &frame, cv::Mat &output, float confidence)
{
    if (frame.empty())
        return false;
    if (output.size() != frame.size() || output.type() != frame.type()) {
        qWarning() << "alignment: output of another size or type than the frame";
        return false;
    }
    if (features.size() != 2)
        return false;
    computeFeatures(frame, features[0], 0);
    if (features[0].keypoints.empty() || features[1].keypoints.empty())
        return false;

    std::vector<cv::detail::MatchesInfo> pairwise;
    cv::detail::BestOf2NearestMatcher matcher(false, confidence, 6, 6);
    matcher(features, pairwise);
    matcher.collectGarbage();

    std::vector<cv::Point2f> src, dst;
    for (size_t p = 0; p < std::min<size_t>(2, pairwise.size()); ++p) {
        for (const cv::DMatch &m : pairwise[p].matches) {
            if (m.queryIdx < 0 || m.trainIdx < 0 || size_t(m.queryIdx) >= features[0].keypoints.size()
                || size_t(m.trainIdx) >= features[1].keypoints.size())
                continue;
            src.push_back(features[0].keypoints[size_t(m.queryIdx)].pt / scale);
            dst.push_back(features[1].keypoints[size_t(m.trainIdx)].pt / scale);
        }
    }
    if (src.size() < 4)
        return false;
    const cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, 3.0, cv::noArray(), 2000, 0.995);
    if (H.empty())
        return false;
    cv::warpPerspective(frame, output, H, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return true;
}

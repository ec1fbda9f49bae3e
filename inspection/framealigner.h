#pragma once
// Registers a grey frame onto a detection group's reference (its first
// template): SIFT features of both at a working scale of about 500000
// pixels (OpenCV's SIFT), the best-of-two-nearest ratio test (OpenCV's
// brute-force matcher, exact, in both directions), a RANSAC homography at
// full resolution and a perspective warp. The reference's features are
// computed once, by setReference; every frame costs one feature pass, one
// matching and one warp, in working buffers kept between frames. One
// thread at a time per aligner.

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

class FrameAligner
{
public:
    FrameAligner();

    // min(1, sqrt(500000 / pixelCount)) in single precision; 1 for no pixels.
    static float workingScale(double pixelCount);

    // Keypoints and descriptors of the image at the working scale (a
    // three-channel image is taken as grey), with the scaled mask when it
    // fits; sets the feature set's image index. An empty image changes nothing.
    void computeFeatures(const cv::Mat &image, cv::detail::ImageFeatures &features, int index);
    // Stores the scaled mask and the reference features (element 1); true
    // when the reference has at least `minimum` keypoints. A mask that is
    // not 8-bit single-channel of the image's size is refused (false,
    // nothing changed).
    bool setReference(const cv::Mat &image, const cv::Mat &mask, int minimum);
    // Warps the frame onto the reference into output (the frame's size and
    // type, written in place); false when no registration was found, and
    // output is then untouched.
    bool align(const cv::Mat &frame, cv::Mat &output, float confidence);
    // The frame -> reference homography of the latest registration; empty
    // after an align that found none.
    const cv::Mat &lastHomography() const { return m_homography; }

    cv::Mat mask;
    // Element 0: the latest frame; element 1: the reference.
    std::vector<cv::detail::ImageFeatures> features;
    float scale = 1.0f;

    // The pairs frame -> reference of the ratio test at confidence conf, as
    // the best-of-two-nearest matcher forms them: every frame descriptor
    // whose nearest reference descriptor is nearer than (1 - conf) x the
    // second nearest, then every reference descriptor passing the same test
    // towards the frame whose pair is not already listed (queryIdx: frame,
    // trainIdx: reference). Exact L2 distances.
    void matchRatio(const cv::Mat &frameDescriptors, const cv::Mat &referenceDescriptors, float conf,
                    std::vector<cv::DMatch> &matches);

private:
    cv::Ptr<cv::Feature2D> m_sift;
    cv::Ptr<cv::DescriptorMatcher> m_matcher;
    // Working buffers, kept between frames.
    cv::Mat m_work;
    cv::Mat m_referenceDescriptors;
    cv::Mat m_homography;
    std::vector<cv::DMatch> m_matches;
    std::vector<std::vector<cv::DMatch>> m_knn;
    std::vector<cv::Point2f> m_src, m_dst;
    std::vector<int> m_pairOf;  // frame descriptor -> reference of its frame -> reference pair
};

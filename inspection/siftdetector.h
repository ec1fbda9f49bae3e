#pragma once
// SIFT keypoints and descriptors equal to OpenCV's cv::SIFT (4.6, float
// pyramid, first octave doubled) bit for bit, with the Gaussian pyramid
// blurred in row strips on OpenCV's threads. cv::SIFT builds that pyramid on
// one thread, and it is most of the detector's time on a frame; everything
// else runs the same steps in the same order, so the keypoints, their order
// and the descriptors come out unchanged. Inside another parallel loop (a
// camera of a group aligning beside the others) each blur is one call, as
// in cv::SIFT.

#include <opencv2/features2d.hpp>

class SiftDetector : public cv::Feature2D
{
public:
    // The parameters of cv::SIFT::create (its default descriptor type).
    static cv::Ptr<SiftDetector> create(int nfeatures = 0, int nOctaveLayers = 3, double contrastThreshold = 0.04,
                                        double edgeThreshold = 10, double sigma = 1.6);

    SiftDetector(int nfeatures, int nOctaveLayers, double contrastThreshold, double edgeThreshold, double sigma);

    void detectAndCompute(cv::InputArray image, cv::InputArray mask, std::vector<cv::KeyPoint> &keypoints,
                          cv::OutputArray descriptors, bool useProvidedKeypoints = false) override;
    int descriptorSize() const override { return 128; }
    int descriptorType() const override { return CV_32F; }
    int defaultNorm() const override { return cv::NORM_L2; }
    cv::String getDefaultName() const override { return "SiftDetector"; }

    // cv::GaussianBlur of a float image, row strips on OpenCV's threads;
    // equal to one call, since each strip reads its border rows from the
    // whole image. With a difference, also dst - src into it (cv::subtract).
    static void blurInStrips(const cv::Mat &src, cv::Mat &dst, double sigma, cv::Mat *difference = nullptr);

private:
    // The Gaussian pyramid and the differences of its neighbouring layers.
    void buildPyramids(const cv::Mat &base, std::vector<cv::Mat> &pyr, std::vector<cv::Mat> &dogpyr,
                       int nOctaves) const;
    void findScaleSpaceExtrema(const std::vector<cv::Mat> &gpyr, const std::vector<cv::Mat> &dogpyr,
                               std::vector<cv::KeyPoint> &keypoints) const;

    int m_nfeatures;
    int m_nOctaveLayers;
    double m_contrastThreshold;
    double m_edgeThreshold;
    double m_sigma;
};

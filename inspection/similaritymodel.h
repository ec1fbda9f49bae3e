#pragma once
// Reference of one similarity region: the masked grey values of every
// template; a frame scores 100 x its best Pearson correlation, at least 0.

#include <opencv2/core.hpp>

#include <vector>

class SimilarityModel
{
public:
    void init(int width, int height, const cv::Mat &mask);
    // The flag is always 1 and not used.
    void addTemplate(const cv::Mat &image, int flag = 1);
    // One pixel list per kept template, then the images are dropped. The
    // flag is always 0 and not used.
    void build(int flag = 0);
    // 0..100; out (same size, 8-bit) is cleared. A frame of another size than
    // the mask scores 0.
    float score(const cv::Mat &image, cv::Mat &out) const;
    void reset();

    cv::Mat mask;
    std::vector<cv::Mat> templates;
    std::vector<std::vector<float>> pixelLists;

private:
    std::vector<float> pixelList(const cv::Mat &image) const;
};

// Correlation of the first n entries, n the length of the shorter list.
double pearsonCorrelation(const std::vector<float> &a, const std::vector<float> &b);

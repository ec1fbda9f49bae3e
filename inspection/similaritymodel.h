#pragma once
// Reference of one similarity region: the masked grey values of every
// template; a frame scores 100 x its best Pearson correlation, at least 0.
// build keeps, beside each template's list, its sums, so that a score reads
// the frame's masked pixels once, in one multiply-add pass for every
// template, without allocating.

#include "inspection/regionpasses.h"

#include <opencv2/core.hpp>

#include <cstdint>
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
    // the mask scores 0. The image may be a sub-image (it is only read). Not
    // for two threads on one model at once (it reuses a buffer).
    float score(const cv::Mat &image, cv::Mat &out) const;
    void reset();

    cv::Mat mask;
    std::vector<cv::Mat> templates;
    std::vector<std::vector<float>> pixelLists;

private:
    // The masked pixels of an image, row-major, into list (resized).
    template <typename T>
    void gather(const cv::Mat &image, std::vector<T> &list) const;

    // Per pixel list: the same values as bytes, and their sum and sum of
    // squares (exact integers).
    std::vector<std::vector<uint8_t>> m_bytes;
    std::vector<int64_t> m_sums;
    std::vector<int64_t> m_squares;
    mutable std::vector<uint8_t> m_frame;
    // The same pixels in place: each template with 0 outside the mask, and
    // the mask as 255 and 0. The frame's sums over the masked pixels then
    // take one vectorised pass, the gathering left out.
    std::vector<cv::Mat> m_maskedTemplates;
    cv::Mat m_mask255;
    bool m_fullMask = false;
    size_t m_count = 0;
    mutable RegionPasses::Sums m_frameSums;
    mutable cv::Mat m_maskedFrame;
};

// Correlation of the first n entries, n the length of the shorter list.
double pearsonCorrelation(const std::vector<float> &a, const std::vector<float> &b);

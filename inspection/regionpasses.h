#pragma once
// The per-pixel passes of the region checks, each fused into one read of the
// region: what OpenCV does in two to four passes (a range or band compare,
// the AND with a mask, the test for any pixel set; a masked sum, sum of
// squares and dot products), done while the region's pixels are in
// registers. All images are 8-bit single channel of one size; any of them
// may be a sub-image.

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace RegionPasses {

// W := M where low <= L <= high, else 0 (an empty M counts as 255
// everywhere). W must be allocated and may not be L. True when any pixel of
// W is non-zero. An empty window (low > high) leaves W all 0.
bool window(const cv::Mat &L, const cv::Mat &M, cv::Mat &W, int low, int high);

// out := counted where L < lower or L > upper, else 0. True when any pixel
// of out is non-zero.
bool band(const cv::Mat &L, const cv::Mat &lower, const cv::Mat &upper, const cv::Mat &counted, cv::Mat &out);

// Over the pixels where mask255 is 255 (an empty mask: every pixel; the mask
// holds only 0 and 255): the sum and the sum of squares of L, and per
// template the sum of products with L. The templates are 0 outside the
// mask. Exact integers.
struct Sums {
    int64_t sum = 0;
    int64_t squares = 0;
    std::vector<int64_t> products;  // one per template
};
void maskedSums(const cv::Mat &L, const cv::Mat &mask255, const std::vector<cv::Mat> &templates, Sums *sums);

} // namespace RegionPasses

#pragma once
// The per-pixel and per-keypoint steps of SiftDetector, built once for each
// instruction set OpenCV dispatches its own SIFT to (the SSE2 baseline, which
// computes as its SSE4.1 build does, AVX2 with fused multiply-add, and
// AVX512_SKX), so that the detector gives the same bits as cv::SIFT on the
// same processor.
// Plain pointers and OpenCV's inline types only: nothing here may be shared
// between the builds.

#include <opencv2/core.hpp>

#include <vector>

namespace siftkernels {

// A keypoint found, handed to the caller's collector.
using KeypointSink = void (*)(void *context, const cv::KeyPoint &keypoint);

struct ExtremaArgs {
    const std::vector<cv::Mat> *gpyr;
    const std::vector<cv::Mat> *dogpyr;
    int octave;
    int layer;
    int threshold;
    int nOctaveLayers;
    float contrastThreshold;
    float edgeThreshold;
    float sigma;
};

#define RUVO_SIFT_KERNEL_DECLARATIONS                                                                              \
    void findExtrema(const siftkernels::ExtremaArgs &args, int rowBegin, int rowEnd, siftkernels::KeypointSink sink, \
                     void *context);                                                                               \
    void descriptor(const cv::Mat &img, cv::Point2f ptf, float ori, float scl, int d, int n, float *dst);

namespace baseline {
RUVO_SIFT_KERNEL_DECLARATIONS
}
namespace avx2 {
RUVO_SIFT_KERNEL_DECLARATIONS
}
namespace avx512 {
RUVO_SIFT_KERNEL_DECLARATIONS
}

} // namespace siftkernels

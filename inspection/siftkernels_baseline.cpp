// The SSE2 build of the SIFT steps (OpenCV's baseline and SSE4.1 builds
// compute the same bits).
#define RUVO_SIFT_KERNEL_NAMESPACE baseline
#include "inspection/siftkernels.inc"

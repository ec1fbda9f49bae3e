// The AVX2 build of the SIFT steps, compiled with OpenCV's AVX2 flags (see
// aligner.cmake): 256-bit vectors and fused multiply-add where the compiler
// forms them, as in OpenCV's own AVX2 SIFT.
#include <immintrin.h>
#define RUVO_SIFT_KERNEL_NAMESPACE avx2
#include "inspection/siftkernels.inc"

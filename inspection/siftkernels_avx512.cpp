// The AVX-512 build of the SIFT steps, compiled with OpenCV's AVX512_SKX
// flags (see aligner.cmake): 512-bit vectors, so the sums that run across a
// vector (the descriptor's norm) add up as in OpenCV's own AVX-512 SIFT.
#include <immintrin.h>
#define RUVO_SIFT_KERNEL_NAMESPACE avx512
#include "inspection/siftkernels.inc"

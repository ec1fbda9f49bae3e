list(APPEND SUBSYSTEM_SOURCES framealigner.cpp siftdetector.cpp siftkernels_baseline.cpp)

# The SIFT steps again for AVX2 and for AVX-512, with the flags OpenCV
# builds its own AVX2 and AVX512_SKX SIFT with, so that the detector gives
# its bits on such a processor. Each file runs only where the processor has
# them, and takes no precompiled header (that is built for the baseline).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(_sift_avx2_options -mavx2 -mfma -mf16c -mpopcnt -msse4.2)
  set(_sift_avx2_macros CV_AVX2=1 CV_FMA3=1 CV_AVX=1 CV_SSE3=1 CV_SSSE3=1 CV_SSE4_1=1 CV_SSE4_2=1 CV_POPCNT=1 CV_FP16=1)
  list(APPEND SUBSYSTEM_SOURCES siftkernels_avx2.cpp siftkernels_avx512.cpp)
  set_source_files_properties(siftkernels_avx2.cpp PROPERTIES
    SKIP_PRECOMPILE_HEADERS ON
    COMPILE_OPTIONS "${_sift_avx2_options}"
    COMPILE_DEFINITIONS "CV_CPU_DISPATCH_MODE=AVX2;${_sift_avx2_macros}")
  # GCC 12's own AVX-512 headers trip its maybe-uninitialized warning.
  set_source_files_properties(siftkernels_avx512.cpp PROPERTIES
    SKIP_PRECOMPILE_HEADERS ON
    COMPILE_OPTIONS "-mavx512f;-mavx512cd;-mavx512vl;-mavx512bw;-mavx512dq;${_sift_avx2_options};-Wno-maybe-uninitialized"
    COMPILE_DEFINITIONS "CV_CPU_DISPATCH_MODE=AVX512_SKX;CV_AVX512_SKX=1;CV_AVX_512F=1;CV_AVX512_COMMON=1;${_sift_avx2_macros}")
  set_source_files_properties(siftdetector.cpp PROPERTIES COMPILE_DEFINITIONS RUVO_SIFT_VECTOR_BUILDS)
endif()

ruvo_test(test_framealigner SOURCES test_framealigner.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_siftdetector SOURCES test_siftdetector.cpp LIBS ruvo_inspection ruvo_app opencv_imgcodecs)
# Again with OpenCV's AVX-512 build switched off, on a processor that has
# it: OpenCV and the detector then both run their AVX2 SIFT.
add_test(NAME test_siftdetector_avx2 COMMAND test_siftdetector)
get_test_property(test_siftdetector ENVIRONMENT _sift_env)
get_test_property(test_siftdetector TIMEOUT _sift_timeout)
set_tests_properties(test_siftdetector_avx2 PROPERTIES
  ENVIRONMENT "${_sift_env};OPENCV_CPU_DISABLE=AVX512-SKX"
  TIMEOUT ${_sift_timeout})
# The AVX2 and AVX-512 steps define no symbol the linker could take for
# the baseline's.
if(TARGET ruvo_inspection AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_test(NAME test_siftkernels_symbols
    COMMAND ${CMAKE_COMMAND} "-DOBJECTS=$<TARGET_OBJECTS:ruvo_inspection>" "-DPATTERN=^siftkernels_avx"
            -P ${CMAKE_SOURCE_DIR}/cmake/OwnSymbols.cmake)
endif()

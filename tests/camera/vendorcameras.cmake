# Fake maker SDK libraries for the visible-light drivers; the tests point
# the drivers' library settings at them.
find_package(Threads REQUIRED)
add_library(fakemvs SHARED fakemvs.cpp fakesdkcommon.h)
add_library(fakemvs_noconvert SHARED fakemvs.cpp)
target_compile_definitions(fakemvs_noconvert PRIVATE FAKE_OMIT_CONVERT)
add_library(fakemindvision SHARED fakemindvision.cpp)
foreach(fake fakemvs fakemvs_noconvert fakemindvision)
  target_include_directories(${fake} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${fake} PRIVATE Threads::Threads)
  # Only the SDK functions and the control function are exported.
  set_target_properties(${fake} PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()
set(RUVO_FAKE_CAMERA_SDKS
  FAKE_MVS="$<TARGET_FILE:fakemvs>"
  FAKE_MVS_NOCONVERT="$<TARGET_FILE:fakemvs_noconvert>"
  FAKE_MIND="$<TARGET_FILE:fakemindvision>"
  FAKE_DVP="$<TARGET_FILE:fakedvp>"
  CACHE INTERNAL "fake camera SDK paths for tests")

foreach(maker hik mind do3think)
  ruvo_test(test_${maker}camera SOURCES test_${maker}camera.cpp vendorfixture.h LIBS ruvo_camera)
  add_dependencies(test_${maker}camera fakemvs fakemvs_noconvert fakemindvision fakedvp)
  target_compile_definitions(test_${maker}camera PRIVATE ${RUVO_FAKE_CAMERA_SDKS})
endforeach()

# Fake maker SDK libraries for the visible-light drivers; the tests point
# the drivers' library settings at them.
find_package(Threads REQUIRED)
add_library(fakemvs SHARED fakemvs.cpp fakesdkcommon.h)
add_library(fakemvs_noconvert SHARED fakemvs.cpp)
target_compile_definitions(fakemvs_noconvert PRIVATE FAKE_OMIT_CONVERT)
add_library(fakemvs_old SHARED fakemvs.cpp)
target_compile_definitions(fakemvs_old PRIVATE FAKE_OLD_SDK)
add_library(fakemindvision SHARED fakemindvision.cpp)
add_library(fakemindvision_old SHARED fakemindvision.cpp)
target_compile_definitions(fakemindvision_old PRIVATE FAKE_OLD_SDK)
# Each under the maker's Linux file name, in a folder of its own, so that
# the default library names find them through the library search path.
foreach(fake mvs mvs_noconvert mvs_old mindvision mindvision_old)
  string(REGEX MATCH "^(mvs|mindvision)" maker ${fake})
  if(maker STREQUAL "mvs")
    set(file MvCameraControl)
  else()
    set(file MVSDK)
  endif()
  string(REPLACE "_" "-" folder ${fake})
  set_target_properties(fake${fake} PROPERTIES OUTPUT_NAME ${file}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fakesdk/${folder})
endforeach()
foreach(fake fakemvs fakemvs_noconvert fakemvs_old fakemindvision fakemindvision_old)
  target_include_directories(${fake} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${fake} PRIVATE Threads::Threads)
  # Only the SDK functions and the control function are exported.
  set_target_properties(${fake} PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()
set(RUVO_FAKE_CAMERA_SDKS
  FAKE_MVS="$<TARGET_FILE:fakemvs>"
  FAKE_MVS_NOCONVERT="$<TARGET_FILE:fakemvs_noconvert>"
  FAKE_MVS_OLD="$<TARGET_FILE:fakemvs_old>"
  FAKE_MIND="$<TARGET_FILE:fakemindvision>"
  FAKE_MIND_OLD="$<TARGET_FILE:fakemindvision_old>"
  FAKE_DVP="$<TARGET_FILE:fakedvp>"
  CACHE INTERNAL "fake camera SDK paths for tests")

foreach(maker hik mind do3think)
  ruvo_test(test_${maker}camera SOURCES test_${maker}camera.cpp vendorfixture.h LIBS ruvo_camera)
  add_dependencies(test_${maker}camera fakemvs fakemvs_noconvert fakemvs_old fakemindvision fakemindvision_old fakedvp)
  target_compile_definitions(test_${maker}camera PRIVATE ${RUVO_FAKE_CAMERA_SDKS})
endforeach()

# The default library names with only the search path leading to the fakes.
ruvo_test(test_vendorlibrarynames SOURCES test_vendorlibrarynames.cpp vendorfixture.h LIBS ruvo_camera)
add_dependencies(test_vendorlibrarynames fakemvs fakemindvision)
target_compile_definitions(test_vendorlibrarynames PRIVATE ${RUVO_FAKE_CAMERA_SDKS})
set_property(TEST test_vendorlibrarynames APPEND PROPERTY ENVIRONMENT
  "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:fakemvs>:$<TARGET_FILE_DIR:fakemindvision>")

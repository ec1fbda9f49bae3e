# The Hikvision thermal driver on fake network SDK and decoder libraries of
# our own. The test runs twice: as built, and under AddressSanitizer with
# the test, the driver's own sources and the fakes instrumented (the
# libraries below the camera library are linked as they are), which keeps
# the extra build to a handful of files.
find_package(Threads REQUIRED)
add_library(fakehcnetsdk SHARED fakehcnetsdk.cpp fakesdkcommon.h)
add_library(fakeplayctrl SHARED fakeplayctrl.cpp)
# A sanitized build instruments everything: the second run is not needed.
set(RUVO_FAKE_HIKIR_LIBS fakehcnetsdk fakeplayctrl)
if(NOT RUVO_SANITIZE)
  add_library(fakehcnetsdk_asan SHARED fakehcnetsdk.cpp)
  add_library(fakeplayctrl_asan SHARED fakeplayctrl.cpp)
  list(APPEND RUVO_FAKE_HIKIR_LIBS fakehcnetsdk_asan fakeplayctrl_asan)
endif()
foreach(fake ${RUVO_FAKE_HIKIR_LIBS})
  target_include_directories(${fake} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${fake} PRIVATE Threads::Threads)
  # Only the SDK functions and the control function are exported.
  set_target_properties(${fake} PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()
# Under the makers' Linux file names, each pair in a folder of its own.
set_target_properties(fakehcnetsdk PROPERTIES OUTPUT_NAME hcnetsdk)
set_target_properties(fakeplayctrl PROPERTIES OUTPUT_NAME PlayCtrl)
set_target_properties(fakehcnetsdk fakeplayctrl PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fakesdk/hcnet)
if(NOT RUVO_SANITIZE)
  set_target_properties(fakehcnetsdk_asan PROPERTIES OUTPUT_NAME hcnetsdk)
  set_target_properties(fakeplayctrl_asan PROPERTIES OUTPUT_NAME PlayCtrl)
  set_target_properties(fakehcnetsdk_asan fakeplayctrl_asan PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fakesdk/hcnet-asan)
  set(RUVO_ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer)
  foreach(fake fakehcnetsdk_asan fakeplayctrl_asan)
    target_compile_options(${fake} PRIVATE ${RUVO_ASAN_FLAGS})
    target_link_options(${fake} PRIVATE -fsanitize=address)
  endforeach()
endif()
set(RUVO_FAKE_HIKIR_SDKS
  FAKE_HCNET="$<TARGET_FILE:fakehcnetsdk>"
  FAKE_PLAYCTRL="$<TARGET_FILE:fakeplayctrl>"
  FAKE_HCNET_DIR="$<TARGET_FILE_DIR:fakehcnetsdk>"
  CACHE INTERNAL "fake thermal camera SDK paths for tests")

ruvo_test(test_hikircamera SOURCES test_hikircamera.cpp vendorfixture.h LIBS ruvo_camera)
add_dependencies(test_hikircamera fakehcnetsdk fakeplayctrl)
target_compile_definitions(test_hikircamera PRIVATE ${RUVO_FAKE_HIKIR_SDKS})

# The same driver through the registry, with the fakes found by file name.
ruvo_test(test_hikirfamily SOURCES test_hikirfamily.cpp vendorfixture.h searchpathrun.h LIBS ruvo_camera)
add_dependencies(test_hikirfamily fakehcnetsdk fakeplayctrl)
target_compile_definitions(test_hikirfamily PRIVATE ${RUVO_FAKE_HIKIR_SDKS})

if(NOT RUVO_SANITIZE)
  ruvo_test(test_hikircamera_asan
    SOURCES test_hikircamera.cpp vendorfixture.h
      ${CMAKE_SOURCE_DIR}/camera/hikircamera.cpp ${CMAKE_SOURCE_DIR}/camera/hikircamera.h
      ${CMAKE_SOURCE_DIR}/camera/cameradriverbase.cpp ${CMAKE_SOURCE_DIR}/camera/cameradriverbase.h
      ${CMAKE_SOURCE_DIR}/camera/camerainterface.cpp ${CMAKE_SOURCE_DIR}/camera/camerainterface.h
      ${CMAKE_SOURCE_DIR}/camera/vendorsdk.cpp ${CMAKE_SOURCE_DIR}/camera/hikirsdk.h
    LIBS ruvo_inspection)
  add_dependencies(test_hikircamera_asan fakehcnetsdk_asan fakeplayctrl_asan)
  target_compile_definitions(test_hikircamera_asan PRIVATE
    FAKE_HCNET="$<TARGET_FILE:fakehcnetsdk_asan>" FAKE_PLAYCTRL="$<TARGET_FILE:fakeplayctrl_asan>"
    FAKE_HCNET_DIR="$<TARGET_FILE_DIR:fakehcnetsdk_asan>")
  target_compile_options(test_hikircamera_asan PRIVATE ${RUVO_ASAN_FLAGS})
  # The shared precompiled header is built uninstrumented: GCC refuses it here.
  set_target_properties(test_hikircamera_asan PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  target_link_options(test_hikircamera_asan PRIVATE -fsanitize=address)
  target_link_libraries(test_hikircamera_asan PRIVATE Qt5::Widgets)
  set_property(TEST test_hikircamera_asan APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")
endif()

# The I/O board link, the I/O thread and ControlPort, against a board
# simulator on a pseudo-terminal.
ruvo_test(test_ioboard SOURCES test_ioboard.cpp boardsimulator.h
          LIBS ruvo_machineio ruvo_app)
ruvo_test(test_controlport SOURCES test_controlport.cpp LIBS ruvo_machineio ruvo_app)
ruvo_test(test_iolamps SOURCES test_iolamps.cpp boardsimulator.h LIBS ruvo_machineio ruvo_app)
# The I/O set-up pages (names and multiple-detection stages), driven by touches.
ruvo_test(test_iosetup SOURCES test_iosetup.cpp ../uikit/modalhelper.h LIBS ruvo_machineio)
# Steps of the wall clock on a helper process (libfaketime, see scripts/setup).
find_file(FAKETIME_LIBRARY libfaketime.so.1
          PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/faketime /usr/lib/faketime NO_DEFAULT_PATH)
if(NOT FAKETIME_LIBRARY)
  message(FATAL_ERROR "test_clocksteps needs libfaketime (faketime, see scripts/setup)")
endif()
add_executable(clockstephelper clockstephelper.cpp)
target_link_libraries(clockstephelper PRIVATE ruvo_machineio ruvo_app)
target_include_directories(clockstephelper PRIVATE ${CMAKE_SOURCE_DIR})
ruvo_test(test_clocksteps SOURCES test_clocksteps.cpp boardsimulator.h LIBS ruvo_app)
target_link_libraries(test_clocksteps PRIVATE PkgConfig::MODBUS Qt5::Network)
add_dependencies(test_clocksteps clockstephelper)
target_compile_definitions(test_clocksteps PRIVATE
  FAKETIME_LIBRARY="${FAKETIME_LIBRARY}" CLOCKSTEP_HELPER="$<TARGET_FILE:clockstephelper>")

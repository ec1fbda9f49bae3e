# The main window started as the monitor, with a board simulator on a
# pseudo-terminal and a real Modbus client.
if(NOT TARGET PkgConfig::MODBUS)
  message(FATAL_ERROR "the main window tests need libmodbus (libmodbus-dev, see scripts/setup)")
endif()
ruvo_test(test_mainwindow SOURCES test_mainwindow.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow)
target_link_libraries(test_mainwindow PRIVATE PkgConfig::MODBUS)
add_dependencies(test_mainwindow factory_databases sample_pictures)
# Touches through the application object.
ruvo_test(test_touch SOURCES test_touch.cpp
          LIBS ruvo_mainwindow)

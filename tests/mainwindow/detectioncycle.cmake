# The detection cycle end to end: the monitor with its simulated cameras and
# taught regions, a board simulator and a real Modbus client.
ruvo_test(test_detectioncycle SOURCES test_detectioncycle.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow)
target_link_libraries(test_detectioncycle PRIVATE PkgConfig::MODBUS)
add_dependencies(test_detectioncycle factory_databases sample_pictures)

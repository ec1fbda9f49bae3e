# The monitor started on broken files (no sound PARAM.db, no factory copy,
# a garbage RECORD.db) and flooded with Modbus writes, with the board
# simulated in a thread of its own so that it keeps time whatever the GUI
# thread does.
ruvo_test(test_monitorrobustness SOURCES test_monitorrobustness.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/threadedboard.h
          LIBS ruvo_mainwindow)
target_link_libraries(test_monitorrobustness PRIVATE PkgConfig::MODBUS)
add_dependencies(test_monitorrobustness factory_databases sample_pictures)
# A damaged PARAM.db with the factory copy at hand: detection held until the
# warning naming the kept file is closed.
ruvo_test(test_damagedparamfile SOURCES test_damagedparamfile.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow)
target_link_libraries(test_damagedparamfile PRIVATE PkgConfig::MODBUS)
add_dependencies(test_damagedparamfile factory_databases sample_pictures)

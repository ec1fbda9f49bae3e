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
# The same start on an Xvfb of the test's own with no window manager: the
# warning in front of the full-screen window, closed by an X click.
ruvo_test(test_noticesinfront SOURCES test_noticesinfront.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/common/xdisplay.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow)
target_link_libraries(test_noticesinfront PRIVATE PkgConfig::MODBUS)
add_dependencies(test_noticesinfront factory_databases sample_pictures)

# Monitor-level tests on broken files: the fixture, the board simulator and
# the factory files, with what else the test names.
function(ruvo_robustness_test name)
  ruvo_test(${name} SOURCES ${name}.cpp monitorfixture.h ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h ${ARGN}
            LIBS ruvo_mainwindow)
  target_link_libraries(${name} PRIVATE PkgConfig::MODBUS)
  add_dependencies(${name} factory_databases sample_pictures)
endfunction()

# The monitor started on broken files (no sound PARAM.db, no factory copy,
# a garbage RECORD.db) and flooded with Modbus writes, with the board
# simulated in a thread of its own so that it keeps time whatever the GUI
# thread does.
ruvo_robustness_test(test_monitorrobustness ${CMAKE_SOURCE_DIR}/tests/machineio/threadedboard.h)
# A damaged PARAM.db with the factory copy at hand: detection held until the
# warning naming the kept file is closed.
ruvo_robustness_test(test_damagedparamfile)
# The same start on an Xvfb of the test's own with no window manager: the
# warning in front of the full-screen window, closed by an X click.
ruvo_robustness_test(test_noticesinfront ${CMAKE_SOURCE_DIR}/tests/common/xdisplay.h)

# The paged screen's boxes on an Xvfb of the test's own with no window
# manager: in front of the main window and answered by X clicks.
ruvo_test(test_boxesinfront SOURCES test_boxesinfront.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/common/xdisplay.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_settings ruvo_mainwindow TIMEOUT 300)
add_dependencies(test_boxesinfront factory_databases sample_pictures)

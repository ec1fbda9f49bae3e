# The main window as the host of the touch kit.
ruvo_test(test_touchkitwindow SOURCES test_touchkitwindow.cpp
          ${CMAKE_SOURCE_DIR}/tests/uikit/modalhelper.h ${CMAKE_SOURCE_DIR}/tests/uikit/passwordentry.h
          LIBS ruvo_mainwindow)

# The main window's receivers of the inspection engine's results.
ruvo_test(test_windowinspectionsink SOURCES test_windowinspectionsink.cpp fakedriver.h
          ${CMAKE_SOURCE_DIR}/tests/inspection/enginefixture.h
          LIBS ruvo_mainwindow opencv_imgcodecs)

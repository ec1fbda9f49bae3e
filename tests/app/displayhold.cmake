# The X display held before the application object, on Xvfb servers of the
# test's own.
ruvo_test(test_displayhold SOURCES test_displayhold.cpp ${CMAKE_SOURCE_DIR}/tests/common/xdisplay.h
          LIBS ruvo_app PkgConfig::XCB)

# The camera page over a visible-light and a thermal camera view on recording
# drivers, and the camera-order dialog run from it.
ruvo_test(test_camerapage SOURCES test_camerapage.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/fakedriver.h
          ${CMAKE_SOURCE_DIR}/tests/uikit/boxscript.h
          LIBS ruvo_settings)
add_dependencies(test_camerapage factory_databases)

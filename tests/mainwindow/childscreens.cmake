# The camera-order dialog over scripted opened cameras and a real SN.db, and
# the hardware summary from conf.txt.
ruvo_test(test_childscreens SOURCES test_childscreens.cpp ${CMAKE_SOURCE_DIR}/tests/uikit/boxscript.h
          LIBS ruvo_mainwindow ruvo_fakecamera)
add_dependencies(test_childscreens factory_databases)

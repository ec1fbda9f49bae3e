# The paged settings screen over two camera views on recording drivers, a
# real PARAM.db and RECORD.db, the recording command runner.
ruvo_test(test_pagedscreen SOURCES test_pagedscreen.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/fakedriver.h
          ${CMAKE_SOURCE_DIR}/tests/uikit/boxscript.h
          LIBS ruvo_settings)
add_dependencies(test_pagedscreen factory_databases)

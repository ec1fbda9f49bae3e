# The settings dialog and its apply step: real PARAM.db and RECORD.db, two
# camera views on recording drivers, the recording command runner.
ruvo_test(test_paramapply SOURCES test_paramapply.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/fakedriver.h
          LIBS ruvo_settings)
add_dependencies(test_paramapply factory_databases)
# What the apply step asks of the main window, through a recording stand-in
# for it; real PARAM.db.
ruvo_test(test_settingshost SOURCES test_settingshost.cpp ${CMAKE_SOURCE_DIR}/tests/uikit/boxscript.h
          LIBS ruvo_settings)
add_dependencies(test_settingshost factory_databases)
# The maintenance actions of the settings pages in the test's program
# folder: parameter groups, clock, packages, USB export copy, password.
ruvo_test(test_maintenance SOURCES test_maintenance.cpp ${CMAKE_SOURCE_DIR}/tests/uikit/boxscript.h
          LIBS ruvo_settings)
# The driver's answer at the end of a one-shot automatic exposure.
ruvo_test(test_autoexposereading SOURCES test_autoexposereading.cpp LIBS ruvo_settings)

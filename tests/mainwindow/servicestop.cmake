# SIGTERM: the test's own monitor in NG review, and the installed program
# (scripts/build installs it) with a fake MVS camera.
ruvo_test(test_servicestop SOURCES test_servicestop.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow
          TIMEOUT 300)
add_dependencies(test_servicestop factory_databases sample_pictures fakemvs application)
target_compile_definitions(test_servicestop PRIVATE FAKE_MVS="$<TARGET_FILE:fakemvs>")
# The stop with RECORD.db and ResStatistics.db unable to grow.
ruvo_test(test_fulldiskstop SOURCES test_fulldiskstop.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow
          TIMEOUT 120)
add_dependencies(test_fulldiskstop factory_databases sample_pictures)

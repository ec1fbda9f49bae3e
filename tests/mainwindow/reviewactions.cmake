# The review actions and re-sampling on a monitor with three simulated
# cameras, a board simulator and the stand-in publishing peer.
ruvo_test(test_reviewactions SOURCES test_reviewactions.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/publish_testutil.h
          LIBS ruvo_mainwindow)
add_dependencies(test_reviewactions factory_databases sample_pictures)

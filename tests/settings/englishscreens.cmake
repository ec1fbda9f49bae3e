# Every screen of the running monitor in English: captions within their
# widgets, none under a button, no Chinese left.
ruvo_test(test_englishscreens SOURCES test_englishscreens.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_settings TIMEOUT 300)
add_dependencies(test_englishscreens factory_databases sample_pictures)

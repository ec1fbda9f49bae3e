# Result pictures of the camera view and the picture writer; the main window
# in an NG review, grabbed in Chinese and in English.
ruvo_test(test_resultpictures SOURCES test_resultpictures.cpp fakedriver.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/publish_testutil.h
          LIBS ruvo_mainwindow)
add_dependencies(test_resultpictures factory_databases)
# The monitor in NG review, once per language (read at start-up); the grabs
# go to artefacts/ngreview_<language>*.png.
foreach(lang zh en)
  ruvo_test(test_ngreviewscreen_${lang} SOURCES test_ngreviewscreen.cpp monitorfixture.h
            ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow)
  add_dependencies(test_ngreviewscreen_${lang} factory_databases sample_pictures)
endforeach()
target_compile_definitions(test_ngreviewscreen_en PRIVATE NGREVIEW_LANGUAGE=1)

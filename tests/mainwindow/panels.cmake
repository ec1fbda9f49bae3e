# The main screen's widgets: camera grid and panels, titles, report tables,
# side menu and bottom dock.
ruvo_test(test_cameragrid SOURCES test_cameragrid.cpp
          LIBS ruvo_mainwindow)
ruvo_test(test_panelwidgets SOURCES test_panelwidgets.cpp
          LIBS ruvo_mainwindow)

# The screens put together, in Chinese and in English (the widgets carry
# their English captions themselves).
ruvo_test(test_mainscreen SOURCES test_mainscreen.cpp
          LIBS ruvo_mainwindow)

# The widgets inside the monitor started as main() starts it.
ruvo_test(test_mainscreenmonitor SOURCES test_mainscreenmonitor.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow)
add_dependencies(test_mainscreenmonitor factory_databases sample_pictures)
# The region editing panel with the template management, the image picker
# and the help viewer.
ruvo_test(test_editingpanel SOURCES test_editingpanel.cpp fakedriver.h
          LIBS ruvo_mainwindow)
add_dependencies(test_editingpanel factory_databases)
# The monitor's region button, picker and a template from the live picture,
# once per language; the grabs go to artefacts/editing_<language>_*.png.
foreach(lang zh en)
  ruvo_test(test_editingscreen_${lang} SOURCES test_editingscreen.cpp monitorfixture.h
            ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
            LIBS ruvo_mainwindow)
  add_dependencies(test_editingscreen_${lang} factory_databases sample_pictures)
endforeach()
target_compile_definitions(test_editingscreen_en PRIVATE EDITING_LANGUAGE=1)

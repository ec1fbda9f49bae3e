# The main screen's widgets: camera grid and panels, titles, report tables,
# side menu and bottom dock.
ruvo_test(test_cameragrid SOURCES test_cameragrid.cpp)
ruvo_test(test_panelwidgets SOURCES test_panelwidgets.cpp)

# The screens put together, in Chinese and in English (the English of the
# widgets' own captions comes from resources/panels_en.ts).
find_program(RUVO_LRELEASE lrelease REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/panels_en.qm
  COMMAND ${RUVO_LRELEASE} -silent ${CMAKE_SOURCE_DIR}/resources/panels_en.ts -qm ${CMAKE_CURRENT_BINARY_DIR}/panels_en.qm
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/panels_en.ts
  VERBATIM)
add_custom_target(panels_translation DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/panels_en.qm)
ruvo_test(test_mainscreen SOURCES test_mainscreen.cpp)
add_dependencies(test_mainscreen panels_translation)

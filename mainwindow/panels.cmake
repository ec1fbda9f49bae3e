# The main screen's widgets: camera grid and panels, title bars, report
# tables, side menu and bottom dock, with their pictures and their English
# captions (resources/panels_en.ts, compiled and embedded at build time).
ruvo_english_captions(panels PANELS_TRANSLATION_SOURCES)

list(APPEND SUBSYSTEM_SOURCES
  mainscreenstate.cpp
  panelresources.cpp
  camerareportform.cpp
  cameratitle.cpp
  camerawgtbox.cpp
  menubtnwidget.cpp
  dottomdockwidget.cpp
  ../resources/panels.qrc
  ${PANELS_TRANSLATION_SOURCES}
)

# The main screen's widgets: camera grid and panels, title bars, report
# tables, side menu and bottom dock, with their pictures.
list(APPEND SUBSYSTEM_SOURCES
  mainscreenstate.cpp
  panelresources.cpp
  camerareportform.cpp
  cameratitle.cpp
  camerawgtbox.cpp
  menubtnwidget.cpp
  dottomdockwidget.cpp
  ../resources/panels.qrc
)

list(APPEND SUBSYSTEM_SOURCES
  cammerwidget.cpp
  mapplication.cpp
  mojuwizard.cpp
  taskmanager.cpp
)

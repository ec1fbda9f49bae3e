list(APPEND SUBSYSTEM_SOURCES
  mapplication.cpp
  mojuwizard.cpp
  taskmanager.cpp
)

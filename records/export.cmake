list(APPEND SUBSYSTEM_SOURCES
  temperatureexport.cpp
)

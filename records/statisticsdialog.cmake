list(APPEND SUBSYSTEM_SOURCES
  statisticswidget.cpp
)

list(APPEND SUBSYSTEM_SOURCES
  mcustomplot.cpp
  temperaturechartwidget.cpp
)

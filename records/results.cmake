list(APPEND SUBSYSTEM_SOURCES
  recordclock.cpp
  resultrecord.cpp
  temperaturechartdata.cpp
  statisticsdata.cpp
)

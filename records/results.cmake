list(APPEND SUBSYSTEM_SOURCES
  recordclock.cpp
  operatorrecordstore.cpp
  resultrecord.cpp
  temperaturechartdata.cpp
  statisticsdata.cpp
)

list(APPEND SUBSYSTEM_SOURCES
  historyquery.cpp
)

list(APPEND SUBSYSTEM_SOURCES imageutils.cpp)

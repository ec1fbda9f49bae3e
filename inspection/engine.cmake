list(APPEND SUBSYSTEM_SOURCES cammerdetector.cpp)

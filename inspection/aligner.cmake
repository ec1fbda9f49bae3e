list(APPEND SUBSYSTEM_SOURCES framealigner.cpp)

list(APPEND SUBSYSTEM_SOURCES cameraframes.cpp cammerdetector.cpp)

list(APPEND SUBSYSTEM_SOURCES cameraregistry.cpp)

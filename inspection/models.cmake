list(APPEND SUBSYSTEM_SOURCES templatemodel.cpp similaritymodel.cpp regionpasses.cpp)

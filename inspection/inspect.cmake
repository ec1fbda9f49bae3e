list(APPEND SUBSYSTEM_SOURCES cammerdetector_inspect.cpp inspectionsink.cpp)

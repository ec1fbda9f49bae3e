list(APPEND SUBSYSTEM_SOURCES roishapes.cpp cammersingleton.cpp regionediting.cpp regionchangelog.cpp)

list(APPEND SUBSYSTEM_SOURCES roishapes.cpp cammersingleton.cpp regionchecks.cpp regionediting.cpp regionchangelog.cpp)

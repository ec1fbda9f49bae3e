list(APPEND SUBSYSTEM_SOURCES roishapes.cpp cammersingleton.cpp regionsave.cpp regionchecks.cpp regionediting.cpp regionchangelog.cpp
     regioneditsession.cpp)

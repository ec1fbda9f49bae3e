# Alignment and position compensation of the engine (their own part).
list(APPEND SUBSYSTEM_SOURCES cammerdetector_align.cpp)

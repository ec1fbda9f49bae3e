list(APPEND SUBSYSTEM_SOURCES cameraframes.cpp cammerdetector.cpp)
# The rebuilds of the engines' group references on workers.
list(APPEND SUBSYSTEM_SOURCES referencebuilds.cpp)

list(APPEND SUBSYSTEM_SOURCES
  camerainterface.cpp
  cameradriverbase.cpp
  camerasupervision.cpp
)

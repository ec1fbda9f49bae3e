list(APPEND SUBSYSTEM_SOURCES
  ioboardlink.cpp
  controlport.cpp
  iothread.cpp
  iolamps.cpp
)

list(APPEND SUBSYSTEM_SOURCES
  fotricrest.cpp
  fotricstream.cpp
  fotricsession.cpp
  camerafotric.cpp
)

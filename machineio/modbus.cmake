list(APPEND SUBSYSTEM_SOURCES modbusserver.cpp)

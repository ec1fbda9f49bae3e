# The Modbus server is tested against a real client library.
if(NOT TARGET PkgConfig::MODBUS)
  message(FATAL_ERROR "test_modbus needs libmodbus (libmodbus-dev, see scripts/setup)")
endif()
ruvo_test(test_modbus SOURCES test_modbus.cpp LIBS ruvo_machineio ruvo_app)
target_link_libraries(test_modbus PRIVATE PkgConfig::MODBUS)

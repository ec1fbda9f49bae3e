# The camera view's supervision over the real visible-light drivers.
ruvo_test(test_vendorcamerareconnect SOURCES test_vendorcamerareconnect.cpp LIBS ruvo_mainwindow ruvo_camera)
add_dependencies(test_vendorcamerareconnect factory_databases fakemvs fakemindvision fakedvp)
target_compile_definitions(test_vendorcamerareconnect PRIVATE ${RUVO_FAKE_CAMERA_SDKS})
# The monitor with a thermal camera on the fake network SDK and decoder:
# a temperature region drives a cycle to NG, Modbus carries the value.
ruvo_test(test_hikirmonitor SOURCES test_hikirmonitor.cpp monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_mainwindow ruvo_camera)
target_link_libraries(test_hikirmonitor PRIVATE PkgConfig::MODBUS)
add_dependencies(test_hikirmonitor factory_databases sample_pictures fakehcnetsdk fakeplayctrl)
target_compile_definitions(test_hikirmonitor PRIVATE ${RUVO_FAKE_HIKIR_SDKS})

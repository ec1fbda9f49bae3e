# The camera view's supervision over the real visible-light drivers.
ruvo_test(test_vendorcamerareconnect SOURCES test_vendorcamerareconnect.cpp LIBS ruvo_mainwindow ruvo_camera)
add_dependencies(test_vendorcamerareconnect factory_databases fakemvs fakemindvision fakedvp)
target_compile_definitions(test_vendorcamerareconnect PRIVATE ${RUVO_FAKE_CAMERA_SDKS})

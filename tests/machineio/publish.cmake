# Publishing: settings file, beans, device id, the link to the local IoT program.
ruvo_test(test_publish_config SOURCES test_publish_config.cpp LIBS ruvo_machineio ruvo_app)
ruvo_test(test_publish_deviceid SOURCES test_publish_deviceid.cpp LIBS ruvo_machineio ruvo_app)
ruvo_test(test_publish_payloads SOURCES test_publish_payloads.cpp publish_testutil.h
          LIBS ruvo_machineio ruvo_app)
ruvo_test(test_publish_link SOURCES test_publish_link.cpp publish_testutil.h
          LIBS ruvo_machineio ruvo_app TIMEOUT 180)
add_executable(publish_fakeiot publish_fakeiot.cpp)
ruvo_test(test_publish_localprogram SOURCES test_publish_localprogram.cpp LIBS ruvo_machineio ruvo_app)
add_dependencies(test_publish_localprogram publish_fakeiot)
target_compile_definitions(test_publish_localprogram PRIVATE FAKE_IOT="$<TARGET_FILE:publish_fakeiot>")

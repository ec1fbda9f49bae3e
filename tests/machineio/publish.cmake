# Publishing: settings file, beans, device id.
ruvo_test(test_publish_config SOURCES test_publish_config.cpp LIBS ruvo_machineio ruvo_app)
ruvo_test(test_publish_deviceid SOURCES test_publish_deviceid.cpp LIBS ruvo_machineio ruvo_app)

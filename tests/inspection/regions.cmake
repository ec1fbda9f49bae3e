ruvo_test(test_roishapes SOURCES test_roishapes.cpp LIBS ruvo_inspection ruvo_app)

ruvo_test(test_sidebyside SOURCES test_sidebyside.cpp LIBS ruvo_inspection ruvo_app)

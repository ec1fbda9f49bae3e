ruvo_test(test_alignment SOURCES test_alignment.cpp LIBS ruvo_inspection ruvo_uikit ruvo_app)

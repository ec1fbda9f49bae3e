ruvo_test(test_imageutils SOURCES test_imageutils.cpp LIBS ruvo_inspection ruvo_app)

ruvo_test(test_picturesize SOURCES test_picturesize.cpp LIBS ruvo_app)

ruvo_test(test_sidebyside SOURCES test_sidebyside.cpp LIBS ruvo_inspection ruvo_app opencv_imgcodecs)
# The cameras align the program folder's sample pictures.
add_dependencies(test_sidebyside sample_pictures)

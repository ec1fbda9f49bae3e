ruvo_test(test_shapemodel SOURCES test_shapemodel.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_templatelocator SOURCES test_templatelocator.cpp LIBS ruvo_inspection ruvo_app opencv_imgcodecs)
# The angle table reads the program folder's sample pictures.
add_dependencies(test_templatelocator sample_pictures)
ruvo_test(test_rotatedsearch SOURCES test_rotatedsearch.cpp LIBS ruvo_inspection ruvo_app)

ruvo_test(test_cammerdetector SOURCES test_cammerdetector.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app opencv_imgcodecs)
ruvo_test(test_compensation SOURCES test_compensation.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app opencv_imgcodecs)
# The residuals are measured on the program folder's sample pictures.
add_dependencies(test_compensation sample_pictures)
ruvo_test(test_referencebuilds SOURCES test_referencebuilds.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app opencv_imgcodecs)

ruvo_test(test_cammerdetector SOURCES test_cammerdetector.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app opencv_imgcodecs)

ruvo_test(test_inspection SOURCES test_inspection.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app opencv_imgcodecs)

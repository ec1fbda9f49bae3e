ruvo_test(test_cammerdetector SOURCES test_cammerdetector.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_mainwindow ruvo_uikit ruvo_app)

ruvo_test(test_cammerdetector SOURCES test_cammerdetector.cpp
          LIBS ruvo_inspection ruvo_mainwindow ruvo_uikit ruvo_app)

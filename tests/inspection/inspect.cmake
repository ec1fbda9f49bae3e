ruvo_test(test_inspection SOURCES test_inspection.cpp enginefixture.h
          LIBS ruvo_inspection ruvo_records ruvo_machineio ruvo_camera ruvo_mainwindow ruvo_uikit ruvo_app)

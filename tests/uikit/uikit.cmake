ruvo_test(test_messageboxes SOURCES test_messageboxes.cpp modalhelper.h LIBS ruvo_uikit ruvo_mainwindow ruvo_app)

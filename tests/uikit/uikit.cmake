ruvo_test(test_messageboxes SOURCES test_messageboxes.cpp modalhelper.h LIBS ruvo_uikit ruvo_mainwindow ruvo_app)
ruvo_test(test_fields SOURCES test_fields.cpp LIBS ruvo_uikit ruvo_mainwindow ruvo_app)
ruvo_test(test_inputbox SOURCES test_inputbox.cpp modalhelper.h LIBS ruvo_uikit ruvo_mainwindow ruvo_app)

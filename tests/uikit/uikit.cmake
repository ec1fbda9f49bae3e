ruvo_test(test_messageboxes SOURCES test_messageboxes.cpp modalhelper.h touchkitfixture.h LIBS ruvo_uikit ruvo_app)
ruvo_test(test_fields SOURCES test_fields.cpp touchkitfixture.h LIBS ruvo_uikit ruvo_app)
ruvo_test(test_inputbox SOURCES test_inputbox.cpp modalhelper.h passwordentry.h touchkitfixture.h LIBS ruvo_uikit ruvo_app)
ruvo_test(test_timeroller SOURCES test_timeroller.cpp LIBS ruvo_uikit ruvo_app)
ruvo_test(test_calendar SOURCES test_calendar.cpp calendarhelper.h modalhelper.h touchkitfixture.h LIBS ruvo_uikit ruvo_app)
ruvo_test(test_sliders SOURCES test_sliders.cpp touchkitfixture.h LIBS ruvo_uikit ruvo_app)
ruvo_test(test_dialogframe SOURCES test_dialogframe.cpp touchkitfixture.h LIBS ruvo_uikit ruvo_app)
ruvo_test(test_captions SOURCES test_captions.cpp touchkitfixture.h LIBS ruvo_uikit ruvo_app)
# Windows raised as shown and modal boxes kept in front, on an Xvfb of the
# test's own with no window manager.
ruvo_test(test_frontwindows SOURCES test_frontwindows.cpp ${CMAKE_SOURCE_DIR}/tests/common/xdisplay.h
          LIBS ruvo_uikit ruvo_app)

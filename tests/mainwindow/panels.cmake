# The main screen's widgets: camera grid and panels, titles, report tables,
# side menu and bottom dock.
ruvo_test(test_cameragrid SOURCES test_cameragrid.cpp)
ruvo_test(test_panelwidgets SOURCES test_panelwidgets.cpp)

# The screens put together, in Chinese and in English (the widgets carry
# their English captions themselves).
ruvo_test(test_mainscreen SOURCES test_mainscreen.cpp)

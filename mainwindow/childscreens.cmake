# Child screens the main window makes hidden at start-up: the camera-order
# dialog and the hardware summary.
list(APPEND SUBSYSTEM_SOURCES
  hardwareconfigurationwidget.cpp
  widgetchangecamera.cpp
)

# The I/O set-up pages: input and output names, multiple-detection stages.
list(APPEND SUBSYSTEM_SOURCES
  ionames.cpp
  iowidget.cpp
  customionamewidget.cpp
)

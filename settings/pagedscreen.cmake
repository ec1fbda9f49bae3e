# The paged settings screen: its pages and controls, and its slots with
# the accept step.
list(APPEND SUBSYSTEM_SOURCES
  wizardparawidget.h
  wizardparawidget.cpp
  wizardparaslots.cpp
)

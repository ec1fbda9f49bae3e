# The settings dialog, its page protocol and empty pages, and the apply step
# with its change log; English captions from resources/settings_en.ts.
ruvo_english_captions(settings SETTINGS_TRANSLATION_SOURCES)

list(APPEND SUBSYSTEM_SOURCES
  tabparamwidget.h
  systemparamdialog.cpp
  paramapply.cpp
  autoexposereading.cpp
  settingsresources.cpp
  systemparamwidget.cpp
  cameraparamwidget.cpp
  inputoutputparamwidget.cpp
  networkparamwidget.cpp
  advanceparamwidget.cpp
  paramgroups.cpp
  maintenance.cpp
  recordwidget.cpp
  settingsflows.cpp
  ${SETTINGS_TRANSLATION_SOURCES}
)

list(APPEND SUBSYSTEM_SOURCES
  appglobals.cpp
  commandrunner.cpp
  englishcaptions.cpp
  filesafety.cpp
  logmanager.cpp
  messagetable.cpp
  operatorrecordhook.cpp
  picturesize.cpp
  platform.cpp
  sitesettings.cpp
  sqlwritequeue.cpp
  sysutils.cpp
  params/groupswitch.cpp
  params/paramfields.cpp
  params/parametermanager.cpp
  params/sysparams.cpp
)

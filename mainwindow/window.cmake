list(APPEND SUBSYSTEM_SOURCES
  counters.cpp
  detectioncycle.cpp
  evaluation.cpp
  mainwindowstartup.cpp
  mainwindowstate.cpp
  operatorrecord.cpp
  savefialimagethread.cpp
  startstop.cpp
  verdict.cpp
  windowinspectionsink.cpp
  windowlayout.cpp
  windowsettingshost.cpp
)

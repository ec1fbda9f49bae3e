# Publishing of the monitor's events: the manager, its beans, the device id
# and the link to the local IoT program.
list(APPEND SUBSYSTEM_SOURCES
  publish/basebean.cpp
  publish/communicatemanager.cpp
  publish/deviceid.cpp
  publish/iot2bean.cpp
  publish/jsonvalues.cpp
  publish/settingsbeans.cpp
)

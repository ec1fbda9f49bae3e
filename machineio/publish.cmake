# Publishing of the monitor's events: the manager, its beans, the device id
# and the link to the local IoT program.
list(APPEND SUBSYSTEM_SOURCES
  publish/basebean.cpp
  publish/businessid.cpp
  publish/communicatemanager.cpp
  publish/deviceid.cpp
  publish/iot2bean.cpp
  publish/iotpayloads.cpp
  publish/jsonvalues.cpp
  publish/localiotprogram.cpp
  publish/publishreactor.cpp
  publish/settingsbeans.cpp
)

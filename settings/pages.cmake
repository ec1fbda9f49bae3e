# What the system, input and output, network and record pages share (and
# the binding of both front ends' controls to the record's fields); the
# network page draws the device's QR code with libqrencode (linked in
# CMakeLists.txt).
list(APPEND SUBSYSTEM_SOURCES
  pagestyle.h
  pagestyle.cpp
  advancedfields.h
  fieldbinding.h
  fieldbinding.cpp
)

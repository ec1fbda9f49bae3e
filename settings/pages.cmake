# What the system, input and output, network and record pages share, and
# the controls both settings front ends show: declared once per page, made
# with their captions by one function per page and bound to the record's
# fields through one list per page; the
# network page draws the device's QR code with libqrencode (linked in
# CMakeLists.txt).
list(APPEND SUBSYSTEM_SOURCES
  pagestyle.h
  pagestyle.cpp
  systemfields.h
  camerafields.h
  iofields.h
  advancedfields.h
  fieldlists.h
  fieldlists.cpp
  fieldbinding.h
  fieldbinding.cpp
)

# What the system, input and output, network and record pages share; the
# network page draws the device's QR code with libqrencode (linked in
# CMakeLists.txt).
list(APPEND SUBSYSTEM_SOURCES
  pagestyle.h
  pagestyle.cpp
)

# The visible-light camera makes, each through its maker's SDK library
# bound at run time.
list(APPEND SUBSYSTEM_SOURCES
  vendorsdk.h vendorsdk.cpp
  hiksdk.h hikcamera.h hikcamera.cpp
  mindsdk.h mindcamera.h mindcamera.cpp
  do3thinksdk.h do3thinkcamera.h do3thinkcamera.cpp
)

# Hikvision network thermal cameras, through the maker's network SDK and
# stream decoder bound at run time.
list(APPEND SUBSYSTEM_SOURCES hikirsdk.h hikircamera.h hikircamera.cpp)

# Side-by-side evaluation of a group's cameras.
list(APPEND SUBSYSTEM_SOURCES sidebyside.cpp)

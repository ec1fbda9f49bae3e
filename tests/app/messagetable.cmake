ruvo_test(test_messagetable SOURCES test_messagetable.cpp LIBS ruvo_app)
# The test reads the enum's header and the program's sources for the names.
target_compile_definitions(test_messagetable PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")

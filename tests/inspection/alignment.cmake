# The engine's alignment and compensation read the camera view: every library.
ruvo_test(test_alignment SOURCES test_alignment.cpp)

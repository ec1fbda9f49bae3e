ruvo_test(test_localclock SOURCES test_localclock.cpp LIBS ruvo_app)

ruvo_test(test_ratelimitedlog SOURCES test_ratelimitedlog.cpp LIBS ruvo_app)

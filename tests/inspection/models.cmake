ruvo_test(test_models SOURCES test_models.cpp LIBS ruvo_inspection ruvo_app)

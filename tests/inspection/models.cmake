ruvo_test(test_models SOURCES test_models.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_regionpasses SOURCES test_regionpasses.cpp LIBS ruvo_inspection)

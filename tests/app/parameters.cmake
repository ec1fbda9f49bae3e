ruvo_test(test_parameters SOURCES test_parameters.cpp LIBS ruvo_app)
add_dependencies(test_parameters factory_databases statehelper)
target_compile_definitions(test_parameters PRIVATE STATE_HELPER="$<TARGET_FILE:statehelper>")
# The field table of the record over a real PARAM.db.
ruvo_test(test_paramfields SOURCES test_paramfields.cpp LIBS ruvo_app)
add_dependencies(test_paramfields factory_databases)

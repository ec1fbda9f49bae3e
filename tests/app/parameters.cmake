ruvo_test(test_parameters SOURCES test_parameters.cpp LIBS ruvo_app)
add_dependencies(test_parameters factory_databases statehelper)
target_compile_definitions(test_parameters PRIVATE STATE_HELPER="$<TARGET_FILE:statehelper>")

# Template locator and shape model timings (not a test).
add_executable(bench_locator bench_locator.cpp)
target_link_libraries(bench_locator PRIVATE ruvo_inspection opencv_imgcodecs)
target_compile_definitions(bench_locator PRIVATE RUVO_BUILD_DIR_DEFAULT="${CMAKE_BINARY_DIR}")
add_dependencies(bench_locator sample_pictures)

# Template locator and shape model timings (not a test).
add_executable(bench_locator bench_locator.cpp)
target_link_libraries(bench_locator PRIVATE ruvo_inspection)

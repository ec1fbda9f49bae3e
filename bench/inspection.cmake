# Region models, group training and region inspection timings (not a test).
add_executable(bench_inspection bench_inspection.cpp)
target_link_libraries(bench_inspection PRIVATE ruvo_inspection)

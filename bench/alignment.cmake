# Alignment and position compensation timings (not a test).
add_executable(bench_alignment bench_alignment.cpp)
target_link_libraries(bench_alignment PRIVATE ruvo_inspection)

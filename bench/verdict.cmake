# The verdict of one group over 1, 2 and 8 cameras (not a test).
add_executable(bench_verdict bench_verdict.cpp)
target_link_libraries(bench_verdict PRIVATE ruvo_inspection)

# History query over 30 day databases (not a test).
add_executable(bench_history bench_history.cpp)
target_link_libraries(bench_history PRIVATE ruvo_records)

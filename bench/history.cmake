# History query over 30 day databases (not a test).
add_executable(bench_history bench_history.cpp)
ruvo_link_subsystems(bench_history ruvo_records ruvo_app)

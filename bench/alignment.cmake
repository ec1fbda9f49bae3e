# Alignment and position compensation timings (not a test).
add_executable(bench_alignment bench_alignment.cpp)
ruvo_link_subsystems(bench_alignment)

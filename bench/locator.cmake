# Template locator and shape model timings (not a test).
add_executable(bench_locator bench_locator.cpp)
ruvo_link_subsystems(bench_locator ruvo_inspection ruvo_app)

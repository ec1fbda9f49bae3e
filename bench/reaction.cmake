# The clamp withheld after a mould opening, with the pass on time, on the
# real board link.
add_executable(bench_reaction bench_reaction.cpp ${CMAKE_SOURCE_DIR}/tests/cycle/okcamera.h
               ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h)
target_link_libraries(bench_reaction PRIVATE ruvo_cycle ruvo_machineio ruvo_app Qt5::Test)
target_include_directories(bench_reaction PRIVATE ${CMAKE_SOURCE_DIR})

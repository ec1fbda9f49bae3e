# Resident memory of the installed monitor with 1, 2, 4 and 8 fake MVS
# cameras, idle and over cycles driven by the board stand-in (not a test).
add_executable(bench_memory bench_memory.cpp)
target_link_libraries(bench_memory PRIVATE Qt5::Core Qt5::Network)
target_compile_definitions(bench_memory PRIVATE RUVO_BUILD_DIR="${CMAKE_BINARY_DIR}"
                           RUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" FAKE_MVS="$<TARGET_FILE:fakemvs>")
add_dependencies(bench_memory application fakemvs)

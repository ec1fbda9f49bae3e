# Soak run of the whole monitor (not a test): two simulated cameras, a
# board cycling every 2 s and a Modbus client reading every register every
# 100 ms; prints memory, descriptors and log size before and after.
if(TARGET PkgConfig::MODBUS)
add_executable(bench_soak bench_soak.cpp
               ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
               ${CMAKE_SOURCE_DIR}/tests/machineio/threadedboard.h
               ${CMAKE_SOURCE_DIR}/tests/mainwindow/monitorfixture.h)
target_link_libraries(bench_soak PRIVATE ruvo_mainwindow ruvo_testsupport Qt5::Test PkgConfig::MODBUS)
target_include_directories(bench_soak PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_soak PRIVATE RUVO_BUILD_DIR_DEFAULT="${CMAKE_BINARY_DIR}")
add_dependencies(bench_soak factory_databases sample_pictures)
endif()

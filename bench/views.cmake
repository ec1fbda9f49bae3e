# One repaint round of eight camera views over 2448 x 2048 and 1920 x 1080
# grey frames against cv::resize per frame (not a test).
add_executable(bench_views bench_views.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/fakedriver.h)
target_link_libraries(bench_views PRIVATE ruvo_mainwindow ruvo_testsupport Qt5::Widgets opencv_imgproc)
target_include_directories(bench_views PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_views PRIVATE RUVO_BUILD_DIR_DEFAULT="${CMAKE_BINARY_DIR}")
add_dependencies(bench_views factory_databases)

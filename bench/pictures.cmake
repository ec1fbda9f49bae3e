# The picture writer's pass for eight 5 MP cameras against plain OpenCV
# (not a test).
add_executable(bench_pictures bench_pictures.cpp)
target_link_libraries(bench_pictures PRIVATE ruvo_app opencv_imgcodecs opencv_imgproc)

# Teaching the factory target against searching it (not a test). Built on
# the locator's own sources, so that with RUVO_LOCATOR_BEFORE set to a
# folder holding another version's inspection/templatelocator.* and
# inspection/shapemodel.* the same bench is built on those as well
# (bench_teaching_before) and run beside it: bench_teaching --before PATH.
foreach(variant now before)
  if(variant STREQUAL "now")
    set(target bench_teaching)
    set(root ${CMAKE_SOURCE_DIR})
  elseif(RUVO_LOCATOR_BEFORE)
    set(target bench_teaching_before)
    set(root ${RUVO_LOCATOR_BEFORE})
  else()
    continue()
  endif()
  set(sources ${root}/inspection/templatelocator.cpp ${root}/inspection/shapemodel.cpp)
  if(EXISTS ${root}/inspection/rotatedsearch.cpp)
    list(APPEND sources ${root}/inspection/rotatedsearch.cpp)
  endif()
  add_executable(${target} bench_teaching.cpp ${sources})
  target_include_directories(${target} BEFORE PRIVATE ${root} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE Qt5::Core opencv_core opencv_imgproc opencv_imgcodecs)
  target_compile_definitions(${target} PRIVATE RUVO_BUILD_DIR_DEFAULT="${CMAKE_BINARY_DIR}")
  add_dependencies(${target} sample_pictures)
endforeach()

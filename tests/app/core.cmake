# The lamp library stand-in, whole and with one function missing each.
foreach(variant full NO_GPIO_VER NO_GPIO_INIT NO_GPIO_READ NO_GPIO_WRITE)
  add_library(fakegpio_${variant} SHARED fakegpio.c)
  if(NOT variant STREQUAL "full")
    target_compile_definitions(fakegpio_${variant} PRIVATE ${variant})
  endif()
endforeach()

add_executable(exithelper exithelper.cpp)
target_link_libraries(exithelper PRIVATE ruvo_app)
add_executable(statehelper statehelper.cpp)
target_link_libraries(statehelper PRIVATE ruvo_app)

ruvo_test(test_core SOURCES test_core.cpp LIBS ruvo_app)
# The test flushes the log library itself.
target_link_libraries(test_core PRIVATE glog::glog)
add_dependencies(test_core fakegpio_full fakegpio_NO_GPIO_VER fakegpio_NO_GPIO_INIT
                 fakegpio_NO_GPIO_READ fakegpio_NO_GPIO_WRITE exithelper statehelper)
target_compile_definitions(test_core PRIVATE
  FAKE_GPIO_DIR="${CMAKE_CURRENT_BINARY_DIR}"
  EXIT_HELPER="$<TARGET_FILE:exithelper>"
  STATE_HELPER="$<TARGET_FILE:statehelper>")

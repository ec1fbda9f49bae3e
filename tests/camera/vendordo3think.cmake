# The fake Do3think library under the maker's Linux file name, each build
# in a folder of its own: the current SDK, and one as old as 2.15 that
# lacks dvpSetTriggerSource. test_do3thinkcamera itself is made with the
# other visible-light tests.
add_library(fakedvp SHARED fakedvp.cpp fakesdkcommon.h)
add_library(fakedvp_before217 SHARED fakedvp.cpp)
target_compile_definitions(fakedvp_before217 PRIVATE FAKE_DVP_BEFORE_2_17)
foreach(fake fakedvp fakedvp_before217)
  target_include_directories(${fake} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${fake} PRIVATE Threads::Threads)
  set_target_properties(${fake} PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    OUTPUT_NAME dvp)
endforeach()
set_target_properties(fakedvp PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fakesdk/dvp)
set_target_properties(fakedvp_before217 PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fakesdk/dvp-2.15)
add_dependencies(test_do3thinkcamera fakedvp_before217)
target_compile_definitions(test_do3thinkcamera PRIVATE
  FAKE_DVP_BEFORE_2_17="$<TARGET_FILE:fakedvp_before217>"
  FAKE_DVP_DIR="$<TARGET_FILE_DIR:fakedvp>")

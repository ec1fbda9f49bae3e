# Helpers shared by the subsystem libraries and the tests.

# Static archives only name their objects (thin archives): the installed
# program, which links them, reads the objects where they were compiled, and
# the build folder does not hold each object twice.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> --thin qc <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> --thin q <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# ruvo_library(<name> <sources...>): a library of the project, compiled once
# and linked two ways. <name> is a shared library: the tests, their helpers,
# the tools and the benchmarks link it, so that each of them stays small and
# links quickly. <name>_static archives the same objects for the installed
# program, which carries everything in itself; its links are those of <name>
# with every project library taken static (filled in at the end of the
# configuration, once each library has declared what it links).
function(ruvo_library name)
  add_library(${name} SHARED ${ARGN})
  # The objects are the static library's too: no export macro of their own.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}>)
  set_target_properties(${name}_static PROPERTIES OUTPUT_NAME ${name}
                        AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_include_directories(${name}_static PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY RUVO_LIBRARIES ${name})
  # (A deferred call reads its arguments when it runs: the name goes in now.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _ruvo_static_links [[${name}]])")
endfunction()

# The links of <name>_static: those of <name> in their order, project
# libraries replaced by their static forms, PUBLIC ones kept public. The
# public links are the last occurrences in the whole list (ruvo_subsystem's
# own private links come first).
function(_ruvo_static_links name)
  get_property(project_libs GLOBAL PROPERTY RUVO_LIBRARIES)
  get_target_property(all ${name} LINK_LIBRARIES)
  get_target_property(public ${name} INTERFACE_LINK_LIBRARIES)
  if(NOT public)
    set(public)
  endif()
  set(scoped)
  list(REVERSE all)
  list(REVERSE public)
  foreach(lib IN LISTS all)
    set(scope PRIVATE)
    list(LENGTH public left)
    if(left GREATER 0)
      list(GET public 0 next)
      if(lib STREQUAL next)
        set(scope PUBLIC)
        list(REMOVE_AT public 0)
      endif()
    endif()
    if(lib IN_LIST project_libs)
      set(lib ${lib}_static)
    elseif(lib MATCHES "ruvo_")
      message(FATAL_ERROR "${name} links ${lib}: name project libraries plainly")
    endif()
    list(PREPEND scoped ${scope} ${lib})
  endforeach()
  target_link_libraries(${name}_static ${scoped})
endfunction()

# One precompiled header for the libraries and the tests: built once here
# and reused by each of them, which compile with the same flags (a header
# built with other flags would be refused; -Winvalid-pch says so).
add_library(ruvo_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(ruvo_pch PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Sql
                      opencv_core opencv_imgproc)
target_precompile_headers(ruvo_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
target_compile_options(ruvo_pch PRIVATE -Wall -Wextra -Wno-unused-parameter)
set_target_properties(ruvo_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# ruvo_subsystem(<name> <sources...>): the library of one subsystem.
# Each subsystem's CMakeLists.txt declares what the library links; the
# libraries depend one way (scripts/check-layers holds the includes to it).
function(ruvo_subsystem name)
  ruvo_library(${name} ${ARGN})
  # The precompiled header holds Qt's core, GUI, widget and SQL headers and
  # OpenCV's core: every library compiles against them.
  target_link_libraries(${name} PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Sql
                        opencv_core opencv_imgproc)
  target_precompile_headers(${name} REUSE_FROM ruvo_pch)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_property(GLOBAL APPEND PROPERTY RUVO_PCH_LIBRARIES ${name})
endfunction()

# What every test runs with. Under a sanitizer the first report ends the test
# and fails it, and time limits are scaled to the slower program.
set(RUVO_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;RUVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};RUVO_BUILD_DIR=${CMAKE_BINARY_DIR}")
set(RUVO_TIMEOUT_SCALE 1)
if(RUVO_SANITIZE MATCHES "thread")
  # Qt and OpenCV are not built with it: their own heap and lock calls are
  # not taken for ours (ignore_noninstrumented_modules), and the calls our
  # code makes into Qt's locks and hand-overs are told of
  # (tests/common/tsanlocks.cpp).
  set(RUVO_TIMEOUT_SCALE 5)
  list(APPEND RUVO_TEST_ENVIRONMENT
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1")
elseif(RUVO_SANITIZE)
  # Leaks are not checked at exit: the program keeps its camera lists, SDK
  # tables and parameter records for the whole run and never frees them.
  # The faked clock's library comes before the sanitizer's in a helper.
  set(RUVO_TIMEOUT_SCALE 3)
  list(APPEND RUVO_TEST_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:detect_stack_use_after_return=1:detect_leaks=0:verify_asan_link_order=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

# ruvo_add_test(<name> <timeout s>): the CTest entry of a test executable,
# labelled with its folder (the subsystem it tests).
function(ruvo_add_test name timeout)
  if(TARGET ruvo_tsanlocks)
    target_link_libraries(${name} PRIVATE ruvo_tsanlocks)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  math(EXPR timeout "${timeout} * ${RUVO_TIMEOUT_SCALE}")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${RUVO_TEST_ENVIRONMENT}" TIMEOUT ${timeout} LABELS ${folder})
endfunction()

# ruvo_test(<name> SOURCES <files...> LIBS <libs...> [TIMEOUT s])
# A Qt Test executable under CTest, offscreen, linking only the libraries it
# tests (LIBS) and the test support; the test's main moves into a fresh
# temporary folder (tests/common/testsupport.h).
function(ruvo_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LIBS)
    message(FATAL_ERROR "ruvo_test(${name}): name the libraries it tests (LIBS)")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ruvo_testsupport Qt5::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  # A test of a library that compiles against the precompiled header has
  # its Qt headers at hand; OpenCV's are added for compiling only.
  get_property(pch_libs GLOBAL PROPERTY RUVO_PCH_LIBRARIES)
  foreach(lib IN LISTS T_LIBS)
    if(lib IN_LIST pch_libs)
      target_include_directories(${name} SYSTEM PRIVATE
        $<TARGET_PROPERTY:opencv_core,INTERFACE_INCLUDE_DIRECTORIES>)
      target_precompile_headers(${name} REUSE_FROM ruvo_pch)
      # The moc step's collection is empty in most tests (each includes its
      # own .moc); compiled with the header it costs seconds and carries
      # debug information for nothing.
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      break()
    endif()
  endforeach()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  ruvo_add_test(${name} ${T_TIMEOUT})
endfunction()

# ruvo_subsystem_from_parts(<name>): the library of a subsystem folder whose
# parts each list their sources in a *.cmake file of the folder (appending
# to SUBSYSTEM_SOURCES), so that parts can be added side by side.
macro(ruvo_subsystem_from_parts name)
  set(SUBSYSTEM_SOURCES)
  file(GLOB _parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _parts)
  foreach(_part ${_parts})
    include(${_part})
  endforeach()
  if(SUBSYSTEM_SOURCES)
    ruvo_subsystem(${name} ${SUBSYSTEM_SOURCES})
  endif()
endmacro()

# ruvo_tests_from_parts(): includes every *.cmake file of a test folder.
macro(ruvo_tests_from_parts)
  file(GLOB _parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _parts)
  foreach(_part ${_parts})
    include(${_part})
  endforeach()
endmacro()

# ruvo_english_captions(<name> <sources-var>): compiles resources/<name>_en.ts
# at build time and embeds it as :/translations/<name>_en.qm; the generated
# resource sources go into <sources-var>.
find_program(RUVO_LRELEASE lrelease REQUIRED)
function(ruvo_english_captions name out)
  set(qm ${CMAKE_CURRENT_BINARY_DIR}/${name}_en.qm)
  add_custom_command(
    OUTPUT ${qm}
    COMMAND ${RUVO_LRELEASE} -silent ${CMAKE_SOURCE_DIR}/resources/${name}_en.ts -qm ${qm}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/${name}_en.ts
    VERBATIM)
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}_translation.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/translations\">\n    <file>${name}_en.qm</file>\n  </qresource>\n</RCC>\n")
  set_source_files_properties(${qrc} PROPERTIES SKIP_AUTORCC ON)
  qt5_add_resources(sources ${qrc})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

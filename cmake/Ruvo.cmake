# Helpers shared by the subsystem libraries and the tests.

# Every subsystem library registers itself here; the monitor and the tests
# link the ones they need as one rescanned group.
set_property(GLOBAL PROPERTY RUVO_SUBSYSTEMS "")

set(RUVO_THIRD_PARTY
  Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Sql Qt5::Network Qt5::WebSockets Qt5::Xml
  Qt5::Concurrent Qt5::SerialPort Qt5::PrintSupport
  ${OpenCV_LIBS} QCustomPlot::QCustomPlot JsonCpp::JsonCpp glog::glog
  PkgConfig::QRENCODE OpenSSL::Crypto)

# ruvo_subsystem(<name> <sources...>): a static library of one subsystem.
function(ruvo_subsystem name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${RUVO_THIRD_PARTY})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_property(GLOBAL APPEND PROPERTY RUVO_SUBSYSTEMS ${name})
endfunction()

# ruvo_link_subsystems(<target> [libs...]): links the named subsystem
# libraries (all of them when none is named) as one group.
function(ruvo_link_subsystems target)
  if(ARGN)
    set(libs ${ARGN})
  else()
    get_property(libs GLOBAL PROPERTY RUVO_SUBSYSTEMS)
  endif()
  string(REPLACE ";" "," group "${libs}")
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>" ${RUVO_THIRD_PARTY})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# ruvo_test(<name> SOURCES <files...> [LIBS <subsystem libs...>] [TIMEOUT s])
# A Qt Test executable under CTest, offscreen; the test's main moves into a
# fresh temporary folder (tests/common/testsupport.h).
function(ruvo_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # LIBS adds test libraries; the link takes every subsystem as well
  # because they call each other both ways (the main window reaches the
  # cameras, the board and the records), and a static group only pulls
  # the objects that are used.
  get_property(all GLOBAL PROPERTY RUVO_SUBSYSTEMS)
  list(APPEND all ${T_LIBS})
  list(REMOVE_DUPLICATES all)
  ruvo_link_subsystems(${name} ruvo_testsupport ${all})
  target_link_libraries(${name} PRIVATE Qt5::Test)
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RUVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};RUVO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT ${T_TIMEOUT})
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

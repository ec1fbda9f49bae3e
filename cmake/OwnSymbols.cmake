# cmake -DOBJECTS=<objects> -DPATTERN=<regex> -P OwnSymbols.cmake
# Fails when an object whose file name matches PATTERN (one built for a
# wider instruction set than the baseline) defines a weak or unique symbol:
# the linker keeps one copy of such a symbol for the whole program, and
# keeping this file's would run its instructions on processors without them.
# The personality routine's pointer is data and stays allowed.
set(found 0)
set(shared 0)
foreach(obj IN LISTS OBJECTS)
  get_filename_component(name "${obj}" NAME)
  if(NOT name MATCHES "${PATTERN}")
    continue()
  endif()
  math(EXPR found "${found} + 1")
  execute_process(COMMAND nm -C --defined-only "${obj}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${obj}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]* [VvWwu] (.*)$" AND NOT CMAKE_MATCH_1 STREQUAL "DW.ref.__gxx_personality_v0")
      message(SEND_ERROR "${name} defines the shared symbol ${CMAKE_MATCH_1}")
      math(EXPR shared "${shared} + 1")
    endif()
  endforeach()
endforeach()
if(found EQUAL 0)
  message(FATAL_ERROR "no object matches ${PATTERN}")
endif()
if(shared EQUAL 0)
  message(STATUS "${found} object(s) define no shared symbol")
endif()

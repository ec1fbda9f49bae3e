# The installed program's clamp across service stops, kills and restarts,
# with a fake MVS camera and the board stand-in.
ruvo_test(test_programclamp SOURCES test_programclamp.cpp
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS Qt5::Sql Qt5::Network
          TIMEOUT 600)
add_dependencies(test_programclamp factory_databases sample_pictures fakemvs application)
target_compile_definitions(test_programclamp PRIVATE FAKE_MVS="$<TARGET_FILE:fakemvs>")

# The system, input and output, network and record pages on their own: the
# working record, the IoT bean against the stand-in IoT program, the QR code
# read back by zbarimg, day databases in a record folder.
ruvo_test(test_settingspages SOURCES test_settingspages.cpp ${CMAKE_SOURCE_DIR}/tests/machineio/publish_testutil.h
          LIBS ruvo_settings)
# A cavity delay changed on the system page and applied: in PARAM.db and in
# the next cycle the board simulator starts.
ruvo_test(test_settingscycle SOURCES test_settingscycle.cpp ${CMAKE_SOURCE_DIR}/tests/mainwindow/monitorfixture.h
          ${CMAKE_SOURCE_DIR}/tests/machineio/boardsimulator.h
          LIBS ruvo_settings)
add_dependencies(test_settingscycle factory_databases sample_pictures)
# Every shown field of the record through both settings front ends, from
# the factory PARAM.db.
ruvo_test(test_fieldtable SOURCES test_fieldtable.cpp LIBS ruvo_settings)
add_dependencies(test_fieldtable factory_databases)

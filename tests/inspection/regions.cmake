ruvo_test(test_roishapes SOURCES test_roishapes.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_cammersingleton SOURCES test_cammersingleton.cpp paramdbfixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app)
ruvo_test(test_regionsave SOURCES test_regionsave.cpp paramdbfixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app)
ruvo_test(test_regionediting SOURCES test_regionediting.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_regionchangelog SOURCES test_regionchangelog.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_regionchecks SOURCES test_regionchecks.cpp LIBS ruvo_inspection ruvo_app)
ruvo_test(test_regioneditsession SOURCES test_regioneditsession.cpp paramdbfixture.h
          LIBS ruvo_inspection ruvo_uikit ruvo_app)

# The temperature plot and its dialog offscreen, on the factory PARAM.db.
ruvo_test(test_chart SOURCES test_chart.cpp LIBS ruvo_records)

# The statistics dialog: bar halves, small bars beside large ones, totals, filters.
ruvo_test(test_statisticswidget SOURCES test_statisticswidget.cpp LIBS ruvo_records)

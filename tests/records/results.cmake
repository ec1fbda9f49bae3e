# Result table, today's series and the hourly statistics store on real
# SQLite files.
ruvo_test(test_resulttable SOURCES test_resulttable.cpp LIBS ruvo_records)
ruvo_test(test_statistics SOURCES test_statistics.cpp LIBS ruvo_records)

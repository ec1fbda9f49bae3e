# History queries over day databases, bin labels and cycle counting.
ruvo_test(test_history SOURCES test_history.cpp daydatabase.h LIBS ruvo_records)

# The write queue of one SQLite file, against a file another process holds.
ruvo_test(test_sqlwritequeue SOURCES test_sqlwritequeue.cpp LIBS ruvo_app)

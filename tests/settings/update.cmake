# The version library against a real HTTP server on 127.0.0.1 (a small
# Python server over a fixture tree the test writes), keys made with openssl.
ruvo_test(test_versiondownload SOURCES test_versiondownload.cpp LIBS ruvo_settings)

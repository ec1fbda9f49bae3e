# The camera view with a scripted driver.
ruvo_test(test_cameraview SOURCES test_cameraview.cpp fakedriver.h
          LIBS ruvo_mainwindow)
add_dependencies(test_cameraview factory_databases)
ruvo_test(test_cameraviewimages SOURCES test_cameraviewimages.cpp fakedriver.h
          LIBS ruvo_mainwindow)
add_dependencies(test_cameraviewimages factory_databases)
ruvo_test(test_cameraviewpaint SOURCES test_cameraviewpaint.cpp fakedriver.h
          LIBS ruvo_mainwindow)
add_dependencies(test_cameraviewpaint factory_databases sample_pictures)
ruvo_test(test_cameraviewedit SOURCES test_cameraviewedit.cpp fakedriver.h
          LIBS ruvo_mainwindow)
add_dependencies(test_cameraviewedit factory_databases)
# The view's screen canvas against Qt's scaling of the whole frame.
ruvo_test(test_cameraviewcanvas SOURCES test_cameraviewcanvas.cpp
          LIBS ruvo_mainwindow)

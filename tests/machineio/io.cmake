# The I/O board link, the I/O thread and ControlPort, against a board
# simulator on a pseudo-terminal.
ruvo_test(test_ioboard SOURCES test_ioboard.cpp boardsimulator.h
          LIBS ruvo_machineio ruvo_app)
ruvo_test(test_controlport SOURCES test_controlport.cpp LIBS ruvo_machineio ruvo_app)
ruvo_test(test_iolamps SOURCES test_iolamps.cpp boardsimulator.h LIBS ruvo_machineio ruvo_app)
# The I/O set-up pages (names and multiple-detection stages), driven by touches.
ruvo_test(test_iosetup SOURCES test_iosetup.cpp ../uikit/modalhelper.h LIBS ruvo_machineio)

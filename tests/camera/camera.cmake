add_library(ruvo_fakecamera STATIC fakecamera.cpp fakecamera.h)
target_include_directories(ruvo_fakecamera PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(ruvo_fakecamera PUBLIC ruvo_camera)
set_target_properties(ruvo_fakecamera PROPERTIES AUTOMOC ON)

ruvo_test(test_camerainterface SOURCES test_camerainterface.cpp
          LIBS ruvo_fakecamera ruvo_camera)
ruvo_test(test_cameraregistry SOURCES test_cameraregistry.cpp LIBS ruvo_fakecamera ruvo_camera)
add_dependencies(test_cameraregistry factory_databases)
ruvo_test(test_simulatecamera SOURCES test_simulatecamera.cpp
          LIBS ruvo_camera)
add_dependencies(test_simulatecamera samplepictures)
target_compile_definitions(test_simulatecamera PRIVATE
  SAMPLE_PICTURES_TOOL="$<TARGET_FILE:samplepictures>")
# Against tools/fotric-standin.py on 127.0.0.1 (/usr/bin/python3).
ruvo_test(test_fotric SOURCES test_fotric.cpp fotricstandin.h LIBS ruvo_camera TIMEOUT 400)

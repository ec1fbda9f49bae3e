list(APPEND SUBSYSTEM_SOURCES simulatecamera.cpp)

# Sample pictures for the simulated cameras, drawn at build time and shipped
# in the program folder (cammer15/, cammer25/).
add_executable(samplepictures samplepictures.cpp)
target_link_libraries(samplepictures PRIVATE opencv_core opencv_imgproc opencv_imgcodecs)
set(SAMPLE_PICTURE_DIR ${CMAKE_BINARY_DIR}/samplepictures)
set(SAMPLE_PICTURES)
foreach(folder cammer15 cammer25)
  foreach(n 0 1)
    list(APPEND SAMPLE_PICTURES ${SAMPLE_PICTURE_DIR}/${folder}/template${n}.bmp)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${SAMPLE_PICTURES}
  COMMAND samplepictures ${SAMPLE_PICTURE_DIR}
  DEPENDS samplepictures
  COMMENT "Sample pictures of the simulated cameras"
  VERBATIM)
add_custom_target(sample_pictures ALL DEPENDS ${SAMPLE_PICTURES})
install(DIRECTORY ${SAMPLE_PICTURE_DIR}/ DESTINATION .)

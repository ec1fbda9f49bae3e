# The export tool run as a program on result databases made by the test;
# its workbooks are read back with openpyxl.
ruvo_test(test_heatledger SOURCES test_heatledger.cpp LIBS Qt5::Sql)
add_dependencies(test_heatledger heatledger)
target_compile_definitions(test_heatledger PRIVATE
  HEATLEDGER_PROGRAM="$<TARGET_FILE:heatledger>"
  XLSX_READER="${CMAKE_CURRENT_SOURCE_DIR}/readxlsx.py")

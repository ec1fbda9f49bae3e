# The export command with a fake tool recording its arguments, and with the
# real heatledger over rows written by the result table (read back with
# openpyxl).
ruvo_test(test_export SOURCES test_export.cpp LIBS ruvo_records)
add_dependencies(test_export heatledger)
target_compile_definitions(test_export PRIVATE
  HEATLEDGER_PROGRAM="$<TARGET_FILE:heatledger>"
  XLSX_READER="${CMAKE_SOURCE_DIR}/tests/heatledger/readxlsx.py")

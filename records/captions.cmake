# English captions of the chart and statistics dialogs
# (resources/records_en.ts, compiled and embedded at build time).
ruvo_english_captions(records RECORDS_TRANSLATION_SOURCES)

list(APPEND SUBSYSTEM_SOURCES
  recordsresources.cpp
  ${RECORDS_TRANSLATION_SOURCES}
)

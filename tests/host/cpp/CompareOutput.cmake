# Runs PROGRAM and fails unless its standard output is the text of EXPECTED.
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}:\n${out}")
endif()
file(READ ${EXPECTED} want)
if(NOT out STREQUAL want)
  message(FATAL_ERROR "${PROGRAM} wrote:\n${out}\ninstead of (${EXPECTED}):\n${want}")
endif()

# Runs the pumping-unit table generator into OUTPUT and fails unless the
# result is byte for byte the committed COMMITTED file.  The generator checks
# its own promises first and fails on a broken one.
execute_process(COMMAND ${PYTHON} ${GENERATOR} --output ${OUTPUT}
                RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "the generator failed (${generated})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what the generator writes (see ${OUTPUT})")
endif()

# cmake -DPROGRAM=.../mrv-client -DSCRATCH=folder -P RunInstalledClient.cmake
# Started without the launch word, headless, in folders of its own, the
# client shows the launcher's message and ends with 3.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/game ${SCRATCH}/config ${SCRATCH}/state)
execute_process(COMMAND ${CMAKE_COMMAND} -E env MRV_HEADLESS=1 XDG_CONFIG_HOME=${SCRATCH}/config
                        XDG_STATE_HOME=${SCRATCH}/state ${PROGRAM}
                WORKING_DIRECTORY ${SCRATCH}/game RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT result STREQUAL "3")
  message(FATAL_ERROR "${PROGRAM} without the launch word ended with ${result}, not 3:\n${out}${err}")
endif()

# cmake -DSOURCE=... -DSCRATCH=... -DGENERATOR=... -DCC=... -DCXX=... -P InstallUnbuiltFolder.cmake
# A build folder that was configured but built no program (as one where only
# some programs were built lacks the others) installs what it has: nothing.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/build -G ${GENERATOR}
                        -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
                        -DMRV_BUILD_TESTS=OFF -DMRV_BUILD_BENCH=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure failed: ${result}\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${SCRATCH}/build --prefix ${SCRATCH}/prefix
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install of an unbuilt folder failed: ${result}\n${out}${err}")
endif()
file(GLOB installed ${SCRATCH}/prefix/bin/*)
if(installed)
  message(FATAL_ERROR "installed what was never built: ${installed}")
endif()
file(REMOVE_RECURSE ${SCRATCH})

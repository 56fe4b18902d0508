# cmake -DSOURCE=... -DSCRATCH=... -DGENERATOR=... -DCC=... -DCXX=... -DBUILD=...
#       -DBINDIR=bin -DPROGRAMS=a;b -DFILES=path-a;path-b -P InstallDemoFolder.cmake
# A build folder in which only the demo command built installs what it built:
# the programs tools/run-demo.sh names, and no other. The folder is configured
# afresh and given this build's programs where it would have built them.
file(REMOVE_RECURSE ${SCRATCH})
file(READ ${SOURCE}/tools/run-demo.sh script)
if(NOT script MATCHES "\nwriters=\\(([^)]*)\\)" OR
   NOT script MATCHES "--target (mrv-[a-z-]+) (mrv-[a-z-]+) \"\\$\\{writers")
  message(FATAL_ERROR "tools/run-demo.sh no longer names its programs as this test reads them")
endif()
string(REGEX MATCH "\nwriters=\\(([^)]*)\\)" line "${script}")
string(REPLACE " " ";" writers "${CMAKE_MATCH_1}")
string(REGEX MATCH "--target (mrv-[a-z-]+) (mrv-[a-z-]+)" line "${script}")
set(demo ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
foreach(writer ${writers})
  list(APPEND demo mrv-${writer})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/build -G ${GENERATOR}
                        -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
                        -DMRV_BUILD_TESTS=OFF -DMRV_BUILD_BENCH=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure failed: ${result}\n${out}${err}")
endif()
foreach(program ${demo})
  list(FIND PROGRAMS ${program} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the demo command builds ${program}, which is no program of the build")
  endif()
  list(GET FILES ${at} built)
  file(RELATIVE_PATH place ${BUILD} ${built})
  get_filename_component(folder ${SCRATCH}/build/${place} DIRECTORY)
  file(COPY ${built} DESTINATION ${folder})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${SCRATCH}/build --prefix ${SCRATCH}/prefix
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install of the demo's build failed: ${result}\n${out}${err}")
endif()
foreach(program ${PROGRAMS})
  list(FIND demo ${program} inDemo)
  if(inDemo EQUAL -1 AND EXISTS ${SCRATCH}/prefix/${BINDIR}/${program})
    message(FATAL_ERROR "installed ${program}, which the demo never built")
  elseif(NOT inDemo EQUAL -1 AND NOT EXISTS ${SCRATCH}/prefix/${BINDIR}/${program})
    message(FATAL_ERROR "${program}, built by the demo, is not installed")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${SCRATCH}/prefix/${BINDIR}/mrv-client
                        -DSCRATCH=${SCRATCH}/client-run -P ${CMAKE_CURRENT_LIST_DIR}/RunInstalledClient.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed mrv-client of the demo's build did not start as it should")
endif()
message(STATUS "the demo's build installed: ${demo}")
file(REMOVE_RECURSE ${SCRATCH})

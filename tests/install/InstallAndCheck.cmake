# cmake -DBUILD=... -DPREFIX=... -DBINDIR=bin -DPROGRAMS=a;b -P InstallAndCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(program ${PROGRAMS})
  if(NOT EXISTS ${PREFIX}/${BINDIR}/${program})
    message(FATAL_ERROR "${program} is not installed in ${PREFIX}/${BINDIR}")
  endif()
endforeach()
message(STATUS "installed: ${PROGRAMS}")

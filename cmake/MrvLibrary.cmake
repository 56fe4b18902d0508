# Helpers shared by every folder of the project.

include(GNUInstallDirs)

# mrv_subdirectory(core): add_subdirectory, and a configure error naming the
# folder when it has no CMakeLists.txt.
macro(mrv_subdirectory dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing: "
                        "the folder is named in ${CMAKE_CURRENT_LIST_FILE} but not in the checkout")
  endif()
  add_subdirectory(${dir})
endmacro()

# Warnings for the project's own code (not for third-party code); errors only
# when MRV_WERROR asks for them (CI does).
function(mrv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MRV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# mrv_library(NAME mrv_core DEPS mrv_platform ...): a static library from every
# source file in the calling folder (and the SUBDIRS given).
function(mrv_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;SUBDIRS;PRIVATE_DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  mrv_warnings(${ARG_NAME})
endfunction()

# mrv_program(NAME mrv-server SOURCES ... DEPS ... [DATA files...]): a program
# that `cmake --install` puts in bin/, with the data it reads in
# share/morvane/. A build folder that built only some programs (the demo
# command builds its own few) installs those it has.
function(mrv_program)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;DATA" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  mrv_warnings(${ARG_NAME})
  install(TARGETS ${ARG_NAME} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
  set_property(GLOBAL APPEND PROPERTY MRV_PROGRAMS ${ARG_NAME})
  if(ARG_DATA)
    install(FILES ${ARG_DATA} DESTINATION ${CMAKE_INSTALL_DATADIR}/morvane)
  endif()
endfunction()

# The test code (the test programs and what they share) is compiled with
# -Og in the optimised builds: half the compile time of -O2, and still fit
# for a debugger. The libraries under test keep the build type's flags. In a
# fuzz build only the libraries need the fuzzer's coverage.
function(mrv_test_code target)
  mrv_warnings(${target})
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
  if(MRV_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# mrv_test_program(NAME core_tests DEPS mrv_core ...): one GoogleTest program
# from every test file in the calling folder, registered with ctest under the
# program's name as their label (ctest -L core_tests runs only those). Its
# files share the precompiled header of mrv_test_support.
function(mrv_test_program)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} mrv_test_support GTest::gtest GTest::gmock)
  mrv_test_code(${ARG_NAME})
  if(MRV_TEST_PCH)
    target_precompile_headers(${ARG_NAME} REUSE_FROM mrv_test_support)
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${MRV_TEST_TIMEOUT} LABELS ${ARG_NAME})
endfunction()

# mrv_benchmark(NAME sprites DEPS mrv_graphics ...): bench_<name> from every
# source file in the calling folder.
function(mrv_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${ARG_NAME} ${sources})
  target_link_libraries(bench_${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  mrv_warnings(bench_${ARG_NAME})
endfunction()

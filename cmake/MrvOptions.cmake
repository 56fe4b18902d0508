# Build options of the whole tree.

option(MRV_BUILD_TESTS "Build the test programs" ON)
option(MRV_WERROR "Treat compiler warnings as errors" OFF)
option(MRV_TEST_PCH "Precompile the headers every test file includes (GoogleTest's)" ON)

# AUTO builds the benchmarks when Google Benchmark and ENet are there; ON
# requires them.
set(MRV_BUILD_BENCH AUTO CACHE STRING "Build the benchmarks: AUTO, ON or OFF")
set_property(CACHE MRV_BUILD_BENCH PROPERTY STRINGS AUTO ON OFF)

# The libFuzzer targets of fuzz/ need clang; everything is built with
# coverage for them, and under the address and undefined-behaviour
# sanitizers unless MRV_SANITIZE names others.
option(MRV_FUZZ "Build the fuzz targets (clang only)" OFF)

# One sanitizer build per folder: memory and undefined behaviour together, or
# threads alone (the two runtimes cannot be combined).
set(MRV_SANITIZE "" CACHE STRING "Sanitizers: empty, address,undefined or thread")
set_property(CACHE MRV_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")
if(MRV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MRV_FUZZ=ON needs clang (CC=clang CXX=clang++)")
  endif()
  if(MRV_SANITIZE STREQUAL "")
    set(MRV_SANITIZE "address,undefined")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(MRV_SANITIZE STREQUAL "address,undefined")
  # An undefined behaviour ends the program, so a test that meets one fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(MRV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT MRV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MRV_SANITIZE must be empty, address,undefined or thread, not ${MRV_SANITIZE}")
endif()

# ctest's guard against a hung test. ThreadSanitizer runs the code some 5 to
# 25 times slower and an unoptimised build some 5 times, the address
# sanitizer some 2 to 3 times (and on a machine that runs as many tests as
# it has cores, a long one shares them), so the guard that suits the others
# would stop the longest tests there while they still make progress.
if(MRV_SANITIZE STREQUAL "thread" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(MRV_TEST_TIMEOUT 600)
elseif(NOT MRV_SANITIZE STREQUAL "")
  set(MRV_TEST_TIMEOUT 300)
else()
  set(MRV_TEST_TIMEOUT 120)
endif()

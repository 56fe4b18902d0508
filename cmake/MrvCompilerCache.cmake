# The compiler cache (ccache), when the machine has one: a build folder then
# compiles only what no earlier build of the same sources and flags compiled,
# in whatever folder or checkout that build ran. Paths under the source tree
# are hashed relative to it and the build folder is left out of the hash (it
# names only the debug information's working folder), so the folders of
# tests/run.sh, the demo's and a developer's own share their results. The
# cache lives in ccache's own folder (~/.cache/ccache), outside the checkout.
# The sloppiness lets it cache the files that use a precompiled header (the
# test programs' own) and that header itself.
option(MRV_CCACHE "Compile through ccache when it is installed" ON)
if(MRV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(MRV_CCACHE_PROGRAM ccache)
  if(MRV_CCACHE_PROGRAM)
    set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
                 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                 ${MRV_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()

#!/usr/bin/env bash
# Sets up a Debian machine for the build (when run as root), builds everything
# and runs every test.
#
# Usage: tests/run.sh [--werror] [--sanitized] [--threaded] [--sanitize=KIND]
#                     [build-folder]
#   (no option)        one run in build-folder (default build/)
#   --werror           compiler warnings are errors (CI)
#   --sanitized        after that run, the whole suite again, built with clang
#                      under the address and undefined-behaviour sanitizers,
#                      with the fuzz targets over their corpora, in
#                      build-folder-asan
#   --threaded         after those, the test programs whose code runs on
#                      several threads (client, ui, boxes, net, server, world,
#                      tilemap) built and run under ThreadSanitizer, in
#                      build-folder-thread; the single-threaded rest is left
#                      to the other two runs
#   --sanitize=thread  one run of the whole suite under ThreadSanitizer
#                      (default build-thread/); --sanitize=address,undefined
#                      likewise (build-asan/)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

werror=OFF
sanitized=no
threaded=no
sanitize=""
build=""
for arg in "$@"; do
  case "$arg" in
    --werror) werror=ON ;;
    --sanitized) sanitized=yes ;;
    --threaded) threaded=yes ;;
    --sanitize=*) sanitize="${arg#--sanitize=}" ;;
    -*) echo "tests/run.sh: unknown option $arg" >&2; exit 2 ;;
    *) build="$arg" ;;
  esac
done
case "$sanitize" in
  "") default_build="$top/build" ;;
  address,undefined) default_build="$top/build-asan" ;;
  thread) default_build="$top/build-thread" ;;
  *) echo "tests/run.sh: --sanitize takes address,undefined or thread" >&2; exit 2 ;;
esac
build="${build:-$default_build}"

source "$top/tests/packages.sh"
install_missing_packages

# Sanitizer reports end the test that met them; the lists of known reports
# (leaks kept by outside libraries, thread reports) sit beside this script.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/tsan.supp}"

# The test programs whose code runs on more than one thread (the packet,
# drawing, maintenance and transport threads, the server's).
threaded_programs="client_tests ui_tests boxes_tests net_tests server_tests world_tests tilemap_tests"

# One configure, build and ctest run in a folder, under the sanitizers given,
# of every test or only of the test programs named (a space-separated list,
# empty for all); further arguments go to cmake.
run_suite() {
  local folder="$1" kind="$2" programs="$3"
  shift 3
  local started=$SECONDS targets=() selection=()
  if [ -n "$programs" ]; then
    read -r -a targets <<<"$programs"
    targets=(--target "${targets[@]}")
    selection=(--label-regex "^(${programs// /|})\$")
  fi
  cmake -S "$top" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMRV_WERROR="$werror" -DMRV_SANITIZE="$kind" "$@"
  cmake --build "$folder" --parallel "$(nproc)" "${targets[@]}"
  (cd "$folder" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "${selection[@]}")
  echo "tests/run.sh: ${kind:-plain} build and tests${programs:+ of $programs} took" \
    "$((SECONDS - started)) s"
}

run_suite "$build" "$sanitize" ""
if [ "$sanitized" = yes ]; then
  # clang, so that the fuzz targets are built and run over their corpora too.
  # The benchmarks, which no test runs, are the plain build's alone.
  CC=clang CXX=clang++ run_suite "$build-asan" "address,undefined" "" -DMRV_FUZZ=ON \
    -DMRV_BUILD_BENCH=OFF
fi
if [ "$threaded" = yes ]; then
  run_suite "$build-thread" "thread" "$threaded_programs"
fi

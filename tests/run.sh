#!/usr/bin/env bash
# Sets up a Debian machine for the build (when run as root), builds everything
# and runs every test.
#
# Usage: tests/run.sh [--werror] [--sanitized] [--sanitize=KIND] [build-folder]
#   (no option)        one run in build-folder (default build/)
#   --werror           compiler warnings are errors (CI)
#   --sanitized        after that run, the whole suite again, built with clang
#                      under the address and undefined-behaviour sanitizers,
#                      with the fuzz targets over their corpora, in
#                      build-folder-asan
#   --sanitize=thread  one run under ThreadSanitizer (default build-thread/);
#                      --sanitize=address,undefined likewise (build-asan/)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

werror=OFF
sanitized=no
sanitize=""
build=""
for arg in "$@"; do
  case "$arg" in
    --werror) werror=ON ;;
    --sanitized) sanitized=yes ;;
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

# One configure, build and ctest run in a folder, under the sanitizers given;
# further arguments go to cmake.
run_suite() {
  local folder="$1" kind="$2"
  shift 2
  local started=$SECONDS
  cmake -S "$top" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMRV_WERROR="$werror" -DMRV_SANITIZE="$kind" "$@"
  cmake --build "$folder" --parallel "$(nproc)"
  (cd "$folder" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
  echo "tests/run.sh: ${kind:-plain} build and tests took $((SECONDS - started)) s"
}

run_suite "$build" "$sanitize"
if [ "$sanitized" = yes ]; then
  # clang, so that the fuzz targets are built and run over their corpora too.
  CC=clang CXX=clang++ run_suite "$build-asan" "address,undefined" -DMRV_FUZZ=ON
fi

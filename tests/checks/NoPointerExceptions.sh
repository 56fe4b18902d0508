#!/usr/bin/env bash
# No exception is thrown as a new object or freed by its catcher: they are
# thrown by value and caught by const reference. Lists the places that do.
set -euo pipefail
top="$1"
cd "$top"
found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.cc' --include='*.hpp' \
  'throw[[:space:]]+new[[:space:]]|delete[[:space:]]+e[[:space:]]*;' \
  core net graphics audio input tilemap world ui boxes client server tools platform tests fuzz bench \
  || true)
if [ -n "$found" ]; then
  echo "exceptions thrown or freed by pointer:"
  echo "$found"
  exit 1
fi

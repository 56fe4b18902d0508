#!/usr/bin/env bash
# tools/run-demo.sh on a build folder whose demo runs: refused at once, with
# the reason, and the running demo's server log, accounts and characters
# stay as they were; nothing is built, written or started.
#
# Usage: SecondDemo.sh SOURCE-TREE SCRATCH-FOLDER
set -euo pipefail
top="$1"
scratch="$2"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
state="$scratch/demo-server"
mkdir -p "$state"
# What a running demo has: its server's log, still being written, and its
# store of accounts and characters.
printf 'listening on 127.0.0.1:11677\nfrom 127.0.0.1:40000: type 14, 30 bytes\n' >"$state/server.log"
printf 'demo 16$aabbccdd$0011223344556677\n' >"$state/accounts"
printf 'character demo\n' >"$state/characters"
# The running demo holds its folder's lock for as long as it runs, as the
# first tools/run-demo.sh and the server and client it started do.
exec {held}>>"$state/lock"
flock -n "$held" || fail "the lock of a fresh folder is taken"
snapshot() { cd "$scratch" && find . -printf '%p %s %T@\n' | sort && md5sum demo-server/*; }
before="$(snapshot)"

status=0
out="$(timeout 60 bash "$top/tools/run-demo.sh" "$scratch" 2>&1 </dev/null)" || status=$?
[ "$status" -eq 1 ] || fail "the second demo ended with $status, not 1: $out"
[[ "$out" == *"a demo is running already on $scratch"* ]] || fail "no reason given: $out"
after="$(snapshot)"
[ "$before" = "$after" ] || fail "the running demo's folder changed:
before:
$before
after:
$after"

# Once the first has ended, the folder is free again.
exec {held}>&-
exec {again}>>"$state/lock"
flock -n "$again" || fail "the refused demo kept the lock"
rm -rf "$scratch"
echo "refused, and the running demo kept all it had"

#!/usr/bin/env bash
# Runs the client on a generated demo game folder beside the stand-in server.
# On a fresh Debian machine it first installs what the build needs; then it
# builds the client, the server and the demo folder's writers, writes the
# demo folder (again whenever a writer changed), adds the demo account to the
# server's store with a new password (and a character of its name at the
# demo's start when it has none) and prints both, starts mrv-server on
# 127.0.0.1:11677 with the demo folder's game, its clock at 10 in the
# morning, and mrv-client with the launch word in the demo folder, and stops
# the server when the client ends.
#
# Usage: tools/run-demo.sh [build-folder]   (default build/)
#
# With a display the client shows its dialogs and window (MRV_WINDOWED=1: a
# window instead of full screen). Without one (or with MRV_HEADLESS=1) it
# runs headless: a dialog script accepts the licence and logs in with the
# demo account, and a key script goes past the splash and the title to the
# menu, opens the character list, plays the demo character, closes the
# town's welcome page (Escape), walks a few steps in the demo town, pages
# through the help with its buttons and closes the window (MRV_DEMO_SECONDS (60) after
# the login the window is closed in any case; MRV_KEY_SCRIPT may name a key
# script of the caller's own instead); the frames are written as PNG
# files to build-folder/demo-frames (every MRV_FRAME_DUMP_EVERY-th, 5) and
# the debugger output goes to standard error.
# Ctrl-C (or SIGTERM to this script) closes the client's window; its
# standard error is also kept in build-folder/demo-server/client.log.
#
# The demo keeps its own settings and debugger log (build-folder/demo-settings,
# the log in its state/), so it never touches the player's own; the server's
# store (accounts and characters) and log are in build-folder/demo-server.
# While a demo runs on a build folder, another on the same folder is refused
# before it changes anything (it ends with 1).
# Ends with 0 when the client ended normally (its exit code 1, after the quit
# routine), else with the client's exit code.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mkdir -p "${1:-$top/build}" && cd "${1:-$top/build}" && pwd)"
say() { echo "tools/run-demo.sh: $*"; }

# One demo at a time on a build folder: a second would empty the running
# server's log, give the account a new password and then find the port taken.
# The lock is taken before anything is built or written, and the server and
# the client inherit it: it is held for as long as any of them runs.
state="$build/demo-server"
mkdir -p "$state"
chmod 700 "$state"
exec {lock}>>"$state/lock"
if ! flock -n "$lock"; then
  say "a demo is running already on $build (its server's log: $state/server.log);" \
    "it is left as it is: close its window first" >&2
  exit 1
fi

source "$top/tests/packages.sh"
install_missing_packages

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
writers=(texts art soundarchives world cdtracks serverdata)
cmake --build "$build" --target mrv-client mrv-server "${writers[@]/#/mrv-}"

demo="$build/demo"
written="$demo/.written"
stale=no
[ -f "$written" ] || stale=yes
for writer in "${writers[@]}"; do
  if [ "$build/tools/mrv-$writer" -nt "$written" ]; then stale=yes; fi
done
if [ "$stale" = yes ]; then
  say "writing the demo game folder $demo"
  rm -rf "$demo"
  mkdir -p "$demo"
  for writer in "${writers[@]}"; do
    args=()
    # The compressed sound archives, not the pack: the first start builds
    # the pack behind its decoding dialog, to the size later starts check.
    [ "$writer" != soundarchives ] || args=(--pack-size 76791069)
    "$build/tools/mrv-$writer" "${args[@]}" "$demo"
  done
  touch "$written"
fi

# The server plays the demo folder's game ("Server\\Items.txt" and the others),
# its day starting at mid-morning, so that a newcomer sees the town by daylight
# (the day then turns as ever: 24 game hours a real hour, dusk at 19 o'clock).
server_args=(--address 127.0.0.1 --port 11677 --world "$demo" --start-hour 10)
account="" password=""
usage="$("$build/server/mrv-server" --help 2>&1 || true)"
if [[ "$usage" == *--add-account* ]]; then
  account=demo
  # A new password at every run: the demo stores it nowhere in the clear.
  password="$(head -c 256 /dev/urandom | LC_ALL=C tr -dc 'a-z0-9')"
  password="${password:0:10}"
  # A new account gets a character of its name at the demo's start.
  printf '%s\n' "$password" |
    "$build/server/mrv-server" --accounts "$state/accounts" --world "$demo" \
      --add-account "$account" >/dev/null
  server_args+=(--accounts "$state/accounts")
  say "demo account: name \"$account\", password \"$password\""
else
  say "this server build has no accounts yet"
fi

headless=no
if [ -n "${MRV_HEADLESS:-}" ]; then
  if [ "$MRV_HEADLESS" != 0 ]; then headless=yes; fi
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=yes
fi

server=""
script=""
keys=""
closer=""
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  [ -z "$script" ] || rm -f "$script"
  [ -z "$keys" ] || rm -f "$keys"
}
trap stop EXIT

# In a session of its own, so only this script stops it, after the client.
setsid "$build/server/mrv-server" "${server_args[@]}" >"$state/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  grep -q "listening on" "$state/server.log" && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$state/server.log" >&2
    say "the server did not start"
    exit 1
  fi
  sleep 0.05
done
say "mrv-server listens on 127.0.0.1:11677 (log: $state/server.log)"

export XDG_CONFIG_HOME="$build/demo-settings" XDG_STATE_HOME="$build/demo-settings/state"
if [ "$headless" = yes ]; then
  frames="$build/demo-frames"
  rm -rf "$frames"
  mkdir -p "$frames"
  # The outline fonts, so that the frames read as a screen would.
  export MRV_HEADLESS=1 MRV_FRAME_DUMP_DIR="$frames" MRV_FONTS="${MRV_FONTS:-outline}"
  export MRV_FRAME_DUMP_EVERY="${MRV_FRAME_DUMP_EVERY:-5}"
  say "headless: frames in $frames"
  # The player's part: accept the licence and log in with the demo account
  # once the message of the day shows. The file holds the password, so only
  # its owner reads it, and it goes when the demo ends.
  script="$(umask 077 && mktemp "$state/dialog-script.XXXXXX")"
  {
    echo "timeout 30000"
    echo "wait-dialog 139"
    echo "click 1"
    echo "wait-dialog 108"
    echo "wait-text 1013 Welcome to Morvane."
    if [ -n "$account" ]; then
      echo "set-text 1000 $account"
      echo "set-text 1001 $password"
      echo "click 1"
    fi
  } >"$script"
  export MRV_DIALOG_SCRIPT="$script"
  # The player's part on the screens and in the town, unless MRV_KEY_SCRIPT
  # names a script of the caller's own.
  if [ -z "${MRV_KEY_SCRIPT:-}" ]; then
    keys="$(mktemp "$state/key-script.XXXXXX")"
    cat >"$keys" <<'KEYS'
wait-mode 1
wait-mode 5
sleep 1500
enter
wait-mode 10
sleep 1500
enter
wait-mode 25
sleep 3000
escape
sleep 1000
hold right 1200
hold down 1200
hold left 1200
sleep 1500
f1
sleep 1500
click 557 428
sleep 1200
click 557 428
sleep 1200
click 557 428
sleep 1200
click 557 428
sleep 1200
click 455 428
sleep 1200
click 61 423
sleep 1500
close
KEYS
    export MRV_KEY_SCRIPT="$keys"
  fi
fi

word="$(sed -n 's/^MRV_LAUNCH_WORD:STRING=//p' "$build/CMakeCache.txt")"
# An interrupt (Ctrl-C) or a stop reaches the client as SIGTERM, which closes
# its window: it quits in order, telling the server, and then the server stops.
log="$state/client.log"
: >"$log"
(cd "$demo" && exec "$build/client/mrv-client" "${word:-RunMorvane}") 2> >(tee "$log" >&2) &
client=$!
trap 'interrupted=yes; kill -TERM "$client" 2>/dev/null || true' INT TERM
if [ "$headless" = yes ]; then
  # Headless the key script closes the window; should it stall, the window
  # is closed MRV_DEMO_SECONDS (60) after the login.
  (
    while kill -0 "$client" 2>/dev/null; do
      if grep -q "Logged in as " "$log"; then
        sleep "${MRV_DEMO_SECONDS:-60}"
        kill -TERM "$client" 2>/dev/null || true
        exit 0
      fi
      sleep 0.2
    done
  ) &
  closer=$!
fi
# A signal ends the wait early; the client's own end ends the loop.
while :; do
  interrupted=no
  status=0
  wait "$client" || status=$?
  [ "$interrupted" = yes ] || break
done
[ -z "$closer" ] || kill "$closer" 2>/dev/null || true
case "$status" in
  1)
    # A crash ends with 1 too, and leaves its report behind.
    if [ -s "$demo/Client.GP" ]; then
      say "the client ended after a crash (exit code 1); its report is $demo/Client.GP"
      exit 1
    fi
    say "the client closed normally"
    exit 0
    ;;
  3) say "the client ended with 3: it was not started with the launch word" ;;
  126 | 127) say "the client ended with $status: it could not be started" ;;
  *)
    if [ "$status" -gt 128 ]; then
      say "the client ended with $status: killed by signal $(kill -l "$status" 2>/dev/null || echo $((status - 128)))"
    else
      say "the client ended with $status: the code its message loop was ended with"
    fi
    ;;
esac
exit "$status"

#!/usr/bin/env bash
# Makes docs/main_window.png, the picture of the main window in the README:
# builds if needed (in build/, as run.sh does), starts tessel on a virtual X
# display (Xvfb), opens its window on Link Info with a double-click on its icon
# (the stand-in icon window, as Xvfb has no notification area), waits for the
# timers to fill the page, photographs the window, and stops the program and the
# display.
#
# The program runs on the built-in simulated world with a registry, runtime
# folder and settings of its own, so the picture is the same on every machine
# and a tessel you may be running is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

output=docs/main_window.png
# Link Info is filled 300 ms after the window opens and refreshed every 1.5 s;
# the link figures move every second.
settle_seconds=3
window_wait_seconds=30
stop_wait_seconds=10

if [ "${1:-}" != "--on-display" ]; then
  scripts/install_packages.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
  # xvfb-run picks a free display, gives it an authority file and stops it afterwards.
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$0" --on-display
fi

work=$(mktemp -d)
tessel_pid=
stop_tessel() {
  [ -n "$tessel_pid" ] || return 0
  kill -TERM "$tessel_pid" 2>/dev/null || return 0
  for _ in $(seq $((stop_wait_seconds * 10))); do
    kill -0 "$tessel_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$tessel_pid" 2>/dev/null; then
    echo "tessel did not end within ${stop_wait_seconds} s of SIGTERM: killing it" >&2
    kill -KILL "$tessel_pid" 2>/dev/null || true
  fi
  wait "$tessel_pid" 2>/dev/null || true
  tessel_pid=
}
cleanup() {
  stop_tessel
  rm -rf "$work"
}
trap cleanup EXIT

# The main window's caption begins with the program's name from the string table;
# the stand-in icon window bears the program's title.
title=$(awk -F'\t' '$1 == "1072" { gsub(/"/, "", $2); print $2 }' resources/strings.txt)
icon_title="Tessel Wireless LAN Utility"

# The viewable top-level windows whose name begins with $1, smallest first, as
# lines "area id".
titled_windows() {
  xwininfo -root -children 2>/dev/null |
    awk -v title="\"$1" 'index($0, title) { print $1 }' |
    while read -r id; do
      info=$(xwininfo -id "$id" 2>/dev/null) || continue
      grep -q "Map State: IsViewable" <<<"$info" || continue
      width=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
      height=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
      echo "$((width * height)) $id"
    done | sort -n
}

main_window_id() {
  titled_windows "$title" | tail -n 1 | cut -d' ' -f2
}
# The icon is the small one of the program's windows.
icon_window_id() {
  titled_windows "$icon_title" | awk '$1 <= 1024 { print $2 }' | head -n 1
}

mkdir -m 700 "$work/runtime"
env -u QV12APP_WORLD XDG_RUNTIME_DIR="$work/runtime" TESSEL_REGISTRY="$work/registry.reg" QT_QPA_PLATFORM=xcb \
  build/out/tessel >"$work/tessel.log" 2>&1 &
tessel_pid=$!

window=
for _ in $(seq $((window_wait_seconds * 10))); do
  window=$(main_window_id)
  [ -n "$window" ] && break
  # The program starts hidden; a double-click on its icon opens the window.
  icon=$(icon_window_id)
  if [ -n "$icon" ]; then
    xdotool mousemove --window "$icon" 12 12 click --repeat 2 --delay 80 1
    sleep 0.5
  fi
  if ! kill -0 "$tessel_pid" 2>/dev/null; then
    tessel_pid=
    echo "tessel ended before its window opened; its output:" >&2
    cat "$work/tessel.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window titled \"$title...\" appeared within ${window_wait_seconds} s; tessel's output:" >&2
  cat "$work/tessel.log" >&2
  exit 1
fi

sleep "$settle_seconds"
mkdir -p "$(dirname "$output")"
import -window "$window" "$work/main_window.png"
stop_tessel
mv "$work/main_window.png" "$output"
echo "wrote $output"

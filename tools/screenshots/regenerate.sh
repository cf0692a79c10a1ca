#!/bin/sh
# Builds the program and sample_book, runs the program on an X server of its own (Xvfb with
# the openbox window manager) over a made-up address book, and writes the AppStream
# screenshots to resources/screenshots/: the main window with its contact list and the
# quick-query window with the contacts it found, each in the blue and the orange skin.
# Needs xvfb, openbox, xdotool, xclip and imagemagick. Look at the pictures before
# committing them.
#
#   [SCREENSHOTS_DISPLAY=<n>] tools/screenshots/regenerate.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${SCREENSHOTS_BUILD_DIR:-$root/build-screenshots}"
out="$root/resources/screenshots"
for tool in Xvfb openbox xdotool xclip import convert iconv; do
  command -v "$tool" >/dev/null 2>&1 || { echo "regenerate.sh: $tool is missing" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHZVTXL_BUILD_TOOLS=ON \
      -DHZVTXL_BUILD_TESTS=OFF -DHZVTXL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target hzvtxl sample_book

work=$(mktemp -d)
xvfb=""
wm=""
program=""
stop_program() {
  [ -z "$program" ] || { kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; }
  program=""
}
cleanup() {
  stop_program
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The size the metainfo gives for every screenshot.
width=1024
height=640
query_width=640
query_height=440
# A free display of its own, or the one SCREENSHOTS_DISPLAY names (a number).
if [ -n "${SCREENSHOTS_DISPLAY:-}" ]; then
  echo "$SCREENSHOTS_DISPLAY" >"$work/display"
  Xvfb ":$SCREENSHOTS_DISPLAY" -nolisten tcp -screen 0 "${width}x${height}x24" 2>/dev/null &
else
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${width}x${height}x24" 3>"$work/display" 2>/dev/null &
fi
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
# A quiet desktop behind the windows.
convert -size "${width}x${height}" gradient:'#5d7f9e-#2f4a63' "$work/desktop.png"
display -window root "$work/desktop.png" || true # sets the background, yet exits 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
wait_for_window() {
  for _ in $(seq 200); do
    found=$(window_named "$1")
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  echo "regenerate.sh: no window '$1'" >&2
  return 1
}

shoot() { # skin file name, colour name in config.ini
  run="$work/$1"
  mkdir -p "$run/data" "$run/Skin" "$work/home/runtime"
  chmod 700 "$work/home/runtime"
  "$build/tools/screenshots/sample_book" "$run/data/txl.dat"
  # The skin, and the first-use tips already dismissed, as after a few days of use.
  printf '[pf]\npfys=%s\n[txl]\ncxck=1\ntishi=1\n[tip]\ncx1=1\ncx2=1\n' "$2" |
    iconv -f UTF-8 -t GBK >"$run/config.ini"
  HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" HZVTXL_RUN_DIRECTORY="$run" \
    HZVTXL_INSTANCE_NAME="screenshots-$$" "$build/run/hzvtxl" &
  program=$!
  main=$(wait_for_window 岚舟通讯录)
  query=$(wait_for_window 岚舟通讯录查询)
  sleep 0.5

  # Log in with the initial password in the main window's login strip.
  xdotool windowactivate --sync "$main"
  xdotool mousemove --window "$main" 560 403 click 1
  xdotool type --delay 30 907918
  xdotool key Return
  sleep 1
  xdotool mousemove 0 0
  import -window root "$out/main-$1.png"

  # A search in the quick-query window: the surname 张, pasted (xdotool cannot type it).
  xdotool windowminimize --sync "$main"
  printf '张' | xclip -selection clipboard
  xdotool windowactivate --sync "$query"
  xdotool mousemove --window "$query" 150 16 click 1
  xdotool key ctrl+v Return
  sleep 1
  xdotool mousemove 0 0
  # The corner where the window stands, with some desktop around it.
  import -window root -crop "${query_width}x${query_height}+$((width - query_width))+$((height - query_height))" \
    +repage "$out/query-$1.png"
  stop_program
}

mkdir -p "$out"
shoot blue 蓝色
shoot orange 橙色
echo "regenerate.sh: wrote $(ls "$out" | tr '\n' ' ')"

#!/bin/sh
# Runs the built program on an X server of its own (Xvfb) and checks what the desktop and
# the package rely on: every window's WM_CLASS is the desktop entry's StartupWMClass, so
# docks match the windows to the menu entry; and the files the process has loaded come
# from packages that the Debian package's Depends brings in, each Depends entry loaded
# (check_loaded_packages.py). Exits 77 (skipped) when a tool is missing.
#
#   check-program-on-x.sh <build folder> <source folder> <folder holding the package>
set -eu
build=$1
source=$2
deb=$(ls "$3"/hzvtxl_*_*.deb 2>/dev/null) || deb=$3/hzvtxl.deb
for tool in Xvfb xprop xwininfo python3 dpkg-deb dpkg-query; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian packages xvfb, x11-utils, python3, dpkg)"
    exit 77
  fi
done
[ -f "$deb" ] || { echo "SKIPPED: no package to check ($deb); debian_package made none"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/program-on-x.XXXXXX")
xvfb=""
program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# An X server on a display of its own: a free number high above those people use, tried
# until one starts.
n=$((400 + $$ % 500))
for _ in $(seq 20); do
  n=$((n + 1))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -nolisten tcp -screen 0 1024x768x24 2>/dev/null &
  xvfb=$!
  for _ in $(seq 50); do
    DISPLAY=:$n xwininfo -root >/dev/null 2>&1 && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  DISPLAY=:$n xwininfo -root >/dev/null 2>&1 && break
  kill "$xvfb" 2>/dev/null || true
  xvfb=""
done
[ -n "$xvfb" ] || fail "Xvfb did not start"
# The server resets when its last client leaves: let that pass, so that the program starts
# as the only client, as under xinit, where a start that opened and closed a connection of
# its own before Qt's could find the server resetting.
sleep 0.5
DISPLAY=:$n
export DISPLAY

# A run folder and home of its own, so nothing reaches the developer's files.
mkdir -p "$work/run/data" "$work/run/Skin" "$work/home/runtime"
chmod 700 "$work/home/runtime"
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  HZVTXL_RUN_DIRECTORY="$work/run" HZVTXL_INSTANCE_NAME="program-on-x-$$" HZVTXL_DEBUG=1 \
  "$build/run/hzvtxl" 2>"$work/stderr" &
program=$!

# The splash, then the main window ("岚舟通讯录") beside the quick-query window. The title is
# compared as bytes: xwininfo and xprop print it in the locale's character set, which in the
# C locale of a build chroot has no Chinese.
title=$(printf '岚舟通讯录' | od -An -tx1 | tr -d ' \n')
main_window_shown() {
  for window in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xprop -id "$window" _NET_WM_PID | grep -qx "_NET_WM_PID(CARDINAL) = $program" || continue
    xwininfo -id "$window" | grep -q 'Map State: IsViewable' || continue
    name=$(xprop -id "$window" -f _NET_WM_NAME 8x _NET_WM_NAME |
           sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = //p' | sed 's/0x//g; s/, //g')
    [ "$name" = "$title" ] && return 0
  done
  return 1
}
classes() {
  for window in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p'
  done
}
for _ in $(seq 200); do
  main_window_shown && break
  kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$work/stderr")"
  sleep 0.1
done
main_window_shown || fail "no main window after 20 s"
found=$(classes)
sleep 1 # the windows paint: fonts and translations load

entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/com.vozuvov.hzvtxl.desktop)
wmclass=$(echo "$entry" | sed -n 's/^StartupWMClass=//p')
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
# WM_CLASS is "instance", "class"; desktops match StartupWMClass against the class.
echo "$found" | while read -r line; do
  [ "$line" = "\"$wmclass\", \"$wmclass\"" ] || fail "a window's WM_CLASS is $line, not $wmclass"
done
echo "WM_CLASS of $(echo "$found" | wc -l) windows is $wmclass"

python3 "$source/tests/install/check_loaded_packages.py" "$program" "$deb"

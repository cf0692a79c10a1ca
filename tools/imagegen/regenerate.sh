#!/bin/sh
# Builds imagegen and redraws the built-in pictures in resources/images/
# and the program icon of the desktop's icon theme in resources/icons/hicolor/.
# With an argument, also writes a contact sheet of every picture to that PNG file.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${IMAGEGEN_BUILD_DIR:-$root/build-images-tools}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHZVTXL_BUILD_TOOLS=ON \
      -DHZVTXL_BUILD_TESTS=OFF -DHZVTXL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target imagegen
QT_QPA_PLATFORM=offscreen "$build/tools/imagegen/imagegen" "$root/resources/images" "$@"
QT_QPA_PLATFORM=offscreen "$build/tools/imagegen/imagegen" --icons "$root/resources/icons/hicolor"

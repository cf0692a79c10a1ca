#!/bin/sh
# Builds skingen and redraws resources/skins/*.hskn and resources/images/clock/*.bmp.
# With an argument, also writes contact sheets (sheet-blue.png, sheet-orange.png) there.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${SKINGEN_BUILD_DIR:-$root/build-skin-tools}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHZVTXL_BUILD_TOOLS=ON \
      -DHZVTXL_BUILD_TESTS=OFF -DHZVTXL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target skingen
QT_QPA_PLATFORM=offscreen "$build/tools/skingen/skingen" "$root/resources" "$@"

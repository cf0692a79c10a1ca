#!/bin/sh
# Builds the Debian package hzvtxl_<version>_<arch>.deb in build-deb/ and, with --install,
# installs it with apt (directly as root, through sudo otherwise).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"
run() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DHZVTXL_BUILD_TESTS=OFF -DHZVTXL_BUILD_BENCH=OFF
cmake --build "$build"
(cd "$build" && cpack -G DEB)
package=$(ls "$build"/hzvtxl_*.deb)
echo "built $package"
if [ "${1:-}" = "--install" ]; then
  run env DEBIAN_FRONTEND=noninteractive apt-get install -y "$package"
fi

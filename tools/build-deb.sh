#!/bin/sh
# Builds the Debian package hzvtxl_<version>_<arch>.deb in build-deb/ and, with --install,
# installs it with apt (directly as root, through sudo otherwise; a user with neither is
# given the command to run as root).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DHZVTXL_BUILD_TESTS=OFF -DHZVTXL_BUILD_BENCH=OFF
cmake --build "$build"
# A package left from an earlier version would make the glob below, and the README's
# apt install ./build-deb/hzvtxl_*.deb, name two files.
rm -f "$build"/hzvtxl_*.deb
(cd "$build" && cpack -G DEB)
package=$(ls "$build"/hzvtxl_*.deb)
echo "built $package"
if [ "${1:-}" = "--install" ]; then
  if [ "$(id -u)" = 0 ]; then
    run=""
  elif command -v sudo >/dev/null 2>&1; then
    run="sudo"
  else
    echo "To install it, run as root:  apt-get install -y $package" >&2
    exit 1
  fi
  $run env DEBIAN_FRONTEND=noninteractive apt-get install -y "$package"
fi

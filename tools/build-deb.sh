#!/bin/sh
# Builds the Debian package hzvtxl_<version>_<arch>.deb in build-deb/ and, with --install,
# installs it with apt (directly as root, through sudo otherwise; a user with neither is
# given the command to run as root).
#
# Two builds of the same commit give the same package, byte for byte: every time the
# package holds (file times in its archives, the times rcc embeds in the resources) is
# SOURCE_DATE_EPOCH, which is the last commit's time unless the caller set it (the
# changelog's date outside a git checkout).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/resources/package/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DHZVTXL_BUILD_TESTS=OFF -DHZVTXL_BUILD_BENCH=OFF
# rcc runs again only when a resource changes; resources compiled under another commit's
# time would carry it, so they are made afresh each time.
find "$build" -path '*_autogen/*' -name 'qrc_*.cpp' -delete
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

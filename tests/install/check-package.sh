#!/bin/sh
# Builds the Debian package from the build folder into a temporary folder and checks that it
# installs the program with its desktop files and depends on everything the program needs
# at run time. Exits 77 (skipped) where the Debian packaging tools are missing.
#
#   check-package.sh <build folder>
set -eu
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian packages cmake, dpkg-dev)"
    exit 77
  fi
done
out=$(mktemp -d "${TMPDIR:-/tmp}/package.XXXXXX")
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$out"/hzvtxl_*_*.deb)

fail() { echo "FAIL: $*"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = hzvtxl ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
# Qt widgets, the X plugin, SQLCipher, ICU, libgsf, Qt's translations and a Chinese font.
for needed in libqt6widgets6 qt6-qpa-plugins libsqlcipher0 libicu libgsf-1 \
              qt6-translations-l10n "fonts-noto-cjk | fonts-wqy-microhei"; do
  case "$depends" in
    *"$needed"*) ;;
    *) fail "Depends lacks $needed: $depends" ;;
  esac
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/hzvtxl ./usr/share/applications/ ./usr/share/metainfo/ \
            ./usr/share/icons/hicolor/48x48/apps/hzvtxl.png; do
  echo "$contents" | grep -q " $path" || fail "package lacks $path"
done
echo "package ok: $(basename "$deb")"

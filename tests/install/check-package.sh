#!/bin/sh
# Builds the Debian package from the build folder into <out folder> and checks that it
# installs the program with its desktop files, man page, copyright file and changelog, and
# what it depends on and suggests. The package stays in <out folder> for the checks that
# look at it further (lintian, the running program). Exits 77 (skipped) where the Debian
# packaging tools are missing.
#
#   check-package.sh <build folder> <out folder>
set -eu
build=$1
out=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian packages cmake, dpkg-dev)"
    exit 77
  fi
done
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/hzvtxl_*_*.deb)

fail() { echo "FAIL: $*"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = hzvtxl ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
# Qt widgets, SQLCipher, ICU, libgsf, Qt's translations and a Chinese font. The X platform
# plugin comes with libqt6gui6, not qt6-qpa-plugins.
for needed in libqt6widgets6 libqt6gui6 libsqlcipher0 libicu libgsf-1 \
              qt6-translations-l10n "fonts-noto-cjk | fonts-wqy-microhei"; do
  case "$depends" in
    *"$needed"*) ;;
    *) fail "Depends lacks $needed: $depends" ;;
  esac
done
case "$depends" in *qt6-qpa-plugins* | *wayland*) fail "Depends: $depends" ;; esac
[ -z "$(dpkg-deb -f "$deb" Recommends)" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# A path the program does not take by default, and the input method's Qt frontend.
[ "$(dpkg-deb -f "$deb" Suggests)" = "qt6-wayland, fcitx5-frontend-qt6" ] ||
  fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/hzvtxl ./usr/share/applications/ ./usr/share/metainfo/ \
            ./usr/share/icons/hicolor/48x48/apps/hzvtxl.png \
            ./usr/share/icons/hicolor/scalable/apps/hzvtxl.svg \
            ./usr/share/man/man1/hzvtxl.1.gz ./usr/share/doc/hzvtxl/copyright \
            ./usr/share/doc/hzvtxl/changelog.gz; do
  echo "$contents" | grep -q " $path" || fail "package lacks $path"
done
echo "package ok: $(basename "$deb")"

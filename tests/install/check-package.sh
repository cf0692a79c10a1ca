#!/bin/sh
# Builds the Debian package from the build folder into <out folder> and checks that it
# installs the program with its desktop files, man page, copyright file and changelog, and
# what it depends on and suggests, and that two packagings under SOURCE_DATE_EPOCH are the
# same bytes. The package stays in <out folder> for the checks that
# look at it further (lintian, the running program). Exits 77 (skipped) where the Debian
# packaging tools are missing.
#
#   check-package.sh <build folder> <out folder>
set -eu
build=$1
out=$2
for tool in cpack dpkg-deb dpkg-shlibdeps python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian packages cmake, dpkg-dev, python3)"
    exit 77
  fi
done
rm -rf "$out"
mkdir -p "$out/again"
fail() { echo "FAIL: $*"; exit 1; }
# Packaged twice, a moment apart, under SOURCE_DATE_EPOCH as tools/build-deb.sh sets it: the
# same bytes, and every time in the archives that moment (a fixed one here).
SOURCE_DATE_EPOCH=1700000000
export SOURCE_DATE_EPOCH
for folder in "$out" "$out/again"; do
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$folder" >"$folder/cpack.log" 2>&1 ||
    { cat "$folder/cpack.log"; echo "FAIL: cpack"; exit 1; }
  rm -rf "$folder/_CPack_Packages"
  sleep 1
done
deb=$(ls "$out"/hzvtxl_*_*.deb)
cmp "$deb" "$out/again/$(basename "$deb")" || fail "two packagings differ"
rm -rf "$out/again"
python3 - "$deb" "$SOURCE_DATE_EPOCH" <<'CHECK' || fail "a time in the package is not SOURCE_DATE_EPOCH"
import io, lzma, sys, tarfile
deb, epoch = open(sys.argv[1], "rb").read(), int(sys.argv[2])
assert deb.startswith(b"!<arch>\n")
at, wrong = 8, []
while at < len(deb):
    header = deb[at:at + 60]
    name, mtime, size = header[:16].strip(), int(header[16:28]), int(header[48:58])
    body = deb[at + 60:at + 60 + size]
    at += 60 + size + size % 2
    if mtime != epoch:
        wrong.append(f"{name.decode()}: {mtime}")
    if name.startswith(b"control.tar") or name.startswith(b"data.tar"):
        with tarfile.open(fileobj=io.BytesIO(body)) as tar:
            wrong += [f"{name.decode()} {m.name}: {m.mtime}" for m in tar if m.mtime != epoch]
print("\n".join(wrong))
sys.exit(1 if wrong else 0)
CHECK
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

#!/bin/sh
# Installs the build into a temporary prefix and checks what the desktop will read: the
# program in bin/, a valid desktop entry naming it and an icon found at every theme size,
# valid AppStream metainfo for the entry. Exits 77 (skipped) when a validator is missing.
#
#   check-install-tree.sh <build folder>
set -eu
build=$1
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian packages desktop-file-utils, appstream)"
    exit 77
  fi
done
prefix=$(mktemp -d "${TMPDIR:-/tmp}/install-tree.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
[ -x "$prefix/bin/hzvtxl" ] || fail "bin/hzvtxl not installed"
entries=$(ls "$prefix"/share/applications/*.desktop)
[ "$(echo "$entries" | wc -l)" = 1 ] || fail "expected one desktop entry: $entries"
entry=$entries
desktop-file-validate "$entry" || fail "desktop entry does not validate"

value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Name)" = "岚舟通讯录" ] || fail "Name is '$(value Name)'"
[ -n "$(value 'Comment')" ] && [ -n "$(value 'Comment\[zh_CN\]')" ] || fail "comments missing"
echo "$(value Categories)" | grep -q "^Office;ContactManagement;" || fail "Categories"
[ -x "$prefix/bin/$(value Exec | cut -d' ' -f1)" ] || fail "Exec does not name the program"
icon=$(value Icon)
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # PNG width and height are the big-endian words at bytes 16 and 20.
  dims=$(od --endian=big -An -tu4 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "$size $size" ] || fail "${size}x${size} icon is $dims"
done

meta=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$meta" || fail "metainfo does not validate"
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$meta" ||
  fail "metainfo does not launch the desktop entry"

# An installed copy keeps its files per user: nothing but these is installed.
extra=$(cd "$prefix" && find . -type f ! -path './bin/hzvtxl' ! -path './share/applications/*' \
        ! -path './share/icons/hicolor/*' ! -path './share/metainfo/*')
[ -z "$extra" ] || fail "unexpected files installed: $extra"
echo "install tree ok"

#!/bin/sh
# Installs the build into a temporary prefix and checks what the desktop will read: the
# program in bin/, a valid desktop entry naming it and its window class, an icon found at
# every theme size and a scalable one, AppStream metainfo for the entry that passes the
# pedantic validator, with screenshots that are in the repository, a homepage and release
# notes; the man page, copyright file and changelog; --help and --version of the installed
# program. Exits 77 (skipped) when a validator is missing.
#
#   check-install-tree.sh <build folder> <source folder>
set -eu
build=$1
source=$2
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
# The program's windows carry WM_CLASS "hzvtxl" (checked on X by check-program-on-x.sh).
[ "$(value StartupWMClass)" = hzvtxl ] || fail "StartupWMClass is '$(value StartupWMClass)'"
icon=$(value Icon)
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # PNG width and height are the big-endian words at bytes 16 and 20.
  dims=$(od --endian=big -An -tu4 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "$size $size" ] || fail "${size}x${size} icon is $dims"
done

svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
[ -f "$svg" ] && grep -q '<svg ' "$svg" || fail "no scalable icon"

meta=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
appstreamcli validate --pedantic --no-net "$meta" || fail "metainfo does not validate"
grep -q '<url type="homepage">https://' "$meta" || fail "metainfo has no homepage"
version=$(sed -n 's/^project(hzvtxl VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
grep -A1 "<release version=\"$version\"" "$meta" | grep -q '<description>' ||
  fail "metainfo has no release notes for this version"
# Each screenshot is published from resources/screenshots/, where the script that makes
# them writes: the main window and the quick-query window in both skins.
shots=$(sed -n 's|.*<image type="source"[^>]*>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$meta")
[ "$(echo "$shots" | sort | tr '\n' ' ')" = \
  "main-blue.png main-orange.png query-blue.png query-orange.png " ] ||
  fail "screenshots: $shots"
for shot in $shots; do
  png="$source/resources/screenshots/$shot"
  [ -f "$png" ] || fail "no $png"
  dims=$(od --endian=big -An -tu4 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  grep -q "width=\"${dims% *}\" height=\"${dims#* }\">[^<]*/$shot<" "$meta" ||
    fail "$shot is $dims, not the size the metainfo gives"
done
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$meta" ||
  fail "metainfo does not launch the desktop entry"

# What a user types first: both answer without a display and end.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/hzvtxl" --help) ||
  fail "--help ended with $?"
echo "$help" | grep -q '^用法：hzvtxl' && echo "$help" | grep -q '^Usage: hzvtxl' ||
  fail "--help printed: $help"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/hzvtxl" --version)" = \
  "岚舟通讯录 (hzvtxl) $version" ] || fail "--version"

# A double-click opens every kind of file the program says it takes: each extension --help
# names has its type, as the desktop's MIME database gives it, in the entry's MimeType; and
# the metainfo's description names them and the sync.
globs=/usr/share/mime/globs2
if [ -f "$globs" ]; then
  for extension in $(echo "$help" | sed -n 's/^ *a \(\.vcf.*\) file:.*/\1/p' | grep -o '\.[a-z]*'); do
    type=$(sed -n "s/^[0-9]*:\([^:]*\):\*$extension\$/\1/p" "$globs" | head -1)
    [ -n "$type" ] || fail "the MIME database knows no type for $extension"
    value MimeType | tr ';' '\n' | grep -qx "$type" ||
      fail "the desktop entry does not take $extension files ($type)"
    echo "desktop entry takes $extension ($type)"
  done
else
  echo "no $globs (Debian package shared-mime-info): the entry's MIME types are not checked"
fi
description=$(sed -n '/<description>/,/<\/description>/p' "$meta" | head -20 | tr -s ' \n' ' ')
for word in vCard CSV .xls .xlsx CardDAV; do
  echo "$description" | grep -qF "$word" || fail "the metainfo's description does not name $word"
done

# The man page; the copyright file in the machine-readable format and the changelog, as
# Debian keeps them.
man=$prefix/share/man/man1/hzvtxl.1.gz
[ -f "$man" ] && gzip -t "$man" || fail "no man page"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
  gzip -dc "$man" | grep -q "^\.SH $section" || fail "the man page has no $section"
done
doc=$prefix/share/doc/hzvtxl
head -1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
# Every file generated from another party's data is named with its licence.
for generated in $(grep -l 'Generated by .* from the Unihan database' "$source"/src/*/*.inc); do
  grep -q "^Files:.* ${generated#"$source/"}\( \|\$\)" "$doc/copyright" ||
    fail "copyright does not name ${generated#"$source/"}"
done
gzip -dc "$doc/changelog.gz" | head -1 | grep -q "^hzvtxl ($version) " ||
  fail "the changelog does not start with version $version"

# An installed copy keeps its files per user: nothing but these is installed.
extra=$(cd "$prefix" && find . -type f ! -path './bin/hzvtxl' ! -path './share/applications/*' \
        ! -path './share/icons/hicolor/*' ! -path './share/metainfo/*' \
        ! -path './share/man/man1/hzvtxl.1.gz' ! -path './share/doc/hzvtxl/copyright' \
        ! -path './share/doc/hzvtxl/changelog.gz')
[ -z "$extra" ] || fail "unexpected files installed: $extra"
echo "install tree ok"

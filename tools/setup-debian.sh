#!/bin/sh
# Installs what building (and, with --tests, testing) needs on Debian 12. When everything is
# there already it installs nothing and needs no privileges. Otherwise it runs apt directly
# as root, through sudo for a user who has it, and else prints the one command for root to
# run and fails. qt6-translations-l10n gives Qt's own texts (edit menus, dialog buttons) in
# Chinese at run time, and its test checks them. The sync tests start real CardDAV servers:
# radicale (with htpasswd from apache2-utils) and xandikos; openssl makes the certificate of
# the HTTPS case. CI runs clang-tidy over the sources.
set -e

pkgs="build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxkbcommon-dev
  libsqlcipher-dev libicu-dev libgsf-1-dev qtkeychain-qt6-dev libxlsxwriter-dev libminizip-dev
  fonts-noto-cjk fonts-wqy-microhei qt6-translations-l10n dpkg-dev file"
if [ "$1" = "--tests" ]; then
  # lintian checks the package; xvfb and x11-utils run the program on a display of its own;
  # shared-mime-info gives the file types the desktop entry must take; vdirsyncer and khard
  # are the independent CardDAV client whose cards the sync must keep whole.
  pkgs="$pkgs libgtest-dev libgmock-dev libbenchmark-dev clang-tidy python3 python3-xlrd
    python3-xlwt python3-vobject python3-openpyxl libreoffice-calc-nogui desktop-file-utils
    appstream shared-mime-info radicale xandikos apache2-utils openssl lintian xvfb x11-utils
    vdirsyncer khard"
fi

missing=""
for pkg in $pkgs; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null) || status=""
  [ "$status" = installed ] || missing="$missing $pkg"
done
[ -n "$missing" ] || exit 0

command="apt-get install -y --no-install-recommends$missing"
if [ "$(id -u)" = 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Missing Debian packages:$missing" >&2
  echo "Run as root, then run this script again:" >&2
  echo "  apt-get update && $command" >&2
  exit 1
fi
$run apt-get update -qq
# shellcheck disable=SC2086
$run env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing

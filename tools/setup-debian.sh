#!/bin/sh
# Installs what building (and, with --tests, testing) needs on Debian 12.
# Runs apt directly as root, through sudo otherwise. qt6-translations-l10n gives Qt's own
# texts (edit menus, dialog buttons) in Chinese at run time, and its test checks them.
# The sync tests start real CardDAV servers: radicale (with htpasswd from apache2-utils)
# and xandikos.
set -e
run() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

pkgs="build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlcipher-dev libicu-dev libgsf-1-dev libxlsxwriter-dev libminizip-dev
  fonts-noto-cjk fonts-wqy-microhei qt6-translations-l10n dpkg-dev file"
if [ "$1" = "--tests" ]; then
  pkgs="$pkgs libgtest-dev libgmock-dev libbenchmark-dev python3 python3-xlrd python3-xlwt
    python3-vobject python3-openpyxl libreoffice-calc-nogui desktop-file-utils appstream
    radicale xandikos apache2-utils"
fi

export DEBIAN_FRONTEND=noninteractive
run apt-get update -qq
# shellcheck disable=SC2086
run apt-get install -y -qq --no-install-recommends $pkgs

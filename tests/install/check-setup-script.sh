#!/bin/sh
# Checks tools/setup-debian.sh as a user who is neither root nor allowed sudo: with every
# package present it installs nothing and succeeds; with one missing it prints the command
# for root and fails; with sudo it goes through sudo. The present case asks the real dpkg;
# the other two give the script a dpkg-query that reports one package missing, and a PATH
# that holds nothing else it could run. Exits 77 (skipped) when the machine lacks a
# package of the test set-up, since then "all present" cannot be tried.
#
#   check-setup-script.sh <source folder>
set -eu
script=$1/tools/setup-debian.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/setup-script.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }

# As root, run as the unprivileged uid 65534; as anyone else, as that user.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null 2>&1 || { echo "SKIPPED: setpriv is missing"; exit 77; }
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}

# 1. Everything present (the real dpkg): nothing to do, no sudo asked for, nothing said.
if ! out=$(as_user env HOME="$work" sh "$script" --tests 2>&1); then
  case "$out" in
    *"Missing Debian packages"*)
      echo "SKIPPED: this machine lacks packages of the test set-up: $out"; exit 77 ;;
  esac
  fail "with every package present: $out"
fi
[ -z "$out" ] || fail "with every package present it said: $out"

# 2. One package missing, no root, no sudo: the command to run, exit code 1.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for last; do :; done
if [ "$last" = libxkbcommon-dev ]; then echo not-installed; else echo installed; fi
STUB
for tool in id env; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
chmod 755 "$work/bin/dpkg-query"
status=0
out=$(as_user /bin/sh -c "PATH=$work/bin; . $script" 2>&1) || status=$?
[ "$status" = 1 ] || fail "without root or sudo: exit $status, said: $out"
echo "$out" | grep -qx "  apt-get update && apt-get install -y --no-install-recommends libxkbcommon-dev" ||
  fail "without root or sudo it did not give the command: $out"

# 3. The same with sudo at hand: apt through sudo, for the missing package only.
cat >"$work/bin/sudo" <<STUB
#!/bin/sh
echo "\$*" >>"$work/sudo.log"
STUB
chmod 755 "$work/bin/sudo"
touch "$work/sudo.log" && chmod 666 "$work/sudo.log"
as_user /bin/sh -c "PATH=$work/bin; . $script" >/dev/null 2>&1 ||
  fail "with sudo: exit code $?"
grep -qx "apt-get update -qq" "$work/sudo.log" &&
  grep -qx "env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libxkbcommon-dev" \
    "$work/sudo.log" || fail "with sudo it ran: $(cat "$work/sudo.log")"
echo "setup script ok"

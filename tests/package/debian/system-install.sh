#!/usr/bin/env bash
# The package as a user gets it: installed with apt on this very machine,
# the installed /usr/bin/velmora started and quit and its help page found
# in /usr/share/velmora, then purged, leaving no file of it behind.
#
# It changes the machine, so it runs only as root and only where that is
# meant: under CI (CI=true, on a machine of its own) or when asked with
# VELMORA_ALLOW_SYSTEM_INSTALL=1. Otherwise, and where a velmora package is
# installed already (it is not ours to replace), it is skipped.
# Usage: system-install.sh velmora_V_ARCH.deb   (under with-private-buses.sh)
set -u
deb=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tools=$here/../../../tools
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
[ "${CI:-}" = true ] || [ "${VELMORA_ALLOW_SYSTEM_INSTALL:-}" = 1 ] ||
  skip "it would install velmora on this machine; set VELMORA_ALLOW_SYSTEM_INSTALL=1 (or run under CI=true) to allow it"
# One run at a time on the machine, whichever build tree it comes from.
exec {machine}>/tmp/velmora-system-install.lock
flock -w 900 "$machine" || skip "another run of this test held the machine too long"
status=$(dpkg-query -W -f='${Status}' velmora 2>/dev/null)
case "$status" in "" | *not-installed) ;; *) skip "a velmora package is on this machine already ($status)" ;; esac

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export DEBIAN_FRONTEND=noninteractive
# Other work on the machine may hold dpkg's lock for a while.
apt() { apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"; }
listed=$(mktemp)
installed=0
purge() {
  [ $installed -eq 1 ] && apt purge velmora >/dev/null
  installed=0
}
trap 'purge; rm -f "$listed"' EXIT
trap 'exit 143' TERM INT

apt install --no-install-recommends "$deb" || { echo "FAIL: apt-get install $deb"; exit 1; }
installed=1
dpkg -L velmora >"$listed"
grep -qx /usr/bin/velmora "$listed" || fail "dpkg lists no /usr/bin/velmora"

desktop-file-validate /usr/share/applications/jp.example.velmora.desktop || fail "desktop-file-validate on the installed entry"
appstreamcli validate --no-net --strict /usr/share/metainfo/jp.example.velmora.metainfo.xml ||
  fail "appstreamcli validate on the installed metainfo"

LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$tools/xvfb-run.sh" bash "$here/run-installed.sh" /usr/bin/velmora /usr/share/velmora/Velmora.html ||
  fail "the installed program"

apt purge velmora || fail "apt-get purge velmora"
installed=0
status=$(dpkg-query -W -f='${Status}' velmora 2>/dev/null)
case "$status" in "" | *not-installed) ;; *) fail "dpkg still knows velmora: $status" ;; esac
# What is left of the list may only be folders other packages still own.
while IFS= read -r path; do
  [ "$path" = /. ] && continue  # dpkg's name for the root of the package
  [ -e "$path" ] || [ -L "$path" ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  fail "left behind: $path"
done <"$listed"

[ $failures -eq 0 ] && echo "installed, used and purged without a trace"
exit $((failures > 0))

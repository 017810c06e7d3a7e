#!/usr/bin/env bash
# Installs everything Velmora's build and tests need on Debian 12.
# Safe to run again: it does nothing when everything is already there.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
      mingw-w64 g++-mingw-w64-i686 binutils-mingw-w64-i686
      wine wine32:i386 fonts-wine xvfb x11-apps x11-utils x11-xserver-utils xdotool imagemagick fonts-ipafont-gothic
      valgrind libfaketime python3 file unzip
      qt6-base-dev pkg-config libxcb1-dev libx11-dev libxdamage-dev dbus dbus-x11 python3-dbus python3-gi python3-dbusmock
      desktop-file-utils gir1.2-glib-2.0 libsm-dev libice-dev trayer openbox xdg-utils
      dpkg-dev lintian appstream man-db binutils
      at-spi2-core python3-pyatspi python3-tk tzdata util-linux e2fsprogs
      lxqt-panel xfce4-panel tint2 weston qt6-wayland)
for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"

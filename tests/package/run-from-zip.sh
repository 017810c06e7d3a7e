#!/usr/bin/env bash
# Unpacks the release ZIP into a fresh folder on drive C: of this DPI's Wine
# prefix, as a user unpacks it, and runs one end-to-end scenario on the
# Velmora.exe found there rather than on the build's own copy.
# Usage: run-from-zip.sh ZIP FOLDER RUN-SCENARIO.sh EMULATOR DRIVER.exe SCENARIO --run DIR [driver options...]
#   FOLDER: the folder inside the ZIP that holds Velmora.exe
set -u
[ $# -ge 6 ] || { echo "usage: $0 ZIP FOLDER RUN-SCENARIO.sh EMULATOR DRIVER.exe SCENARIO --run DIR ..." >&2; exit 2; }
zip=$1
folder=$2
runner=$3
shift 3
emulator=$1

# shellcheck source=../../tools/wine-env.sh
. "$(dirname "$emulator")/wine-env.sh" || exit 125
wine_env_setup || { echo "run-from-zip: Wine environment not usable" >&2; exit 125; }

# A space in the path, as in many a user's folder names.
unpacked="$WINEPREFIX/drive_c/My Tools"
case "$unpacked" in "$VELMORA_WINE_ROOT"/prefix-*/drive_c/*) ;; *) echo "run-from-zip: $unpacked is outside the prefix" >&2; exit 2 ;; esac
rm -rf "$unpacked"
mkdir -p "$unpacked" || exit 1
unzip -q "$zip" -d "$unpacked" || { echo "run-from-zip: unzip failed on $zip" >&2; exit 1; }
[ -f "$unpacked/$folder/Velmora.exe" ] || { echo "run-from-zip: no $folder/Velmora.exe in $zip" >&2; exit 1; }
echo "unpacked $zip into $unpacked"

exec bash "$runner" "$@" --app-folder "$unpacked/$folder"

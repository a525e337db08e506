#!/usr/bin/env bash
# Each shipped level map opens in Tiled (Debian's tiled), and the map Tiled
# writes back passes the game's own checks: the maps stay editable.
# Usage: tests/levels_in_tiled.sh TILED BRINDLEMOOR MAP...
set -euo pipefail
tiled=$1
game=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out"
for map in "$@"; do
  name=$(basename "$map")
  "$tiled" --export-map json "$map" "$out/$name" 2>/dev/null || { echo "Tiled cannot read $map"; exit 1; }
  "$game" --check-levels "$out/$name"
done
echo "levels: ${#} maps open in Tiled and pass the checks"

#!/usr/bin/env bash
# Installs what is missing, builds the game (not its tests or benchmarks) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release --target brindlemoor -j "$(nproc)"
exec build/release/brindlemoor "$@"

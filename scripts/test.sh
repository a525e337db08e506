#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test, then the bounded fuzzing, kill loop and monkey soak (soak.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset ci
scripts/soak.sh

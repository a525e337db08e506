#!/usr/bin/env bash
# Bounded fuzzing, the kill loop and the monkey soak; scripts/test.sh runs it
# after the tests. Builds the fuzz preset (the fuzz targets and a sanitizer
# build of the game for the monkey soak) and uses the ci build's game for the
# kill loop. Any crash, broken store or broken invariant fails it.
#
#   FUZZ_SECONDS   seconds per fuzz target      (default 30)
#   KILLS          kill-loop kills               (default 250)
#   MONKEY_EVENTS  monkey soak events            (default 20000)
#   SOAK_JOBS      runs at the same time         (default: the number of cores)
#
# Longer runs: docs/saves.md.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
KILLS=${KILLS:-250}
MONKEY_EVENTS=${MONKEY_EVENTS:-20000}
SOAK_JOBS=${SOAK_JOBS:-$(nproc)}
started=$(date +%s)

# The ci build makes the generated assets; the sanitizer build reads them
# rather than generating its own copy.
cmake --build --preset ci -j "$SOAK_JOBS" --target brindlemoor bm_kill_loop
cmake --preset fuzz -DBM_ASSETS_FROM="$PWD/build/ci/assets" >/dev/null
cmake --build --preset fuzz -j "$SOAK_JOBS"
built=$(date +%s)

work=$(mktemp -d "${TMPDIR:-/tmp}/bm-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0:malloc_context_size=0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p build/fuzz/crashes

# Seeds of each target: its own corpus and the project's files of that kind.
declare -A seeds=(
  [save_values]="fuzz/corpus/save_values"
  [art_json]="fuzz/corpus/art_json assets/art tests/fixtures/art"
  [scenario]="fuzz/corpus/scenario tests/scenarios"
  [feed]="fuzz/corpus/feed assets/feed"
  [config]="fuzz/corpus/config assets/config.json"
  [pictures]="fuzz/corpus/pictures build/ci/assets/feed"
  [level_map]="fuzz/corpus/level_map assets/levels tests/fixtures/levels"
)

fuzz() {
  local target=$1
  local seed="$work/seed_$target" out="$work/corpus_$target"
  mkdir -p "$seed" "$out"
  for s in ${seeds[$target]}; do
    if [ -d "$s" ]; then cp -r "$s/." "$seed/"; elif [ -f "$s" ]; then cp "$s" "$seed/"; fi
  done
  # New inputs go to the first folder; the seeds stay as they are.
  if ! "build/fuzz/fuzz/fuzz_$target" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$target-" "$out" "$seed" \
      >"$work/$target.log" 2>&1; then
    echo "fuzz $target: FAILED (input kept in build/fuzz/crashes/)"; tail -40 "$work/$target.log"; return 1
  fi
  local execs rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$target.log")
  echo "fuzz $target: $execs runs in ${FUZZ_SECONDS} s, $rate exec/s, no crash"
}

kill_loop() {
  build/ci/bm_kill_loop --binary build/ci/brindlemoor --kills "$KILLS" --seed "$(date +%s)"
}

monkey() {
  python3 tests/soak/monkey_soak.py --binary build/fuzz/brindlemoor --events "$MONKEY_EVENTS" --seed "$(date +%s)"
}

jobs_list=(kill_loop monkey)
for t in "${!seeds[@]}"; do jobs_list+=("fuzz $t"); done

failed=0
running=0
for job in "${jobs_list[@]}"; do
  if [ "$running" -ge "$SOAK_JOBS" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  $job &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

ended=$(date +%s)
echo "soak: build $((built - started)) s, runs $((ended - built)) s"
if [ "$failed" -ne 0 ]; then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: every fuzz target, the kill loop and the monkey soak passed"

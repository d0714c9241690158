#!/usr/bin/env bash
# Runs every libFuzzer target in a build folder for a few seconds over its seed corpus,
# as many at once as JOBS (default: the processors) allows; each fuzzer uses one.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/asan}"
seconds="${2:-10}"
jobs="${JOBS:-$(nproc)}"
shopt -s nullglob

fuzz_one() {
  local bin="$1" name work
  name="$(basename "$bin")"
  work="$(mktemp -d)"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/"; fi
  if "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" \
      >"$work.log" 2>&1; then
    echo "fuzzed $name for ${seconds}s"
    rm -rf "$work" "$work.log"
  else
    tail -60 "$work.log"
    echo "fuzzer $name failed"
    rm -rf "$work" "$work.log"
    return 1
  fi
}

failed=0
running=0
for bin in "$dir"/fuzz_*; do
  [ -x "$bin" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$bin" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"

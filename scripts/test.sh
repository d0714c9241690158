#!/usr/bin/env bash
# Installs what is needed, builds (sanitizer and fuzzer, thread sanitizer and
# optimized builds) and runs every test, printing how long each phase took.
# QV_CLEAN_BUILDS=1 removes each build once its tests have passed, so a small
# disk only ever holds one of them (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."

phase_log=""
phase_name=""
phase_start=0
phase_cpu=0
cpu_file="$(mktemp)"

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Processor seconds used by the finished commands so far: beside the wall
# time it tells a slow phase from a busy machine.
# (Read in this shell, not a subshell: only it has waited for the commands.)
cpu_now=0
read_cpu() {
  times >"$cpu_file"
  cpu_now=$(awk 'END { s = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); s += a[1] * 60 + a[2] } printf "%d", s }' "$cpu_file")
}

command_start=$(date +%s)
read_cpu
command_cpu=$cpu_now

phase() {
  phase_end
  phase_name="$1"
  phase_start=$(date +%s)
  read_cpu
  phase_cpu=$cpu_now
  echo "=== ${phase_name}"
}

phase_end() {
  if [ -n "$phase_name" ]; then
    read_cpu
    local took=$(($(date +%s) - phase_start)) cpu=$((cpu_now - phase_cpu))
    echo "=== ${phase_name}: $(minutes "$took")"
    phase_log+="$(printf '  %-36s %8s %8s' "$phase_name" "$(minutes "$took")" "$(minutes "$cpu")")"$'\n'
    phase_name=""
  fi
}

# The table is printed however the command ends; a phase that failed is
# marked so.
summary() {
  local status=$?
  if [ -n "$phase_name" ]; then phase_name+=" (failed)"; fi
  phase_end
  echo "=== phase times (minutes:seconds; wall, then processor time)"
  printf '%s' "$phase_log"
  read_cpu
  printf '  %-36s %8s %8s\n' "total" "$(minutes $(($(date +%s) - command_start)))" \
    "$(minutes $((cpu_now - command_cpu)))"
  rm -f "$cpu_file"
  exit "$status"
}
trap summary EXIT

phase "install"
bash scripts/install_deps.sh
source scripts/env.sh
jobs="${JOBS:-$(nproc)}"

done_with() {
  if [ "${QV_CLEAN_BUILDS:-0}" = "1" ]; then rm -rf "build/$1"; fi
}

# A test that cannot open an OpenGL window fails here instead of skipping,
# unless QV_NO_GL=1 says this machine has no GL on purpose.
if [ "${QV_NO_GL:-0}" != "1" ]; then export QV_REQUIRE_GL=1; fi

# The long scripted runs of the whole game, by their suites (tests/game/flow/).
long_runs='^(FlowRun|FlowScreenshot|FullRoadRun|BoosterRun|PassiveBoostersRun|LimitPurchaseRun|ModifierLevelScreenshot|OpeningScreenshot|PortraitScreenshot|WindowShapeScreenshot|Levels/BoardLessonRun)\.'

# The game built with ThreadSanitizer, played through every state that loads
# on a job, by a fixed step to the main menu's Exit and as a player's game
# runs, its frames going on beside the jobs: it judges the loading jobs
# against the frame, so it runs in the tsan build only.
thread_session='^ThreadSessionRun\.'

# One clang build with AddressSanitizer and UBSan makes the fuzzers and the
# sanitized tests.
phase "asan build (tests and fuzzers)"
bash scripts/build.sh asan

phase "fuzzers"
bash scripts/run_fuzzers.sh build/asan "${FUZZ_SECONDS:-10}"

# Every test under AddressSanitizer and UBSan but the long scripted runs of the
# whole game: most of their time goes to drawing thousands of frames on the
# software renderer, the same in any build, so they run once, in the optimized
# build below, to keep the command within its time on two processors. The short
# runs of the real program (start, saves, social) stay here.
phase "asan tests"
ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600 -E "$long_runs|$thread_session"
done_with asan

# The tests of the threaded parts (jobs, particles, scenes, video, the social
# photo streamer) under ThreadSanitizer, then the game's session: a reported
# race fails them.
phase "tsan build"
bash scripts/build.sh tsan
phase "tsan tests"
ctest --test-dir build/tsan -j"$jobs" --output-on-failure --timeout 600 -E "$thread_session"
phase "tsan game session"
ctest --test-dir build/tsan -j"$jobs" --output-on-failure --timeout 600 -R "$thread_session"
done_with tsan

phase "runs build"
bash scripts/build.sh runs
# The bot's sweep script reads board_sim's lines: two counters of the first
# level, in seconds, keep a change to either from breaking it unseen.
phase "bot sweep script"
bash bench/bot_sweep.sh build/runs 2 meadow_1
# Every test runs once: a test that fails now and then is a fault to find.
# The OpenGL pixel and screenshot tests once more on an X server (Xvfb), so
# both window back ends of SDL stay covered. Without -noreset the server
# resets whenever its last client leaves, and a test connecting in that
# moment has its connection dropped.
phase "x server tests"
xvfb-run -a -s "-screen 0 1600x900x24 -noreset" env SDL_VIDEODRIVER=x11 \
  ctest --test-dir build/runs -j"$jobs" --output-on-failure --timeout 600 -E "$long_runs" \
  -R "GfxGL|RenderGL|TextureGL|Screenshot|SceneScreen|LoadingScreen|ParticleRender|Paragraph|VideoRender|WindowFitRun"
# With them, the tests that need the C library's own allocator (a sanitizer
# replaces it).
own_allocator='^FrameMemory\.'
phase "long runs"
ctest --test-dir build/runs -j"$jobs" --output-on-failure --timeout 600 -R "$long_runs|$own_allocator"
done_with runs
phase_end

#!/usr/bin/env bash
# Installs what is needed, builds (normal, sanitizer and fuzzer builds) and runs every test.
# QV_CLEAN_BUILDS=1 removes each build once its tests have passed, so a small
# disk only ever holds one of them (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
source scripts/env.sh
jobs="${JOBS:-$(nproc)}"

done_with() {
  if [ "${QV_CLEAN_BUILDS:-0}" = "1" ]; then rm -rf "build/$1"; fi
}

# A test that cannot open an OpenGL window fails here instead of skipping,
# unless QV_NO_GL=1 says this machine has no GL on purpose.
if [ "${QV_NO_GL:-0}" != "1" ]; then export QV_REQUIRE_GL=1; fi

bash scripts/build.sh fuzz
bash scripts/run_fuzzers.sh build/fuzz "${FUZZ_SECONDS:-10}"
done_with fuzz

# The tests of the threaded parts (jobs, particles, scenes, video) under
# ThreadSanitizer: a reported race fails them.
bash scripts/build.sh tsan
ctest --test-dir build/tsan -j"$jobs" --output-on-failure --timeout 600
done_with tsan

# The long scripted runs of the whole game, by their suites (tests/game/flow/).
long_runs='^(FlowRun|FlowScreenshot|FullRoadRun|BoosterRun|PassiveBoostersRun|LimitPurchaseRun|ModifierLevelScreenshot|OpeningScreenshot)\.'

bash scripts/build.sh asan
# Every test under AddressSanitizer and UBSan but the long scripted runs of the
# whole game: most of their time goes to drawing thousands of frames on the
# software renderer, the same in any build, so they run once, in the optimized
# build below, to keep the command within an hour on two processors. The short
# runs of the real program (start, saves, social) stay here.
ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600 -E "$long_runs"
done_with asan

bash scripts/build.sh runs
# Every test runs once: a test that fails now and then is a fault to find.
# The OpenGL pixel and screenshot tests once more on an X server (Xvfb), so
# both window back ends of SDL stay covered.
xvfb-run -a -s "-screen 0 1600x900x24" env SDL_VIDEODRIVER=x11 \
  ctest --test-dir build/runs -j"$jobs" --output-on-failure --timeout 600 -E "$long_runs" \
  -R "GfxGL|RenderGL|TextureGL|Screenshot|SceneScreen|LoadingScreen|ParticleRender|Paragraph|VideoRender|WindowFitRun"
ctest --test-dir build/runs -j"$jobs" --output-on-failure --timeout 600 -R "$long_runs"
done_with runs

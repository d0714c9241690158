#!/usr/bin/env bash
# Usage: scripts/build.sh release|asan|tsan|fuzz|runs  — configures and builds build/<kind>.
# asan is one clang build for the tests and the fuzzers; fuzz builds only its fuzzers.
# tsan builds only the tests that run threads: scenes, particles, jobs, video, the social photo streamer,
# and the game itself for the session its loading jobs race with the frame in.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
targets=(all)
jobs="${JOBS:-$(nproc)}"
# A compiler cache, when the machine has one, makes rebuilds of unchanged
# files free; paths are taken relative to the checkout so clones share it.
if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  # The test programs share a precompiled header.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
case "$kind" in
  release) cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON -DQV_SHARED=ON >/dev/null ;;
  # clang with AddressSanitizer and UBSan, and the fuzzers' coverage: one
  # build runs every sanitized test and every fuzzer. The engine, the game and
  # the fuzzers at -O1 (the tests' run time goes there); the test files, most
  # of the compile time, at -O0 without coverage. Line tables only: reports
  # keep their file:line stacks. Debug keeps the assertions on. Of the tools
  # only those the tests run: the content generators are built (optimized) in
  # the runs build, and sanitizing them here would cost a minute for nothing.
  asan|fuzz)
           CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
             -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_SHARED=ON \
             -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
             -DQV_TEST_CODE_FLAGS="-O0;-fno-sanitize=fuzzer-no-link" \
             -DQV_TOOL_SELECT='^(board_sim|content_check|image_gen|qvp_pack|save_dump)$' >/dev/null
           if [ "$kind" = fuzz ]; then
             cmake --build build/asan -j"$jobs" --target fuzzers
             exit 0
           fi ;;
  # -O1 with line tables only (the test files at -O0): reports keep their
  # file:line stacks and the build takes far less compile time than -O2 -g.
  tsan)    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TSAN=ON -DQV_SHARED=ON \
             -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
             -DQV_TEST_CODE_FLAGS="-O0" \
             -DQV_TEST_ONLY='^(engine/(animationeditor/(test_|scene_screen_prog)|test_particle_|test_jobs|test_texture_manager|test_video_|crash_prog)|game/(social/test_social_threads|flow/test_thread_session_run))' >/dev/null
           targets=(all glimvale) ;;
  # The game, its tools and benchmarks optimized, with only the tests the test
  # command runs in this build: the long scripted runs, the heap test and the OpenGL pixel and
  # screenshot tests it repeats on an X server.
  # Line tables only and the test files at -O0, as in the other test builds.
  runs)    cmake -S . -B build/runs -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON -DQV_SHARED=ON \
             -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
             -DQV_TEST_CODE_FLAGS="-O0" \
             -DQV_TEST_SELECT='^(engine/(animationeditor/(test_scene_screen|scene_screen_prog)|platform/test_(gfx_gl|frame_memory)|loading_screen_prog|test_(application_frame|font_loading_screen|mouse_window_fit|particle_render|render_system_gl|sprite_screenshot|texture_gl|video_render)|ui/test_ui_(font_paragraph|list_screenshot|screenshot))|game/(board/view/test_board_screenshot|dialogs/test_(dialog_window_ui|level_windows_screenshot|nomoves_level_window|purchase_screenshot|shop_screenshot|small_windows_screenshot)|game_helpers/test_fusion_screenshot|social/test_social_screenshot|flow/test_(glimvale_run|layout_markers|flow_run|full_road_run|board_lesson_run|booster_run|passive_boosters_run|limit_purchase_run|modifier_level_run|opening_screens_run|portrait_run|window_shape_run)))\.cpp$' >/dev/null ;;
  game)    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
           cmake --build build/release -j"$jobs" --target glimvale
           exit 0 ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
cmake --build "build/$kind" -j"$jobs" --target "${targets[@]}"

#!/usr/bin/env bash
# Usage: bash bench/bot_sweep.sh [build dir] [counters] [levels...]
# Plays every level of the episodes (media/main_mode.lua, in order) with
# board_sim's bot, once for each counter value 1..counters (20 by default),
# each run on a fresh profile, and prints a line per level: the wins, the
# moves the bot made (mean), the scores of its wins (lowest, mean, median, best)
# beside the level's star thresholds, and how many wins reached two and
# three stars. A game that did not end (its board did not settle, no move
# was left, 400 moves were not enough) and a move that left a dialog open
# while the level went on count as faults; the status is 1 when a level has
# a fault or no win.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
counters="${2:-20}"
shift $(( $# > 2 ? 2 : $# ))
sim="$build/board_sim"
[ -x "$sim" ] || { echo "no board_sim in $build (build it first)" >&2; exit 2; }
media="${QV_MEDIA_DIR:-$root/media}"
# board_sim writes its log where it runs: each run runs in its own folder,
# so the paths must hold from there.
sim="$(cd "$(dirname "$sim")" && pwd)/board_sim"
media="$(cd "$media" && pwd)"
if [ $# -gt 0 ]; then
  levels=("$@")
else
  mapfile -t levels < <(grep -o 'file = "[^"]*"' "$media/main_mode.lua" | sed 's/file = "\(.*\)"/\1/')
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%-10s %5s %6s %6s %6s %6s %6s %6s  %-18s %4s %4s %s\n' level wins moves limit low mean median best \
  'stars 1/2/3' 2st 3st faults
status=0
for level in "${levels[@]}"; do
  thresholds="$(sed -n 's/.*stars *= *{ *\([0-9]*\) *, *\([0-9]*\) *, *\([0-9]*\) *}.*/\1 \2 \3/p' \
    "$media/levels/$level.lua" | head -n 1)"
  limit="$(sed -n 's/.*LevelLimit *= *\([0-9]*\).*/\1/p' "$media/levels/$level.lua" | head -n 1)"
  if grep -q 'LevelLimitType *= *[1-9]' "$media/levels/$level.lua"; then limit="${limit}s"; fi
  for ((c = 1; c <= counters; ++c)); do
    home="$work/$level.$c"
    mkdir -p "$home"
    printf 'mode main\ncounter %d\nload %s\nready\nbot 400\nresult\n' "$c" "$level" >"$home/script"
    (cd "$home" && XDG_DATA_HOME="$home" QV_MEDIA_DIR="$media" "$sim" "$home/script" >"$work/$level.$c.out" 2>/dev/null) || true
    rm -rf "$home"
  done
  # The awk program stands in single quotes: no apostrophe in it, comments included.
  line="$(cat "$work/$level".*.out | awk -v level="$level" -v n="$counters" -v th="$thresholds" -v limit="$limit" '
    BEGIN { split(th, t, " ") }
    /^bot [0-9]/ {
      # A move that left a dialog open counts only when the level went on.
      if (pending) faults++
      pending = ($0 ~ /not settled/) || ($0 !~ / dialogs 0$/)
    }
    /^bot done/ {
      if (pending && $4 != "over") faults++
      # A game that did not end: the board did not settle, or no move was left, or 400 moves.
      pending = 0; moves += $3; if ($4 != "over") faults++
    }
    # A win on a level whose part follows a closed one is told but not recorded: the bot still won it.
    /^(won|unrecorded) / { wins++; score[wins] = $2; sum += $2; two += ($2 >= t[2]); three += ($2 >= t[3]) }
    END {
      mean = wins ? int(sum / wins + 0.5) : 0
      for (i = 1; i <= wins; ++i) for (j = i + 1; j <= wins; ++j) if (score[j] < score[i]) { s = score[i]; score[i] = score[j]; score[j] = s }
      median = wins ? score[int((wins + 1) / 2)] : 0
      low = wins ? score[1] : 0
      best = wins ? score[wins] : 0
      printf "%-10s %2d/%-2d %6.1f %6s %6d %6d %6d %6d  %-18s %4d %4d %d\n", level, wins, n, moves / n, limit, low, mean, median, best,
        t[1] "/" t[2] "/" t[3], two, three, faults
    }')"
  echo "$line"
  set -- $line
  if [ "${2%%/*}" = 0 ] || [ "${12}" != 0 ]; then status=1; fi
done
exit "$status"

#!/usr/bin/env bash
# Photographs each level as a player meets it (its fresh record, Level 1 after its tutorial)
# from headless runs:
#   tools/screenshot_levels.sh [build-dir] [out-dir]
# writes out-dir/levelN_start.png and levelN_built.png at the reference size (1080x1920) and
# levelN_start_540.png at the smallest phone size (540x960); "built" has every building of the
# level bought (the base at level 3, the other sites at level 1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshots}
app="$build/app/sandforge"
[ -x "$app" ] || { echo "screenshot_levels: $app is missing (build the sandforge target first)" >&2; exit 1; }
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for level in 1 2 3; do
  save="$scratch/level$level"
  mkdir -p "$save"
  printf '{"saveData": {"Level": %d, "PlayerData": {"Spice": 200, "Metal": 0, "ArmoryDonationProgress": 0}},
           "IsInTutorial": false, "HasOpenedTent": true, "HasOpenedSpice": true}\n' "$level" > "$save/save.json"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --headless --save-dir "$save" --seconds 6 --log-level warning \
    --screenshot "$out/level${level}_start.png"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --headless --save-dir "$save" --seconds 6 --log-level warning \
    --screenshot "$out/level${level}_start_540.png" --screenshot-size 540x960
  built="$scratch/built$level"
  mkdir -p "$built"
  printf '{"saveData": {"Level": %d, "PlayerData": {"Spice": 200, "Metal": 0, "ArmoryDonationProgress": 0,
           "WorkstationLevels": [[0, 1], [1, 1], [2, 1], [3, 1], [4, 3], [5, 1], [6, 1], [7, 1]]}},
           "IsInTutorial": false, "HasOpenedTent": true, "HasOpenedSpice": true}\n' "$level" > "$built/save.json"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --headless --save-dir "$built" --seconds 8 --log-level warning \
    --screenshot "$out/level${level}_built.png"
  echo "screenshot_levels: wrote $out/level${level}_start.png, level${level}_start_540.png and level${level}_built.png"
done
